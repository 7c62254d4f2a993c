/*
 * Computes the multi-year chart. For each appointment year it sums accepted amounts, margins,
 * times and answered quote amounts, and turns them into revenue, rate and margin per hour. The
 * current year's revenue is replaced with its projection, and the latest run of consecutive past
 * years is picked. Each series is indexed to its first positive value in that run, and a vertical
 * axis is sized around all the indices. The two calculerSynthese overloads differ only in who
 * computes the projection.
 */
#include "services/synthese.h"

#include "modeles/statut.h"
#include "services/pilotage.h"

#include <QMap>

#include <cmath>

double pasAgreable(double valeur)
{
    double p = 1;
    if (valeur >= 1) {
        // Finds the largest power of ten not above valeur: for 120, p is 100 and r is 1.2, giving
        // 200; for 30, p is 10 and r is 3, giving 50. Below 1, p stays 1, so 0.3 gives 1.
        p = std::pow(10.0, std::floor(std::log10(valeur)));
        // log10 of an exact power of ten may come out a hair below it.
        if (p * 10 <= valeur)
            p *= 10;
        else if (p > valeur)
            p /= 10;
    }
    const double r = valeur / p;
    if (r <= 1)
        return p;
    if (r <= 2)
        return p * 2;
    if (r <= 5)
        return p * 5;
    return p * 10;
}

