#pragma once

#include "modeles/tableaux_renta.h"
#include "modeles/tables.h"

#include <QDateTime>

#include <optional>

// Everything the steering view needs about the current year, the previous one and the objective.
struct StatsPilotage {
    Centimes realiseAnnee = 0;
    Centimes caPotentiel = 0;
    Centimes caAttendu = 0;
    double tauxGlobal = 0;
    std::optional<double> tauxAnnee;
    Centimes margeAnnee = 0;
    qint64 tempsAnneeMin = 0;
    Centimes realiseAnDernier = 0;
    Centimes margeAnDernier = 0;
    qint64 tempsAnDernierMin = 0;
    std::optional<double> tauxAnDernier;
    QDateTime dateHorizon;
    int nbHorsHorizon = 0;
    std::optional<double> rentaHoraireAnnee;
    std::optional<double> tauxMargeAnnee;
    std::optional<double> tauxMargeAnDernier;
    double moisRestants = 0;
    double moisEcoules = 0;
    double avancementAnnee = 0;
    Centimes montantRecord = 0;
    std::optional<int> anneeRecord;
    Centimes objectif = 0;
    Centimes resteAFaire = 0;
    double avancementMontant = 0;
    Centimes caAnnuelAttendu = 0;
    Centimes projectionAnnee = 0;
    double pctAttendu = 0;
    Centimes ecartProjection = 0;
    std::optional<Centimes> objectifMarge;
    std::optional<double> avancementMarge;
    std::optional<LigneRenta> acteRentable;
    std::optional<LigneRenta> acteMoins;
    std::optional<qint64> nbActesRentables;
    std::optional<qint64> nbActesMoins;

    bool operator==(const StatsPilotage &) const = default;
};

// One simulation of the objective against a base year, and the levers that would reach it.
struct SimulationObjectif {
    int anneeReference = 0;
    bool baseAnneeEnCours = false;
    Centimes montantBase = 0;
    Centimes objectif = 0;
    double croissance = 0;
    double facteurObjectif = 0;
    std::optional<double> taux;
    std::optional<double> rentaHoraire;
    double heuresParMois = 0;
    double moisPeriode = 0;
    bool surProjection = false;

    // The levers move in a fixed order: acceptance rate first (at most +5 points, never above
    // 90 %, never more than needed), then margin per hour (at most +10 %), then working time.
    double comboFacteurTaux() const;
    double comboFacteurRenta() const;
    double comboFacteurTemps() const;
    double comboHeures() const;
    double comboHeuresParJour() const;
    bool comboTempsSoutenu() const;
    bool comboTempsHorsDePortee() const;
    bool comboIrrealiste() const;
    double comboHeuresAnAjoutees() const;
    std::optional<double> comboRenta() const;
    double gainTauxCentimes() const;
    double gainRentaCentimes() const;
    double gainTempsCentimes() const;

    bool operator==(const SimulationObjectif &) const = default;
};

enum class VerdictObjectif { viserPlusHaut = 0, realiste, ambitieux, exigeant, tresAmbitieux };
