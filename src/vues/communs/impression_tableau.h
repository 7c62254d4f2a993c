#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;
class QWidget;

// A list on paper or in a PDF: a title, a few heading lines (filters, date, count), then a table
// of the lines in the order shown, page after page, with the title and page number at the foot.
struct ColonneImpression {
    QString titre;
    double part = 0; // share of the width; the last column takes what is left
    Qt::Alignment alignement = Qt::AlignLeft;
};

struct TableauImpression {
    QString titre;
    QStringList entete; // each line wraps when too long
    QList<ColonneImpression> colonnes;
    QList<QStringList> lignes;
};

// Lays the table out on the device's pages; the number of pages drawn (0 without columns).
int peindreTableau(QPagedPaintDevice *appareil, const TableauImpression &tableau);
// The print preview, from which the user prints.
void imprimerTableau(QWidget *contexte, const TableauImpression &tableau);
// Asks for a file name (through dialogues()) and writes the PDF there; the outcome through
// notices(). False when cancelled or failed.
bool enregistrerPdfTableau(QWidget *contexte, const TableauImpression &tableau, const QString &nomPropose);
