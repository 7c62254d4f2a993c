/*
 * Small conversion helpers for the xlsx reader, with no shared state. genreFormatXlsx classifies a
 * number format as number, date, date-time or time while styles are read. texteNombreXlsx then
 * uses that kind to render a numeric cell as text. The remaining functions parse A1-style column,
 * cell and range references, resolve relationship targets to package paths, and undo the "_xHHHH_"
 * escapes workbooks use in text.
 */
#include "services/import_xlsx_outils.h"

#include <QDate>
#include <QStringList>

#include <algorithm>
#include <cmath>

GenreFormatXlsx genreFormatXlsx(int id, const QString &code)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return GenreFormatXlsx::date;
    if (id == 22)
        return GenreFormatXlsx::dateHeure;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47))
        return GenreFormatXlsx::heure;
    // Ids below 164 that are not in the built-in lists above are read as numbers, whatever their
    // code.
    if (id < 164 || code.isEmpty())
        return GenreFormatXlsx::nombre;
    bool jour = false;
    bool heure = false;
    bool guillemets = false;
    // Counts bracketed sections; the kind decided below does not depend on it.
    int crochets = 0;
    // Only the first section (positive numbers) decides.
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (guillemets) {
            // Inside quotes, characters are skipped until the closing quote.
            guillemets = c != QLatin1Char('"');
            continue;
        }
        if (c == QLatin1Char('"')) {
            guillemets = true;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            // Skipping the next character keeps an escaped or padding letter, such as "\d", from
            // counting as a day.
            ++i; // the next character is shown as is
        } else if (c == QLatin1Char('[')) {
            // Elapsed hours [h] count; colours and locales do not.
            const qsizetype fin = code.indexOf(QLatin1Char(']'), i);
            const QString dedans = code.mid(i + 1, fin < 0 ? -1 : fin - i - 1).toLower();
            // Contents are compared in lower case, so "[H]" counts as elapsed time like "[h]".
            // Colour and locale tags do not count.
            if (dedans == QLatin1String("h") || dedans == QLatin1String("hh") || dedans == QLatin1String("m")
                || dedans == QLatin1String("mm") || dedans == QLatin1String("s") || dedans == QLatin1String("ss"))
                heure = true;
            ++crochets;
            // An unclosed bracket ends the scan; otherwise the scan resumes after ']'.
            i = fin < 0 ? code.size() : fin;
        } else if (c == QLatin1Char(';')) {
            break;
        } else {
            const QChar b = c.toLower();
            // Month and minute letters (m) are ambiguous and decide nothing alone. "yyyy-mm-dd
            // hh:mm" gives date and time, "mm:ss" a time, "0.00" a number.
            if (b == QLatin1Char('d') || b == QLatin1Char('y'))
                jour = true;
            else if (b == QLatin1Char('h') || b == QLatin1Char('s'))
                heure = true;
        }
    }
    if (jour)
        return heure ? GenreFormatXlsx::dateHeure : GenreFormatXlsx::date;
    return heure ? GenreFormatXlsx::heure : GenreFormatXlsx::nombre;
}

