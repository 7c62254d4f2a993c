#pragma once

#include "vues/graphiques/geometrie.h"
#include "vues/graphiques/graphique.h"

#include <functional>

class QScrollArea;

// Grouped vertical bars: the value axis stays fixed at the left while the plot scrolls
// horizontally, opening on its right end (the latest groups).
class GraphiqueBarresGroupees : public Graphique
{
    Q_OBJECT

public:
    explicit GraphiqueBarresGroupees(QWidget *parent = nullptr);

    void definirDonnees(DonneesBarresGroupees donnees);
    const DonneesBarresGroupees &donnees() const { return m_donnees; }
    GeometrieBarresGroupees geometrie() const;
    QScrollArea *zoneDefilante() const { return m_defilement; }

    bool aDesDonnees() const override { return !m_donnees.groupes.isEmpty(); }
    QString description() const override;
    QImage image(qreal echelle = 2) const override;

protected:
    void peindre(QPainter &) override {}
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class AxeBarres;
    friend class TraceBarres;
    void disposer();

    DonneesBarresGroupees m_donnees;
    QWidget *m_axe = nullptr;
    QWidget *m_trace = nullptr;
    QScrollArea *m_defilement = nullptr;
};

// A doughnut: one ring section per positive value, white labels centred in the ring.
class GraphiqueAnneau : public Graphique
{
    Q_OBJECT

public:
    explicit GraphiqueAnneau(QWidget *parent = nullptr);

    void definirSections(QList<SectionAnneau> sections);
    void definirTaillePolice(int points);
    const QList<SectionAnneau> &sections() const { return m_sections; }
    GeometrieAnneau geometrie() const;

    bool aDesDonnees() const override;
    QString description() const override;

protected:
    void peindre(QPainter &peintre) override;

private:
    QList<SectionAnneau> m_sections;
    int m_taillePolice = 13;
};

// Horizontal bars, one row each: label, bar, value.
class GraphiqueBarresH : public Graphique
{
    Q_OBJECT

public:
    explicit GraphiqueBarresH(int maxLignesLibelle = 1, bool zeroSansBarre = false, QWidget *parent = nullptr);

    void definirLignes(QList<LigneBarreH> lignes);
    // A full bar is this value (1 for rates), not the largest line.
    void definirMaximum(double maximum) { m_maximum = maximum; }
    const QList<LigneBarreH> &lignes() const { return m_lignes; }
    GeometrieBarresH geometrie() const;

    bool aDesDonnees() const override;
    QString description() const override;

protected:
    void peindre(QPainter &peintre) override;
    bool event(QEvent *event) override;

private:
    QList<LigneBarreH> m_lignes;
    int m_maxLignes;
    bool m_zeroSansBarre;
    std::optional<double> m_maximum;
};

// The multi-year synthesis: three series indexed to 100, the projected last year dashed.
class GraphiqueSynthese : public Graphique
{
    Q_OBJECT

public:
    explicit GraphiqueSynthese(QWidget *parent = nullptr);

    void definirSynthese(Synthese synthese);
    const Synthese &synthese() const { return m_synthese; }
    GeometrieSynthese geometrie() const { return geometrieSynthese(m_synthese, size()); }
    // What hovering the year of the run at `rang` shows.
    QString texteSurvol(int rang) const;

    bool aDesDonnees() const override { return !m_synthese.vide; }
    QString description() const override;

protected:
    void peindre(QPainter &peintre) override;
    bool event(QEvent *event) override;

private:
    Synthese m_synthese;
};

// A wrapping row of coloured squares and their labels.
class Legende : public QWidget
{
    Q_OBJECT

public:
    explicit Legende(QWidget *parent = nullptr);
    void definirEntrees(QList<QPair<QColor, QString>> entrees);
    const QList<QPair<QColor, QString>> &entrees() const { return m_entrees; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Top-left of each entry in a row `largeur` wide; the last element is the total height.
    QList<QPointF> positions(int largeur, int *hauteur) const;
    QList<QPair<QColor, QString>> m_entrees;
};
