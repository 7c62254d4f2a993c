#pragma once

#include "donnees/base_de_donnees.h"
#include "modeles/statistiques.h"
#include "services/liste_devis.h"
#include "vues/communs/vue_tableau.h"

#include <QDateTime>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

class AppLocalizations;
class ChampDate;
class EnTeteDevis;
class ModeleDevis;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;
class TableauDevis;

// The table of the practice's quotes across patients: "All quotes", or the pending quotes whose
// appointment is more than a week old ("Quotes to follow up"). A search anywhere in the name,
// filters, sorting by column, the key figures of the quotes shown, export and printing.
class ListeDevis : public VueTableau
{
    Q_OBJECT

public:
    // The title in the catalogue in force; none gives "All quotes".
    using Titre = std::function<QString(const AppLocalizations &)>;

    ListeDevis(BaseDeDonnees &base, PresetDevis preset, Titre titre = {}, QWidget *parent = nullptr);

    PresetDevis preset() const { return m_preset; }
    // The quotes shown, in their order.
    QList<LigneDevis> devisAffiches() const;
    qsizetype nombreAffiches() const;
    // The figures of the band, once computed for the quotes shown.
    std::optional<StatsTableau> statistiques() const { return m_stats; }
    QStringList textesIndicateurs() const;
    QString ligneNombre() const;
    // Empty while rows are shown, else "No results.".
    QString texteVide() const;
    TriDevis tri() const { return m_tri; }
    FiltresDevis filtres() const;

    ModeleDevis *modele() const { return m_modele; }
    TableauDevis *tableau() const { return m_tableau; }
    EnTeteDevis *entetes() const { return m_entetes; }
    QLineEdit *champRecherche() const { return m_recherche; }
    QComboBox *champStatut() const { return m_statut; }
    QLineEdit *champMontantMin() const { return m_montantMin; }
    QLineEdit *champMontantMax() const { return m_montantMax; }
    ChampDate *champDepuis() const { return m_depuis; }
    ChampDate *champJusqua() const { return m_jusqua; }
    QPushButton *boutonReinitialiser() const { return m_reinitialiser; }
    // "This week" beside the date bounds; all quotes only (those to follow up are over a week old).
    QPushButton *boutonCetteSemaine() const { return m_cetteSemaine; }
    QMenu *menuExport() const { return m_menuExport; }
    QMenu *menuImpression() const { return m_menuImpression; }

    // The present moment for the follow-up rule (tests); the clock by default.
    void definirHorloge(std::function<QDateTime()> horloge);

    // What the title bar, the headings and the rows do.
    void trierPar(ColonneDevis colonne);
    void reinitialiserFiltres();
    // Both date bounds to the current week.
    void choisirCetteSemaine();
    void exporter(bool excel);
    void imprimer();
    void enregistrerPdf();
    void activerLigne(int rangee);
    void supprimerLigne(int rangee);
    // The row's menu: Edit, the status submenu, Delete. Deleted once closed.
    QMenu *creerMenuLigne(int rangee);

protected:
    void actualiser() override;
    void retraduire() override;

private:
    void construire();
    void recalculer();
    void calculerStatistiques();
    void afficherStatistiques();
    void afficherMenuLigne(int rangee, const QPoint &global);
    // The filters in force, in words, for the printed heading.
    QStringList filtresEnMots() const;

    BaseDeDonnees &m_base;
    const PresetDevis m_preset;
    const Titre m_titrePropre;
    std::function<QDateTime()> m_horloge;
    Abonnement m_abonnement;
    QList<LigneDevis> m_livraison;
    bool m_indexAJour = false;
    std::shared_ptr<const IndexDevis> m_index;
    TriDevis m_tri;
    std::optional<StatsTableau> m_stats;
    quint64 m_generationStats = 0;

    QToolButton *m_export = nullptr;
    QMenu *m_menuExport = nullptr;
    QAction *m_actionCsv = nullptr;
    QAction *m_actionExcel = nullptr;
    QToolButton *m_impression = nullptr;
    QMenu *m_menuImpression = nullptr;
    QAction *m_actionImprimer = nullptr;
    QAction *m_actionPdf = nullptr;
    QPushButton *m_reinitialiser = nullptr;
    QLineEdit *m_recherche = nullptr;
    QLabel *m_libelleStatut = nullptr;
    QComboBox *m_statut = nullptr;
    QLabel *m_libelleMin = nullptr;
    QLineEdit *m_montantMin = nullptr;
    QLabel *m_libelleMax = nullptr;
    QLineEdit *m_montantMax = nullptr;
    ChampDate *m_depuis = nullptr;
    ChampDate *m_jusqua = nullptr;
    QPushButton *m_cetteSemaine = nullptr;
    QWidget *m_pageListe = nullptr;
    QLabel *m_nombre = nullptr;
    EnTeteDevis *m_entetes = nullptr;
    QStackedWidget *m_contenu = nullptr;
    QLabel *m_vide = nullptr;
    TableauDevis *m_tableau = nullptr;
    ModeleDevis *m_modele = nullptr;
    QList<QLabel *> m_libellesIndicateurs;
    QList<QLabel *> m_valeursIndicateurs;
};
