#!/usr/bin/python3
"""Makes the import fixtures that are not plain text. Run from this folder; the results are kept
in the repository, so this only needs running again when a fixture changes."""
import datetime
import zipfile


def csv_windows1252():
    texte = "Nom;Prénom;Montant devis;Commentaires\r\nLefèvre;Élodie;1 200 €;Œuvre « complète »\r\nNoël;Zoë;50 €;\r\n"
    with open("csv_windows1252/entree.csv", "wb") as f:
        f.write(texte.encode("cp1252"))


def xlsx_python():
    """A workbook as a Python library writes it: shared strings, real dates, numbers, booleans."""
    import openpyxl
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Patients"
    ws.append(["Nom", "Prénom", "Date de naissance", "Date RDV", "Montant devis", "Temps", "Accepté ?", "Commentaires"])
    ws.append(["Martin", "Léa", datetime.datetime(1985, 4, 3), datetime.datetime(2025, 4, 3, 10, 30),
               1200.5, 90, True, None])
    ws.append(["Durand", "Paul", None, datetime.date(2025, 1, 15), 2500, None, False, "Rappeler"])
    ws.append([None, None, None, None, None, None, None, None])
    ws.append(["Petit", None, None, None, 0.1 + 0.2, None, None, "Seulement un mot"])
    ws["F3"].number_format = "0"
    wb.create_sheet("Autre").append(["ignorée"])
    wb.save("xlsx_python/entree.xlsx")


# A workbook laid out the way a desktop spreadsheet program saves one: its own sheet order, shared
# strings with rich-text runs and phonetic readings, custom date formats, sparse rows, an inline
# string, a formula, an error and an empty styled cell.
TABLEUR = {
    "[Content_Types].xml": """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="xml" ContentType="application/xml"/><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/><Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/></Types>""",
    "_rels/.rels": """<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>""",
    "xl/_rels/workbook.xml.rels": """<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet2.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet1.xml"/><Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>""",
    "xl/workbook.xml": """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><fileVersion appName="Calc"/><workbookPr backupFile="false" showObjects="all" date1904="false"/><bookViews><workbookView activeTab="1"/></bookViews><sheets><sheet name="Devis" sheetId="1" state="visible" r:id="rId3"/><sheet name="Brouillon" sheetId="2" state="visible" r:id="rId2"/></sheets></workbook>""",
    "xl/styles.xml": """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><numFmts count="3"><numFmt numFmtId="164" formatCode="DD/MM/YYYY"/><numFmt numFmtId="165" formatCode="#,##0.00&quot; €&quot;"/><numFmt numFmtId="166" formatCode="[$-40C]D\\ MMMM\\ YYYY\\ HH:MM"/></numFmts><fonts count="1"><font><sz val="10"/><name val="Arial"/></font></fonts><cellXfs count="5"><xf numFmtId="0" fontId="0"/><xf numFmtId="164" fontId="0" applyNumberFormat="true"/><xf numFmtId="165" fontId="0" applyNumberFormat="true"/><xf numFmtId="166" fontId="0" applyNumberFormat="true"/><xf numFmtId="14" fontId="0" applyNumberFormat="true"><alignment horizontal="left"/></xf></cellXfs></styleSheet>""",
    "xl/sharedStrings.xml": """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="9" uniqueCount="9"><si><t xml:space="preserve">Nom</t></si><si><t xml:space="preserve">Prénom</t></si><si><t xml:space="preserve">Date RDV</t></si><si><t xml:space="preserve">Montant devis</t></si><si><t xml:space="preserve">Date accord</t></si><si><t xml:space="preserve">Actes</t></si><si><r><rPr><b val="true"/></rPr><t xml:space="preserve">Mar</t></r><r><t xml:space="preserve">tin</t></r><rPh sb="0" eb="1"><t>マ</t></rPh></si><si><t xml:space="preserve">  Léa  </t></si><si><t xml:space="preserve">Couronne;Inlay-core</t></si></sst>""",
    "xl/worksheets/sheet2.xml": """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>pas celle-ci</t></is></c></row></sheetData></worksheet>""",
    "xl/worksheets/sheet1.xml": """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><dimension ref="A1:G6"/><sheetData>
<row r="1" spans="1:7"><c r="A1" s="0" t="s"><v>0</v></c><c r="B1" s="0" t="s"><v>1</v></c><c r="C1" s="0" t="s"><v>2</v></c><c r="D1" s="0" t="s"><v>3</v></c><c r="E1" s="0" t="s"><v>4</v></c><c r="F1" s="0" t="s"><v>5</v></c><c r="G1" t="inlineStr"><is><r><t>Temps</t></r><r><t xml:space="preserve"> (min)</t></r></is></c></row>
<row r="2"><c r="A2" t="s"><v>6</v></c><c r="B2" t="s"><v>7</v></c><c r="C2" s="1"><v>45750</v></c><c r="D2" s="2"><v>1200.5</v></c><c r="E2" s="3"><v>45757.4375</v></c><c r="F2" t="s"><v>8</v></c><c r="G2"><f>60+30</f><v>90</v></c></row>
<row r="3"><c r="A3" t="inlineStr"><is><t>Durand</t></is></c><c r="D3" s="2"><v>2500</v></c><c r="E3" s="4"/><c r="F3" t="str"><f>"Bil"&amp;"an"</f><v>Bilan</v></c><c r="G3" t="e"><v>#N/A</v></c></row>
<row r="5"><c r="B5" s="4"/></row>
<row r="6"><c r="A6" t="b"><v>1</v></c><c r="C6" s="4"><v>20</v></c><c r="D6"><v>0.30000000000000004</v></c><c r="E6"><v>1.5E-3</v></c></row>
</sheetData></worksheet>""",
}


