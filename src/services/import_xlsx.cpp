// xlsx import: the package is opened in memory with libzip and its parts are streamed, a block at
// a time, into QXmlStreamReader, so that no part is ever held whole.
#include "services/import_paquet.h"
#include "services/import_xlsx_outils.h"

#include <QHash>

#include <algorithm>
#include <memory>

namespace {

using namespace import_paquet;

// A relationship id: the attribute named "id" in the relationships namespace ("r:id").
QString idRelation(const QXmlStreamReader &r)
{
    for (const QXmlStreamAttribute &a : r.attributes()) {
        if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
            return a.value().toString();
    }
    return {};
}

struct Relation {
    QString type;
    QString cible;
};

// The relationships of a part, by id, targets resolved against the part's folder.
QHash<QString, Relation> lireRelations(Paquet &paquet, const QString &partie)
{
    // Works out where the relationships part lives: "xl/workbook.xml" gives folder "xl/" and
    // "xl/_rels/workbook.xml.rels", while the empty part name used for the package root gives
    // "_rels/.rels".
    const qsizetype barre = partie.lastIndexOf(QLatin1Char('/'));
    const QString dossier = barre < 0 ? QString() : partie.left(barre + 1);
    const QString nom = dossier + QLatin1String("_rels/") + partie.mid(barre + 1) + QLatin1String(".rels");
    QHash<QString, Relation> relations;
    // A part with no relationships file yields an empty table, so callers fall back on their
    // default paths.
    std::unique_ptr<PartieXml> xml = paquet.ouvrir(nom);
    if (!xml)
        return relations;
    // Entries sharing an Id overwrite one another: the last one read is kept.
    for (Jeton t = xml->suivant(); t != Jeton::EndDocument; t = xml->suivant()) {
        if (t != Jeton::StartElement || xml->lecteur().name() != QLatin1String("Relationship"))
            continue;
        const QString cible = attribut(xml->lecteur(), QLatin1String("Target"));
        relations.insert(attribut(xml->lecteur(), QLatin1String("Id")),
                         {attribut(xml->lecteur(), QLatin1String("Type")), resoudreCibleXlsx(dossier, cible)});
    }
    return relations;
}

// Matches on the end of the full relationship type URI, so any namespace prefix is accepted; when
// several match, the hash's iteration order decides which target is returned.
QString cibleDeType(const QHash<QString, Relation> &relations, QLatin1String finType, const QString &defaut)
{
    for (const Relation &r : relations) {
        if (r.type.endsWith(finType))
            return r.cible;
    }
    return defaut;
}

// Strings are kept in the order their si elements appear, since a cell of type "s" refers to one
// by that position.
QStringList lireChainesPartagees(Paquet &paquet, const QString &nom)
{
    QStringList chaines;
    std::unique_ptr<PartieXml> xml = paquet.ouvrir(nom);
    if (!xml)
        return chaines;
    for (Jeton t = xml->suivant(); t != Jeton::EndDocument; t = xml->suivant()) {
        if (t != Jeton::StartElement || xml->lecteur().name() != QLatin1String("si"))
            continue;
        // Plain text or rich-text runs; phonetic readings (rPh) are not part of the value.
        QString texte;
        // Counts the levels opened inside si, starting with si itself. t and rPh are read or
        // skipped as a whole, so only other wrappers such as rich-text runs add a level, and
        // reaching zero means si's end tag.
        int profondeur = 1;
        while (profondeur > 0) {
            const Jeton u = xml->suivant();
            if (u == Jeton::StartElement) {
                const auto n = xml->lecteur().name();
                if (n == QLatin1String("rPh")) {
                    xml->passerElement();
                } else if (n == QLatin1String("t")) {
                    const QString morceau = decoderEchappementsXlsx(xml->texteElement());
                    // Appends only what still fits under kCaracteresCelluleMax: once the text is
                    // full, min gives 0 and later runs add nothing.
                    texte += QStringView(morceau).first(
                        std::min<qsizetype>(morceau.size(), kCaracteresCelluleMax - texte.size()));
                } else {
                    ++profondeur;
                }
            } else if (u == Jeton::EndElement) {
                --profondeur;
            } else if (u == Jeton::EndDocument) {
                // The document ended inside an si, so the part is cut short.
                throw ErreurLectureImport("xml tronque");
            }
        }
        // Checked before appending, so a part holding more than kCellulesMax strings fails instead
        // of growing without bound.
        if (chaines.size() >= kCellulesMax)
            throw ErreurLectureImport("trop de chaines");
        chaines.append(std::move(texte));
    }
    return chaines;
}

// Indexed by a cell's s attribute; entries follow the order of the xf elements inside cellXfs.
struct Styles {
    // Per cell style index: 0 not a date, 1 a date, 2 a date with time, 3 a time.
    QList<int> genres;
};

Styles lireStyles(Paquet &paquet, const QString &nom)
{
    Styles styles;
    std::unique_ptr<PartieXml> xml = paquet.ouvrir(nom);
    if (!xml)
        return styles;
    // Custom format codes by id, filled as numFmt elements are met.
    QHash<int, QString> formats;
    // xf elements also occur outside cellXfs, for example in cellStyleXfs. Only those inside
    // cellXfs match the cells' s indices, so the flag keeps the others out.
    bool dansCellXfs = false;
    for (Jeton t = xml->suivant(); t != Jeton::EndDocument; t = xml->suivant()) {
        QXmlStreamReader &r = xml->lecteur();
        if (t == Jeton::EndElement && r.name() == QLatin1String("cellXfs")) {
            dansCellXfs = false;
            continue;
        }
        if (t != Jeton::StartElement)
            continue;
        if (r.name() == QLatin1String("numFmt")) {
            formats.insert(attribut(r, QLatin1String("numFmtId")).toInt(), attribut(r, QLatin1String("formatCode")));
        } else if (r.name() == QLatin1String("cellXfs")) {
            dansCellXfs = true;
        } else if (dansCellXfs && r.name() == QLatin1String("xf")) {
            const int id = attribut(r, QLatin1String("numFmtId")).toInt();
            styles.genres.append(int(genreFormatXlsx(id, formats.value(id))));
            if (styles.genres.size() > kCellulesMax)
                throw ErreurLectureImport("trop de styles");
            // The xf's children, such as alignment, are skipped in one go.
            xml->passerElement();
        }
    }
    return styles;
}

struct EntreeFeuille {
    QString nom;
    QString id;
};

// Fills feuilles in the workbook's sheet order and returns whether dates count from 1904. A
// missing workbook part is fatal, unlike a missing relationships or styles part.
bool lireClasseur(Paquet &paquet, const QString &classeur, QList<EntreeFeuille> &feuilles)
{
    std::unique_ptr<PartieXml> xml = paquet.ouvrir(classeur);
    if (!xml)
        throw ErreurLectureImport("pas un classeur");
    bool date1904 = false;
    for (Jeton t = xml->suivant(); t != Jeton::EndDocument; t = xml->suivant()) {
        if (t != Jeton::StartElement)
            continue;
        QXmlStreamReader &r = xml->lecteur();
        if (r.name() == QLatin1String("workbookPr")) {
            const QString v = attribut(r, QLatin1String("date1904"));
            // Only "1" or "true" in any case turns the 1904 system on. If several workbookPr
            // elements appear, the last one decides.
            date1904 = v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        } else if (r.name() == QLatin1String("sheet")) {
            feuilles.append({attribut(r, QLatin1String("name")), idRelation(r)});
        }
    }
    return date1904;
}

// Shared by every sheet of one workbook. cellules keeps counting from sheet to sheet, so
// kCellulesMax bounds the whole workbook, not each sheet.
struct Contexte {
    QStringList partagees;
    Styles styles;
    bool date1904 = false;
    qint64 cellules = 0;
};

// A merged area of the sheet just read, kept when it starts where the header row may be.
void noterFusion(FeuilleBrute &feuille, const QString &plage)
{
    // Zones that fail to parse are dropped. So are zones that start below the last of the first
    // kRangeesEnteteMax rows read, or beyond kColonnesMax, and any zone past kFusionsMax.
    const std::optional<ZoneFusionnee> zone = zoneDeReferenceXlsx(plage);
    // The merged areas follow the rows: the first rows are known by now.
    const qsizetype rangees = std::min<qsizetype>(feuille.nombreRangees(), kRangeesEnteteMax);
    if (!zone || rangees == 0 || zone->premiereRangee > feuille.numero(rangees - 1)
        || zone->premiereColonne >= kColonnesMax || feuille.fusions.size() >= kFusionsMax)
        return;
    feuille.fusions.append(*zone);
}

// One worksheet part, row after row.
FeuilleBrute lireFeuille(PartieXml &feuille, Contexte &contexte)
{
    FeuilleBrute resultat;
    qint64 &cellules = contexte.cellules;
    // Last row number given to finirRangee; it only grows.
    int numero = 0;
    for (Jeton t = feuille.suivant(); t != Jeton::EndDocument; t = feuille.suivant()) {
        if (t == Jeton::StartElement && feuille.lecteur().name() == QLatin1String("mergeCell")) {
            noterFusion(resultat, attribut(feuille.lecteur(), QLatin1String("ref")));
            continue;
        }
        if (t != Jeton::StartElement || feuille.lecteur().name() != QLatin1String("row"))
            continue;
        // Each row counts once toward the cell limit as well as its cells.
        if (++cellules > kCellulesMax)
            throw ErreurLectureImport("trop de lignes");
        // Rows without their number follow the one before.
        const int r = attribut(feuille.lecteur(), QLatin1String("r")).toInt();
        // An absent r reads as 0. After row 3 that gives 4, r="10" gives 10, and an out-of-order
        // r="2" after row 5 gives 6.
        numero = r > numero ? r : numero + 1;
        // A cell without r takes the column after the previous cell, starting at column 0 in each
        // row.
        int colonneSuivante = 0;
        int profondeur = 1;
        while (profondeur > 0) {
            const Jeton u = feuille.suivant();
            if (u == Jeton::EndElement) {
                --profondeur;
                continue;
            }
            if (u == Jeton::EndDocument)
                throw ErreurLectureImport("xml tronque");
            if (u != Jeton::StartElement)
                continue;
            QXmlStreamReader &r = feuille.lecteur();
            if (r.name() != QLatin1String("c")) {
                ++profondeur;
                continue;
            }
            const QString ref = attribut(r, QLatin1String("r"));
            // A reference without column letters, or one past kColonnesMax, aborts the whole
            // import rather than skipping the cell.
            const int colonne = ref.isEmpty() ? colonneSuivante : colonneDeReferenceXlsx(ref);
            if (colonne < 0 || colonne >= kColonnesMax)
                throw ErreurLectureImport("reference de cellule invalide");
            const QString type = attribut(r, QLatin1String("t"));
            // A cell without s reads as style 0, the first cellXfs entry.
            const int style = attribut(r, QLatin1String("s")).toInt();
            QString valeur;
            QString enLigne;
            bool aValeur = false;
            bool aFormule = false;
            // The cell's children: v (value), is (inline string), f (formula: only its result counts).
            int p = 1;
            while (p > 0) {
                const Jeton w = feuille.suivant();
                if (w == Jeton::EndElement) {
                    --p;
                } else if (w == Jeton::StartElement) {
                    const auto n = r.name();
                    if (n == QLatin1String("v")) {
                        valeur = feuille.texteElement();
                        aValeur = true;
                    } else if (n == QLatin1String("is")) {
                        enLigne = decoderEchappementsXlsx(feuille.texteElement());
                        aValeur = true;
                    } else {
                        // Stays true once an f child has been seen, whatever follows.
                        aFormule = aFormule || n == QLatin1String("f");
                        feuille.passerElement();
                    }
                } else if (w == Jeton::EndDocument) {
                    throw ErreurLectureImport("xml tronque");
                }
            }
            QString texte;
            if (type == QLatin1String("s")) {
                bool ok = false;
                // The value must be a valid index into the shared strings; anything else aborts
                // the import.
                const int i = valeur.trimmed().toInt(&ok);
                if (!ok || i < 0 || i >= contexte.partagees.size())
                    throw ErreurLectureImport("chaine partagee absente");
                texte = contexte.partagees.at(i);
            } else if (type == QLatin1String("inlineStr")) {
                texte = enLigne;
            } else if (type == QLatin1String("b")) {
                // "1" gives TRUE and any other non-empty value FALSE; an empty v leaves the cell
                // empty.
                texte = valeur.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                if (valeur.isEmpty())
                    texte.clear();
            } else if (type == QLatin1String("str") || type == QLatin1String("e") || type == QLatin1String("d")) {
                // Formula strings, error codes and typed dates are kept exactly as the cell stores
                // them.
                texte = valeur;
            } else {
                const QList<int> &genres = contexte.styles.genres;
                // Plain numbers are rendered through the style's format kind. A style index
                // outside the table, as with a workbook that has no styles part, is treated as a
                // plain number.
                const GenreFormatXlsx genre = style >= 0 && style < genres.size() ? GenreFormatXlsx(genres.at(style))
                                                                                  : GenreFormatXlsx::nombre;
                texte = texteNombreXlsx(valeur, genre, contexte.date1904);
            }
            const qsizetype largeur = resultat.largeurEnCours();
            // Cells are counted by how far the row widens, gaps included. With width 2, a cell in
            // column 5 adds 4.
            if (colonne >= largeur) {
                cellules += colonne + 1 - largeur;
                if (cellules > kCellulesMax)
                    throw ErreurLectureImport("trop de cellules");
            }
            resultat.placerCellule(colonne, texte);
            // Written by a program that does not compute (a library): nothing to read but the formula.
            if (aFormule && !aValeur)
                resultat.noterFormuleSansResultat({numero, colonne});
            // Lets the next cell without r land right after this one.
            colonneSuivante = colonne + 1;
        }
        // Closes the row under its number, empty rows included.
        resultat.finirRangee(numero);
    }
    return resultat;
}

} // namespace