namespace {

struct SommesAnnee {
    Centimes accepte = 0;
    Centimes marge = 0;
    Centimes proposeRepondu = 0;
    qint64 temps = 0;
};

std::optional<double> valeurSerie(const PointSynth &p, SerieSynth serie)
{
    switch (serie) {
    case SerieSynth::ca: return double(p.ca);
    case SerieSynth::rentabilite: return p.rentaHeure;
    case SerieSynth::conversion: return p.taux;
    }
    return std::nullopt;
}

Synthese synthese(const QList<LigneDevis> &lignes, const QDateTime &maintenant, std::optional<Centimes> projectionAnnee)
{
    Synthese s;
    const int anneeCourante = maintenant.date().year();
    QMap<int, SommesAnnee> parAnnee;
    qint64 gagnes = 0;
    qint64 gagnesSansTemps = 0;
    std::optional<QDate> premierRdv;
    for (const LigneDevis &l : lignes) {
        const Devis &d = l.devis;
        const StatutDevis st = statut(d);
        const bool gagne = estGagne(st);
        if (gagne) {
            ++gagnes;
            if (d.tempsEstimeMin < 1)
                ++gagnesSansTemps;
        }
        // Undated quotes still count toward the won totals above but belong to no year.
        if (!d.dateRdv)
            continue;
        if (!premierRdv || d.dateRdv->date() < *premierRdv)
            premierRdv = d.dateRdv->date();
        SommesAnnee &a = parAnnee[d.dateRdv->date().year()];
        if (gagne) {
            const Centimes accepte = d.montantAccepte.value_or(0);
            a.accepte += accepte;
            a.marge += accepte - d.coutElements;
            a.temps += d.tempsEstimeMin;
        }
        // Only decided quotes, won or refused, enter the rate's denominator.
        if (gagne || st == StatutDevis::refuse)
            a.proposeRepondu += d.montantDevis;
    }
    // Profitability means little when working time is missing on more than a tenth of the won quotes.
    s.rentaMasquee = gagnes > 0 && gagnesSansTemps * 10 > gagnes;

    for (auto it = parAnnee.cbegin(); it != parAnnee.cend(); ++it) {
        const SommesAnnee &a = it.value();
        PointSynth p;
        p.annee = it.key();
        p.ca = a.accepte;
        if (a.proposeRepondu >= 1)
            p.taux = double(a.accepte) / double(a.proposeRepondu);
        if (a.temps >= 1)
            p.rentaHeure = (double(a.marge) / 100.0) / (double(a.temps) / 60.0);
        s.annees.append(p);
    }
    if (parAnnee.contains(anneeCourante)) {
        if (!projectionAnnee)
            projectionAnnee = calculerProjectionAnnee(lignes, maintenant);
        for (PointSynth &p : s.annees) {
            if (p.annee == anneeCourante)
                p.ca = *projectionAnnee;
        }
    }
    if (s.annees.size() < 2)
        return s;

    // The latest run of consecutive years that are not in the future.
    qsizetype fin = s.annees.size();
    // Future years are dropped from the end; with years Y-3, Y-1 and Y, where Y is current, the
    // run is Y-1 and Y.
    while (fin > 0 && s.annees.at(fin - 1).annee > anneeCourante)
        --fin;
    qsizetype debut = fin - 1;
    while (debut > 0 && s.annees.at(debut - 1).annee == s.annees.at(debut).annee - 1)
        --debut;
    // A run of a single year, or none when every year lies in the future, leaves vide set.
    if (fin - debut < 2 || debut < 0)
        return s;
    // A first year that began after its first quarter would make every later year look like a leap:
    // the index starts at the next, complete year, when two years remain after it.
    if (premierRdv && premierRdv->month() > 3 && s.annees.at(debut).annee == premierRdv->year() && fin - debut >= 3) {
        ++debut;
        s.premiereAnneePartielle = true;
    }
    s.suite = s.annees.mid(debut, fin - debut);
    s.anneesIgnorees = int(s.annees.size() - s.suite.size());
    s.derniereProjetee = s.suite.constLast().annee == anneeCourante;
    s.vide = false;

    for (int serie = 0; serie < kNombreSeriesSynth; ++serie) {
        QList<std::optional<double>> &indices = s.indices[serie];
        indices.fill(std::nullopt, s.suite.size());
        // When masked, the margin series keeps only empty values.
        if (SerieSynth(serie) == SerieSynth::rentabilite && s.rentaMasquee)
            continue;
        std::optional<double> base;
        for (const PointSynth &p : std::as_const(s.suite)) {
            const std::optional<double> v = valeurSerie(p, SerieSynth(serie));
            // The base is the first positive value, so a zero first year is never divided by;
            // years before the base then index to 0 or stay empty.
            if (v && *v > 0) {
                base = v;
                break;
            }
        }
        if (!base)
            continue;
        for (qsizetype i = 0; i < s.suite.size(); ++i) {
            if (const std::optional<double> v = valeurSerie(s.suite.at(i), SerieSynth(serie)))
                indices[i] = *v / *base * 100.0;
        }
    }

    // The axis fits every series drawn, so that none runs off the chart.
    QList<double> ys;
    for (const QList<std::optional<double>> &serie : std::as_const(s.indices)) {
        for (const std::optional<double> &v : serie) {
            if (v)
                ys.append(*v);
        }
    }
    double lo = 100;
    double hi = 100;
    for (double y : std::as_const(ys)) {
        lo = std::min(lo, y);
        hi = std::max(hi, y);
    }
    // The range is at least 8 points, split into about four steps: lo 80 and hi 130 give 12.5, a
    // step of 20, and an axis from 60 to 140; with no index at all the axis runs from 98 to 102 by
    // 2.
    s.pas = pasAgreable(std::max(hi - lo, 8.0) / 4.0);
    s.axeMin = std::floor((lo - s.pas / 2) / s.pas) * s.pas;
    // Indices of amounts and rates are never negative: neither is the axis.
    if (lo >= 0)
        s.axeMin = std::max(0.0, s.axeMin);
    s.axeMax = std::ceil((hi + s.pas / 2) / s.pas) * s.pas;
    return s;
}

} // namespace

Synthese calculerSynthese(const QList<LigneDevis> &lignes, const QDateTime &maintenant)
{
    return synthese(lignes, maintenant, std::nullopt);
}

Synthese calculerSynthese(const QList<LigneDevis> &lignes, const QDateTime &maintenant, Centimes projectionAnnee)
{
    return synthese(lignes, maintenant, projectionAnnee);
}