# The parts every small hand-made workbook below shares; each adds its sheet and strings.
TABLEUR_MINIMAL = {
    "[Content_Types].xml": TABLEUR["[Content_Types].xml"],
    "_rels/.rels": TABLEUR["_rels/.rels"],
    "xl/_rels/workbook.xml.rels": """<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>""",
    "xl/workbook.xml": """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Feuille1" sheetId="1" r:id="rId1"/></sheets></workbook>""",
}


def xlsx_tableur():
    with zipfile.ZipFile("xlsx_tableur/entree.xlsx", "w", zipfile.ZIP_DEFLATED) as z:
        for nom, contenu in TABLEUR.items():
            z.writestr(nom, contenu)


def xls_ancien():
    import xlwt
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Patients")
    date = xlwt.easyxf(num_format_str="DD/MM/YYYY")
    dateheure = xlwt.easyxf(num_format_str="DD/MM/YYYY HH:MM")
    for c, t in enumerate(["Nom", "Prénom", "Né le", "Date RDV", "Montant devis", "Temps"]):
        ws.write(1, c, t)
    ws.write(2, 0, "Martin")
    ws.write(2, 1, "Léa")
    ws.write(2, 2, datetime.date(1985, 4, 3), date)
    ws.write(2, 3, datetime.datetime(2025, 4, 3, 10, 30), dateheure)
    ws.write(2, 4, 1200.5)
    ws.write(2, 5, 90)
    ws.write(3, 0, "Noël")
    ws.write(3, 4, 80)
    wb.add_sheet("Autre").write(0, 0, "ignorée")
    wb.save("xls_ancien/entree.xls")


def xlsx_echappements():
    """Cell texts with the escapes a workbook writes for characters XML cannot carry: a carriage
    return, a tab, and an underscore escaped so that a literal "_x0041_" survives."""
    parties = dict(TABLEUR_MINIMAL)
    parties["xl/sharedStrings.xml"] = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="5" uniqueCount="5"><si><t>Nom</t></si><si><t>Commentaires</t></si><si><t>Martin</t></si><si><t xml:space="preserve">Appeler le matin_x000D_
