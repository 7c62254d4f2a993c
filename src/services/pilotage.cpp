/*
 * Turns the quote lines into the year's steering figures. calculerSansActes walks the lines once
 * and sorts each quote by status (won, refused or still pending) and by its appointment year, this
 * year or last. From that walk it adds up revenue, margin, time and decision counts, then derives
 * the rates, the expected revenue, the record year, an answer horizon, the year's projection, the
 * progress and what is left against the objective. calculerPilotage adds the ranked procedures and
 * how many of each would fill what is left. The two simulations read only a finished
 * StatsPilotage.
 */
#include "services/pilotage.h"

#include "modeles/statut.h"
#include "services/analyse.h"
#include "services/analyse_outils.h"
#include "services/rentabilite.h"

#include <QHash>

#include <algorithm>

namespace {

struct Decisions {
    qint64 gagnes = 0;
    qint64 refuses = 0;

    // Share of won quotes among decided ones, pending quotes left out: 3 won and 1 refused give
    // 0.75; with no decision it gives none rather than a division by zero.
    std::optional<double> taux() const
    {
        if (gagnes + refuses == 0)
            return std::nullopt;
        return double(gagnes) / double(gagnes + refuses);
    }
};

// Sums for one calendar year of appointment dates: won quotes feed the amounts, margin and time,
// while refused ones feed only the decisions.
struct Annee {
    Centimes realise = 0;
    Centimes marge = 0;
    qint64 tempsMin = 0;
    Decisions decisions;
};

std::optional<double> ratio(Centimes numerateur, Centimes denominateur)
{
    // A zero or negative denominator gives none.
    if (denominateur < 1)
        return std::nullopt;
    return double(numerateur) / double(denominateur);
}

// Further quotes of that procedure that would fill what is left, at its average amount.
std::optional<qint64> nbActesPour(const std::optional<LigneRenta> &ligne, Centimes resteAFaire)
{
    if (!ligne || ligne->nombre <= 0 || ligne->montant <= 0 || resteAFaire <= 0)
        return std::nullopt;
    // The remainder times the count, over the total amount, is the remainder over the average
    // amount: 10 000 left and 4 quotes totalling 2 000 (500 each) give 20. The product is formed
    // in 128 bits so that it cannot overflow.
    return quotientPlafond(__int128(resteAFaire) * ligne->nombre, ligne->montant);
}

// Everything but the procedures to suggest, which walk every quote's procedures again.
StatsPilotage calculerSansActes(const QList<LigneDevis> &lignes, const QDateTime &maintenant, Centimes objectif)
{
    StatsPilotage s;
    EpoqueLocale epoque;
    const QDate aujourdhui = maintenant.date();
    const int y = aujourdhui.year();
    const qint64 maintenantMs = epoque.msecs(maintenant);

    Annee annee;
    Annee anDernier;
    Decisions toutes;
    Centimes margePotentielle = 0;
    QList<std::pair<int, Centimes>> gagneParAnnee; // in the order the years are first met
    QHash<int, qsizetype> indexAnnee;
    QList<qint64> delais;
    QList<const Devis *> attentesPassees; // pending quotes whose appointment is not in the future

    for (const LigneDevis &l : lignes) {
        const Devis &d = l.devis;
        const StatutDevis st = statut(d);
        const std::optional<int> an = d.dateRdv ? std::optional<int>(jourCivil(*d.dateRdv).annee) : std::nullopt;
        // Only this year's and last year's appointments get per-year sums; other years and undated
        // quotes count only in the totals.
        Annee *cible = an == y ? &annee : an == y - 1 ? &anDernier : nullptr;
        if (estGagne(st)) {
            const Centimes accepte = *d.montantAccepte;
            // A won quote without an appointment date adds to no year's total, though it still
            // counts in the global rate.
            if (an) {
                auto it = indexAnnee.constFind(*an);
                if (it == indexAnnee.constEnd()) {
                    // A year's slot is its position in gagneParAnnee, so the order of first
                    // appearance is kept for the record's tie rule.
                    it = indexAnnee.insert(*an, gagneParAnnee.size());
                    gagneParAnnee.append({*an, 0});
                }
                gagneParAnnee[*it].second += accepte;
            }
            if (cible) {
                ++cible->decisions.gagnes;
                cible->realise += accepte;
                cible->marge += accepte - d.coutElements;
                cible->tempsMin += d.tempsEstimeMin;
            }
            ++toutes.gagnes;
        } else if (st == StatutDevis::refuse) {
            if (cible)
                ++cible->decisions.refuses;
            ++toutes.refuses;
        } else {
            // Any status that is neither won nor refused is pending and adds its full quoted
            // amount to the potential.
            s.caPotentiel += d.montantDevis;
            margePotentielle += d.montantDevis - d.coutElements;
            // Undated quotes and future appointments lie beyond the horizon; past appointments are
            // still waiting for an answer and set the horizon below.
            if (!d.dateRdv || epoque.msecs(*d.dateRdv) > maintenantMs)
                ++s.nbHorsHorizon;
            else
                attentesPassees.append(&d);
        }
        // Any quote with both dates, whatever its status, gives a delay for the median.
        if (d.dateRdv && d.dateAccord)
            delais.append(epoque.jours(*d.dateRdv, *d.dateAccord));
    }

    s.realiseAnnee = annee.realise;
    s.margeAnnee = annee.marge;
    s.tempsAnneeMin = annee.tempsMin;
    s.tauxAnnee = annee.decisions.taux();
    s.realiseAnDernier = anDernier.realise;
    s.margeAnDernier = anDernier.marge;
    s.tempsAnDernierMin = anDernier.tempsMin;
    s.tauxAnDernier = anDernier.decisions.taux();
    // With no decision at all the rate is 0, so nothing pending is expected.
    s.tauxGlobal = toutes.taux().value_or(0);
    // Example: 100 000 pending at a global rate of 0.6 expects 60 000.
    s.caAttendu = arrondiEntier(double(s.caPotentiel) * s.tauxGlobal);

    // Record year: strictly greater amounts only, so the year met first keeps a tie.
    for (const auto &[an, montant] : gagneParAnnee) {
        // Only past years can hold the record.
        if (an < y && montant > s.montantRecord) {
            s.montantRecord = montant;
            s.anneeRecord = an;
        }
    }

    // Horizon: when the pending quotes of past appointments should all have been answered.
    const qint64 delaiMedian = arrondiEntier(mediane(std::move(delais)).value_or(0));
    QDate jourHorizon = aujourdhui;
    int msHorizon = 0;
    // The horizon starts at the start of today, so it is never earlier than today.
    qint64 horizonMs = epoque.msecs(aujourdhui, 0);
    for (const Devis *d : attentesPassees) {
        const QDate jour = d->dateRdv->date().addDays(delaiMedian);
        const int ms = d->dateRdv->time().msecsSinceStartOfDay();
        const qint64 candidat = epoque.msecs(jour, ms);
        if (candidat > horizonMs) {
            horizonMs = candidat;
            jourHorizon = jour;
            msHorizon = ms;
        }
    }
    s.dateHorizon = QDateTime(jourHorizon, QTime::fromMSecsSinceStartOfDay(msHorizon));

    const QDate premierJanvier(y, 1, 1);
    const qint64 premierJanvierMs = epoque.msecs(premierJanvier, 0);
    const qint64 joursAnnee = premierJanvier.daysTo(QDate(y + 1, 1, 1));
    const qint64 joursHorizon = (horizonMs - premierJanvierMs) / EpoqueLocale::kMsParJour;
    s.caAnnuelAttendu = s.caAttendu + s.realiseAnnee;
    // The revenue expected so far is scaled to the whole year by the days it covers. Example: a
    // 365-day year, horizon on day 72 counted from 0, 73 000 expected: 365 × 73 000 / 73 = 365
    // 000. The horizon is never before January 1, so the divisor is at least 1.
    s.projectionAnnee = quotientArrondi(__int128(joursAnnee) * s.caAnnuelAttendu, joursHorizon + 1);

    // The year's rate needs a positive time: times that add up below zero give none, where the
    // tables and the simulation still divide.
    if (s.tempsAnneeMin > 0)
        s.rentaHoraireAnnee = margeParHeure(s.margeAnnee, s.tempsAnneeMin);
    s.tauxMargeAnnee = ratio(s.margeAnnee, s.realiseAnnee);
    s.tauxMargeAnDernier = ratio(s.margeAnDernier, s.realiseAnDernier);

    const int mois = aujourdhui.month();
    const int jour = aujourdhui.day();
    const double joursMois = aujourdhui.daysInMonth();
    // Today counts both as remaining and as elapsed: on 15 June (30 days), 6 + 16/30 months remain
    // and 5 + 15/30 have passed.
    s.moisRestants = (12 - mois) + (joursMois - jour + 1) / joursMois;
    s.moisEcoules = (mois - 1) + jour / joursMois;
    const qint64 joursEcoules = (maintenantMs - premierJanvierMs) / EpoqueLocale::kMsParJour;
    // Today counts as elapsed, so January 1 gives 1/365 in a common year.
    s.avancementAnnee = double(joursEcoules + 1) / double(joursAnnee);

    s.objectif = objectif;
    // Clamped to [0, objectif]; a negative objective leaves nothing to do.
    s.resteAFaire = std::max<Centimes>(0, std::min(objectif - s.realiseAnnee - s.caAttendu, objectif));
    // Without an objective, the two progress ratios keep their defaults.
    if (objectif != 0) {
        s.avancementMontant = double(s.caAnnuelAttendu) / double(objectif);
        s.pctAttendu = double(s.projectionAnnee) / double(objectif);
    }
    s.ecartProjection = s.projectionAnnee - objectif;
    if (s.tauxMargeAnDernier)
        s.objectifMarge = arrondiEntier(double(objectif) * *s.tauxMargeAnDernier);
    if (s.objectifMarge && *s.objectifMarge >= 1) {
        // Pending margin is expected at the same global rate as pending revenue.
        const Centimes margeAttendue = arrondiEntier(double(margePotentielle) * s.tauxGlobal);
        s.avancementMarge = double(margeAttendue + s.margeAnnee) / double(*s.objectifMarge);
    }
    return s;
}

} // namespace

