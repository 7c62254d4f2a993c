#pragma once

#include "modeles/tables.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;
class QWidget;

// A quote list on paper or in a PDF: a heading (the list's name, the filters in force, the date),
// then a table of the quotes in the order shown, page after page.
struct DocumentImpression {
    QString titre;
    QStringList filtres; // in words; empty when none is set
    QDateTime maintenant;
    QList<LigneDevis> lignes;
    // The follow-up list adds the days since the appointment.
    bool joursDepuisRdv = false;
};

// Lays the document out on the device's pages; the number of pages drawn.
int peindreImpression(QPagedPaintDevice *appareil, const DocumentImpression &document);
// The print preview, from which the user prints.
void imprimerDevis(QWidget *contexte, const DocumentImpression &document);
// Asks for a file name (through dialogues()) and writes the PDF there; the outcome through
// notices(). False when cancelled or failed.
bool enregistrerPdfDevis(QWidget *contexte, const DocumentImpression &document);
