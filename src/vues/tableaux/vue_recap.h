#pragma once

#include "modeles/statistiques.h"
#include "vues/communs/vue_tableau.h"
#include "vues/tableaux/lignes_recap.h"

#include <QDateTime>
#include <QList>
#include <QSize>

#include <functional>

#include <optional>
#include <utility>

// The recap on paper: one scale from screen pixels to the device's (fitting the page width), and
// the rows [first, end) of each page, under the title and the heading repeated on each.
struct GeometrieImpressionRecap {
    qreal echelle = 1;
    QList<std::pair<int, int>> tranches;
};
GeometrieImpressionRecap geometrieImpressionRecap(int largeurTable, const QList<int> &hauts, QSize page, qreal dpi,
                                                  int hauteurTitre);

class QLabel;
class QPagedPaintDevice;
class QPushButton;
class QScrollArea;
class TableauPeint;

// The practice's activity year by year and month by month, with the best and worst months marked.
class VueRecap : public VueTableau
{
    Q_OBJECT

public:
    explicit VueRecap(BaseDeDonnees &base, QWidget *parent = nullptr);

    enum class Etat { chargement, vide, tableau };
    Etat etat() const;
    const QList<LigneRecap> &lignes() const { return m_lignes; }
    TableauPeint *tableau() const { return m_tableau; }
    QStringList notes() const;
    QPushButton *boutonImprimer() const { return m_imprimer; }
    QPushButton *boutonPdf() const { return m_pdf; }
    // "Now" for the month under way (tests fix it).
    void definirHorloge(std::function<QDateTime()> horloge);

    // The table on the device's pages, heading repeated; the number of pages.
    int peindrePages(QPagedPaintDevice *appareil) const;
    void imprimer();
    // Asks for a file name, writes the PDF; false when cancelled or failed.
    bool enregistrerPdf();

protected:
    void actualiser() override;
    void retraduire() override;

private:
    void construire();

    std::function<QDateTime()> m_horloge;
    std::optional<RecapAgrege> m_recap;
    QList<LigneRecap> m_lignes;

    QPushButton *m_imprimer = nullptr;
    QPushButton *m_pdf = nullptr;
    QScrollArea *m_defilement = nullptr;
    QLabel *m_vide = nullptr;
    TableauPeint *m_tableau = nullptr;
    QLabel *m_noteAsterisque = nullptr;
    QLabel *m_noteColonne = nullptr;
    QLabel *m_noteMois = nullptr;
};