StatsPilotage calculerPilotage(const QList<LigneDevis> &lignes, const QDateTime &maintenant, Centimes objectif)
{
    StatsPilotage s = calculerSansActes(lignes, maintenant, objectif);
    const QList<LigneRenta> classement = rentaParActeRentables(lignes, std::nullopt);
    // The ranking's first line goes to acteRentable, and its last goes to acteMoins only when
    // there are two lines or more, so a single line is never both.
    if (!classement.isEmpty())
        s.acteRentable = classement.first();
    if (classement.size() >= 2)
        s.acteMoins = classement.last();
    // Both counts use the same remainder; each is none when nothing is left or the procedure line
    // is missing or empty.
    s.nbActesRentables = nbActesPour(s.acteRentable, s.resteAFaire);
    s.nbActesMoins = nbActesPour(s.acteMoins, s.resteAFaire);
    return s;
}

std::optional<SimulationObjectif> simulerObjectif(const StatsPilotage &stats, const QDateTime &maintenant)
{
    const int y = maintenant.date().year();
    SimulationObjectif sim;
    // Last year becomes the base as soon as its revenue is positive, and its hours are spread over
    // 12 months.
    if (stats.realiseAnDernier > 0) {
        sim.montantBase = stats.realiseAnDernier;
        sim.anneeReference = y - 1;
        sim.baseAnneeEnCours = false;
        sim.taux = stats.tauxAnDernier;
        sim.rentaHoraire = margeParHeure(stats.margeAnDernier, stats.tempsAnDernierMin);
        sim.heuresParMois = double(stats.tempsAnDernierMin) / 60.0 / 12.0;
    } else {
        sim.montantBase = stats.projectionAnnee;
        sim.anneeReference = y;
        sim.baseAnneeEnCours = true;
        if (stats.tauxGlobal > 0)
            sim.taux = stats.tauxGlobal;
        sim.rentaHoraire = stats.rentaHoraireAnnee;
        if (stats.moisEcoules > 0)
            sim.heuresParMois = double(stats.tempsAnneeMin) / 60.0 / stats.moisEcoules;
    }
    // The fields above are filled before this test, but nothing is returned without a positive
    // objective and a positive base.
    if (stats.objectif < 1 || sim.montantBase < 1)
        return std::nullopt;
    sim.objectif = stats.objectif;
    sim.facteurObjectif = double(stats.objectif) / double(sim.montantBase);
    // Example: an objective of 120 000 on a base of 100 000 gives a factor of 1.2 and a growth of
    // 0.2.
    sim.croissance = double(stats.objectif - sim.montantBase) / double(sim.montantBase);
    sim.moisPeriode = 12;
    sim.surProjection = false;
    return sim;
}

