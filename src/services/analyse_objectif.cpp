/*
 * Builds the localised advice about a revenue objective and the short dashboard comments.
 * analyserObjectif passes the objective to the decision and the simulations. It then stacks
 * alerts, a verdict, an optional raise suggestion, a projection line, the comparison with the
 * reference year, a diagnostic and the levers. Each item is an ElementAnalyse: a kind plus
 * TexteCatalogue pieces, each carrying its catalogue key, its parameters and the rendered text,
 * all built by the TXT macro. Where several wordings exist, choisir picks one from a seed derived
 * from the figures, so the same figures always give the same sentence.
 */
#include "services/analyse_objectif.h"

#include "l10n/app_localizations.h"
#include "services/decision_objectif.h"
#include "services/format.h"
#include "services/pilotage.h"

#include <algorithm>
#include <cmath>

namespace {

using G = GenreElementAnalyse;

// Rounds halves away from zero, as llround does.
qint64 rnd(double x)
{
    return qint64(std::llround(x));
}

// The parameters stored with a key become strings: a string stays as it is, and an integer is
// written in decimal without grouping.
QString enTexte(const QString &s)
{
    return s;
}
QString enTexte(qint64 n)
{
    return QString::number(n);
}

template <typename... A>
TexteCatalogue morceau(Cle cle, QString texte, const A &...parametres)
{
    // Combines the key's name from infoCle, the parameters as strings, and the text the caller has
    // already rendered.
    return {QString::fromLatin1(infoCle(cle).nom), QStringList{enTexte(parametres)...}, std::move(texte)};
}

// The key, its parameters and the text come from one call, so that they cannot drift apart.
#define TXT(cle, ...) morceau(Cle::cle, l.cle(__VA_ARGS__) __VA_OPT__(, ) __VA_ARGS__)

// Deterministic: the same seed always picks the same variant. A seed of objectif + 2 with three
// variants picks index (objectif + 2) mod 3.
template <typename T>
const T &choisir(const QList<T> &variantes, qint64 graine)
{
    return variantes.at(indiceVariante(graine, variantes.size()));
}

// An element with a single text. Its pixel size is 0; only gaps carry one.
ElementAnalyse element(G genre, TexteCatalogue texte)
{
    return {genre, {std::move(texte)}, 0};
}

// A gap element with no text, carrying only its pixel size.
ElementAnalyse espace(int pixels)
{
    return {G::espace, {}, pixels};
}

QString montant(Centimes c)
{
    return formaterCentimesEntier(c);
}

// A rate as a whole percentage.
qint64 pct(double taux)
{
    // 0.426 gives 43.
    return rnd(taux * 100);
}

// A gain in whole euros, so that the lines shown add up to the total shown.
Centimes euros(double centimes)
{
    // Rounds to the euro, then converts back to cents: 12 345.6 cents gives 12 300.
    return rnd(centimes / 100.0) * 100;
}

QString nomMois(const AppLocalizations &l, int mois)
{
    // Month 1 to 12, named in the catalogue's locale.
    return l.locale().monthName(mois, QLocale::LongFormat);
}

std::optional<double> margeParHeurePrecedente(const StatsPilotage &s)
{
    // With under one minute of last year's time there is no margin per hour. A zero, negative or
    // undefined result gives none as well, since the callers divide by it.
    if (s.tempsAnDernierMin < 1)
        return std::nullopt;
    const double v = double(s.margeAnDernier) / 100.0 / (double(s.tempsAnDernierMin) / 60.0);
    if (!(v > 0))
        return std::nullopt;
    return v;
}

bool alerteRecordPour(const StatsPilotage &s, Centimes objectif, Centimes projection)
{
    // Needs a record year and an objective at least one and a half times the record, with the
    // projection missing or below the objective. A record of 80 000 € puts the threshold at 120
    // 000 €.
    return s.montantRecord >= 1 && s.anneeRecord && objectif >= rnd(double(s.montantRecord) * 1.5) &&
           (projection <= 0 || projection < objectif);
}

// A conversion-rate line, only when the rate shown actually rises: the points are the difference
// of the two percentages as written.
std::optional<TexteCatalogue> ligneTaux(const AppLocalizations &l, double actuel, double cible)
{
    const qint64 a = pct(actuel);
    const qint64 b = pct(cible);
    // Both rates are rounded first: 42.6 % against 43.4 % gives 43 and 43, so no line.
    if (b <= a)
        return std::nullopt;
    return TXT(objComboTaux, a, b, b - a);
}

// A margin-per-hour line, only for a positive margin that rises by at least one whole percent.
std::optional<TexteCatalogue> ligneRenta(const AppLocalizations &l, double renta, double facteur)
{
    // A factor of 1.12 gives 12 points. A factor of 1.004 rounds to 0 points and shows no line.
    const qint64 p = pct(facteur - 1);
    if (!(renta > 0) || p < 1)
        return std::nullopt;
    return TXT(objComboRenta, formaterRentaHoraire(renta), formaterRentaHoraire(renta * facteur), p);
}

QList<ElementAnalyse> diagnostic(const AppLocalizations &l, const StatsPilotage &s, const SimulationObjectif &sim,
                                 int annee)
{
    QList<ElementAnalyse> lignes;
    // Needs both years' rates. A change of under 2 points reads as stable, so 40 % to 41 % is
    // stable and 40 % to 42 % is a rise.
    if (s.tauxAnDernier && s.tauxAnnee) {
        const qint64 a = pct(*s.tauxAnDernier);
        const qint64 b = pct(*s.tauxAnnee);
        const qint64 d = b - a;
        if (d >= 2)
            lignes.append(element(G::puce, TXT(objDiagTauxHausse, a, b, d)));
        else if (d <= -2)
            lignes.append(element(G::puce, TXT(objDiagTauxBaisse, a, b, -d)));
        else
            lignes.append(element(G::puce, TXT(objDiagTauxStable, b)));
    }
    const std::optional<double> rentaAvant = margeParHeurePrecedente(s);
    if (rentaAvant && s.rentaHoraireAnnee) {
        const double apres = *s.rentaHoraireAnnee;
        // Relative change of the margin per hour; anything within 5 % either way reads as stable.
        // Going from 50 € to 53 € gives k = 0.06, a rise of 6 %.
        const double k = apres / *rentaAvant - 1;
        const qint64 p = pct(std::abs(k));
        if (k >= 0.05)
            lignes.append(element(G::puce, TXT(objDiagRentaHausse, formaterRentaHoraire(*rentaAvant),
                                                formaterRentaHoraire(apres), p)));
        else if (k > -0.05)
            lignes.append(element(G::puce, TXT(objDiagRentaStable, formaterRentaHoraire(apres))));
        else
            lignes.append(element(G::puce, TXT(objDiagRentaBaisse, formaterRentaHoraire(*rentaAvant),
                                                formaterRentaHoraire(apres), p)));
    }
    if (s.tempsAnneeMin > 0 && s.moisEcoules > 0 && s.tempsAnDernierMin >= 1) {
        // Hours per month: this year's over its elapsed months, last year's over twelve. 300 h
        // over 6 months makes 50 h, against 1 200 h / 12 = 100 h, a fall of 50 %.
        const double apres = double(s.tempsAnneeMin) / 60.0 / s.moisEcoules;
        const double avant = double(s.tempsAnDernierMin) / 60.0 / 12.0;
        if (avant > 0) {
            const double k = apres / avant - 1;
            const qint64 p = pct(std::abs(k));
            if (k >= 0.05)
                lignes.append(element(G::puce, TXT(objDiagTempsHausse, formaterHeures(avant), formaterHeures(apres), p)));
            else if (k > -0.05)
                lignes.append(element(G::puce, TXT(objDiagTempsStable, formaterHeures(apres))));
            else
                lignes.append(element(G::puce, TXT(objDiagTempsBaisse, formaterHeures(avant), formaterHeures(apres), p)));
        }
    }
    // The heading is added only above lines that exist. It names the reference year and this year.
    if (!lignes.isEmpty())
        lignes.prepend(element(G::titre, TXT(objDiagIntro, qint64(sim.anneeReference), qint64(annee))));
    return lignes;
}

QList<ElementAnalyse> leviers(const AppLocalizations &l, const SimulationObjectif &sim, Centimes objectif,
                              bool alerte, const QDateTime &maintenant, bool impossibleAdmis)
{
    // When the combination returns nothing, the rate-only lines are used instead, for example when
    // margin per hour or monthly hours are missing.
    QList<ElementAnalyse> lignes = combinaisonLeviers(l, sim, objectif, alerte, maintenant, impossibleAdmis);
    if (lignes.isEmpty())
        lignes = leviersTauxSeul(l, sim, objectif);
    return lignes;
}

TexteCatalogue introLeviers(const AppLocalizations &l, Centimes objectif)
{
    // Three opening wordings, chosen from objectif + 2.
    return choisir<TexteCatalogue>({TXT(objLeviers), TXT(objLeviers2), TXT(objLeviers3)}, objectif + 2);
}

} // namespace

