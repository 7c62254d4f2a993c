#pragma once

#include "modeles/tableaux_renta.h"
#include "services/conseils.h"
#include "vues/communs/vue_tableau.h"

#include <QDateTime>

#include <functional>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// "Analysis & trends": the synthesis, the observations and the trend of each indicator over the
// last 1, 3 or 12 months, written by the advice engine. Reads only.
class VueConseils : public VueTableau
{
    Q_OBJECT

public:
    explicit VueConseils(BaseDeDonnees &base, QWidget *parent = nullptr);

    FenetreAnalyse fenetre() const { return m_fenetre; }
    void choisirFenetre(FenetreAnalyse fenetre);
    QAbstractButton *puce(FenetreAnalyse fenetre) const;
    // Where "now" comes from; the system clock unless a test sets another.
    void definirHorloge(std::function<QDateTime()> horloge);

    QString textePeriode() const;
    // The synthesis shown; empty when there is none.
    QString texteSynthese() const;
    // The last result drawn.
    const AnalyseConseils &analyse() const { return m_analyse; }
    // Titles of the observation cards, then of the trend cards, as drawn.
    QStringList titresCartes() const { return m_titresCartes; }
    QStringList titresTendances() const { return m_titresTendances; }
    bool videAffiche() const;

    static int nombreMois(FenetreAnalyse fenetre);

protected:
    void actualiser() override;
    void retraduire() override;

private:
    void dessiner();
    QWidget *carteObservations(const QString &titre, const QList<Conseil> &conseils, QWidget *parent);
    QWidget *carteTendance(const BlocTendance &bloc, QWidget *parent);
    QWidget *ligneConseil(const Conseil &conseil, QWidget *parent);
    QWidget *serie(const QList<ValeurPeriode> &valeurs, QWidget *parent);

    FenetreAnalyse m_fenetre = FenetreAnalyse::douzeMois;
    std::function<QDateTime()> m_horloge;
    AnalyseConseils m_analyse;
    QDateTime m_maintenant;
    QStringList m_titresCartes;
    QStringList m_titresTendances;

    QScrollArea *m_defilement = nullptr;
    QLabel *m_confidentialite = nullptr;
    QButtonGroup *m_puces = nullptr;
    QLabel *m_periode = nullptr;
    QWidget *m_resultats = nullptr;
    QVBoxLayout *m_dispositionResultats = nullptr;
    QLabel *m_synthese = nullptr;
    QLabel *m_vide = nullptr;
};
