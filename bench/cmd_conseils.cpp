// conseils: the advice of a database as the "Analysis & trends" view shows it, as JSON, so that the
// wording can be read at scale and in every language; the engine's time goes to the error output.
#include "commandes.h"
#include "moteurs_communs.h"
#include "outils_bench.h"

#include "l10n/app_localizations.h"
#include "services/conseils.h"
#include "services/format.h"

#include <QElapsedTimer>

#include <nlohmann/json.hpp>

#include <cstdio>

namespace {

using Json = nlohmann::ordered_json;

// Gives fixed tokens for the JSON whatever the language; info breaks out of the switch to the
// shared return, which also catches a value outside the three cases.
const char *nomTon(TonConseil ton)
{
    switch (ton) {
    case TonConseil::positif: return "positif";
    case TonConseil::attention: return "attention";
    case TonConseil::info: break;
    }
    return "info";
}

// Each piece of advice becomes an object whose keys come out as categorie, ton, texte, since
// ordered_json keeps insertion order; an empty list gives an empty array.
Json conseilsJson(const QList<Conseil> &conseils)
{
    Json liste = Json::array();
    for (const Conseil &c : conseils)
        liste.push_back({{"categorie", c.categorie.toStdString()}, {"ton", nomTon(c.ton)}, {"texte", c.texte.toStdString()}});
    return liste;
}

// Returns 2 for invalid options and 1 when the database cannot be loaded; the JSON goes to
// standard output and the timings to the error output.
int conseils(const QStringList &arguments)
{
    const QString chemin = optionBench(arguments, QStringLiteral("--base"));
    const QString periode = optionBench(arguments, QStringLiteral("--periode"), QStringLiteral("12"));
    const QString langue = optionBench(arguments, QStringLiteral("--langue"), QStringLiteral("en"));
    bool repetitionsLues = false;
    // repetitionsLues catches a non-numeric value: "abc" fails toInt and is refused, rather than
    // being read as zero runs.
    const int repetitions = optionBench(arguments, QStringLiteral("--repetitions"), QStringLiteral("5")).toInt(&repetitionsLues);
    const std::optional<QDateTime> maintenant = maintenantBench(arguments);
    const int mois = periode.toInt();
    // Only periods of 1, 3 or 12 months pass, so --periode 6 prints the usage and returns 2; a
    // missing reference time from maintenantBench is refused the same way.
    if (chemin.isEmpty() || (mois != 1 && mois != 3 && mois != 12) || !maintenant || !AppLocalizations::isSupported(langue)
        || !repetitionsLues || repetitions < 1) {
        std::fprintf(stderr, "conseils --base FILE [--maintenant yyyy-MM-ddTHH:mm:ss] [--periode 1|3|12] "
                             "[--langue en|fr|es|it|pt] [--repetitions N]\n");
        return 2;
    }
    const AppLocalizations &l = lookupAppLocalizations(langue);

    QElapsedTimer t;
    t.start();
    DonneesMoteurs donnees;
    if (const std::optional<QString> erreur = chargerDonneesMoteurs(chemin, donnees)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(*erreur));
        return 1;
    }
    // Covers loading only, so the engine's time below excludes reading the database.
    const double lecture = millisecondes(t);

    // What the view computes on each delivery, timed over several runs.
    AnalyseConseils analyse;
    QList<double> durees;
    // Each run works on the same loaded data; only the last result is written out, while all the
    // durations go to mediane, so one slow run does not set the reported figure.
    for (int i = 0; i < repetitions; ++i) {
        t.start();
        analyse = genererAnalyse(l, mois, *maintenant, donnees.lignes);
        durees << millisecondes(t);
    }

    Json document;
    document["langue"] = langue.toStdString();
    // The period label runs from mois months before the reference time up to it, so --periode 3
    // names the three months ending then.
    document["periode"] = l.analysePeriode(formaterDate(moinsMois(*maintenant, mois)), formaterDate(*maintenant)).toStdString();
    // A missing summary is written as null rather than left out, so every document has the same
    // keys.
    document["synthese"] = analyse.synthese ? Json(analyse.synthese->toStdString()) : Json(nullptr);
    document["constats"] = conseilsJson(analyse.constats);
    Json tendances = Json::array();
    for (const BlocTendance &b : analyse.tendances) {
        Json bloc;
        bloc["titre"] = b.titre.toStdString();
        bloc["constats"] = conseilsJson(b.conseils);
        // A trend block without a series likewise gets null figures instead of a missing key.
        if (b.serie) {
            Json serie = Json::array();
            for (const ValeurPeriode &v : *b.serie)
                serie.push_back({{"texte", v.texte.toStdString()}, {"repere", v.repere}});
            bloc["chiffres"] = serie;
        } else {
            bloc["chiffres"] = nullptr;
        }
        tendances.push_back(bloc);
    }
    document["tendances"] = tendances;
    // Indented by two; keeping the timings on the error output leaves standard output as pure
    // JSON.
    std::printf("%s\n", document.dump(2).c_str());
    std::fprintf(stderr, "%lld quotes; reading %.1f ms; advice engine (median of %d) %.1f ms\n",
                 static_cast<long long>(donnees.lignes.size()), lecture, repetitions, mediane(durees));
    return 0;
}

const EnregistrementCommande enregistrement(
    "conseils", {"--base FILE [--maintenant yyyy-MM-ddTHH:mm:ss] [--periode 1|3|12] [--langue en|fr|es|it|pt] "
                 "[--repetitions N]",
                 conseils});

} // namespace