QString ElementAnalyse::texte() const
{
    QStringList textes;
    for (const TexteCatalogue &m : morceaux)
        textes.append(m.texte);
    // Pieces are joined by single spaces, for example a lever line followed by its appended gain.
    return textes.join(QLatin1Char(' '));
}

QString nomGenre(GenreElementAnalyse genre)
{
    // Gives each kind a fixed name, the same whatever the display language.
    switch (genre) {
    case G::espace:
        return QStringLiteral("gap");
    case G::titre:
        return QStringLiteral("title");
    case G::verdict:
        return QStringLiteral("verdict");
    case G::paragraphe:
        return QStringLiteral("paragraph");
    case G::italique:
        return QStringLiteral("italic");
    case G::puce:
        return QStringLiteral("lever");
    case G::note:
        return QStringLiteral("note");
    case G::total:
        return QStringLiteral("total");
    case G::alerte:
        return QStringLiteral("warning");
    case G::information:
        return QStringLiteral("information");
    }
    return {};
}

QString formaterHeures(double heures)
{
    // Under 10 hours, one decimal is shown; otherwise a whole number. 7.46 gives 7,5, 12.4 gives
    // 12, and 9.96 rounds to 10.0 and so shows 10. The point becomes a comma.
    const double dixiemes = std::round(heures * 10) / 10;
    QString texte = std::abs(dixiemes) < 10 ? QString::number(dixiemes, 'f', 1) : QString::number(rnd(heures));
    return texte.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString formaterRentaHoraire(double euros)
{
    const qint64 v = rnd(euros);
    // Rounded to the euro. The digits of the magnitude are grouped, then the minus sign is put
    // back in front.
    const QString chiffres = grouperParTrois(QString::number(v < 0 ? -v : v));
    return v < 0 ? QStringLiteral("-") + chiffres : chiffres;
}

qint64 indiceVariante(qint64 graine, qint64 nombre)
{
    // With no variants, index 0 is returned.
    if (nombre <= 0)
        return 0;
    // The absolute value of the smallest qint64 does not exist; its remainder does.
    const qint64 reste = graine % nombre;
    // A seed of -7 with 3 variants leaves -1, which gives index 1.
    return reste < 0 ? -reste : reste;
}

bool alerteRecord(const StatsPilotage &stats)
{
    return alerteRecordPour(stats, stats.objectif, stats.projectionAnnee);
}

bool objTresExigeant(const StatsPilotage &stats, const QDateTime &maintenant)
{
    // Recomputes the decision on each call. Any tone other than normal counts as very demanding,
    // out of reach included.
    const std::optional<DecisionObjectif> d = deciderObjectif(stats, maintenant);
    return d && d->ton != TonObjectif::normal;
}

bool objHorsDatteinte(const StatsPilotage &stats, const QDateTime &maintenant)
{
    const std::optional<DecisionObjectif> d = deciderObjectif(stats, maintenant);
    return d && d->ton == TonObjectif::horsDatteinte;
}

QList<ElementAnalyse> leviersTauxSeul(const AppLocalizations &l, const SimulationObjectif &sim, Centimes objectif)
{
    // Needs an objective above the base, meaning a factor over 1, and a known rate.
    if (!(sim.facteurObjectif > 1) || !sim.taux)
        return {};
    const double taux = *sim.taux;
    // The rate the objective needs when time and margin stay as they are. At 60 % with a factor of
    // 1.6 the need is 96 %, above 90 %. The lines then offer 90 % and note that the rate alone
    // falls short.
    const double besoin = taux * sim.facteurObjectif;
    QList<ElementAnalyse> lignes{espace(10)};
    if (besoin > 0.9) {
        lignes.append(element(G::titre, introLeviers(l, objectif)));
        if (const auto ligne = ligneTaux(l, taux, 0.9))
            lignes.append(element(G::puce, *ligne));
        lignes.append(element(G::note, TXT(objTauxInsuffisantSansTemps, montant(sim.objectif))));
        return lignes;
    }
    // Otherwise the single option is raising the rate to the need. There is no line when rounding
    // leaves no visible rise.
    const auto ligne = ligneTaux(l, taux, besoin);
    if (!ligne)
        return {};
    const QString o = montant(sim.objectif);
    lignes.append(element(G::titre, choisir<TexteCatalogue>({TXT(objOptionTitre1a, o), TXT(objOptionTitre1b, o)},
                                                            objectif + 4)));
    lignes.append(element(G::puce, *ligne));
    lignes.append(element(G::note, TXT(objTempsNonRenseigne)));
    return lignes;
}

QList<ElementAnalyse> combinaisonLeviers(const AppLocalizations &l, const SimulationObjectif &sim,
                                         Centimes objectif, bool alerte, const QDateTime &maintenant,
                                         bool impossibleAdmis)
{
    const double r = sim.facteurObjectif;
    // All three levers need their base figures. Without them, the caller falls back to the
    // rate-only lines.
    if (!(r > 1) || !sim.taux || !sim.rentaHoraire || !(sim.heuresParMois > 0))
        return {};
    const double taux = *sim.taux;
    const double renta = *sim.rentaHoraire;
    const double h = sim.heuresParMois;
    const double ft = sim.comboFacteurTaux();
    const double fr = sim.comboFacteurRenta();
    const double d = sim.comboHeuresParJour();
    // Extra minutes per month that the combination adds: half an hour more gives 30.
    const qint64 m = rnd((sim.comboHeures() - h) * 60);
    const QString o = montant(sim.objectif);
    const QString moisCourant = nomMois(l, maintenant.date().month());
    const QString decembre = nomMois(l, 12);
    const qint64 annee = maintenant.date().year();
    const qint64 graineTitre = objectif + 4;
    // "From December to December" says nothing: in the last month the titles name no months.
    const bool parMois = sim.surProjection && maintenant.date().month() < 12;

    // 1. A single lever is enough.
    const int leviersMobiles = int(ft > 1.0001) + int(fr > 1.0001) + int(m > 0);
    // A single lever is offered only when the combination moves exactly one lever and needs at
    // most 7 hours a day. Each lever that could do it alone is then listed: the rate, if its need
    // stays within 90 %, or the margin, if the rise is at most 15 %.
    if (d <= 7 && leviersMobiles == 1) {
        QList<TexteCatalogue> options;
        const double besoin = taux * r;
        if (besoin <= 0.9) {
            if (const auto ligne = ligneTaux(l, taux, besoin))
                options.append(*ligne);
        }
        if (r - 1 > 0 && r - 1 <= 0.15) {
            if (const auto ligne = ligneRenta(l, renta, r))
                options.append(*ligne);
        }
        // If neither lever alone fits, control goes on to the combination.
        if (!options.isEmpty()) {
            TexteCatalogue titre;
            if (options.size() == 1)
                titre = parMois
                            ? TXT(objOptionTitreRestant, o, moisCourant, decembre, annee)
                            : choisir<TexteCatalogue>({TXT(objOptionTitre1a, o), TXT(objOptionTitre1b, o)}, graineTitre);
            else
                titre = parMois
                            ? TXT(objOptionsTitreRestant, o, moisCourant, decembre, annee)
                            : choisir<TexteCatalogue>({TXT(objOptionsTitre2a, o), TXT(objOptionsTitre2b, o)}, graineTitre);
            QList<ElementAnalyse> lignes{espace(10), element(G::titre, titre)};
            for (const TexteCatalogue &option : options)
                lignes.append(element(G::puce, option));
            return lignes;
        }
    }

    // 2. The combination. Gains in whole euros; the time lever makes up the rest of the total.
    const double base = double(sim.montantBase);
    // Gain of the rate: the base times the factor's excess. A factor of 1.1 on a base of 50 000 €
    // gives 5 000 €.
    const Centimes gainTaux = euros((ft - 1) * base);
    const Centimes gainRenta = euros(sim.gainRentaCentimes());
    // What the levers bring in all: the objective less the projection, so that the total reads from it.
    const Centimes gainTotal = euros((ft - 1) * base + sim.gainRentaCentimes() + sim.gainTempsCentimes());
    Centimes totalMontre = 0;
    QList<ElementAnalyse> puces;
    // Adds a lever line. Its gain is shown and added to totalMontre only on the remaining-year
    // simulation.
    const auto puce = [&](TexteCatalogue texte, std::optional<Centimes> gain) {
        ElementAnalyse e = element(G::puce, std::move(texte));
        // A lever that brings nothing shows no "+0 €", and what it does not show is not counted.
        if (sim.surProjection && gain && *gain > 0) {
            e.morceaux.append(TXT(objApportLevier, montant(*gain)));
            totalMontre += *gain;
        }
        puces.append(e);
    };

    if (ft > 1.0001) {
        if (const auto ligne = ligneTaux(l, taux, taux * ft))
            puce(*ligne, gainTaux);
    } else if (taux >= 0.9) {
        const qint64 p = pct(taux);
        puce(p < 100 ? TXT(objComboTauxMax, p) : TXT(objComboTauxMaxAtteint, p), std::nullopt);
    }
    if (fr > 1.0001) {
        if (const auto ligne = ligneRenta(l, renta, fr))
            puce(*ligne, gainRenta);
    }
    // Whatever the rate and margin lines do not show is left to working time.
    const Centimes gainTemps = gainTotal - totalMontre;
    const QString heuresJour = formaterHeures(d);
    // Over 14 hours a day, time is called impossible only when the verdict says out of reach. Over
    // 7 hours it is beyond reach. Otherwise the added minutes choose the wording.
    if (d > 14 && impossibleAdmis) {
        puce(TXT(objComboTempsImpossible, heuresJour), gainTemps);
    } else if (d > 7) {
        puce(TXT(objComboTempsHorsDePortee, heuresJour), gainTemps);
    } else if (m > 29) {
        const qint64 ajoutees = rnd(sim.comboHeuresAnAjoutees());
        puce(sim.surProjection ? TXT(objComboTempsRestant, heuresJour, ajoutees) : TXT(objComboTemps, heuresJour, ajoutees),
             gainTemps);
        // The note on sustained time comes right after the time line.
        if (sim.comboTempsSoutenu())
            puces.append(element(G::note, TXT(objComboTempsSoutenu)));
    } else if (m > 0) {
        // Negligible in time, not always in money: counted, so that the total starts from the projection.
        puce(TXT(objComboTempsFaible), gainTemps);
    }
    // Nothing could be shown, so the caller falls back to the rate-only lines.
    if (puces.isEmpty())
        return {};
    // The total line reads projection plus shown gains against the objective. An objective of 100
    // 000 € with 8 000 € of gains starts from 92 000 €.
    if (sim.surProjection && totalMontre > 0) {
        puces.append(espace(6));
        puces.append(element(G::total, TXT(objDecompoTotal, montant(objectif - gainTotal), montant(totalMontre),
                                           montant(objectif))));
    }

    TexteCatalogue titre;
    // The title follows the effort: over 7 hours a day, some time added, or no time. With the
    // record alert, the time case uses the possible-objective wording.
    if (d > 7) {
        titre = parMois ? TXT(objComboTitreEffortRestant, o, moisCourant, decembre, annee)
                                  : choisir<TexteCatalogue>({TXT(objComboTitreEffort1, o), TXT(objComboTitreEffort2, o),
                                                             TXT(objComboTitreEffort3, o)},
                                                            graineTitre);
    } else if (m > 0) {
        if (!alerte)
            titre = parMois ? TXT(objComboTitreRestant, o, moisCourant, decembre, annee)
                                      : choisir<TexteCatalogue>({TXT(objComboTitre, o), TXT(objComboTitre2, o),
                                                                 TXT(objComboTitre3, o)},
                                                                graineTitre);
        else
            titre = parMois ? TXT(objComboTitrePossibleRestant, o, moisCourant, decembre, annee)
                                      : TXT(objComboTitrePossible, o);
    } else {
        titre = parMois ? TXT(objComboTitreSansTempsRestant, o, moisCourant, decembre, annee)
                                  : choisir<TexteCatalogue>({TXT(objComboTitreSansTemps, o), TXT(objComboTitreSansTemps2, o),
                                                             TXT(objComboTitreSansTemps3, o)},
                                                            graineTitre);
    }
    QList<ElementAnalyse> lignes{espace(10), element(G::titre, titre)};
    lignes.append(puces);
    return lignes;
}

QList<ElementAnalyse> analyserObjectif(const AppLocalizations &l, Centimes objectif, Centimes projection,
                                       const StatsPilotage &stats, const QDateTime &maintenant)
{
    const Centimes o = objectif;
    const Centimes p = projection;
    const int annee = maintenant.date().year();
    // A copy carrying the objective and projection under study, so the simulation and the decision
    // use them rather than the stored ones.
    StatsPilotage figures = stats;
    figures.objectif = o;
    figures.projectionAnnee = p;
    const std::optional<SimulationObjectif> s = simulerObjectif(figures, maintenant);
    // The projection is used only once a quarter of the year has passed.
    const bool quartPasse = stats.avancementAnnee >= 0.25;
    bool ecartee = false;
    // The projection departs when last year shows nothing, or when it differs from last year by 10
    // % or more. 110 000 € against 100 000 € departs.
    if (quartPasse && p > 0)
        ecartee = stats.realiseAnDernier < 1 ||
                  std::abs(double(p - stats.realiseAnDernier)) / double(stats.realiseAnDernier) >= 0.1;
    // The projection paragraph and the diagnostic appear only in this mode, which also needs a
    // positive total last year.
    const bool modeProjection = ecartee && stats.realiseAnDernier > 0;

    // An objective under one cent gets no decision, so only the no-data line is returned.
    const std::optional<DecisionObjectif> decision = o >= 1 ? deciderObjectif(entreeDecision(figures, maintenant))
                                                            : std::nullopt;
    if (!decision)
        return {element(G::information, TXT(objAnalyseSansDonnees))};
    const DecisionObjectif &d = *decision;

    std::optional<SimulationObjectif> reste;
    // Levers for the rest of the year use the simulation on the projection. If it is missing, the
    // full-year one is used.
    if (d.leviers == LeviersObjectif::resteAnnee)
        reste = simulerObjectifSurProjection(figures, maintenant);
    const std::optional<SimulationObjectif> &simLeviers = reste ? reste : s;

    std::optional<TexteCatalogue> action;
    if (simLeviers) {
        const double gTaux = simLeviers->gainTauxCentimes();
        const double gRenta = simLeviers->gainRentaCentimes();
        const double gTemps = simLeviers->gainTempsCentimes();
        if (gTaux > 0 || gRenta > 0 || gTemps > 0) {
            // The action names the lever with the largest gain, ties going to time first, then
            // margin. Rate 300, margin 300 and time 0 pick the margin.
            if (gTemps >= gTaux && gTemps >= gRenta)
                action = TXT(objActionTemps);
            else if (gRenta >= gTaux)
                action = TXT(objActionRenta);
            else
                action = TXT(objActionTaux);
        }
    }

    QList<ElementAnalyse> lignes;
    const bool alerte = d.alerte == AlerteObjectif::record;
    if (alerte)
        lignes.append(element(G::alerte, TXT(objAlerteRecord, montant(stats.montantRecord), qint64(*stats.anneeRecord))));
    else if (d.alerte == AlerteObjectif::horsAnnee)
        lignes.append(element(G::alerte, TXT(objAlerteHorsAnnee, qint64(annee), montant(p), montant(o - p), qint64(annee + 1))));

    // The best year the practice has shown, this one included.
    const Centimes meilleure = std::max({p, stats.realiseAnDernier, stats.anneeRecord ? stats.montantRecord : Centimes(0)});
    TexteCatalogue phrase;
    // The verdict sentence, chosen by horizon and, for this year, by level.
    switch (d.horizon) {
    case HorizonObjectif::atteint:
        phrase = choisir<TexteCatalogue>({TXT(objVerdictViserHaut1), TXT(objVerdictViserHaut2), TXT(objVerdictViserHaut3)}, o);
        break;
    case HorizonObjectif::cetteAnnee:
        switch (d.niveau) {
        case VerdictObjectif::viserPlusHaut:
            // When aiming higher, a ratio of at most 1 keeps the aim-higher wordings; a larger
            // ratio uses the very-realistic-time ones.
            if (d.ratio <= 1)
                phrase = choisir<TexteCatalogue>(
                    {TXT(objVerdictViserHaut1), TXT(objVerdictViserHaut2), TXT(objVerdictViserHaut3)}, o);
            else
                phrase = choisir<TexteCatalogue>(
                    {TXT(objTempsTresRealiste1), TXT(objTempsTresRealiste2), TXT(objTempsTresRealiste3)}, o);
            break;
        case VerdictObjectif::realiste:
            phrase = choisir<TexteCatalogue>({TXT(objVerdictRealiste1), TXT(objVerdictRealiste2), TXT(objVerdictRealiste3)}, o);
            break;
        case VerdictObjectif::ambitieux:
            phrase = choisir<TexteCatalogue>({TXT(objVerdictAmbitieux1), TXT(objVerdictAmbitieux2), TXT(objVerdictAmbitieux3)}, o);
            break;
        case VerdictObjectif::exigeant:
        case VerdictObjectif::tresAmbitieux:
            // Demanding and very ambitious share one sentence, which names the best lever when
            // there is one.
            phrase = action ? TXT(objVerdictExigeantDyn, action->texte) : TXT(objVerdictExigeant2);
            break;
        }
        break;
    case HorizonObjectif::plusTard:
        // With the out-of-year alert, levels up to realiste get the plain next-year wording, and
        // those up to exigeant add the ratio's excess as a percentage: a ratio of 1.2 gives 20 %.
        if (d.alerte == AlerteObjectif::horsAnnee && d.niveau <= VerdictObjectif::realiste)
            phrase = TXT(objVerdictAnneeSuivante, qint64(annee + 1), montant(meilleure));
        else if (d.alerte == AlerteObjectif::horsAnnee && d.niveau <= VerdictObjectif::exigeant)
            phrase = TXT(objVerdictAnneeSuivanteEffort, qint64(annee + 1), pct(d.ratio - 1), montant(meilleure));
        else if (s && s->comboTempsHorsDePortee())
            phrase = choisir<TexteCatalogue>({TXT(objTempsIrrealiste1), TXT(objTempsIrrealiste2)}, o);
        else if (action)
            phrase = TXT(objVerdictAudacieux, action->texte);
        else
            phrase = TXT(objVerdictTresAmbitieux1);
        break;
    case HorizonObjectif::horsDePortee:
        phrase = choisir<TexteCatalogue>({TXT(objObjectifImpossible1), TXT(objObjectifImpossible2)}, o);
        break;
    }
    lignes.append(element(G::verdict, phrase));

    // The raise suggestion runs from 5 % to 10 % above the larger of the objective and the
    // comparison amount, floored to 500 € steps. With 92 000 € it reads 96 500 € to 101 000 €.
    if (d.horizon == HorizonObjectif::atteint || (d.niveau == VerdictObjectif::viserPlusHaut && d.ratio <= 1)) {
        // Against the projection once it counts, else against the base of the full-year simulation.
        const Centimes c = quartPasse && p > 0 ? p : (s ? s->montantBase : p);
        constexpr Centimes kPas = 50000;
        const double plusGrand = double(std::max(o, c));
        const Centimes bas = Centimes(std::floor(1.05 * plusGrand / kPas)) * kPas;
        Centimes haut = Centimes(std::floor(1.1 * plusGrand / kPas)) * kPas;
        // Small amounts can floor both ends to the same step: 1 000 € gives 1 000 € twice, so the
        // top becomes 1 500 €.
        if (haut <= bas)
            haut = bas + kPas;
        lignes.append(element(G::italique, TXT(objSuggestionHausse, montant(bas), montant(haut))));
    }

    // The alert already says where the projection ends.
    if (modeProjection && d.alerte != AlerteObjectif::horsAnnee) {
        // The gap is always written as a positive amount; the choice of wording gives its
        // direction.
        if (p < o)
            lignes.append(element(G::paragraphe, TXT(objProjectionRetard, qint64(annee), montant(p), montant(o - p))));
        else
            lignes.append(element(G::paragraphe, TXT(objProjectionAvance, qint64(annee), montant(p), montant(p - o))));
    }

    // Without the full-year simulation, nothing follows the verdict and projection lines.
    if (!s)
        return lignes;

    {
        const qint64 ref = s->anneeReference;
        const QString base = montant(s->montantBase);
        const QString cible = montant(o);
        // Growth from the reference base to the objective, in whole percent. Its sign picks the
        // rise or fall wordings.
        const qint64 a = pct(std::abs(s->croissance));
        const qint64 y = annee;
        if (s->croissance >= 0)
            lignes.append(element(G::paragraphe, choisir<TexteCatalogue>({TXT(objComparaisonHausse, ref, base, y, cible, a),
                                                                         TXT(objComparaisonHausse2, ref, base, y, cible, a),
                                                                         TXT(objComparaisonHausse3, ref, base, y, cible, a)},
                                                                        o + 1)));
        else
            lignes.append(element(G::paragraphe, choisir<TexteCatalogue>({TXT(objComparaisonBaisse, ref, base, y, cible, a),
                                                                         TXT(objComparaisonBaisse2, ref, base, y, cible, a),
                                                                         TXT(objComparaisonBaisse3, ref, base, y, cible, a)},
                                                                        o + 1)));
        // An added note when the simulation's base is taken from the current year.
        if (s->baseAnneeEnCours)
            lignes.append(element(G::italique, TXT(objRefAnneeEnCours)));
    }

    // The diagnostic appears only in projection mode.
    if (modeProjection)
        lignes.append(diagnostic(l, stats, *s, annee));

    // A time line never calls "impossible" an objective the verdict keeps for the longer term.
    const bool impossibleAdmis = d.horizon == HorizonObjectif::horsDePortee;
    // For the rest of the year, the combination runs on the projection simulation, if there is
    // one. For the full year it needs a factor above 1 and a rate; without margin per hour or
    // monthly hours, only the rate lever is offered.
    if (d.leviers == LeviersObjectif::resteAnnee) {
        if (reste)
            lignes.append(leviers(l, *reste, o, alerte, maintenant, impossibleAdmis));
    } else if (d.leviers == LeviersObjectif::anneePleine && s->facteurObjectif > 1 && s->taux) {
        if (!s->rentaHoraire || !(s->heuresParMois > 0)) {
            lignes.append(leviersTauxSeul(l, *s, o));
        } else {
            // Order: an opening, then the reference year's rate, margin and hours, then the
            // combination.
            lignes.append(element(G::titre, introLeviers(l, o)));
            const qint64 ref = s->anneeReference;
            const qint64 t = pct(*s->taux);
            const QString renta = formaterRentaHoraire(*s->rentaHoraire);
            const QString heures = formaterHeures(s->heuresParMois);
            lignes.append(element(G::paragraphe, choisir<TexteCatalogue>({TXT(objSimulationBase, ref, t, renta, heures),
                                                                         TXT(objSimulationBase2, ref, t, renta, heures),
                                                                         TXT(objSimulationBase3, ref, t, renta, heures)},
                                                                        o + 3)));
            lignes.append(combinaisonLeviers(l, *s, o, alerte, maintenant, impossibleAdmis));
        }
    }
    return lignes;
}

TexteCatalogue comObjectif(const AppLocalizations &l, qint64 a, qint64 b, bool horsDatteinte, bool tresExigeant)
{
    // The seed mixes both percentages, so each pair tends to pick its own wording.
    const qint64 graine = a * 31 + b * 7;
    if (horsDatteinte)
        return choisir<TexteCatalogue>({TXT(comObjHorsDatteinte1, a, b), TXT(comObjHorsDatteinte2, a, b),
                                        TXT(comObjHorsDatteinte3, a, b)},
                                       graine);
    if (tresExigeant)
        return choisir<TexteCatalogue>({TXT(comObjExigeant1, a, b), TXT(comObjExigeant2, a, b), TXT(comObjExigeant3, a, b)},
                                       graine);
    // Ahead when amount progress exceeds year progress by more than 4 points, and behind at 5
    // points back or more. Against 46, a value of 51 is ahead, 42 is on pace and 41 is behind.
    if (a - b > 4)
        return choisir<TexteCatalogue>({TXT(comObjAvance1, a, b), TXT(comObjAvance2, a, b), TXT(comObjAvance3, a, b)}, graine);
    if (a - b > -5)
        return choisir<TexteCatalogue>({TXT(comObjRythme1, a, b), TXT(comObjRythme2, a, b), TXT(comObjRythme3, a, b)}, graine);
    return choisir<TexteCatalogue>({TXT(comObjRetard1, a, b), TXT(comObjRetard2, a, b), TXT(comObjRetard3, a, b)}, graine);
}

TexteCatalogue comReste(const AppLocalizations &l, Centimes rythme, Centimes besoin, bool horsDatteinte,
                        bool tresExigeant)
{
    // The seeds use tens of euros, so changes of a few euros usually keep the same wording.
    const qint64 graine = rythme / 1000 + besoin / 1000 * 7;
    const QString r = montant(rythme);
    const QString n = montant(besoin);
    if (horsDatteinte)
        return choisir<TexteCatalogue>({TXT(comResteHorsDatteinte1, r, n), TXT(comResteHorsDatteinte2, r, n),
                                        TXT(comResteHorsDatteinte3, r, n)},
                                       graine);
    if (tresExigeant)
        return choisir<TexteCatalogue>({TXT(comResteExigeant1, r, n), TXT(comResteExigeant2, r, n),
                                        TXT(comResteExigeant3, r, n)},
                                       graine);
    // At or above the need, the pace is fine. Below 70 % of the need it is far, below 90 % it is
    // under, and otherwise it is close. 8 000 € a month against 10 000 € needed is under.
    if (rythme >= besoin)
        return choisir<TexteCatalogue>({TXT(comResteOk1, r, n), TXT(comResteOk2, r, n), TXT(comResteOk3, r, n)}, graine);
    if (rythme < rnd(0.9 * double(besoin))) {
        if (rythme < rnd(0.7 * double(besoin)))
            return choisir<TexteCatalogue>({TXT(comResteLoin1, r, n), TXT(comResteLoin2, r, n), TXT(comResteLoin3, r, n)},
                                           graine);
        return choisir<TexteCatalogue>({TXT(comResteSous1, r, n), TXT(comResteSous2, r, n), TXT(comResteSous3, r, n)},
                                       graine);
    }
    return choisir<TexteCatalogue>({TXT(comResteProche1, r, n), TXT(comResteProche2, r, n), TXT(comResteProche3, r, n)},
                                   graine);
}

TexteCatalogue comPrevision(const AppLocalizations &l, Centimes projection, Centimes ecart, Centimes objectif,
                            bool horsDatteinte, bool tresExigeant)
{
    const qint64 graine = projection / 1000 + ecart / 1000 * 7;
    const QString p = montant(projection);
    // The gap is shown without its sign; the wording carries the direction.
    const QString g = montant(ecart < 0 ? -ecart : ecart);
    if (horsDatteinte)
        return choisir<TexteCatalogue>({TXT(comPrevHorsDatteinte1, p, g), TXT(comPrevHorsDatteinte2, p, g),
                                        TXT(comPrevHorsDatteinte3, p, g)},
                                       graine);
    if (tresExigeant)
        return choisir<TexteCatalogue>({TXT(comPrevExigeant1, p, g), TXT(comPrevExigeant2, p, g),
                                        TXT(comPrevExigeant3, p, g)},
                                       graine);
    // 5 % of the objective separates level from above or below. With 100 000 €, a gap of 5 000 €
    // or more is above, anything under 5 000 € either way is level, and the rest is below.
    const Centimes seuil = rnd(double(objectif) * 0.05);
    if (ecart >= seuil)
        return choisir<TexteCatalogue>({TXT(comPrevDepasse1, p, g), TXT(comPrevDepasse2, p, g), TXT(comPrevDepasse3, g)},
                                       graine);
    if (std::abs(ecart) < seuil)
        return choisir<TexteCatalogue>({TXT(comPrevNiveau1, p), TXT(comPrevNiveau2), TXT(comPrevNiveau3, p)}, graine);
    return choisir<TexteCatalogue>({TXT(comPrevSous1, p, g), TXT(comPrevSous2, p, g), TXT(comPrevSous3, g)}, graine);
}

TexteCatalogue comMarge(const AppLocalizations &l, qint64 a, qint64 b, bool tresExigeant)
{
    const qint64 graine = a * 31 + b * 7;
    if (tresExigeant)
        return choisir<TexteCatalogue>({TXT(comMargeExigeant1, a, b), TXT(comMargeExigeant2, a, b),
                                        TXT(comMargeExigeant3, a, b)},
                                       graine);
    // Same thresholds as the objective comment: the margin progress measured against the year's
    // progress.
    if (a - b > 4)
        return choisir<TexteCatalogue>({TXT(comMargeAvance1, a, b), TXT(comMargeAvance2, a, b), TXT(comMargeAvance3, a, b)},
                                       graine);
    if (a - b > -5)
        return choisir<TexteCatalogue>({TXT(comMargeRythme1, a, b), TXT(comMargeRythme2, a, b), TXT(comMargeRythme3, a, b)},
                                       graine);
    return choisir<TexteCatalogue>({TXT(comMargeRetard1, a, b), TXT(comMargeRetard2, a, b), TXT(comMargeRetard3, a, b)},
                                   graine);
}

Centimes besoinParMoisRestant(const StatsPilotage &stats)
{
    // In the last weeks of the year, what remains is needed this month, not more than all of it.
    if (!(stats.moisRestants > 1))
        return stats.resteAFaire;
    // 12 000 € over 3 remaining months gives 4 000 € a month.
    return rnd(double(stats.resteAFaire) / stats.moisRestants);
}

Centimes rythmeMensuel(const StatsPilotage &stats)
{
    // Realised plus expected revenue, spread over the elapsed months. When no month has elapsed,
    // the whole amount is the pace.
    const double acquis = double(stats.realiseAnnee + stats.caAttendu);
    if (!(stats.moisEcoules > 0))
        return Centimes(acquis);
    return rnd(acquis / stats.moisEcoules);
}

qint64 pourcentageArrondi(double fraction)
{
    return pct(fraction);
}

CommentairesPilotage commenterPilotage(const AppLocalizations &l, const StatsPilotage &stats,
                                       const QDateTime &maintenant)
{
    CommentairesPilotage c;
    // Without an objective there are no comments, and every field keeps its default.
    if (stats.objectif <= 0)
        return c;
    const std::optional<DecisionObjectif> d = deciderObjectif(stats, maintenant);
    const bool hors = d && d->ton == TonObjectif::horsDatteinte;
    const bool exigeant = d && d->ton != TonObjectif::normal;
    // Year progress as a whole percent, shared by the objective and margin comments.
    const qint64 annee = pct(stats.avancementAnnee);
    c.objectif = comObjectif(l, pct(stats.avancementMontant), annee, hors, exigeant);
    // The remaining-amount comment appears only while something is left to do.
    if (stats.resteAFaire > 0)
        c.reste = comReste(l, rythmeMensuel(stats), besoinParMoisRestant(stats), hors, exigeant);
    c.prevision = comPrevision(l, stats.projectionAnnee, stats.ecartProjection, stats.objectif, hors, exigeant);
    // The margin comment appears only when margin progress is known.
    if (stats.avancementMarge)
        c.marge = comMarge(l, pct(*stats.avancementMarge), annee, exigeant);
    return c;
}