namespace {

QString texteNombre(double v)
{
    // Whole values below 1e15 print without a fractional part, so 3.0 gives "3". Others use 15
    // significant digits, so 2.5 gives "2.5" and 1e20 gives "1e+20".
    if (v == std::floor(v) && std::abs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

QString deuxChiffres(qint64 n)
{
    // Pads to at least two digits: 5 gives "05", 100 stays "100".
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

QString texteNombreXlsx(const QString &valeur, GenreFormatXlsx genre, bool date1904)
{
    bool ok = false;
    const double v = valeur.trimmed().toDouble(&ok);
    // Text that is not a finite number, such as an error left in a v, is returned untouched.
    if (!ok || !std::isfinite(v))
        return valeur;
    // The last day a spreadsheet can show is 31/12/9999.
    if (genre == GenreFormatXlsx::nombre || v < 0 || v > 2958466.0)
        return texteNombre(v);
    // Rounds to the nearest second before splitting, so 0.99999999 of a day becomes exactly 1 day,
    // 0 seconds.
    const qint64 secondesTotal = qint64(std::llround(v * 86400.0));
    const qint64 jours = secondesTotal / 86400;
    const qint64 secondes = secondesTotal % 86400;
    // Seconds appear only when non-zero: 0.5 gives "12:00", and 0.5 plus 5 seconds gives
    // "12:00:05".
    const QString heure = deuxChiffres(secondes / 3600) + QLatin1Char(':') + deuxChiffres(secondes / 60 % 60)
                          + (secondes % 60 ? QLatin1Char(':') + deuxChiffres(secondes % 60) : QString());
    if (genre == GenreFormatXlsx::heure) {
        if (jours == 0)
            return heure;
        // Elapsed time past a day: hours keep counting.
        return QString::number(jours * 24 + secondes / 3600) + QLatin1Char(':') + deuxChiffres(secondes / 60 % 60);
    }
    // Day 60 of the 1900 system is a 29 February that never was: days before it start a day later.
    const QDate origine = date1904 ? QDate(1904, 1, 1) : (jours < 61 ? QDate(1899, 12, 31) : QDate(1899, 12, 30));
    const QDate date = origine.addDays(jours);
    QString texte = date.toString(QStringLiteral("dd/MM/yyyy"));
    // A date-time at exactly midnight shows the date alone.
    if (genre == GenreFormatXlsx::dateHeure && secondes != 0)
        texte += QLatin1Char(' ') + heure;
    return texte;
}

int colonneDeReferenceXlsx(const QString &reference)
{
    qint64 colonne = 0;
    int lettres = 0;
    for (QChar c : reference) {
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            break;
        // Base-26 with A as 1: "AB12" gives 1, then 1*26+2 = 28, and 28-1 = 27. Reading stops at
        // the first non-letter.
        colonne = colonne * 26 + (u - u'A' + 1);
        // Four or more letters are rejected, so the largest column is "ZZZ".
        if (++lettres > 3)
            return -1;
    }
    return lettres == 0 ? -1 : int(colonne - 1);
}

namespace {

std::optional<RepereCellule> celluleDeReferenceXlsx(QStringView reference)
{
    // Absolute references ("$B$1") name the same cell.
    QString sansDollars = reference.trimmed().toString();
    sansDollars.remove(QLatin1Char('$'));
    // Rejects a reference without column letters.
    const int colonne = colonneDeReferenceXlsx(sansDollars);
    if (colonne < 0)
        return std::nullopt;
    qsizetype i = 0;
    while (i < sansDollars.size() && sansDollars.at(i).isLetter())
        ++i;
    bool ok = false;
    // "B0", "B" or "B1x" give no cell, since the row must parse whole and be at least 1.
    const int rangee = sansDollars.mid(i).toInt(&ok);
    if (!ok || rangee < 1)
        return std::nullopt;
    return RepereCellule{rangee, colonne};
}

} // namespace

std::optional<ZoneFusionnee> zoneDeReferenceXlsx(const QString &plage)
{
    const qsizetype deuxPoints = plage.indexOf(QLatin1Char(':'));
    const QStringView texte(plage);
    const std::optional<RepereCellule> debut = celluleDeReferenceXlsx(deuxPoints < 0 ? texte : texte.first(deuxPoints));
    const std::optional<RepereCellule> fin = deuxPoints < 0 ? debut : celluleDeReferenceXlsx(texte.sliced(deuxPoints + 1));
    if (!debut || !fin)
        return std::nullopt;
    // Corners may come in any order: "C2:B1" gives the same zone as "B1:C2".
    return ZoneFusionnee{std::min(debut->rangee, fin->rangee), std::min(debut->colonne, fin->colonne),
                         std::max(debut->rangee, fin->rangee), std::max(debut->colonne, fin->colonne)};
}

QString resoudreCibleXlsx(const QString &dossier, const QString &cible)
{
    QStringList parties;
    // From folder "xl/drawings/", target "../media/a.png" gives "xl/media/a.png", and
    // "/xl/workbook.xml" gives "xl/workbook.xml".
    const QString chemin = cible.startsWith(QLatin1Char('/')) ? cible.mid(1) : dossier + cible;
    for (const QString &p : chemin.split(QLatin1Char('/'))) {
        if (p == QLatin1String("..")) {
            // A ".." above the package root is dropped rather than kept.
            if (!parties.isEmpty())
                parties.removeLast();
        } else if (!p.isEmpty() && p != QLatin1String(".")) {
            parties.append(p);
        }
    }
    return parties.join(QLatin1Char('/'));
}

namespace {

int chiffreHexa(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

QString decoderEchappementsXlsx(QString texte)
{
    qsizetype i = texte.indexOf(QLatin1String("_x"));
    if (i < 0)
        return texte;
    QString resultat;
    resultat.reserve(texte.size());
    qsizetype copie = 0;
    for (; i >= 0; i = texte.indexOf(QLatin1String("_x"), i)) {
        // An escape needs exactly four characters between "_x" and '_'; otherwise the search moves
        // on past "_x".
        if (i + 7 > texte.size() || texte.at(i + 6) != u'_') {
            i += 2;
            continue;
        }
        int valeur = 0;
        for (qsizetype k = i + 2; k < i + 6 && valeur >= 0; ++k) {
            const int c = chiffreHexa(texte.at(k));
            valeur = c < 0 ? -1 : valeur * 16 + c;
        }
        if (valeur < 0) {
            i += 2;
            continue;
        }
        resultat += QStringView(texte).sliced(copie, i - copie);
        // A lone surrogate value is put in as is, like any other 16-bit value.
        resultat += QChar(char16_t(valeur));
        // Resuming after the escape keeps decoded text from being read again: "_x005F_x000D_"
        // gives the literal "_x000D_".
        i += 7;
        copie = i;
    }
    resultat += QStringView(texte).sliced(copie);
    return resultat;
}
