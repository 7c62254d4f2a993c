#pragma once

#include "donnees/base_de_donnees.h"
#include "services/listes_suivi.h"
#include "vues/communs/modele_liste.h"
#include "vues/suivis/vue_suivi.h"

class QHBoxLayout;
class QTableView;

// One row per month, latest first: month, new patients, quotes, quoted and accepted revenue.
class ModeleNouveaux : public ModeleListe<MoisNouveaux>
{
    Q_OBJECT

public:
    enum Colonne { mois = 0, nouveaux, devis, propose, accepte, nombre };
    // Width of each column's content, in pixels; columns stand 16 pixels apart.
    static constexpr int kLargeurs[nombre] = {150, 90, 88, 130, 130};
    static constexpr int kEcart = 16;

    using ModeleListe::ModeleListe;

    // The month in the interface's language, with a capital: "March 2024".
    static QString libelleMois(int annee, int mois);

protected:
    int nombreColonnes() const override { return nombre; }
    QVariant entete(int colonne, int role) const override;
    CleLigne cle(const MoisNouveaux &m) const override { return {0, qint64(m.annee) * 100 + m.mois}; }
    QVariant donnee(const MoisNouveaux &m, int colonne, int role) const override;
    QVariant valeurBrute(const MoisNouveaux &m, int colonne) const override;
};

// New patients and quotes month by month, from the appointment dates.
class VueNouveauxPatients : public VueSuivi
{
    Q_OBJECT

public:
    explicit VueNouveauxPatients(BaseDeDonnees &base, QWidget *parent = nullptr);

    ModeleNouveaux *modele() const { return m_modele; }
    QTableView *tableau() const { return m_tableau; }

protected:
    void actualiser() override;
    void retraduire() override;

private:
    void construireEntetes();

    BaseDeDonnees &m_base;
    Abonnement m_abonnement;
    std::optional<QList<GroupePatient>> m_groupes;

    QWidget *m_page = nullptr;
    QHBoxLayout *m_entetes = nullptr;
    QTableView *m_tableau = nullptr;
    ModeleNouveaux *m_modele = nullptr;
};
