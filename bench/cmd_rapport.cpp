// praxelio-bench rapport: every engine figure of a database file as one JSON object.
#include "commandes.h"
#include "moteurs_communs.h"

#include "modeles/provenance.h"
#include "services/analyse.h"
#include "services/pilotage.h"
#include "services/rentabilite.h"

#include <QLocale>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

namespace {

using Json = nlohmann::ordered_json;

Json texte(const QString &s)
{
    return s.toStdString();
}

// Converted to local time before formatting and printed without any zone, so the same instant
// prints differently on machines set to different time zones.
Json dateHeure(const QDateTime &d)
{
    return d.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString();
}

// Empty optionals become JSON null; otherwise the given converter builds the value, as used for
// provenances, renta lines and simulations whose types have no direct JSON form.
template <typename T, typename F>
Json ouNul(const std::optional<T> &valeur, F enJson)
{
    return valeur ? enJson(*valeur) : Json(nullptr);
}

// Without a converter the value must convert to JSON directly, so this form serves numbers such as
// rates and counts.
template <typename T>
Json ouNul(const std::optional<T> &valeur)
{
    return valeur ? Json(*valeur) : Json(nullptr);
}

// Always yields an array, so an empty list prints as [] rather than null, and the item order of
// the list is kept.
template <typename T, typename F>
Json liste(const QList<T> &valeurs, F enJson)
{
    Json j = Json::array();
    for (const T &v : valeurs)
        j.push_back(enJson(v));
    return j;
}

Json enJson(const StatsTableau &s)
{
    // With ordered_json the keys keep the order they are assigned here, so the output reads in
    // this order rather than alphabetically.
    Json j;
    j["nombreDevis"] = s.nombreDevis;
    j["totalPropose"] = s.totalPropose;
    j["totalAccepte"] = s.totalAccepte;
    j["tauxAcceptation"] = s.tauxAcceptation;
    j["tauxTransformation"] = s.tauxTransformation;
    j["delaiMedianJours"] = ouNul(s.delaiMedianJours);
    j["nbEnAttente"] = s.nbEnAttente;
    j["nbAcceptes"] = s.nbAcceptes;
    j["nbPartiels"] = s.nbPartiels;
    j["nbRefuses"] = s.nbRefuses;
    j["devisParTranche"] = s.devisParTranche;
    j["acceptesParTranche"] = s.acceptesParTranche;
    j["refusesParTranche"] = s.refusesParTranche;
    j["parMois"] = liste(s.parMois, [](const StatMois &m) {
        return Json{{"mois", dateHeure(m.mois)}, {"propose", m.propose}, {"accepte", m.accepte}};
    });
    j["parActe"] = liste(s.parActe, [](const StatActe &a) {
        return Json{{"libelle", texte(a.libelle)}, {"nombre", a.nombre}};
    });
    return j;
}

Json enJson(const StatsProvenance &s)
{
    Json j;
    j["lignes"] = liste(s.lignes, [](const StatProvenance &l) {
        Json ligne;
        // A patient group without provenance gets null; otherwise the provenance's code string is
        // written.
        ligne["provenance"] = ouNul(l.provenance, [](Provenance p) { return texte(codeProvenance(p)); });
        ligne["nbPatients"] = l.nbPatients;
        ligne["caAccepte"] = l.caAccepte;
        return ligne;
    });
    j["nbPatients"] = s.nbPatients;
    return j;
}

Json enJson(const TotalRecap &t)
{
    return Json{{"nombre", t.nombre},   {"emis", t.emis},
                {"facture", t.facture}, {"attente", t.attente},
                {"coutElements", t.coutElements}, {"tempsMin", t.tempsMin}};
}

// Two levels below the grand total: each year has its own total and a list of months, each with
// its total, all in the same shape as the grand total.
Json enJson(const RecapAgrege &r)
{
    Json j;
    j["total"] = enJson(r.total);
    j["annees"] = liste(r.annees, [](const AnneeRecap &a) {
        Json annee;
        annee["annee"] = a.annee;
        annee["total"] = enJson(a.total);
        annee["mois"] = liste(a.mois, [](const MoisRecap &m) { return Json{{"mois", m.mois}, {"total", enJson(m.total)}}; });
        return annee;
    });
    return j;
}

Json enJson(const LigneRenta &l)
{
    return Json{{"cle", texte(l.cle)}, {"nombre", l.nombre}, {"tempsMin", l.tempsMin},
                {"montant", l.montant}, {"cout", l.cout}};
}

// Shared by every per-act, per-bracket, per-age and per-month profitability list so all of them
// print the same five fields.
Json lignesRenta(const QList<LigneRenta> &lignes)
{
    return liste(lignes, [](const LigneRenta &l) { return enJson(l); });
}

Json enJson(const StatsPilotage &s)
{
    Json j;
    j["realiseAnnee"] = s.realiseAnnee;
    j["caPotentiel"] = s.caPotentiel;
    j["caAttendu"] = s.caAttendu;
    j["tauxGlobal"] = s.tauxGlobal;
    j["tauxAnnee"] = ouNul(s.tauxAnnee);
    j["margeAnnee"] = s.margeAnnee;
    j["tempsAnneeMin"] = s.tempsAnneeMin;
    j["realiseAnDernier"] = s.realiseAnDernier;
    j["margeAnDernier"] = s.margeAnDernier;
    j["tempsAnDernierMin"] = s.tempsAnDernierMin;
    j["tauxAnDernier"] = ouNul(s.tauxAnDernier);
    j["dateHorizon"] = dateHeure(s.dateHorizon);
    j["nbHorsHorizon"] = s.nbHorsHorizon;
    j["rentaHoraireAnnee"] = ouNul(s.rentaHoraireAnnee);
    j["tauxMargeAnnee"] = ouNul(s.tauxMargeAnnee);
    j["tauxMargeAnDernier"] = ouNul(s.tauxMargeAnDernier);
    j["moisRestants"] = s.moisRestants;
    j["moisEcoules"] = s.moisEcoules;
    j["avancementAnnee"] = s.avancementAnnee;
    j["montantRecord"] = s.montantRecord;
    j["anneeRecord"] = ouNul(s.anneeRecord);
    j["objectif"] = s.objectif;
    j["resteAFaire"] = s.resteAFaire;
    j["avancementMontant"] = s.avancementMontant;
    j["caAnnuelAttendu"] = s.caAnnuelAttendu;
    j["projectionAnnee"] = s.projectionAnnee;
    j["pctAttendu"] = s.pctAttendu;
    j["ecartProjection"] = s.ecartProjection;
    j["objectifMarge"] = ouNul(s.objectifMarge);
    j["avancementMarge"] = ouNul(s.avancementMarge);
    // The most and least profitable acts reuse the renta line shape, or are null when the optional
    // is empty.
    j["acteRentable"] = ouNul(s.acteRentable, [](const LigneRenta &l) { return enJson(l); });
    j["acteMoins"] = ouNul(s.acteMoins, [](const LigneRenta &l) { return enJson(l); });
    j["nbActesRentables"] = ouNul(s.nbActesRentables);
    j["nbActesMoins"] = ouNul(s.nbActesMoins);
    return j;
}

Json enJson(const SimulationObjectif &s)
{
    Json j;
    j["anneeReference"] = s.anneeReference;
    j["baseAnneeEnCours"] = s.baseAnneeEnCours;
    j["montantBase"] = s.montantBase;
    j["objectif"] = s.objectif;
    j["croissance"] = s.croissance;
    j["facteurObjectif"] = s.facteurObjectif;
    j["taux"] = ouNul(s.taux);
    j["rentaHoraire"] = ouNul(s.rentaHoraire);
    j["heuresParMois"] = s.heuresParMois;
    j["moisPeriode"] = s.moisPeriode;
    j["surProjection"] = s.surProjection;
    // The combo and gain figures are methods of the simulation, computed from its fields when this
    // JSON is built rather than stored.
    j["comboFacteurTaux"] = s.comboFacteurTaux();
    j["comboFacteurRenta"] = s.comboFacteurRenta();
    j["comboFacteurTemps"] = s.comboFacteurTemps();
    j["comboHeures"] = s.comboHeures();
    j["comboHeuresParJour"] = s.comboHeuresParJour();
    j["comboTempsSoutenu"] = s.comboTempsSoutenu();
    j["comboTempsHorsDePortee"] = s.comboTempsHorsDePortee();
    j["comboIrrealiste"] = s.comboIrrealiste();
    j["comboHeuresAnAjoutees"] = s.comboHeuresAnAjoutees();
    j["comboRenta"] = ouNul(s.comboRenta());
    j["gainTauxCentimes"] = s.gainTauxCentimes();
    j["gainRentaCentimes"] = s.gainRentaCentimes();
    j["gainTempsCentimes"] = s.gainTempsCentimes();
    return j;
}

// Options are validated first with exit code 2, loading failure gives 1; an absent objective
// leaves 0, the same as passing 0, and 0 means no objective.
int rapport(const QStringList &arguments)
{
    const QString chemin = optionBench(arguments, QStringLiteral("--base"));
    if (chemin.isEmpty()) {
        std::fprintf(stderr, "rapport: --base FILE is required\n");
        return 2;
    }
    const std::optional<QDateTime> maintenant = maintenantBench(arguments);
    if (!maintenant) {
        std::fprintf(stderr, "rapport: --maintenant expects yyyy-MM-ddTHH:mm:ss\n");
        return 2;
    }
    Centimes objectif = 0; // no objective
    const QString texteObjectif = optionBench(arguments, QStringLiteral("--objectif"));
    if (!texteObjectif.isEmpty()) {
        bool ok = false;
        objectif = texteObjectif.toLongLong(&ok);
        if (!ok || objectif < 0) {
            std::fprintf(stderr, "rapport: --objectif expects a whole number of cents, 0 or more\n");
            return 2;
        }
    }

    DonneesMoteurs donnees;
    if (const std::optional<QString> erreur = chargerDonneesMoteurs(chemin, donnees)) {
        std::fprintf(stderr, "rapport: %s\n", qPrintable(*erreur));
        return 1;
    }
    const QList<LigneDevis> &lignes = donnees.lignes;
    // The profitable subset is computed once and fed to every renta function, while the general
    // stats, provenance, recap and date checks use all quote lines.
    const QList<LigneDevis> rentables = devisRentables(lignes);

    Json j;
    j["calculerStats"] = enJson(calculerStats(lignes));
    j["calculerStatsProvenance"] = enJson(calculerStatsProvenance(donnees.groupes));
    j["agregerRecap"] = enJson(agregerRecap(lignes));
    // Only the ids of the quotes with aberrant dates are written, not the whole lines.
    j["devisDatesAberrantes"] = liste(devisDatesAberrantes(lignes), [](const LigneDevis &l) { return Json(l.devis->id); });
    j["rentaParActe"] = lignesRenta(rentaParActe(rentables));
    j["actesChronophages"] = lignesRenta(actesChronophages(rentables));
    j["rentaParTranche"] = lignesRenta(rentaParTranche(rentables));
    // These four strings label the age brackets in the output, with "ageInconnu" for patients
    // whose age cannot be placed; the ages are taken at the date given by --maintenant.
    const std::array<QString, kNombreTranchesAge> tranchesAge = {
        QStringLiteral("trancheAgeMoins30"), QStringLiteral("trancheAge3050"), QStringLiteral("trancheAge5070"),
        QStringLiteral("trancheAgePlus70")};
    j["rentaParAge"] = lignesRenta(rentaParAge(rentables, maintenant->date(), tranchesAge, QStringLiteral("ageInconnu")));
    // A fixed English locale, so whatever the grouping formats with it does not change with the
    // machine's locale.
    j["rentaParMoisGroupe"] = liste(rentaParMoisGroupe(rentables, QLocale(QLocale::English)), [](const AnneeRenta &a) {
        return Json{{"annee", a.annee}, {"mois", lignesRenta(a.mois)}};
    });
    j["fenetreAnneesCompletes"] = ouNul(fenetreAnneesCompletes(rentables), [](const FenetreAnnees &f) {
        return Json{{"debut", dateHeure(f.debut)}, {"fin", dateHeure(f.fin)}, {"nbAnnees", f.nbAnnees}};
    });
    j["moisLesPlusRentables"] = liste(moisLesPlusRentables(rentables), [](const StatMoisCalendaire &m) {
        return Json{{"mois", m.mois}, {"total", m.total}, {"nbAnnees", m.nbAnnees}};
    });
    // Computed once and passed to both simulations; each simulation may return an empty optional,
    // printed as null.
    const StatsPilotage pilotage = calculerPilotage(lignes, *maintenant, objectif);
    j["calculerPilotage"] = enJson(pilotage);
    auto simulation = [](const SimulationObjectif &s) { return enJson(s); };
    j["simulerObjectif"] = ouNul(simulerObjectif(pilotage, *maintenant), simulation);
    j["simulerObjectifSurProjection"] = ouNul(simulerObjectifSurProjection(pilotage, *maintenant), simulation);

    // Same dump settings as the other JSON commands: indent 2, non-ASCII kept, invalid UTF-8
    // replaced.
    const std::string sortie = j.dump(2, ' ', false, Json::error_handler_t::replace);
    std::fwrite(sortie.data(), 1, sortie.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}

const EnregistrementCommande enregistrement(
    "rapport", {"--base FILE [--maintenant yyyy-MM-ddTHH:mm:ss] [--objectif CENTS]", rapport});

} // namespace
