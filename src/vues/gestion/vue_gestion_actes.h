#pragma once

#include "donnees/base_de_donnees.h"
#include "vues/communs/modele_liste.h"
#include "vues/communs/vue_section.h"

class ListeLignes;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

// The procedure catalogue, in the order it is delivered.
class ModeleActes : public ModeleListe<Acte>
{
    Q_OBJECT

public:
    using ModeleListe::ModeleListe;

protected:
    int nombreColonnes() const override { return 1; }
    QVariant entete(int, int) const override { return {}; }
    CleLigne cle(const Acte &a) const override { return {0, a.id}; }
    QVariant donnee(const Acte &a, int colonne, int role) const override;
    QVariant valeurBrute(const Acte &a, int) const override { return a.libelle; }
};

// The practice's own list of procedures: added, relabelled and removed here. Quotes keep the
// labels they were saved with.
class VueGestionActes : public VueSection
{
    Q_OBJECT

public:
    explicit VueGestionActes(BaseDeDonnees &base, QWidget *parent = nullptr);

    enum class Etat { chargement, vide, liste };
    Etat etat() const;
    ModeleActes *modele() const { return m_modele; }
    ListeLignes *liste() const { return m_liste; }
    QLineEdit *champAjout() const { return m_champ; }
    QPushButton *boutonAjouter() const { return m_ajouter; }

    // The actions, as the buttons reach them.
    void ajouter();
    void renommer(int rangee);
    void supprimer(int rangee);

protected:
    void actualiser() override;
    void retraduire() override;

private:
    BaseDeDonnees &m_base;
    Abonnement m_abonnement;
    std::optional<QList<Acte>> m_livraison;

    QLabel *m_titre = nullptr;
    QLineEdit *m_champ = nullptr;
    QPushButton *m_ajouter = nullptr;
    QStackedWidget *m_pages = nullptr;
    QLabel *m_vide = nullptr;
    ListeLignes *m_liste = nullptr;
    ModeleActes *m_modele = nullptr;
};
