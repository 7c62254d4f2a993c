#pragma once

#include "donnees/base_de_donnees.h"
#include "services/suivi_paiements.h"
#include "vues/communs/modele_liste.h"
#include "vues/communs/vue_section.h"

#include <QDate>

class ListeLignes;
class QLabel;
class QStackedWidget;

// The follow-up's lines, in the order the follow-up gives them.
class ModeleSuiviPaiements : public ModeleListe<LigneSuiviPaiement>
{
    Q_OBJECT

public:
    using ModeleListe::ModeleListe;

protected:
    int nombreColonnes() const override { return 1; }
    QVariant entete(int, int) const override { return {}; }
    CleLigne cle(const LigneSuiviPaiement &l) const override { return {0, l.devis.devis->id}; }
    QVariant donnee(const LigneSuiviPaiement &l, int colonne, int role) const override;
    QVariant valeurBrute(const LigneSuiviPaiement &l, int) const override { return int(l.bilan.statut); }
};

// Every quote with an accepted amount, with its balance and next due date, overdue ones first.
// Shown while payment follow-up is on; a click opens the quote's instalments.
class VueSuiviPaiements : public VueSection
{
    Q_OBJECT

public:
    explicit VueSuiviPaiements(BaseDeDonnees &base, QWidget *parent = nullptr);

    enum class Etat { masquee, chargement, vide, liste };
    Etat etat() const;
    ModeleSuiviPaiements *modele() const { return m_modele; }
    ListeLignes *liste() const { return m_liste; }
    QString texteTotal() const;
    QString texteVide() const;

    // Opens the instalments of line `rangee`.
    void ouvrirLigne(int rangee);

protected:
    void actualiser() override;
    void retraduire() override;
    void showEvent(QShowEvent *event) override;

private:
    void suivreInterrupteur();

    BaseDeDonnees &m_base;
    Abonnement m_abonnement;
    std::optional<QList<DevisAvecPaiements>> m_livraison;
    Centimes m_resteDuTotal = 0;
    int m_nbSansPaiement = 0;
    Centimes m_montantSansPaiement = 0;
    QDate m_jourCalcule;
    bool m_calculFait = false;

    QLabel *m_titre = nullptr;
    QStackedWidget *m_pages = nullptr;
    QLabel *m_vide = nullptr;
    QLabel *m_total = nullptr;
    ListeLignes *m_liste = nullptr;
    ModeleSuiviPaiements *m_modele = nullptr;
};
