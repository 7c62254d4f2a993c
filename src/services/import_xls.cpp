// Legacy ".xls" workbooks (BIFF) through FreeXL: the first sheet, cells as a spreadsheet shows them.
#include "services/import_table.h"
#include "services/import_xlsx_outils.h"

#include <QDate>
#include <QFile>
#include <QTime>

#include <freexl.h>

#include <cmath>
#include <memory>

namespace {

// Deleter for the FreeXL handle, so every throw below closes the workbook.
struct FermerXls {
    void operator()(const void *h) const { freexl_close(h); }
};

// FreeXL writes dates as "YYYY-MM-DD", date-times as "YYYY-MM-DD HH:MM:SS", times as "HH:MM:SS".
QString texteHeure(const QString &hms)
{
    const QTime t = QTime::fromString(hms, QStringLiteral("HH:mm:ss"));
    if (!t.isValid())
        return hms;
    // Seconds are shown only when not zero: "14:30:00" becomes "14:30", "14:30:15" stays; text
    // that does not parse is kept as it is.
    return t.toString(t.second() ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
}

QString texteCellule(const FreeXL_CellValue &v)
{
    switch (v.type) {
    case FREEXL_CELL_INT:
        return QString::number(v.value.int_value);
    case FREEXL_CELL_DOUBLE:
        // Seventeen significant digits carry the double's exact value into texteNombreXlsx, read
        // as a plain number.
        return texteNombreXlsx(QString::number(v.value.double_value, 'g', 17), GenreFormatXlsx::nombre, false);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        // A null text pointer reads as empty, and an empty cell is skipped by the reader.
        return v.value.text_value ? QString::fromUtf8(v.value.text_value) : QString();
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME: {
        const QString texte = v.value.text_value ? QString::fromLatin1(v.value.text_value) : QString();
        // The first ten characters hold the date, rewritten day first; text that is not such a
        // date is returned unchanged.
        const QDate d = QDate::fromString(texte.left(10), QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid())
            return texte;
        QString resultat = d.toString(QStringLiteral("dd/MM/yyyy"));
        // The time starts after the space at index 10; a date-time at midnight shows its date
        // alone.
        if (v.type == FREEXL_CELL_DATETIME && texte.size() > 11 && texte.mid(11) != QLatin1String("00:00:00"))
            resultat += QLatin1Char(' ') + texteHeure(texte.mid(11));
        return resultat;
    }
    case FREEXL_CELL_TIME:
        return texteHeure(v.value.text_value ? QString::fromLatin1(v.value.text_value) : QString());
    default:
        // Any other cell type reads as empty and so adds no cell.
        return QString();
    }
}

} // namespace

ClasseurBrut lireClasseurXls(const QString &chemin, const SuiviLecture &suivi)
{
    QFile fichier(chemin);
    if (!fichier.exists())
        throw ErreurLectureImport("fichier illisible");
    // The size is checked against the common limit before FreeXL reads anything.
    if (fichier.size() > kTailleMaxFichierImport)
        throw ErreurLectureImport("fichier trop grand");
    const void *brut = nullptr;
    const QByteArray nom = QFile::encodeName(chemin);
    if (freexl_open(nom.constData(), &brut) != FREEXL_OK) {
        // A handle left by a failed open is closed before throwing.
        if (brut)
            freexl_close(brut);
        throw ErreurLectureImport("pas un classeur");
    }
    std::unique_ptr<const void, FermerXls> xls(brut);
    unsigned int feuilles = 0;
    if (freexl_get_info(brut, FREEXL_BIFF_SHEET_COUNT, &feuilles) != FREEXL_OK)
        throw ErreurLectureImport("pas un classeur");

    ClasseurBrut classeur;
    qint64 cellules = 0;
    for (unsigned short f = 0; f < feuilles; ++f) {
        unsigned int lignesFeuille = 0;
        unsigned short colonnes = 0;
        if (freexl_select_active_worksheet(brut, f) != FREEXL_OK
            || freexl_worksheet_dimensions(brut, &lignesFeuille, &colonnes) != FREEXL_OK)
            throw ErreurLectureImport("feuille illisible");
        FeuilleBrute feuille;
        const char *nomFeuille = nullptr;
        if (freexl_get_worksheet_name(brut, f, &nomFeuille) == FREEXL_OK && nomFeuille)
            feuille.nom = QString::fromUtf8(nomFeuille);
        for (unsigned int l = 0; l < lignesFeuille; ++l) {
            // Progress every 1024 rows, as a share of this sheet alone; lignesFeuille is at least
            // 1 inside the loop. Row 2048 of 4096 reports 500.
            if (suivi && (l & 0x3FF) == 0 && !suivi(int(qint64(l) * 1000 / lignesFeuille)))
                throw ImportInterrompu();
            for (unsigned short c = 0; c < colonnes; ++c) {
                FreeXL_CellValue valeur;
                if (freexl_get_cell_value(brut, l, c, &valeur) != FREEXL_OK)
                    throw ErreurLectureImport("cellule illisible");
                const QString texte = texteCellule(valeur);
                if (texte.isEmpty())
                    continue;
                // Cells only where there is something: a stray far-away cell costs no memory.
                cellules += c + 1 - feuille.largeurEnCours();
                // Columns come in increasing order, so placerCellule always appends, and the count
                // includes the empty cells filling the gap: with two cells in the row and c = 5,
                // it adds four.
                if (cellules > kCellulesMax)
                    throw ErreurLectureImport("trop de cellules");
                feuille.placerCellule(c, texte);
            }
            // Row numbers count from 1; a row with no text has no cells and is dropped here.
            feuille.finirRangee(int(l) + 1);
        }
        // Every sheet is kept in the file's order, even an empty one.
        classeur.feuilles.append(std::move(feuille));
    }
    return classeur;
}
