#pragma once

#include "modeles/pilotage.h"
#include "services/analyse_objectif.h"
#include "vues/communs/vue_tableau.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace elements_pilotage {
class CarteChiffre;
}

// Targets and forecast: the yearly objective against what is achieved, expected and projected,
// the margin, and, with analyses on, the objective analysis and the comments.
class VuePilotage : public VueTableau
{
    Q_OBJECT

public:
    explicit VuePilotage(BaseDeDonnees &base, QWidget *parent = nullptr);

    const std::optional<StatsPilotage> &stats() const { return m_stats; }
    // What is on screen: the analysis items (empty when not shown), the comments, the cards.
    const QList<ElementAnalyse> &elementsAnalyse() const { return m_elements; }
    QStringList commentaires() const;
    QList<elements_pilotage::CarteChiffre *> cartes() const { return m_cartes; }
    bool barreVisible() const { return m_barreVisible; }
    QString avertissementHorizon() const;
    QLineEdit *champObjectif() const { return m_champ; }
    QPushButton *boutonEnregistrer() const { return m_enregistrer; }
    QCheckBox *caseAnalyses() const { return m_caseAnalyses; }
    int largeurCarte() const;

    // Reads the field (an unreadable amount is 0), saves it and leaves the field.
    void enregistrerObjectif();

protected:
    void actualiser() override;
    void retraduire() override;
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    void construire();
    void majLargeurCartes();

    std::optional<StatsPilotage> m_stats;
    QDateTime m_maintenant;
    QList<ElementAnalyse> m_elements;

    QScrollArea *m_defilement = nullptr;
    QLabel *m_libelleObjectif = nullptr;
    QLineEdit *m_champ = nullptr;
    QPushButton *m_enregistrer = nullptr;
    QCheckBox *m_caseAnalyses = nullptr;
    QVBoxLayout *m_colonne = nullptr;
    QWidget *m_contenu = nullptr;
    QList<elements_pilotage::CarteChiffre *> m_cartes;
    bool m_barreVisible = false;
};
