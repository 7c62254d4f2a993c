#pragma once

#include "vues/communs/impression_tableau.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;
class QWidget;

// A follow-up list on paper or in a PDF: the list's name, the date and what the lines count, then a
// table of the lines in the order shown, page after page.
using ColonneSuivi = ColonneImpression;

struct DocumentSuivi {
    QString titre;
    QDateTime maintenant;
    QList<ColonneSuivi> colonnes;
    QList<QStringList> lignes;
    // What the lines count, in words ("12 patients").
    QString compte;
};

// Lays the document out on the device's pages; the number of pages drawn.
int peindreDocumentSuivi(QPagedPaintDevice *appareil, const DocumentSuivi &document);
// The print preview, from which the user prints.
void imprimerSuivi(QWidget *contexte, const DocumentSuivi &document);
// Asks for a file name (through dialogues()) and writes the PDF there; the outcome through
// notices(). False when cancelled or failed.
bool enregistrerPdfSuivi(QWidget *contexte, const DocumentSuivi &document);
