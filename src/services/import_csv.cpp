// CSV import: separator ";" when the text holds one anywhere, else ","; fields may be quoted, bad
// quoting is tolerated, every cell stays text.
#include "services/import_table.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace {

// Windows-1252 between 0x80 and 0x9F; the other bytes are the Latin-1 code points. The five
// unassigned bytes keep their own value, as Windows does.
constexpr std::array<char16_t, 32> kWindows1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString depuisWindows1252(const QByteArray &octets)
{
    QString texte(octets.size(), Qt::Uninitialized);
    QChar *sortie = texte.data();
    for (const char c : octets) {
        const auto o = static_cast<unsigned char>(c);
        *sortie++ = (o >= 0x80 && o <= 0x9F) ? QChar(kWindows1252[o - 0x80]) : QChar(o);
    }
    return texte;
}

} // namespace

QString decoderTexteCsv(const QByteArray &octets)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString texte = utf8.decode(octets);
    // Spreadsheet programs on French systems write Windows-1252 unless told otherwise.
    if (utf8.hasError())
        texte = depuisWindows1252(octets);
    if (texte.startsWith(QChar(0xFEFF)))
        texte.remove(0, 1);
    return texte;
}

TableBrute lireTableCsv(const QByteArray &octets, const SuiviLecture &suivi)
{
    const QString texte = decoderTexteCsv(octets);
    const QChar separateur = texte.contains(QLatin1Char(';')) ? QLatin1Char(';') : QLatin1Char(',');
    const QChar guillemet = QLatin1Char('"');
    const qsizetype n = texte.size();
    const QChar *c = texte.constData();
    // A "\r\n" counts as "\n" everywhere, inside quotes too; it is skipped over while splitting
    // rather than replaced beforehand, which would move the whole text.
    const auto finLigne = [&](qsizetype i) {
        return c[i] == u'\n' || (c[i] == u'\r' && i + 1 < n && c[i + 1] == u'\n');
    };
    const auto finCellule = [&](qsizetype i) { return c[i] == separateur || finLigne(i); };

    QList<QStringList> lignes;
    QStringList ligne;
    qint64 cellules = 0;
    qsizetype largeur = 0;
    qsizetype prochainSuivi = 0;
    const auto ajouterCellule = [&](QString cellule) {
        if (++cellules > kCellulesMax)
            throw ErreurLectureImport("trop de cellules");
        ligne.append(std::move(cellule));
    };
    const auto finirLigne = [&] {
        largeur = std::max(largeur, ligne.size());
        lignes.append(std::move(ligne));
        ligne = QStringList();
        ligne.reserve(largeur);
    };

    qsizetype i = 0;
    // One cell per turn.
    while (i < n) {
        if (suivi && i >= prochainSuivi) {
            if (!suivi(int(i * 1000 / n)))
                throw ImportInterrompu();
            prochainSuivi = (i | 0xFFFF) + 1;
        }
        if (c[i] != guillemet) {
            // Unquoted: taken as written up to the separator or the end of the line, any quote
            // inside included; copied in one piece.
            const qsizetype debut = i;
            while (i < n && !finCellule(i))
                ++i;
            if (++cellules > kCellulesMax)
                throw ErreurLectureImport("trop de cellules");
            if (i > debut)
                ligne.emplaceBack(c + debut, i - debut);
            else
                ligne.emplaceBack();
        } else {
            // Quoted: separators and line breaks included, a doubled quote is one quote; text
            // after the closing quote is kept as written, and a missing closing quote tolerated.
            // The characters from `debut` on are copied in one piece when a quote interrupts them.
            QString cellule;
            qsizetype debut = ++i;
            bool entreGuillemets = true;
            const auto reprendre = [&](qsizetype fin) {
                if (fin > debut)
                    cellule.append(c + debut, fin - debut);
            };
            while (i < n) {
                if (!entreGuillemets) {
                    if (finCellule(i))
                        break;
                    ++i;
                } else if (c[i] == u'\r' && i + 1 < n && c[i + 1] == u'\n') {
                    reprendre(i);
                    debut = ++i;
                } else if (c[i] == guillemet) {
                    reprendre(i);
                    if (i + 1 < n && c[i + 1] == guillemet) {
                        debut = i + 1;
                        i += 2;
                    } else {
                        entreGuillemets = false;
                        debut = ++i;
                    }
                } else {
                    ++i;
                }
            }
            reprendre(i);
            ajouterCellule(std::move(cellule));
        }
        if (i >= n) {
            finirLigne();
        } else if (c[i] == separateur) {
            // A separator that ends the text leaves one empty cell after it.
            if (++i == n) {
                ajouterCellule(QString());
                finirLigne();
            }
        } else {
            i += c[i] == u'\r' ? 2 : 1;
            finirLigne();
        }
    }
    return finirTable(std::move(lignes));
}
