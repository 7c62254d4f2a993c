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
    // A "\r\n" counts as "\n" everywhere, inside quotes too; it is skipped over while splitting
    // rather than replaced beforehand, which would move the whole text.
    const QString texte = decoderTexteCsv(octets);
    const QChar separateur = texte.contains(QLatin1Char(';')) ? QLatin1Char(';') : QLatin1Char(',');
    const QChar guillemet = QLatin1Char('"');
    const QChar finLigne = QLatin1Char('\n');
    const QChar retour = QLatin1Char('\r');

    QList<QStringList> lignes;
    QStringList ligne;
    QString cellule;
    qint64 cellules = 0;
    bool entreGuillemets = false;
    bool debutCellule = true;
    const qsizetype n = texte.size();
    const QChar *c = texte.constData();
    // The characters from `debut` up to the current one are kept as written: they are copied in
    // one piece when the cell ends or a quote interrupts them, not one by one.
    qsizetype debut = 0;
    qsizetype largeur = 0;

    const auto reprendre = [&](qsizetype fin) {
        if (fin <= debut)
            return;
        if (cellule.isEmpty())
            cellule = QString(c + debut, fin - debut);
        else
            cellule.append(c + debut, fin - debut);
    };
    const auto finirCellule = [&](qsizetype i) {
        if (++cellules > kCellulesMax)
            throw ErreurLectureImport("trop de cellules");
        reprendre(i);
        ligne.append(std::move(cellule));
        cellule = QString();
        debutCellule = true;
        debut = i + 1;
    };

    for (qsizetype i = 0; i < n; ++i) {
        if (suivi && (i & 0xFFFF) == 0 && !suivi(int(i * 1000 / n)))
            throw ImportInterrompu();
        const QChar ch = c[i];
        const bool retourLigne = ch == retour && i + 1 < n && c[i + 1] == finLigne;
        if (entreGuillemets) {
            // Separators and line breaks included; a doubled quote is one quote.
            if (retourLigne) {
                reprendre(i);
                debut = i + 1;
            } else if (ch == guillemet) {
                reprendre(i);
                if (i + 1 < n && c[i + 1] == guillemet) {
                    debut = i + 1;
                    ++i;
                } else {
                    entreGuillemets = false;
                    debut = i + 1;
                }
            }
            continue;
        }
        if (ch == separateur) {
            finirCellule(i);
        } else if (ch == finLigne || retourLigne) {
            finirCellule(i);
            if (retourLigne)
                debut = ++i + 1;
            largeur = std::max(largeur, ligne.size());
            lignes.append(std::move(ligne));
            ligne = QStringList();
            ligne.reserve(largeur);
        } else if (ch == guillemet && debutCellule) {
            entreGuillemets = true;
            debutCellule = false;
            debut = i + 1;
        } else {
            // A quote inside an unquoted cell, or text after a closing quote, is kept as written.
            debutCellule = false;
        }
    }
    reprendre(n);
    if (!cellule.isEmpty() || !ligne.isEmpty() || !debutCellule) {
        debut = n;
        finirCellule(n);
        lignes.append(std::move(ligne));
    }
    return finirTable(std::move(lignes));
}
