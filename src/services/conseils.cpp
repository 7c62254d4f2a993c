/*
 * Turns quote rows into the analysis advice: findings on the current period, one trend block per
 * indicator, and a short summary text. repartir makes one pass over the rows, sorting dated quotes
 * into four consecutive windows of `mois` months that end at the start of today, and stores each
 * indicator's value per window in a shared Fenetres. constats compares window 0 with window 1,
 * tendance compares it with the mean, the rank and the shape of the earlier windows, and synthese
 * classifies each indicator as improved, declined or stable. genererAnalyse builds Fenetres once
 * for all three, while the other entry points each build their own.
 */
#include "services/conseils.h"

#include "l10n/app_localizations.h"
#include "l10n/typographie.h"
#include "modeles/statut.h"
#include "services/analyse.h"
#include "services/analyse_outils.h"
#include "services/format.h"
#include "services/rentabilite.h"

#include <QSet>

#include <array>
#include <cmath>
#include <random>

namespace {

// Window 0 is the current period; windows 1 to 3 are the earlier ones, each reaching further back.
constexpr int kFenetres = 4;
constexpr int kPostes = 4;
const QString kTiret = QStringLiteral("—");
// The Unicode minus sign is used for negative deltas; positive ones get a plain "+".
const QChar kMoins(0x2212);

// pct values are centime amounts compared by relative change in percent; points values are rates
// from 0 to 1 compared in percentage points; jours values are day counts compared by plain
// difference.
enum class Fmt { pct, points, jours };

// The order here must match the mesures array in repartir and postesAnalyse, because indexPoste
// reads valeurs by the enum's integer value.
enum class Mesure { caPrevu, taux, margePrevu, delai };

struct Poste {
    QString nom;
    QString phrase;
    Mesure mesure;
    // Only the delay indicator has this false, so a shorter delay counts as better.
    bool plusHautMieux;
    Fmt fmt;
};

// constats takes these postes by position (0 revenue, 1 rate, 2 margin, 3 delay), so the order
// must stay the same.
std::array<Poste, kPostes> postesAnalyse(const AppLocalizations &l)
{
    return {{
        {l.catCA(), l.posteDeCA(), Mesure::caPrevu, true, Fmt::pct},
        {l.catTaux(), l.posteDeTaux(), Mesure::taux, true, Fmt::points},
        {l.catRentabilite(), l.posteDeRenta(), Mesure::margePrevu, true, Fmt::pct},
        {l.catDelai(), l.posteDeDelai(), Mesure::delai, false, Fmt::jours},
    }};
}

// The sums of one window that every measure is built from, gathered in one pass.
struct SommesFenetre {
    // Each row in the window lands in exactly one of gagnes, refuses or the pending sums; anything
    // neither won nor refused counts as pending.
    qint64 nombre = 0;
    qint64 gagnes = 0;
    qint64 refuses = 0;
    Centimes accepteGagnes = 0;
    Centimes margeGagnes = 0;
    Centimes montantEnAttente = 0;
    Centimes margeEnAttente = 0;
    QList<qint64> delais;

    // w / (w + r); 0 when nothing is decided.
    double facteur() const { return gagnes + refuses == 0 ? 0.0 : double(gagnes) / double(gagnes + refuses); }

