#pragma once

#include "donnees/base_de_donnees.h"
#include "modeles/statistiques.h"
#include "vues/communs/feuille_modale.h"
#include "vues/gestion/dialogue_saisie.h"

#include <optional>

class ChampDate;
class PastilleStatut;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// What the instalment dialog gives back.
struct ResultatEcheance {
    Centimes montant = 0;
    std::optional<QDateTime> datePrevue;
    std::optional<QDateTime> datePaiement;
};

// One instalment: its amount, due date and payment date. Nothing is validated.
class EditerEcheanceDialog : public DialogueSaisie
{
    Q_OBJECT

public:
    // `paiement` to edit, none for a new instalment.
    explicit EditerEcheanceDialog(const std::optional<Paiement> &paiement, QWidget *parent = nullptr);

    ResultatEcheance resultat() const;
    ChampMontantEuro *champMontant() const { return m_montant; }
    ChampDate *champDatePrevue() const { return m_datePrevue; }
    ChampDate *champDatePaiement() const { return m_datePaiement; }

private:
    ChampMontantEuro *m_montant = nullptr;
    ChampDate *m_datePrevue = nullptr;
    ChampDate *m_datePaiement = nullptr;
};

// The instalments of one accepted quote, following the database: marked paid or unpaid with one
// click, added, edited and deleted, with the quote's paid total and balance above them.
class PaiementsDialog : public FeuilleModale
{
    Q_OBJECT

public:
    PaiementsDialog(BaseDeDonnees &base, const Devis &devis, std::optional<Patient> patient, QWidget *parent = nullptr);

    // What the dialog shows (tests).
    bool charge() const { return m_paiements.has_value(); }
    QString titre() const;
    PastilleStatut *pastille() const { return m_pastille; }
    QString resume() const;
    int nombreLignes() const { return int(m_lignes.size()); }
    QString texteLigne(int i) const;
    QToolButton *boutonBasculer(int i) const { return m_lignes.at(i).basculer; }
    QToolButton *boutonModifier(int i) const { return m_lignes.at(i).modifier; }
    QToolButton *boutonSupprimer(int i) const { return m_lignes.at(i).supprimer; }
    QPushButton *boutonAjouter() const { return m_ajouter; }
    QToolButton *boutonFermer() const { return m_fermer; }
    QLabel *texteVide() const { return m_vide; }

    // The instalment dialog for a new instalment or for line `i`; stores its result.
    void ajouterEcheance();
    void modifierEcheance(int i);

signals:
    // The instalments shown changed (a delivery).
    void actualise();

private:
    struct LignePaiement {
        Paiement paiement;
        QWidget *ligne = nullptr;
        QToolButton *basculer = nullptr;
        QLabel *montant = nullptr;
        QLabel *detail = nullptr;
        QToolButton *modifier = nullptr;
        QToolButton *supprimer = nullptr;
    };

    void afficher();
    void basculer(const Paiement &p);
    void ouvrirEcheance(const std::optional<Paiement> &paiement);

    BaseDeDonnees &m_base;
    Devis m_devis;
    std::optional<Patient> m_patient;
    Abonnement m_abonnement;
    std::optional<QList<Paiement>> m_paiements;

    QLabel *m_titre = nullptr;
    QToolButton *m_fermer = nullptr;
    PastilleStatut *m_pastille = nullptr;
    QLabel *m_resume = nullptr;
    QWidget *m_contenu = nullptr;
    QVBoxLayout *m_dispositionLignes = nullptr;
    QLabel *m_vide = nullptr;
    QPushButton *m_ajouter = nullptr;
    QList<LignePaiement> m_lignes;
};