sauf lundi</t></si><si><t>Code_x005F_x0041_ et_x0009_tab, _x00e9_, _xZZZZ_ _x12_</t></si></sst>"""
    parties["xl/worksheets/sheet1.xml"] = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>
<row r="2"><c r="A2" t="s"><v>2</v></c><c r="B2" t="s"><v>3</v></c></row>
<row r="3"><c r="A3" t="inlineStr"><is><t>Durand_x000D_</t></is></c><c r="B3" t="s"><v>4</v></c></row>
</sheetData></worksheet>"""
    with zipfile.ZipFile("xlsx_echappements/entree.xlsx", "w", zipfile.ZIP_DEFLATED) as z:
        for nom, contenu in parties.items():
            z.writestr(nom, contenu)


def csv_utf16():
    """What spreadsheet programs save as "Unicode text": UTF-16 little-endian with its mark, tabs."""
    texte = "Nom\tPrénom\tMontant devis\tCommentaires\r\nLefèvre\tÉlodie\t1 200,50\tŒuvre « complète »\r\nNoël\tZoë\t50\t€\r\n"
    with open("csv_utf16/entree.csv", "wb") as f:
        f.write(b"\xff\xfe" + texte.encode("utf-16-le"))


def csv_utf8_octets_isoles():
    """A UTF-8 file where another program left a Windows-1252 byte or two."""
    octets = "Nom;Prénom;Commentaires\r\nLefèvre;Élodie;Très bien\r\n".encode("utf-8")
    octets += "Noël;Zoé;".encode("utf-8") + "déjà vu".encode("cp1252") + b"\r\n"
    with open("csv_utf8_octets_isoles/entree.csv", "wb") as f:
        f.write(octets)


def ods_tableur():
    """An OpenDocument spreadsheet as LibreOffice saves one: typed values beside their shown text,
    repeated empty cells and rows to the sheet's end, paragraphs and spelled-out spaces, a merged
    cell, a note, and a second sheet."""
    contenu = """<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:calcext="urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0" xmlns:dc="http://purl.org/dc/elements/1.1/" office:version="1.3"><office:body><office:spreadsheet>
<table:table table:name="Patients"><table:table-column table:number-columns-repeated="7"/>
<table:table-row><table:table-cell office:value-type="string" calcext:value-type="string"><text:p>Nom</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Prénom</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Date de naissance</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Date RDV</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Montant devis</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Temps</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Commentaires</text:p></table:table-cell><table:table-cell table:number-columns-repeated="1017"/></table:table-row>
<table:table-row><table:table-cell office:value-type="string"><text:p>Lefèvre</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Élodie</text:p></table:table-cell><table:table-cell office:value-type="date" office:date-value="1985-04-03"><text:p>03/04/85</text:p></table:table-cell><table:table-cell office:value-type="date" office:date-value="2025-04-03T10:30:00"><text:p>03/04/2025 10:30</text:p></table:table-cell><table:table-cell office:value-type="currency" office:currency="EUR" office:value="1200.5"><text:p>1 200,50 €</text:p></table:table-cell><table:table-cell office:value-type="time" office:time-value="PT01H30M00S"><text:p>01:30</text:p></table:table-cell><table:table-cell office:value-type="string"><office:annotation><dc:creator>Dr</dc:creator><text:p>note cachée</text:p></office:annotation><text:p>Appeler<text:s text:c="2"/>le matin</text:p><text:p>sauf <text:span>lundi</text:span></text:p></table:table-cell><table:table-cell table:number-columns-repeated="1017"/></table:table-row>
<table:table-row table:number-rows-repeated="2"><table:table-cell table:number-columns-repeated="1024"/></table:table-row>
<table:table-row><table:table-cell office:value-type="string" table:number-columns-spanned="2"><text:p>Noël</text:p></table:table-cell><table:covered-table-cell/><table:table-cell table:number-columns-repeated="2"/><table:table-cell office:value-type="float" office:value="80"><text:p>80</text:p></table:table-cell><table:table-cell office:value-type="float" office:value="45"><text:p>45</text:p></table:table-cell><table:table-cell table:number-columns-repeated="1018"/></table:table-row>
<table:table-row table:number-rows-repeated="1048571"><table:table-cell table:number-columns-repeated="1024"/></table:table-row>
</table:table>
<table:table table:name="Brouillon"><table:table-row><table:table-cell office:value-type="string"><text:p>pas celle-ci</text:p></table:table-cell></table:table-row></table:table>
</office:spreadsheet></office:body></office:document-content>"""
    with zipfile.ZipFile("ods_tableur/entree.ods", "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.spreadsheet",
                   compress_type=zipfile.ZIP_STORED)
        z.writestr("content.xml", contenu)
        z.writestr("META-INF/manifest.xml", """<?xml version="1.0" encoding="UTF-8"?>
<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.3"><manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/><manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/></manifest:manifest>""")