    // Forecast revenue is accepted won amounts plus pending amounts weighted by the acceptance
    // rate. Example: 3 won and 1 refused give 0.75; 100000 accepted plus 40000 pending gives
    // 130000. With nothing decided the factor is 0, so the forecast is the accepted amount alone.
    std::optional<double> mesure(Mesure m) const
    {
        switch (m) {
        case Mesure::caPrevu:
            if (nombre == 0)
                return std::nullopt;
            return double(accepteGagnes) + double(montantEnAttente) * facteur();
        case Mesure::taux:
            if (gagnes + refuses == 0)
                return std::nullopt;
            return facteur();
        case Mesure::margePrevu:
            if (nombre == 0)
                return std::nullopt;
            return double(margeGagnes) + double(margeEnAttente) * facteur();
        case Mesure::delai:
            return mediane(delais);
        }
        return std::nullopt;
    }
};

// The quotes sorted into the four windows once, with what the three generators share.
struct Fenetres {
    std::array<SommesFenetre, kFenetres> sommes;
    // courante and stats cover window 0 only; the earlier windows exist only as sums.
    QList<LigneDevis> courante; // the rows of window 0
    StatsTableau stats;         // of window 0
    // valeurs[poste][fenetre]
    std::array<std::array<std::optional<double>, kFenetres>, kPostes> valeurs;
    // aRelancer counts every pending quote whose appointment is over seven days old, whichever
    // window it falls in or none.
    qint64 aRelancer = 0;
    // Patients are counted once per id, including those whose quotes have no appointment date.
    qint64 patientsSansNaissance = 0;
};

Fenetres repartir(int mois, const QDateTime &maintenant, const QList<LigneDevis> &lignes)
{
    Fenetres f;
    // Window k: bornes[k + 1] <= date < bornes[k]; window 0 ends at the start of today.
    std::array<qint64, kFenetres + 1> bornes{};
    // Example with mois 3 and today 15 May: the bounds are 15 May, 15 Feb, 15 Nov, 15 Aug and 15
    // May a year earlier, so window 0 is [15 Feb, 15 May).
    for (int k = 0; k <= kFenetres; ++k)
        bornes[k] = moinsMois(maintenant, mois * k).toMSecsSinceEpoch();
    // 604800 seconds is seven days.
    const qint64 limiteRelance = maintenant.toMSecsSinceEpoch() - qint64(604800) * 1000;
    EpoqueLocale epoque;
    QSet<qint64> sansNaissance;
    for (const LigneDevis &ligne : lignes) {
        const Devis &d = ligne.devis;
        const StatutDevis s = statut(d);
        if (!ligne.patient->dateNaissance)
            sansNaissance.insert(ligne.patient->id);
        if (!d.dateRdv)
            continue;
        const qint64 instant = epoque.msecs(*d.dateRdv);
        if (s == StatutDevis::enAttente && instant < limiteRelance)
            ++f.aRelancer;
        // Quotes from today onward, or older than the last bound, are left out of all windows but
        // still count toward aRelancer.
        if (instant >= bornes[0] || instant < bornes[kFenetres])
            continue;
        // Bounds decrease with k, so the walk stops at the first window whose lower bound the
        // instant reaches; the range check above guarantees k stays below kFenetres.
        int k = 0;
        while (instant < bornes[k + 1])
            ++k;
        SommesFenetre &w = f.sommes[k];
        ++w.nombre;
        if (estGagne(s)) {
            ++w.gagnes;
            // montantAccepte is dereferenced for every won quote, so such quotes must carry it.
            w.accepteGagnes += *d.montantAccepte;
            w.margeGagnes += *d.montantAccepte - d.coutElements;
        } else if (s == StatutDevis::refuse) {
            ++w.refuses;
        } else {
            w.montantEnAttente += d.montantDevis;
            w.margeEnAttente += d.montantDevis - d.coutElements;
        }
        // A delay is recorded for any quote with an agreement date, whatever its status.
        if (d.dateAccord)
            w.delais.append(epoque.jours(*d.dateRdv, *d.dateAccord));
        if (k == 0)
            f.courante.append(ligne);
    }
    f.patientsSansNaissance = sansNaissance.size();
    f.stats = calculerStats(f.courante);
    const std::array<Mesure, kPostes> mesures = {Mesure::caPrevu, Mesure::taux, Mesure::margePrevu, Mesure::delai};
    // valeurs is filled in the order of mesures, which must equal the enum order used by
    // indexPoste.
    for (int p = 0; p < kPostes; ++p) {
        for (int k = 0; k < kFenetres; ++k)
            f.valeurs[p][k] = f.sommes[k].mesure(mesures[p]);
    }
    return f;
}

int indexPoste(Mesure m)
{
    return int(m);
}

// The relative change of an amount is taken against the size of the reference, so that a
// negative margin that shrinks counts as an improvement.
double relatif(double courant, double reference)
{
    // Example: a margin of −1000 moving to −500 gives (−500 + 1000) / 1000 = +0.5, an improvement.
    // For pct values, callers first check that the reference is non-zero.
    return (courant - reference) / std::abs(reference);
}

QString fmtAbs(const AppLocalizations &l, Fmt fmt, double v)
{
    switch (fmt) {
    case Fmt::pct:
        return formaterCentimesEntier(arrondiEntier(v));
    case Fmt::points:
        return typographie::pourcent(l, arrondiEntier(v * 100));
    case Fmt::jours:
        return l.nombreJoursCourt(arrondiEntier(v));
    }
    return {};
}

qint64 deltaArrondi(Fmt fmt, double courant, double reference)
{
    switch (fmt) {
    case Fmt::jours:
        return arrondiEntier(courant - reference);
    case Fmt::points:
        return arrondiEntier((courant - reference) * 100);
    case Fmt::pct:
        return reference == 0 ? 0 : arrondiEntier(relatif(courant, reference) * 100);
    }
    return 0;
}

QString fmtDelta(const AppLocalizations &l, Fmt fmt, double courant, double reference)
{
    const qint64 d = deltaArrondi(fmt, courant, reference);
    // The sign comes from the rounded value, so a delta that rounds to 0 would show "+".
    const QString signe = d < 0 ? QString(kMoins) : QStringLiteral("+");
    const qint64 a = d < 0 ? -d : d;
    switch (fmt) {
    case Fmt::jours:
        return signe + l.nombreJoursCourt(a);
    case Fmt::points:
        return signe + l.ecartPoints(a);
    case Fmt::pct:
        return signe + typographie::pourcent(l, a);
    }
    return {};
}

// Gives an integer key so that values which display alike compare equal in rankings and markers;
// amounts are rounded at hundreds of centimes.
qint64 cleAffichage(Fmt fmt, double v)
{
    switch (fmt) {
    case Fmt::jours:
        return arrondiEntier(v);
    case Fmt::points:
        return arrondiEntier(v * 100);
    case Fmt::pct:
        return arrondiEntier(v / 100);
    }
    return 0;
}

// Stable means under 2 days, under 3 points, or under 5 percent relative; an amount compared with
// a zero reference is never stable.
bool estStable(Fmt fmt, double courant, double reference)
{
    switch (fmt) {
    case Fmt::jours:
        return std::abs(courant - reference) < 2;
    case Fmt::points:
        return std::abs(courant - reference) * 100 < 3;
    case Fmt::pct:
        return reference != 0 && std::abs(relatif(courant, reference)) * 100 < 5;
    }
    return false;
}

// Strong means at least 5 days, 8 points, or 15 percent relative; these are the same units as
// estStable with higher thresholds.
bool estFort(Fmt fmt, double courant, double reference)
{
    switch (fmt) {
    case Fmt::jours:
        return std::abs(courant - reference) >= 5;
    case Fmt::points:
        return std::abs(courant - reference) * 100 >= 8;
    case Fmt::pct:
        return std::abs(relatif(courant, reference)) * 100 >= 15;
    }
    return false;
}

// Strict comparison: equal values are never better in either direction.
bool meilleur(const Poste &p, double a, double b)
{
    return p.plusHautMieux ? a > b : a < b;
}

template <typename T>
bool meilleurCle(const Poste &p, T a, T b)
{
    return p.plusHautMieux ? a > b : a < b;
}

QString premiereMajuscule(const QString &texte)
{
    if (texte.isEmpty())
        return texte;
    return texte.left(1).toUpper() + texte.mid(1);
}

QString comparaison(const AppLocalizations &l, const QString &reference, const QString &valeurReference, int mois,
                    const QString &valeurActuelle, const QString &ecart)
{
    return l.constatComparaison(reference, valeurReference, l.constatFenetreActuelle(mois), valeurActuelle, ecart);
}

// "a, b et c", with the joining word of the language.
QString joindre(const AppLocalizations &l, const QStringList &phrases)
{
    // No phrase gives an empty string; one phrase is returned unchanged.
    if (phrases.size() <= 1)
        return phrases.join(QString());
    return phrases.mid(0, phrases.size() - 1).join(QStringLiteral(", ")) + QLatin1Char(' ') + l.conjonctionEt()
           + QLatin1Char(' ') + phrases.last();
}

QString montant(double v)
{
    return formaterCentimesEntier(arrondiEntier(v));
}

// Findings are appended by indicator (revenue, rate, delay, margin), then procedures and
// follow-up; each indicator ends with its window 0 against window 1 comparison.
QList<Conseil> constats(const AppLocalizations &l, int mois, const Fenetres &f)
{
    QList<Conseil> resultat;
    const StatsTableau &s = f.stats;
    const SommesFenetre &w0 = f.sommes[0];
    const Centimes enAttente = w0.montantEnAttente;
    const auto ajouter = [&resultat](const QString &categorie, TonConseil ton, const QString &texte) {
        resultat.append(Conseil{categorie, ton, texte});
    };
    const std::array<Poste, kPostes> postes = postesAnalyse(l);
    const auto vsPrec = [&](const Poste &p) {
        const auto &v = f.valeurs[indexPoste(p.mesure)];
        // The comparison needs values in both window 0 and window 1.
        if (!v[0] || !v[1])
            return;
        const double a = *v[0];
        const double b = *v[1];
        // Amounts need a positive previous value for a relative change; a change that rounds to 0
        // produces no finding.
        if ((p.fmt == Fmt::pct && !(b > 0)) || deltaArrondi(p.fmt, a, b) == 0)
            return;
        const TonConseil ton = estStable(p.fmt, a, b) ? TonConseil::info
                               : meilleur(p, a, b)    ? TonConseil::positif
                                                      : TonConseil::attention;
        ajouter(p.nom, ton,
                comparaison(l, l.constatFenetrePrecedente(mois), fmtAbs(l, p.fmt, b), mois, fmtAbs(l, p.fmt, a),
                            fmtDelta(l, p.fmt, a, b)));
    };
    const Poste &ca = postes[0];
    const Poste &taux = postes[1];
    const Poste &renta = postes[2];
    const Poste &delai = postes[3];

    const std::optional<double> caPrevu = f.valeurs[indexPoste(Mesure::caPrevu)][0];
    ajouter(ca.nom, TonConseil::info,
            l.conseilCaPeriode(caPrevu ? montant(*caPrevu) : formaterCentimesEntier(s.totalAccepte)));
    if (enAttente > 0)
        ajouter(ca.nom, TonConseil::info, l.conseilCaPrevuExplication());
    vsPrec(ca);

    // While no quote of the period is answered, its acceptance rate is unknown, not 0.
    const bool tauxConnu = w0.gagnes + w0.refuses > 0;
    if (tauxConnu) {
        ajouter(taux.nom, TonConseil::info, l.conseilTauxNiveau(arrondiEntier(s.tauxAcceptation * 100)));
        // The rate is judged good or weak only with more than 4 quotes; between 0.5 and 0.7 no
        // judgement is added.
        if (s.nombreDevis > 4) {
            if (s.tauxAcceptation >= 0.7)
                ajouter(taux.nom, TonConseil::positif, l.conseilTauxBon());
            else if (s.tauxAcceptation < 0.5)
                ajouter(taux.nom, TonConseil::attention, l.conseilTauxFaible());
        }
    } else {
        ajouter(taux.nom, TonConseil::info, l.conseilTauxInconnu());
    }
    vsPrec(taux);

    if (s.delaiMedianJours) {
        const qint64 q = arrondiEntier(*s.delaiMedianJours);
        ajouter(delai.nom, TonConseil::info, l.conseilDelaiMoyen(q));
        // A median delay over 21 days adds a warning after the plain value.
        if (q > 21)
            ajouter(delai.nom, TonConseil::attention, l.conseilDelaiLong(q));
    }
    vsPrec(delai);

    const QList<LigneDevis> rentables = devisRentables(f.courante);
    if (!rentables.isEmpty()) {
        const std::optional<double> marge = f.valeurs[indexPoste(Mesure::margePrevu)][0];
        ajouter(renta.nom, TonConseil::info, l.conseilMargeNette(montant(marge.value_or(0))));
        if (enAttente > 0)
            ajouter(renta.nom, TonConseil::info, l.conseilMargeExplication());
        // Only the first procedure with an hourly value is named; the loop stops there.
        for (const LigneRenta &ligne : rentaParActe(rentables)) {
            if (const std::optional<double> h = ligne.parHeure()) {
                ajouter(renta.nom, TonConseil::positif, l.conseilActeRentable(ligne.cle, montant(*h * 100)));
                break;
            }
        }
        const QList<LigneRenta> chrono = actesChronophages(rentables);
        if (!chrono.isEmpty())
            ajouter(renta.nom, TonConseil::info, l.conseilActeChrono(chrono.first().cle));
    }
    vsPrec(renta);

    if (!s.parActe.isEmpty())
        ajouter(l.catActes(), TonConseil::info, l.conseilActeFrequent(s.parActe.first().libelle, s.parActe.first().nombre));

    const QString fleche = QStringLiteral(" › ");
    if (f.aRelancer > 0)
        ajouter(l.catSuivi(), TonConseil::attention, l.conseilRelances(f.aRelancer, l.devis() + fleche + l.devisARelancer()));
    if (f.patientsSansNaissance > 0)
        ajouter(l.catSuivi(), TonConseil::attention,
                l.conseilFiches(f.patientsSansNaissance, l.sectionSuiviPatients() + fleche + l.titreFichesIncompletes()));
    return resultat;
}

// Wording counters shared by the four indicators of one call.
struct Compteurs {
    int remontee = 0;
    int repli = 0;
    int accordeon = 0;
};

// Builds one indicator's block: comparison sentence, rank sentence, shape sentence, then a verdict
// placed in front, plus the four-period series.
BlocTendance tendance(const AppLocalizations &l, int mois, const Fenetres &f, const Poste &p, int position,
                      Compteurs &compteurs)
{
    BlocTendance bloc;
    bloc.titre = p.nom;
    const auto &m = f.valeurs[indexPoste(p.mesure)];
    const std::optional<double> h = m[0];
    QList<double> anterieures;
    for (int k = 1; k < kFenetres; ++k) {
        if (m[k])
            anterieures.append(*m[k]);
    }
    // u counts the earlier windows with a value, from 0 to 3.
    const qsizetype u = anterieures.size();
    QList<Conseil> phrases;
    const auto ajouter = [&](TonConseil ton, const QString &texte) { phrases.append(Conseil{p.nom, ton, texte}); };

    // Comparison with the mean of the earlier periods.
    bool comparee = false;
    bool stable = false;
    bool mieux = false;
    bool fort = false;
    if (h && u >= 1) {
        double somme = 0;
        for (double v : anterieures)
            somme += v;
        const double moyenne = somme / double(u);
        // For amounts the mean must be positive, otherwise the relative change has no meaning and
        // no comparison is made.
        if (p.fmt != Fmt::pct || moyenne > 0) {
            comparee = true;
            stable = estStable(p.fmt, *h, moyenne);
            mieux = meilleur(p, *h, moyenne);
            fort = estFort(p.fmt, *h, moyenne);
            if (deltaArrondi(p.fmt, *h, moyenne) != 0) {
                const QString reference =
                    u == 1 ? l.constatFenetrePrecedente(mois) : l.constatMoyennePeriodes(u);
                const TonConseil ton = stable ? TonConseil::info : mieux ? TonConseil::positif : TonConseil::attention;
                ajouter(ton, comparaison(l, reference, fmtAbs(l, p.fmt, moyenne), mois, fmtAbs(l, p.fmt, *h),
                                         fmtDelta(l, p.fmt, *h, moyenne)));
            }
        }
    }

    // Rank of the current period among the periods with a value.
    const qint64 n = (h ? 1 : 0) + u;
    qint64 devant = 0;
    qint64 derriere = 0;
    bool premier = false;
    bool dernier = false;
    // Ranking needs at least three values and compares display keys, so ties count neither ahead
    // nor behind. Example, higher is better: current 50 against 60, 40, 50 gives devant 1,
    // derriere 1, rank 2 of 4.
    if (h && n >= 3) {
        const qint64 cle = cleAffichage(p.fmt, *h);
        for (double v : anterieures) {
            const qint64 c = cleAffichage(p.fmt, v);
            if (meilleurCle(p, c, cle))
                ++devant;
            else if (meilleurCle(p, cle, c))
                ++derriere;
        }
        // First place needs at least one period strictly behind; if every value ties, no rank
        // sentence is added.
        if (devant == 0 && derriere >= 1) {
            premier = true;
            ajouter(TonConseil::positif, l.evolMeilleur(n));
        } else if (derriere == 0 && devant >= 1) {
            dernier = true;
            ajouter(TonConseil::attention, l.evolPire(n));
        } else if (devant > 0 && derriere > 0) {
            const qint64 rang = devant + 1;
            const QString texteRang = rang == 2   ? l.rangDeuxieme()
                                      : rang == 3 ? l.rangTroisieme()
                                                  : QString::number(rang);
            ajouter(TonConseil::info, l.evolRang(texteRang, n));
        }
    }

    // Shape of the four periods, oldest first.
    bool ameliorationContinue = false;
    bool degradationContinue = false;
    bool irreguliere = false;
    // The shape needs all four windows; v runs from the oldest to the current.
    if (m[0] && m[1] && m[2] && m[3]) {
        const std::array<double, kFenetres> v = {*m[3], *m[2], *m[1], *m[0]};
        std::array<int, 3> pas{};
        std::array<double, 3> tailles{};
        int ameliorations = 0;
        int declins = 0;
        for (int i = 0; i < 3; ++i) {
            const double prec = v[i];
            const double x = v[i + 1];
            double changement = 0;
            switch (p.fmt) {
            case Fmt::jours: changement = x - prec; break;
            case Fmt::points: changement = (x - prec) * 100; break;
            // When the previous amount is zero, the step takes the sign of the new value, as ±1,
            // so it still counts as a move.
            case Fmt::pct: changement = prec != 0 ? relatif(x, prec) * 100 : (x > 0 ? 1 : x < 0 ? -1 : 0); break;
            }
            // A change under one unit (day, point or percent) is flat; the sign is flipped when
            // lower is better, so a positive step always means an improvement.
            const int sens = changement >= 1 ? 1 : changement <= -1 ? -1 : 0;
            pas[i] = p.plusHautMieux ? sens : -sens;
            tailles[i] = std::abs(x - prec);
            if (pas[i] > 0)
                ++ameliorations;
            else if (pas[i] < 0)
                ++declins;
        }
        // Raw step sizes decide acceleration. Example: steps of 1, 3 and 6 are increasing, so
        // three improving steps read as an accelerating improvement.
        const bool croissantes = tailles[0] < tailles[1] && tailles[1] < tailles[2];
        const bool decroissantes = tailles[0] > tailles[1] && tailles[1] > tailles[2];
        if (ameliorations == 0 && declins == 0) {
            ajouter(TonConseil::info, l.evolStablePeriodes());
        } else if (declins == 0) {
            ameliorationContinue = true;
            ajouter(TonConseil::positif, l.evolContinueAmel());
            if (ameliorations == 3 && croissantes)
                ajouter(TonConseil::positif, l.evolAmelAccelere());
            else if (ameliorations == 3 && decroissantes)
                ajouter(TonConseil::info, l.evolAmelRalentit());
        } else if (ameliorations == 0) {
            degradationContinue = true;
            ajouter(TonConseil::attention, l.evolContinueDegr());
            if (declins == 3 && croissantes)
                ajouter(TonConseil::attention, l.evolDegrAccelere());
            else if (declins == 3 && decroissantes)
                ajouter(TonConseil::info, l.evolDegrRalentit());
        } else {
            // k counts how many of the two middle periods were worse than the oldest one.
            int k = 0;
            for (int i : {1, 2}) {
                if (meilleur(p, v[0], v[i]))
                    ++k;
            }
            // A rebound needs the last step to improve, no earlier period to beat the current
            // value, and a dip in the middle; devant is set here because four values make n at
            // least 3.
            if (pas[2] > 0 && devant == 0 && k >= 1) {
                // The post-increment rotates through the three wordings across indicators of the
                // same call.
                const int c = compteurs.remontee++ % 3;
                ajouter(TonConseil::positif, c == 0   ? l.evolRemontee(k)
                                             : c == 1 ? l.evolRemontee2(k)
                                                      : l.evolRemontee3(k));
            } else if (pas[2] < 0 && devant >= 1) {
                irreguliere = true;
                const int c = compteurs.repli++ % 3;
                ajouter(TonConseil::attention, c == 0   ? l.evolRepliRecent()
                                               : c == 1 ? l.evolRepliRecent2(devant)
                                                        : l.evolRepliRecent3(devant));
            } else {
                irreguliere = true;
                const int c = compteurs.accordeon++ % 3;
                ajouter(TonConseil::info, c == 0   ? l.evolAccordeon()
                                          : c == 1 ? l.evolAccordeon2()
                                                   : l.evolAccordeon3());
            }
        }
    }

    // Verdict in front of the sentences.
    if (!phrases.isEmpty()) {
        // The score adds ±1 for a comparison (±2 if strong, 0 if stable or not compared), ±1 for
        // best or worst rank, and ±1 for a continuous trend. Example: strongly better, best, and
        // improving continuously gives 4.
        int score = 0;
        if (comparee && !stable)
            score += mieux ? (fort ? 2 : 1) : (fort ? -2 : -1);
        if (premier)
            score += 1;
        else if (dernier)
            score -= 1;
        if (ameliorationContinue)
            score += 1;
        else if (degradationContinue)
            score -= 1;
        QString qualificatif;
        TonConseil ton = TonConseil::info;
        if (score >= 2) {
            const QString v[] = {l.qualifExcellent1(), l.qualifExcellent2(), l.qualifExcellent3()};
            // position picks the wording variant, so adjacent indicators with the same verdict
            // read differently.
            qualificatif = v[position % 3];
            ton = TonConseil::positif;
        } else if (score == 1) {
            const QString v[] = {l.qualifBon1(), l.qualifBon2(), l.qualifBon3()};
            qualificatif = v[position % 3];
            ton = TonConseil::positif;
        } else if (score == 0 && !irreguliere) {
            const QString v[] = {l.qualifStable1(), l.qualifStable2()};
            qualificatif = v[position % 2];
            ton = TonConseil::info;
        } else if (score >= -1) {
            const QString v[] = {l.qualifVigilance1(), l.qualifVigilance2()};
            qualificatif = v[position % 2];
            ton = TonConseil::attention;
        } else {
            const QString v[] = {l.qualifPreoccupant1(), l.qualifPreoccupant2()};
            qualificatif = v[position % 2];
            ton = TonConseil::attention;
        }
        // The reason is picked by priority: rank first, then a strong or continuous change, then
        // the plain comparison, and for a negative or zero score an irregular shape last.
        QString raison;
        if (score >= 1) {
            if (premier)
                raison = l.raisonMeilleur(n);
            else if (mieux && fort)
                raison = l.raisonForte();
            else if (ameliorationContinue)
                raison = l.raisonAmelContinue();
            else if (mieux)
                raison = l.raisonAuDessus(u);
        } else if (score <= -1) {
            if (dernier)
                raison = l.raisonPire(n);
            else if (degradationContinue)
                raison = l.raisonDegrContinue();
            else if (comparee && !stable && !mieux)
                raison = l.raisonRecul(u);
            else if (irreguliere)
                raison = l.raisonAccordeon();
        } else if (irreguliere) {
            raison = l.raisonAccordeon();
        }
        const QString debut = premiereMajuscule(qualificatif);
        phrases.prepend(Conseil{p.nom, ton,
                                raison.isEmpty() ? l.evolVerdictPhraseSimple(debut, p.phrase)
                                                 : l.evolVerdictPhrase(debut, p.phrase, raison)});
    }
    bloc.conseils = phrases;

    // The series, oldest first, with the best and worst marked.
    if (n >= 2) {
        std::optional<qint64> haut;
        std::optional<qint64> bas;
        for (int k = 0; k < kFenetres; ++k) {
            if (!m[k])
                continue;
            const qint64 c = cleAffichage(p.fmt, *m[k]);
            if (!haut || meilleurCle(p, c, *haut))
                haut = c;
            if (!bas || meilleurCle(p, *bas, c))
                bas = c;
        }
        QList<ValeurPeriode> serie;
        for (int k = kFenetres - 1; k >= 0; --k) {
            if (!m[k]) {
                // A missing window shows a dash and is never marked.
                serie.append(ValeurPeriode{kTiret, 0});
                continue;
            }
            const qint64 c = cleAffichage(p.fmt, *m[k]);
            // Several periods can share the best or worst mark when their keys tie.
            const int repere = *haut == *bas ? 0 : c == *haut ? 1 : c == *bas ? -1 : 0;
            serie.append(ValeurPeriode{fmtAbs(l, p.fmt, *m[k]), repere});
        }
        bloc.serie = serie;
    }
    return bloc;
}

QList<BlocTendance> tendances(const AppLocalizations &l, int mois, const Fenetres &f)
{
    Compteurs compteurs;
    QList<BlocTendance> blocs;
    const std::array<Poste, kPostes> postes = postesAnalyse(l);
    for (int i = 0; i < kPostes; ++i)
        blocs.append(tendance(l, mois, f, postes[i], i, compteurs));
    return blocs;
}

// Builds the summary from an activity sentence, an overall trend sentence, details naming the
// indicators, and the forecast revenue when quotes are pending.
QString synthese(const AppLocalizations &l, const Fenetres &f)
{
    const StatsTableau &s = f.stats;
    const SommesFenetre &w0 = f.sommes[0];
    const Centimes enAttente = w0.montantEnAttente;
    QStringList morceaux;
    if (w0.gagnes + w0.refuses > 0)
        morceaux << l.syntheseActivite(s.nombreDevis, formaterCentimesEntier(s.totalPropose),
                                       formaterCentimesEntier(enAttente), arrondiEntier(s.tauxAcceptation * 100));
    else
        morceaux << l.syntheseActiviteSansTaux(s.nombreDevis, formaterCentimesEntier(s.totalPropose),
                                               formaterCentimesEntier(enAttente));

    QStringList ameliores;
    QStringList degrades;
    QStringList stables;
    // Each indicator is classed against the mean of its earlier windows by the same rules as
    // tendance; indicators with no current value, no earlier value, or a non-positive mean amount
    // are skipped.
    for (const Poste &p : postesAnalyse(l)) {
        const auto &m = f.valeurs[indexPoste(p.mesure)];
        if (!m[0])
            continue;
        double somme = 0;
        int u = 0;
        for (int k = 1; k < kFenetres; ++k) {
            if (m[k]) {
                somme += *m[k];
                ++u;
            }
        }
        if (u == 0)
            continue;
        const double moyenne = somme / u;
        if (p.fmt == Fmt::pct && !(moyenne > 0))
            continue;
        if (estStable(p.fmt, *m[0], moyenne))
            stables << p.phrase;
        else if (meilleur(p, *m[0], moyenne))
            ameliores << p.phrase;
        else
            degrades << p.phrase;
    }
    const qsizetype classes = ameliores.size() + degrades.size() + stables.size();
    // a is improved minus declined. Example: 2 improved, 1 declined, 1 stable give a = 1, so the
    // positive wording is used.
    const qsizetype a = ameliores.size() - degrades.size();
    if (classes == 0)
        morceaux << l.syntheseTendanceInsuffisant();
    else if (a >= 3)
        morceaux << l.syntheseTendanceExcellente();
    else if (a >= 1)
        morceaux << l.syntheseTendancePositive();
    else if (a == 0)
        morceaux << l.syntheseTendanceStable();
    else if (a >= -2)
        morceaux << l.syntheseTendanceRepli(degrades.size());
    else
        morceaux << l.syntheseTendancePreoccupante();

    if (classes > 0) {
        // The same figures always draw the same wordings.
        std::mt19937_64 generateur(quint64(s.nombreDevis + s.totalPropose + 7 * ameliores.size()
                                           + 13 * degrades.size() + 17 * stables.size()));
        // Draws happen in a fixed order (improved, declined, stable, lead), so an empty class
        // shifts which draw each later wording gets.
        const auto tirage = [&generateur] { return int(generateur() % 3); };
        QStringList details;
        if (!ameliores.isEmpty()) {
            const QString postes = joindre(l, ameliores);
            const int t = tirage();
            details << (t == 0 ? l.detailAmel1(postes) : t == 1 ? l.detailAmel2(postes) : l.detailAmel3(postes));
        }
        if (!degrades.isEmpty()) {
            const QString postes = joindre(l, degrades);
            const int t = tirage();
            details << (t == 0 ? l.detailDegr1(postes) : t == 1 ? l.detailDegr2(postes) : l.detailDegr3(postes));
        }
        if (!stables.isEmpty()) {
            const QString postes = joindre(l, stables);
            const int t = tirage();
            details << (t == 0 ? l.detailStable1(postes) : t == 1 ? l.detailStable2(postes) : l.detailStable3(postes));
        }
        const int t = tirage();
        // details is non-empty here, since classes > 0 means at least one list has entries.
        QString texte = (t == 0 ? l.detailLead1() : t == 1 ? l.detailLead2() : l.detailLead3()) + details.first();
        for (qsizetype i = 1; i < details.size(); ++i)
            texte += QLatin1Char(' ') + premiereMajuscule(details.at(i));
        morceaux << texte;
    }

    // The forecast sentence is added whenever at least one centime is pending in window 0.
    if (enAttente >= 1) {
        const std::optional<double> ca = f.valeurs[indexPoste(Mesure::caPrevu)][0];
        morceaux << l.syntheseCaPrevu(ca ? montant(*ca) : formaterCentimesEntier(s.totalAccepte));
    }
    return morceaux.join(QLatin1Char(' '));
}

} // namespace

