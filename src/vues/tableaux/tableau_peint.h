#pragma once

#include <QList>
#include <QRgb>
#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

// A read-only table of a few hundred rows at most, painted in one widget: a heading row, a divider
// and rows of right-aligned figures, each cell with its own emphasis and hover text. The same
// painting serves the screen and paper.
struct ColonnePeinte {
    int largeur = 100;
    bool droite = true;
    QString entete;
    QString aide;
    int ecartAvant = 16; // gap before the column; ignored for the first
};

struct CellulePeinte {
    QString texte;
    std::optional<QRgb> couleur;
    bool gras = false;
    bool surligne = false; // rounded background of the text colour at 16 %
    QString infobulle;
};

struct LignePeinte {
    QList<CellulePeinte> cellules;
    bool gras = false;
    bool majuscules = false; // the first cell only
    std::optional<QRgb> fond;
    std::optional<QRgb> couleurTexte;
    int retrait = 0;         // of the first cell
    bool separateurAvant = false;
    int ecartApres = 0;
    bool derniereSemiGrasse = false;
};

class TableauPeint : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHauteurLigne = 32;

    explicit TableauPeint(QWidget *parent = nullptr);

    void definir(QList<ColonnePeinte> colonnes, QList<LignePeinte> lignes);
    const QList<ColonnePeinte> &colonnes() const { return m_colonnes; }
    const QList<LignePeinte> &lignes() const { return m_lignes; }

    int largeurTotale() const;
    int hauteurEntete() const;
    // Top of each row, in the widget's coordinates; the last element is the total height.
    QList<int> hautsLignes() const;
    // The hover text at `position`; empty where there is none.
    QString infobulleA(const QPoint &position) const;

    // The heading, then rows [debut, fin), from the top-left corner of the painter.
    void peindre(QPainter &peintre, int debut, int fin) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    QList<int> gauchesColonnes() const;
    void peindreEntete(QPainter &peintre) const;
    // Rows [debut, fin) at their place moved up by `decalage`; a page's first row has no divider
    // above it unless `separateurEnTete`.
    void peindreLignes(QPainter &peintre, const QList<int> &hauts, int debut, int fin, int decalage,
                       bool separateurEnTete) const;

    QList<ColonnePeinte> m_colonnes;
    QList<LignePeinte> m_lignes;
};
