// OpenDocument spreadsheet import (.ods): content.xml streamed like an xlsx sheet. Repeated rows
// and cells are written once with a count; only those with something in them are spelled out.
#include "services/import_paquet.h"
#include "services/import_xlsx_outils.h"

#include <QDateTime>

#include <limits>

namespace {

using namespace import_paquet;

// An attribute by its local name, whatever its namespace (office:, calcext:, table:).
QString attributLocal(const QXmlStreamReader &r, QLatin1String nom)
{
    // Attributes are matched on local name alone, so the first one carrying that name wins
    // whatever its prefix; when none matches the result is the empty text.
    const QXmlStreamAttributes attributs = r.attributes();
    for (const QXmlStreamAttribute &a : attributs) {
        if (a.name() == nom)
            return a.value().toString();
    }
    return {};
}

// Reads a count attribute as a positive int: "3" gives 3, while a missing, non-numeric, zero or
// negative value gives 1, so callers can always multiply or loop by it.
int repetition(const QXmlStreamReader &r, QLatin1String nom)
{
    bool ok = false;
    const int n = attributLocal(r, nom).toInt(&ok);
    return ok && n > 0 ? n : 1;
}

// "2025-04-03" or "2025-04-03T10:30:00" as the other readers give dates.
QString texteDate(QStringView valeur)
{
    // The date-time form is tried first: "2025-04-03T00:00:00" gives "03/04/2025",
    // "2025-04-03T10:30:00" gives "03/04/2025 10:30", and seconds are written only when not zero.
    const QDateTime dt = QDateTime::fromString(valeur.toString(), Qt::ISODate);
    if (dt.isValid()) {
        QString texte = dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        if (dt.time() != QTime(0, 0))
            texte += dt.time().toString(dt.time().second() ? QStringLiteral(" HH:mm:ss") : QStringLiteral(" HH:mm"));
        return texte;
    }
    // A plain date is tried next, and anything else is kept as the raw text.
    const QDate d = QDate::fromString(valeur.toString(), Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : valeur.toString();
}

// "PT01H30M00S" as "01:30" (hours keep counting past a day).
QString texteDuree(QStringView valeur)
{
    if (!valeur.startsWith(u"PT"))
        return valeur.toString();
    // Digits build up in `nombre`, capped at 1 000 000 000 so a long run cannot overflow; each
    // unit letter stores it and starts a new number.
    qint64 heures = 0, minutes = 0, secondes = 0, nombre = 0;
    for (QChar c : valeur.sliced(2)) {
        if (c.isDigit()) {
            nombre = std::min<qint64>(nombre * 10 + c.digitValue(), 1'000'000'000);
            continue;
        }
        // Any other letter, such as a day part, hands back the raw text untouched.
        if (c == u'H')
            heures = nombre;
        else if (c == u'M')
            minutes = nombre;
        else if (c == u'S')
            secondes = nombre;
        else if (c != u'.')
            return valeur.toString();
        nombre = 0;
    }
    const auto deux = [](qint64 n) { return QString::number(n).rightJustified(2, u'0'); };
    // "PT01H30M00S" gives heures 1, minutes 30, secondes 0, so "01:30"; "PT00H00M05S" gives
    // "00:00:05".
    return deux(heures) + u':' + deux(minutes) + (secondes ? u':' + deux(secondes) : QString());
}

// The text of a cell: its paragraphs joined by line breaks, spaces and tabs spelled out.
QString texteCellule(PartieXml &xml)
{
    // Called with the reader on the cell's start element, so depth 1 is the cell itself and the
    // loop stops on its end element.
    QString texte;
    int paragraphes = 0;
    int profondeur = 1;
    while (profondeur > 0) {
        const Jeton t = xml.suivant();
        QXmlStreamReader &r = xml.lecteur();
        if (t == Jeton::EndDocument)
            throw ErreurLectureImport("xml tronque");
        if (t == Jeton::EndElement) {
            --profondeur;
        } else if (t == Jeton::Characters) {
            const qsizetype reste = std::max<qsizetype>(0, kCaracteresCelluleMax - texte.size());
            // Only text inside child elements such as paragraphs counts, and each chunk is cut to
            // the room left under kCaracteresCelluleMax.
            if (profondeur > 1)
                texte += r.text().first(std::min<qsizetype>(r.text().size(), reste));
        } else if (t == Jeton::StartElement) {
            const QStringView n = r.name();
            // An annotation is skipped whole, end element included, so the depth is left
            // unchanged.
            if (n == u"annotation") {
                xml.passerElement();
                continue;
            }
            ++profondeur;
            // The post-increment adds a line break before every paragraph except the first; a
            // space run is capped at 1000 characters.
            if (n == u"p" && paragraphes++ > 0)
                texte += u'\n';
            else if (n == u"s" && texte.size() < kCaracteresCelluleMax)
                texte += QString(std::min(repetition(r, QLatin1String("c")), 1000), u' ');
            else if (n == u"tab")
                texte += u'\t';
            else if (n == u"line-break")
                texte += u'\n';
        }
    }
    // Spaces, tabs and line breaks are added without the per-chunk cap, so the text can run past
    // the limit and is cut back here.
    texte.truncate(kCaracteresCelluleMax);
    return texte;
}

// The value a cell shows, from its type and value attributes, else its text. `sansResultat` tells
// a formula whose result the file does not hold (written by a program that does not compute).
QString valeurCellule(PartieXml &xml, bool &sansResultat)
{
    // The attributes are read while the reader is still on the cell's start element, before
    // texteCellule moves it on.
    const QXmlStreamReader &r = xml.lecteur();
    const QString type = attributLocal(r, QLatin1String("value-type"));
    const bool nombre =
        type == QLatin1String("float") || type == QLatin1String("percentage") || type == QLatin1String("currency");
    // A formula counts as having no result when the cell has no value type at all, or has a
    // numeric type but no value attribute.
    sansResultat = !attributLocal(r, QLatin1String("formula")).isEmpty()
                   && (type.isEmpty() || (nombre && attributLocal(r, QLatin1String("value")).isEmpty()));
    QString valeur;
    if (nombre)
        valeur = texteNombreXlsx(attributLocal(r, QLatin1String("value")), GenreFormatXlsx::nombre, false);
    else if (type == QLatin1String("date"))
        valeur = texteDate(attributLocal(r, QLatin1String("date-value")));
    else if (type == QLatin1String("time"))
        valeur = texteDuree(attributLocal(r, QLatin1String("time-value")));
    else if (type == QLatin1String("boolean"))
        valeur = attributLocal(r, QLatin1String("boolean-value")) == QLatin1String("true") ? QStringLiteral("TRUE")
                                                                                         : QStringLiteral("FALSE");
    // Read in any case: it moves the reader past the cell.
    const QString texte = texteCellule(xml);
    // Text and untyped cells show their paragraphs; typed cells show the value taken from their
    // attributes, which is empty for a type not handled above.
    return type.isEmpty() || type == QLatin1String("string") ? texte : valeur;
}

// Called on a table's start element. `numero` counts the file's rows read so far, and `cellules`
// is shared by every sheet, so its limits hold for the whole workbook.
FeuilleBrute lireTableOds(PartieXml &xml, qint64 &cellules)
{
    FeuilleBrute feuille;
    feuille.nom = attributLocal(xml.lecteur(), QLatin1String("name"));
    qint64 numero = 0;
    int profondeur = 1;
    while (profondeur > 0) {
        const Jeton t = xml.suivant();
        if (t == Jeton::EndDocument)
            throw ErreurLectureImport("xml tronque");
        if (t == Jeton::EndElement) {
            --profondeur;
            continue;
        }
        if (t != Jeton::StartElement)
            continue;
        QXmlStreamReader &r = xml.lecteur();
        // Grouping elements raise the depth so the rows inside them are read, and their end
        // elements bring it back down.
        if (r.name() != u"table-row") {
            // Header-row and row groups hold rows; columns and the rest are passed over.
            if (r.name() == u"table-header-rows" || r.name() == u"table-row-group" || r.name() == u"table-rows")
                ++profondeur;
            else
                xml.passerElement();
            continue;
        }
        const int rangees = repetition(r, QLatin1String("number-rows-repeated"));
        // Each row element costs one unit even when empty, while a repeated blank run costs only
        // one.
        if (++cellules > kCellulesMax)
            throw ErreurLectureImport("trop de lignes");
        qsizetype colonne = 0;
        // Every child is consumed whole by valeurCellule or passerElement, so the next end element
        // met is the row's own.
        for (Jeton u = xml.suivant(); u != Jeton::EndElement; u = xml.suivant()) {
            if (u == Jeton::EndDocument)
                throw ErreurLectureImport("xml tronque");
            if (u != Jeton::StartElement)
                continue;
            // Covered cells, which are hidden under a merge, still take up their columns, but
            // their span attributes are ignored.
            const bool couverte = r.name() == u"covered-table-cell";
            if (!couverte && r.name() != u"table-cell") {
                xml.passerElement();
                continue;
            }
            const int fois = repetition(r, QLatin1String("number-columns-repeated"));
            const int colonnesFusionnees = couverte ? 1 : repetition(r, QLatin1String("number-columns-spanned"));
            const int rangeesFusionnees = couverte ? 1 : repetition(r, QLatin1String("number-rows-spanned"));
            // Kept where the header row may be (the row being read comes after those already read).
            if ((colonnesFusionnees > 1 || rangeesFusionnees > 1) && feuille.nombreRangees() < kRangeesEnteteMax
                && colonne < kColonnesMax && feuille.fusions.size() < kFusionsMax) {
                // Merges use 1-based rows. For example, the third row (numero 2) spanning 2 rows
                // and 3 columns from column 1 gives {3, 1, 4, 3}, with columns clamped below
                // kColonnesMax.
                const qint64 derniere = std::min<qint64>(numero + rangeesFusionnees, std::numeric_limits<int>::max());
                feuille.fusions.append({int(std::min<qint64>(numero + 1, derniere)), int(colonne), int(derniere),
                                        int(std::min<qint64>(colonne + colonnesFusionnees - 1, kColonnesMax - 1))});
            }
            bool sansResultat = false;
            const QString valeur = valeurCellule(xml, sansResultat);
            // A repeated formula is noted once, at its first 1-based cell, with the count of cells
            // it stands for (fois × rangees).
            if (sansResultat && colonne < kColonnesMax)
                feuille.noterFormuleSansResultat({int(std::min<qint64>(numero + 1, std::numeric_limits<int>::max())),
                                                  int(colonne)},
                                                 qint64(fois) * rangees);
            if (!valeur.isEmpty()) {
                // Only content past kColonnesMax throws; an empty run past the edge is just
                // clamped at the end of the loop.
                if (colonne + fois > kColonnesMax)
                    throw ErreurLectureImport("trop de colonnes");
                // Cells only where there is something: a styled empty run costs no memory.
                for (int k = 0; k < fois; ++k) {
                    // The count grows by the columns this cell adds beyond largeurEnCours(), so
                    // the gap before it is charged as well.
                    cellules += colonne + k + 1 - feuille.largeurEnCours();
                    if (cellules > kCellulesMax)
                        throw ErreurLectureImport("trop de cellules");
                    feuille.placerCellule(colonne + k, valeur);
                }
            }
            // Clamped so a huge trailing repeat cannot push the column past the limit.
            colonne = std::min<qsizetype>(colonne + fois, kColonnesMax);
        }
        // A repeated row with content is spelled out; a blank one only moves the numbering on.
        const qsizetype avant = feuille.nombreRangees();
        // `numero` becomes this row's 1-based number and then moves past the repeats, so the next
        // row is numbered correctly.
        const int premiere = int(std::min<qint64>(++numero, std::numeric_limits<int>::max()));
        feuille.finirRangee(premiere);
        numero += rangees - 1;
        // When finirRangee adds no row, the repeat only shifts the numbering; otherwise the stored
        // row is copied rangees − 1 times.
        if (rangees == 1 || feuille.nombreRangees() == avant)
            continue;
        // The copy is taken by value because placerCellule and finirRangee change the sheet it
        // came from.
        const QStringList copie = feuille.rangee(avant);
        for (int k = 1; k < rangees; ++k) {
            cellules += copie.size();
            if (cellules > kCellulesMax)
                throw ErreurLectureImport("trop de cellules");
            for (qsizetype c = 0; c < copie.size(); ++c)
                feuille.placerCellule(c, copie.at(c));
            feuille.finirRangee(int(std::min<qint64>(qint64(premiere) + k, std::numeric_limits<int>::max())));
        }
    }
    return feuille;
}

} // namespace

// Only content.xml is read; a package without it is refused. Each table element becomes a sheet,
// in document order.
ClasseurBrut lireClasseurOds(const QByteArray &octets, const SuiviLecture &suivi)
{
    Paquet paquet(octets);
    std::unique_ptr<PartieXml> xml = paquet.ouvrir(QStringLiteral("content.xml"), suivi);
    if (!xml)
        throw ErreurLectureImport("pas un classeur");
    ClasseurBrut classeur;
    qint64 cellules = 0;
    // lireTableOds consumes everything up to the table's end element, so the scan resumes after
    // that table.
    for (Jeton t = xml->suivant(); t != Jeton::EndDocument; t = xml->suivant()) {
        if (t == Jeton::StartElement && xml->lecteur().name() == u"table")
            classeur.feuilles.append(lireTableOds(*xml, cellules));
    }
    return classeur;
}
