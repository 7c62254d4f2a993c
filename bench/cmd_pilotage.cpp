// praxelio-bench pilotage: the objective analysis and the steering comments of a database file,
// as the steering view would show them, in one language, as JSON; with the time they take.
#include "commandes.h"
#include "moteurs_communs.h"
#include "outils_bench.h"

#include "l10n/app_localizations.h"
#include "services/analyse_objectif.h"
#include "services/pilotage.h"

#include <QElapsedTimer>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

namespace {

using Json = nlohmann::ordered_json;

// Converts to a std::string (UTF-8), which the JSON value holds as a string; every text in the
// output goes through this.
Json texte(const QString &s)
{
    return s.toStdString();
}

// Keeps the catalogue key and its parameters beside the rendered text, so a reader sees both which
// message was chosen and its final wording, e.g. {"key": ..., "params": [...], "text": ...}.
Json enJson(const TexteCatalogue &t)
{
    Json parametres = Json::array();
    for (const QString &p : t.parametres)
        parametres.push_back(texte(p));
    return Json{{"key", texte(t.cle)}, {"params", parametres}, {"text", texte(t.texte)}};
}

Json enJson(const ElementAnalyse &e)
{
    Json j;
    j["kind"] = texte(nomGenre(e.genre));
    // A spacing element carries only its pixel size and returns early, with no "texts" or "text"
    // fields.
    if (e.genre == GenreElementAnalyse::espace) {
        j["pixels"] = e.espace;
        return j;
    }
    Json morceaux = Json::array();
    for (const TexteCatalogue &m : e.morceaux)
        morceaux.push_back(enJson(m));
    j["texts"] = morceaux;
    j["text"] = texte(e.texte());
    return j;
}

Json commentaire(const std::optional<TexteCatalogue> &t)
{
    return t ? enJson(*t) : Json(nullptr);
}

// Options are checked in order and the first bad one exits with 2 before the file is opened; a
// load failure exits with 1, and only a full run prints JSON and returns 0.
int pilotage(const QStringList &arguments)
{
    const QString chemin = optionBench(arguments, QStringLiteral("--base"));
    if (chemin.isEmpty()) {
        std::fprintf(stderr, "pilotage: --base FILE is required\n");
        return 2;
    }
    const std::optional<QDateTime> maintenant = maintenantBench(arguments);
    if (!maintenant) {
        std::fprintf(stderr, "pilotage: --maintenant expects yyyy-MM-ddTHH:mm:ss\n");
        return 2;
    }
    bool ok = false;
    // The default "0" means no objective; an empty or non-numeric value fails toLongLong and a
    // negative one is refused, e.g. "--objectif 1500000" is 1500000 cents.
    const Centimes objectif = optionBench(arguments, QStringLiteral("--objectif"), QStringLiteral("0")).toLongLong(&ok);
    if (!ok || objectif < 0) {
        std::fprintf(stderr, "pilotage: --objectif expects a whole number of cents, 0 or more\n");
        return 2;
    }
    const QString langue = optionBench(arguments, QStringLiteral("--langue"), QStringLiteral("en"));
    if (!AppLocalizations::isSupported(langue)) {
        std::fprintf(stderr, "pilotage: --langue expects en, es, fr, it or pt\n");
        return 2;
    }
    // Only reached once isSupported has accepted the code, so the lookup gets a language it knows.
    const AppLocalizations &l = lookupAppLocalizations(langue);

    DonneesMoteurs donnees;
    if (const std::optional<QString> erreur = chargerDonneesMoteurs(chemin, donnees)) {
        std::fprintf(stderr, "pilotage: %s\n", qPrintable(*erreur));
        return 1;
    }

    // What the view does on each delivery: the figures, then the panel and the comments.
    QList<double> tempsChiffres;
    QList<double> tempsTextes;
    StatsPilotage stats;
    QList<ElementAnalyse> panneau;
    CommentairesPilotage commentaires;
    // Five runs of the same work: the timings keep all five so the medians below are not swayed by
    // one slow run, while the figures, panel and comments printed are those of the last run.
    for (int essai = 0; essai < 5; ++essai) {
        QElapsedTimer chrono;
        chrono.start();
        stats = calculerPilotage(donnees.lignes, *maintenant, objectif);
        tempsChiffres.append(millisecondes(chrono));
        chrono.restart();
        // The objective panel is built only for an objective above zero; with none, the list stays
        // empty and "analyse" prints as [].
        panneau = objectif > 0 ? analyserObjectif(l, objectif, stats.projectionAnnee, stats, *maintenant)
                               : QList<ElementAnalyse>();
        commentaires = commenterPilotage(l, stats, *maintenant);
        tempsTextes.append(millisecondes(chrono));
    }

    Json j;
    j["devis"] = donnees.lignes.size();
    j["maintenant"] = texte(maintenant->toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    j["objectif"] = objectif;
    j["langue"] = texte(l.localeName());
    j["mesures"] = Json{{"calculerPilotageMsMediane", mediane(tempsChiffres)},
                        {"analyseEtCommentairesMsMediane", mediane(tempsTextes)}};
    // The last flag is false without an objective, and the && keeps objHorsDatteinte from being
    // called at all in that case.
    j["drapeaux"] = Json{{"alerteRecord", alerteRecord(stats)},
                         {"objTresExigeant", objTresExigeant(stats, *maintenant)},
                         {"objHorsDatteinte", objectif > 0 && objHorsDatteinte(stats, *maintenant)}};
    Json elements = Json::array();
    for (const ElementAnalyse &e : panneau)
        elements.push_back(enJson(e));
    j["analyse"] = elements;
    j["commentaires"] = Json{{"objectif", commentaire(commentaires.objectif)},
                             {"reste", commentaire(commentaires.reste)},
                             {"prevision", commentaire(commentaires.prevision)},
                             {"marge", commentaire(commentaires.marge)}};

    // Indent of 2; ensure_ascii false writes accented characters of the translated texts as they
    // are, and the replace handler turns invalid UTF-8 into the replacement character instead of
    // throwing during the dump.
    const std::string sortie = j.dump(2, ' ', false, Json::error_handler_t::replace);
    // Written by length with fwrite rather than as a C string, so the whole dump reaches stdout.
    std::fwrite(sortie.data(), 1, sortie.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}

const EnregistrementCommande enregistrement(
    "pilotage", {"--base FILE [--maintenant yyyy-MM-ddTHH:mm:ss] [--objectif CENTS] [--langue CODE]", pilotage});

} // namespace