std::optional<SimulationObjectif> simulerObjectifSurProjection(const StatsPilotage &stats,
                                                               const QDateTime &maintenant)
{
    // What the projection expects beyond what is done or already expected, that is, from the rest
    // of the year.
    const Centimes restantAttendu = stats.projectionAnnee - stats.caAnnuelAttendu;
    if (stats.objectif <= 0 || restantAttendu <= 0)
        return std::nullopt;
    SimulationObjectif sim;
    sim.anneeReference = maintenant.date().year();
    sim.baseAnneeEnCours = true;
    sim.montantBase = restantAttendu;
    sim.objectif = stats.objectif;
    // Example: an objective of 120 000, with 60 000 done or expected and a projection of 100 000,
    // leaves 40 000 to come that must become 60 000, a factor of 1.5.
    sim.facteurObjectif = double(stats.objectif - stats.caAnnuelAttendu) / double(restantAttendu);
    sim.croissance = sim.facteurObjectif - 1;
    // This year's decision rate comes first; the global rate is used only when this year has no
    // decision and that rate is positive.
    if (stats.tauxAnnee)
        sim.taux = stats.tauxAnnee;
    else if (stats.tauxGlobal > 0)
        sim.taux = stats.tauxGlobal;
    sim.rentaHoraire = stats.rentaHoraireAnnee;
    if (stats.moisEcoules > 0)
        sim.heuresParMois = double(stats.tempsAnneeMin) / 60.0 / stats.moisEcoules;
    // The period is the fractional number of months left, not 12.
    sim.moisPeriode = stats.moisRestants;
    sim.surProjection = true;
    return sim;
}

Centimes calculerProjectionAnnee(const QList<LigneDevis> &lignes, const QDateTime &maintenant)
{
    // The projection does not depend on the objective, so 0 is passed, and the procedure ranking
    // is skipped.
    return calculerSansActes(lignes, maintenant, 0).projectionAnnee;
}