def _ecrire_xlsx(chemin, parties):
    with zipfile.ZipFile(chemin, "w", zipfile.ZIP_DEFLATED) as z:
        for nom, contenu in parties.items():
            z.writestr(nom, contenu)


def _ecrire_ods(chemin, tables):
    contenu = """<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.3"><office:body><office:spreadsheet>
""" + tables + """
</office:spreadsheet></office:body></office:document-content>"""
    with zipfile.ZipFile(chemin, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.spreadsheet",
                   compress_type=zipfile.ZIP_STORED)
        z.writestr("content.xml", contenu)


def _texte(t):
    return '<c t="inlineStr"><is><t>' + t + '</t></is></c>'


def xlsx_deuxieme_feuille():
    """A summary sheet first, the patients on the second sheet."""
    parties = dict(TABLEUR_MINIMAL)
    parties["xl/workbook.xml"] = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Résumé" sheetId="1" r:id="rId1"/><sheet name="Patients" sheetId="2" r:id="rId3"/></sheets></workbook>"""
    parties["xl/_rels/workbook.xml.rels"] = """<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet2.xml"/></Relationships>"""
    parties["xl/worksheets/sheet1.xml"] = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1">""" + _texte("Devis de l'année") + _texte("Montant") + """</row>
<row r="2">""" + _texte("Total") + """<c><v>1500.5</v></c></row>
</sheetData></worksheet>"""
    parties["xl/worksheets/sheet2.xml"] = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1">""" + _texte("Nom") + _texte("Prénom") + _texte("Montant devis") + """</row>
<row r="2">""" + _texte("Martin") + _texte("Léa") + """<c><v>1200.5</v></c></row>
<row r="3">""" + _texte("Durand") + _texte("Paul") + """<c><v>300</v></c></row>
</sheetData></worksheet>"""
    _ecrire_xlsx("xlsx_deuxieme_feuille/entree.xlsx", parties)


def xlsx_entetes_fusionnees():
    """A title, then headers over two rows: "Nom", "Prénom" and "Commentaires" merged down,
    "Montant" merged across its two columns "Devis" and "Accepté"."""
    parties = dict(TABLEUR_MINIMAL)
    parties["xl/worksheets/sheet1.xml"] = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1">""" + _texte("Suivi des devis 2025") + """</row>
<row r="2"><c r="A2" t="inlineStr"><is><t>Nom</t></is></c><c r="B2" t="inlineStr"><is><t>Prénom</t></is></c><c r="C2" t="inlineStr"><is><t>Montant</t></is></c><c r="D2" s="0"/><c r="E2" t="inlineStr"><is><t>Commentaires</t></is></c></row>
<row r="3"><c r="A3" s="0"/><c r="B3" s="0"/><c r="C3" t="inlineStr"><is><t>Devis</t></is></c><c r="D3" t="inlineStr"><is><t>Accepté</t></is></c><c r="E3" s="0"/></row>
<row r="4">""" + _texte("Martin") + _texte("Léa") + """<c><v>1200.5</v></c><c><v>1000</v></c>""" + _texte("Rappeler") + """</row>
<row r="5">""" + _texte("Durand") + _texte("Paul") + """<c><v>300</v></c></row>
</sheetData><mergeCells count="4"><mergeCell ref="A2:A3"/><mergeCell ref="B2:B3"/><mergeCell ref="C2:D2"/><mergeCell ref="$E$2:$E$3"/></mergeCells></worksheet>"""
    _ecrire_xlsx("xlsx_entetes_fusionnees/entree.xlsx", parties)


