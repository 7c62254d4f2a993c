#pragma once

#include "donnees/base_de_donnees.h"
#include "modeles/frais.h"
#include "vues/communs/vue_section.h"
#include "vues/gestion/dialogue_saisie.h"

#include <array>

class QFrame;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// What the expense line dialog gives back.
struct ResultatLigne {
    QString libelle;
    Centimes montant = 0;
};

// One expense line: its label and amount, stored as entered.
class EditerLigneDialog : public DialogueSaisie
{
    Q_OBJECT

public:
    // `existant` to edit, none for a new line.
    explicit EditerLigneDialog(const std::optional<Frais> &existant, QWidget *parent = nullptr);

    ResultatLigne resultat() const;
    QLineEdit *champLibelle() const { return m_libelle; }
    ChampMontantEuro *champMontant() const { return m_montant; }

private:
    QLineEdit *m_libelle = nullptr;
    ChampMontantEuro *m_montant = nullptr;
};

// The practice's expenses, month by month, in three categories with their subtotals and the
// month's total. Shown while payment follow-up and expenses are switched on.
class VueFrais : public VueSection
{
    Q_OBJECT

public:
    explicit VueFrais(BaseDeDonnees &base, QWidget *parent = nullptr);

    MoisFrais moisAffiche() const { return m_mois; }
    // Moves the shown month by +1 or −1 and follows the new month.
    void decaler(int pas);
    void copierMoisPrecedent();
    // The line dialog for a category, to add a line or edit `existant`.
    void ajouterOuEditer(CategorieFrais categorie, const std::optional<Frais> &existant = std::nullopt);

    // What the screen shows (tests).
    bool affichee() const;
    QString texteMois() const;
    QString texteSousTotal(CategorieFrais categorie) const;
    QString texteTotal() const;
    QStringList textesLignes(CategorieFrais categorie) const;
    bool aucuneLigne(CategorieFrais categorie) const;
    QToolButton *boutonModifier(CategorieFrais categorie, int i) const;
    QToolButton *boutonSupprimer(CategorieFrais categorie, int i) const;
    QPushButton *boutonAjouter(CategorieFrais categorie) const;
    QPushButton *boutonCopier() const { return m_copier; }
    QToolButton *boutonPrecedent() const { return m_precedent; }
    QToolButton *boutonSuivant() const { return m_suivant; }

protected:
    void actualiser() override;
    void retraduire() override;

private:
    struct LigneAffichee {
        QWidget *ligne = nullptr;
        QLabel *libelle = nullptr;
        QLabel *montant = nullptr;
        QToolButton *modifier = nullptr;
        QToolButton *supprimer = nullptr;
    };
    struct BlocCategorie {
        QFrame *cadre = nullptr;
        QLabel *titre = nullptr;
        QLabel *sousTotal = nullptr;
        QVBoxLayout *lignes = nullptr;
        QLabel *aucun = nullptr;
        QPushButton *ajouter = nullptr;
        QList<LigneAffichee> affichees;
    };

    void suivreInterrupteur();
    void observerMois();
    BlocCategorie sectionCategorie(CategorieFrais categorie, QWidget *parent);
    void remplirBlocs();

    BaseDeDonnees &m_base;
    Abonnement m_abonnement;
    MoisFrais m_mois;
    QList<Frais> m_lignes;

    QLabel *m_titre = nullptr;
    QPushButton *m_copier = nullptr;
    QWidget *m_contenu = nullptr;
    QToolButton *m_precedent = nullptr;
    QLabel *m_libelleMois = nullptr;
    QToolButton *m_suivant = nullptr;
    std::array<BlocCategorie, 3> m_blocs;
    QLabel *m_total = nullptr;
};
