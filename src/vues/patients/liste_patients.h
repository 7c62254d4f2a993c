#pragma once

#include "donnees/base_de_donnees.h"
#include "services/liste_patients.h"
#include "vues/communs/vue_tableau.h"

#include <QDate>

#include <optional>

class ChampDate;
class ModelePatients;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class TableauPatients;
class EnTeteColonnesPatients;

// The practice's main working screen: every patient with their quotes, a search by start of name,
// a day-by-day view of appointments, and moving a quote to another patient by dragging it.
class ListePatients : public VueTableau
{
    Q_OBJECT

public:
    explicit ListePatients(BaseDeDonnees &base, QWidget *parent = nullptr);

    // What the screen shows (tests).
    ModelePatients *modele() const { return m_modele; }
    TableauPatients *tableau() const { return m_tableau; }
    QLineEdit *champRecherche() const { return m_recherche; }
    QCheckBox *interrupteurJour() const { return m_vueJour; }
    ChampDate *champDepuis() const { return m_depuis; }
    ChampDate *champJusqua() const { return m_jusqua; }
    QPushButton *boutonCetteSemaine() const { return m_cetteSemaine; }
    QPushButton *boutonNouveauDevis() const { return m_nouveauDevis; }
    QMenu *menuDonnees() const { return m_menuDonnees; }
    // Which of the loading, welcome, list and empty states is shown.
    enum class Etat { chargement, bienvenue, liste };
    Etat etat() const;
    QString texteVide() const;

    // The actions of the rows, as the mouse and keyboard reach them.
    void activerLigne(int rangee);
    void supprimerLigne(int rangee);
    // A quote row's menu: Edit, the status submenu, Delete. Deleted once closed; none for other rows.
    QMenu *creerMenuLigne(int rangee);
    // The patient a new quote starts with: the selected row's, else the only one the search left.
    std::optional<qint64> patientPourNouveauDevis() const;
    void nouveauDevis();
    // The patient form; once saved, the new patient's row is selected and scrolled to.
    void nouveauPatient();
    // The day view's bounds to the current week.
    void choisirCetteSemaine();
    void deplacerDevis(qint64 devisId, qint64 patientCible);
    void expliquerImport();
    // Asks, then adds the demonstration practice; the indicator turns while it is written.
    void genererDonneesTest();
    bool generationEnCours() const;

protected:
    void actualiser() override;
    void retraduire() override;

private:
    void construire();
    // What the rows depend on besides the data.
    struct ParametresListe
    {
        QString recherche;
        bool vueJour = false;
        std::optional<QDate> depuis;
        std::optional<QDate> jusqua;
        bool operator==(const ParametresListe &) const = default;
    };
    ParametresListe parametresListe() const;
    static ListePatientsCalculee calculerListe(const std::shared_ptr<const IndexPatients> &index,
                                              const ParametresListe &parametres);
    void recalculer();
    void montrerPatientCree();
    void appliquer(ListePatientsCalculee liste, const ParametresListe &parametres);
    void afficherMenuLigne(int rangee, const QPoint &global);
    void viderLaBase();

    BaseDeDonnees &m_base;
    Abonnement m_abonnement;
    std::shared_ptr<const IndexPatients> m_index;
    // A patient just created here, selected once the list shows it.
    std::optional<qint64> m_patientCree;
    bool m_indexAJour = false;
    QList<GroupePatient> m_livraison;
    int m_nombrePatients = 0;

    QPushButton *m_nouveauPatient = nullptr;
    QPushButton *m_nouveauDevis = nullptr;
    QPushButton *m_donnees = nullptr;
    QMenu *m_menuDonnees = nullptr;
    QAction *m_actionImporter = nullptr;
    QAction *m_actionModeV2 = nullptr;
    QAction *m_actionVider = nullptr;
    QAction *m_actionDonneesTest = nullptr;
    QWidget *m_progressionDonnees = nullptr;
    QWidget *m_bienvenue = nullptr;
    QWidget *m_pageListe = nullptr;
    QLabel *m_bienvenueTitre = nullptr;
    QLabel *m_bienvenueTexte = nullptr;
    QPushButton *m_bienvenuePatient = nullptr;
    QPushButton *m_bienvenueImport = nullptr;
    QLineEdit *m_recherche = nullptr;
    QCheckBox *m_vueJour = nullptr;
    QWidget *m_bornes = nullptr;
    ChampDate *m_depuis = nullptr;
    ChampDate *m_jusqua = nullptr;
    QPushButton *m_cetteSemaine = nullptr;
    EnTeteColonnesPatients *m_entetes = nullptr;
    QStackedWidget *m_contenu = nullptr;
    QLabel *m_vide = nullptr;
    TableauPatients *m_tableau = nullptr;
    ModelePatients *m_modele = nullptr;
};