// Order of reading: root relationships give the workbook path, with a default when absent. The
// workbook gives the sheet list and date system, its relationships give each sheet's part, and
// shared strings and styles come before the first sheet that opens.
ClasseurBrut lireClasseurXlsx(const QByteArray &octets, const SuiviLecture &suivi)
{
    Paquet paquet(octets);
    const QHash<QString, Relation> racine = lireRelations(paquet, QString());
    const QString classeur = cibleDeType(racine, QLatin1String("/officeDocument"), QStringLiteral("xl/workbook.xml"));
    QList<EntreeFeuille> entrees;
    Contexte contexte;
    contexte.date1904 = lireClasseur(paquet, classeur, entrees);
    const QHash<QString, Relation> relations = lireRelations(paquet, classeur);
    // "xl/workbook.xml" gives "xl/"; a name without '/' gives an empty folder, since lastIndexOf
    // returns -1.
    const QString dossier = classeur.left(classeur.lastIndexOf(QLatin1Char('/')) + 1);

    // Sheets in their stored order; one whose part is missing is left out.
    ClasseurBrut resultat;
    // Shared strings and styles are read only once a sheet part has actually opened, and only once
    // for all sheets.
    bool chainesLues = false;
    for (const EntreeFeuille &e : entrees) {
        const auto it = relations.constFind(e.id);
        // Sheets whose relationship id is missing or unknown are left out, as are sheets whose
        // part does not open.
        if (it == relations.constEnd())
            continue;
        std::unique_ptr<PartieXml> feuille = paquet.ouvrir(it->cible, suivi);
        if (!feuille)
            continue;
        if (!chainesLues) {
            contexte.partagees = lireChainesPartagees(
                paquet, cibleDeType(relations, QLatin1String("/sharedStrings"), dossier + QLatin1String("sharedStrings.xml")));
            contexte.styles =
                lireStyles(paquet, cibleDeType(relations, QLatin1String("/styles"), dossier + QLatin1String("styles.xml")));
            chainesLues = true;
        }
        // The shared context carries the cell count and lookups from one sheet to the next.
        FeuilleBrute f = lireFeuille(*feuille, contexte);
        f.nom = e.nom;
        resultat.feuilles.append(std::move(f));
    }
    return resultat;
}