// Counts months from year zero and divides with floor rounding, so negative month numbers still
// give a month from 1 to 12. Extra days carry over: 31 May minus 3 months is 1 Feb plus 30 days,
// which is 3 Mar in a non-leap year.
QDateTime moinsMois(const QDateTime &date, int n)
{
    const QDate jour = date.date();
    const int moisAbsolu = jour.year() * 12 + (jour.month() - 1) - n;
    const int annee = moisAbsolu >= 0 ? moisAbsolu / 12 : -((-moisAbsolu + 11) / 12);
    const int mois = moisAbsolu - annee * 12 + 1;
    return debutDuJour(QDate(annee, mois, 1).addDays(jour.day() - 1));
}

QList<Conseil> genererConstats(const AppLocalizations &l, int mois, const QDateTime &maintenant,
                               const QList<LigneDevis> &lignes)
{
    // No empty-list check here: constats still reports the revenue and unknown-rate findings when
    // there are no rows.
    return constats(l, mois, repartir(mois, maintenant, lignes));
}

QList<BlocTendance> genererTendances(const AppLocalizations &l, int mois, const QDateTime &maintenant,
                                     const QList<LigneDevis> &lignes)
{
    return tendances(l, mois, repartir(mois, maintenant, lignes));
}

std::optional<QString> genererSynthese(const AppLocalizations &l, int mois, const QDateTime &maintenant,
                                       const QList<LigneDevis> &lignes)
{
    // No rows gives no summary at all, rather than a summary saying there is too little data.
    if (lignes.isEmpty())
        return std::nullopt;
    return synthese(l, repartir(mois, maintenant, lignes));
}

AnalyseConseils genererAnalyse(const AppLocalizations &l, int mois, const QDateTime &maintenant,
                               const QList<LigneDevis> &lignes)
{
    AnalyseConseils a;
    if (lignes.isEmpty())
        return a;
    // One split is shared by the three generators, so all of them see the same windows.
    const Fenetres f = repartir(mois, maintenant, lignes);
    a.constats = constats(l, mois, f);
    a.tendances = tendances(l, mois, f);
    a.synthese = synthese(l, f);
    return a;
}
