#pragma once

#include "modeles/tables.h"
#include "services/analyse_objectif.h"

#include <QFrame>
#include <QList>
#include <QString>

#include <optional>

class QLabel;

// The pieces of the steering view: figure cards, the progress bar, comment boxes, the analysis panel.
namespace elements_pilotage {

enum class Ton { aucun, positif, negatif };

// 0.1 or more ahead of the year is positive, 0.1 or more behind negative.
Ton tonParTemps(double avancement, double avancementAnnee);
// At least +5 % of the objective positive, at most −5 % negative; none without an objective.
Ton tonParEcart(Centimes ecart, Centimes objectif);

// One figure: its label on two lines, the value on one, the help on five at most.
class CarteChiffre : public QFrame
{
    Q_OBJECT

public:
    CarteChiffre(const QString &libelle, const QString &valeur, const QString &aide, Ton ton, QWidget *parent = nullptr);

    QString libelle() const { return m_libelle; }
    QString valeur() const { return m_valeur; }
    QString aide() const { return m_aide; }
    Ton ton() const { return m_ton; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void couper();

    QString m_libelle;
    QString m_valeur;
    QString m_aide;
    Ton m_ton;
    QLabel *m_etiquette = nullptr;
    QLabel *m_chiffre = nullptr;
    QLabel *m_explication = nullptr;
};

// Achieved (dark) and achieved + expected (light) against the objective, their amounts above.
class BarreProgression : public QWidget
{
    Q_OBJECT

public:
    BarreProgression(Centimes realise, Centimes realiseEtAttendu, Centimes objectif, QWidget *parent = nullptr);

    QSize sizeHint() const override { return {400, 44}; }
    QSize minimumSizeHint() const override { return {120, 44}; }
    // Where the two amounts start for a bar of `largeur` pixels.
    static std::pair<double, double> positionsEtiquettes(double fraction1, int largeur1, double fraction2,
                                                         int largeur2, double largeur);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_sombre = 0;
    double m_clair = 0;
    QString m_texteSombre;
    QString m_texteClair;
};

// The comment box: pale amber, a sparkle and the comment in italics.
QFrame *boiteCommentaire(const QString &texte, QWidget *parent = nullptr);

// The objective analysis, drawn from its display items.
QFrame *panneauAnalyse(const QList<ElementAnalyse> &elements, QWidget *parent = nullptr);

// The orange warning of quotes left out of the horizon.
QWidget *ligneAvertissementOrange(const QString &texte, QWidget *parent = nullptr);

} // namespace elements_pilotage