def ods_entetes_fusionnees():
    """The same headers over two rows, as an OpenDocument spreadsheet spans and covers them."""
    _ecrire_ods("ods_entetes_fusionnees/entree.ods", """<table:table table:name="Devis">
<table:table-row><table:table-cell office:value-type="string" table:number-rows-spanned="2"><text:p>Nom</text:p></table:table-cell><table:table-cell office:value-type="string" table:number-rows-spanned="2"><text:p>Prénom</text:p></table:table-cell><table:table-cell office:value-type="string" table:number-columns-spanned="2"><text:p>Montant</text:p></table:table-cell><table:covered-table-cell/><table:table-cell table:number-columns-repeated="1020"/></table:table-row>
<table:table-row><table:covered-table-cell table:number-columns-repeated="2"/><table:table-cell office:value-type="string"><text:p>Devis</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Accepté</text:p></table:table-cell><table:table-cell table:number-columns-repeated="1020"/></table:table-row>
<table:table-row><table:table-cell office:value-type="string"><text:p>Martin</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Léa</text:p></table:table-cell><table:table-cell office:value-type="float" office:value="1200.5"><text:p>1200,5</text:p></table:table-cell><table:table-cell office:value-type="float" office:value="1000"><text:p>1000</text:p></table:table-cell></table:table-row>
</table:table>""")


def xlsx_formule_sans_resultat():
    """Formulas as a library writes them, without the result a spreadsheet program would keep:
    one in a patient's row, one in the total row; a formula with its result is read as usual."""
    parties = dict(TABLEUR_MINIMAL)
    parties["xl/worksheets/sheet1.xml"] = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1">""" + _texte("Nom") + _texte("Montant devis") + _texte("Montant accepté") + """</row>
<row r="2">""" + _texte("Martin") + """<c r="B2"><v>1200</v></c><c r="C2"><f>B2*0.9</f></c></row>
<row r="3">""" + _texte("Durand") + """<c r="B3"><v>300</v></c><c r="C3"><f>B3</f><v>300</v></c></row>
<row r="4">""" + _texte("Total") + """<c r="B4"><f>SUM(B2:B3)</f><v>1500</v></c><c r="C4"><f>SUM(C2:C3)</f></c></row>
</sheetData></worksheet>"""
    _ecrire_xlsx("xlsx_formule_sans_resultat/entree.xlsx", parties)


def ods_formule_sans_resultat():
    """A formula cell with no value, as a library writes it, beside one with its value."""
    _ecrire_ods("ods_formule_sans_resultat/entree.ods", """<table:table table:name="Devis">
<table:table-row><table:table-cell office:value-type="string"><text:p>Nom</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Montant devis</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Coût labo</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell office:value-type="string"><text:p>Martin</text:p></table:table-cell><table:table-cell office:value-type="float" office:value="1200"><text:p>1200</text:p></table:table-cell><table:table-cell table:formula="of:=[.B2]*0.25"/></table:table-row>
<table:table-row><table:table-cell office:value-type="string"><text:p>Durand</text:p></table:table-cell><table:table-cell table:formula="of:=150*2" office:value-type="float" office:value="300"><text:p>300</text:p></table:table-cell><table:table-cell table:formula="of:=[.B3]*0.25" office:value-type="float" office:value="75"><text:p>75</text:p></table:table-cell></table:table-row>
</table:table>""")


if __name__ == "__main__":
    import os
    import sys
    # All of them, or only the ones named (the others keep their bytes).
    FIXTURES = {f.__name__: f for f in (csv_windows1252, xlsx_python, xlsx_tableur, xls_ancien, xlsx_echappements,
                                         csv_utf16, csv_utf8_octets_isoles, ods_tableur, xlsx_deuxieme_feuille,
                                         xlsx_entetes_fusionnees, ods_entetes_fusionnees, xlsx_formule_sans_resultat,
                                         ods_formule_sans_resultat)}
    for nom in sys.argv[1:] or FIXTURES:
        os.makedirs(nom, exist_ok=True)
        FIXTURES[nom]()
