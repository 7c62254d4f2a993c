// mesurer: times the database layer on a file (median of several runs).
#include "commandes.h"
#include "outils_bench.h"

#include "donnees/acces_interne.h"
#include "donnees/lecture.h"
#include "donnees/sauvegarde.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using json = nlohmann::ordered_json;

// Targets for the per-item subscriptions and writes: a quote and its patient, and the year and
// month of one expense row; each field stays zero when no row matches.
struct Cibles {
    qint64 patient = 0;
    qint64 devis = 0;
    int annee = 0;
    int mois = 0;
};

// Runs two queries on the worker connection and blocks until done: the first quote with a positive
// accepted amount that has at least one payment (the join drops quotes without payments), and the
// expense row with the lowest id.
Cibles choisirCibles(BaseDeDonnees &base)
{
    return attendreFutur(connexionInterne(base).executer([](Session &s) {
        Cibles c;
        SQLite::Statement &r = s.requete(
            "SELECT d.id, d.patient_id FROM table_devis d JOIN table_paiements p ON p.devis_id = d.id "
            "WHERE d.montant_accepte > 0 LIMIT 1");
        if (r.executeStep()) {
            c.devis = r.getColumn(0).getInt64();
            c.patient = r.getColumn(1).getInt64();
        }
        SQLite::Statement &f = s.requete("SELECT annee, mois FROM table_frais ORDER BY id LIMIT 1");
        if (f.executeStep()) {
            c.annee = f.getColumn(0).getInt();
            c.mois = f.getColumn(1).getInt();
        }
        return c;
    }));
}

// Time from subscribing to the first delivery on this thread.
template <typename Abonner>
double premiereLivraison(Abonner abonner)
{
    // The timer starts before subscribing, so the figure covers setting up the subscription as
    // well as the first query and its delivery.
    QElapsedTimer t;
    t.start();
    bool recu = false;
    // Kept in a local so the subscription is held for the whole wait; attendreQue returns once the
    // callback has set recu.
    Abonnement a = abonner([&recu] { recu = true; });
    attendreQue([&] { return recu; });
    return millisecondes(t);
}

// One subscriber: how many deliveries it got and the accepted amount of the watched quote.
struct Abonne {
    Abonnement abonnement;
    int livraisons = 0;
    std::optional<Centimes> montant;
};

// An absent amount reads as -1, which none of the amounts written later (1000 + round, or 1 to
// 1000) can equal.
Centimes lireMontant(const std::optional<Centimes> &m)
{
    return m.value_or(-1);
}

// Ten subscriptions that read the quotes, as the open views of the main window hold them.
std::vector<std::unique_ptr<Abonne>> abonnerDix(BaseDeDonnees &base, const Cibles &c)
{
    // Each subscriber lives behind a unique_ptr, so the raw pointers captured by the callbacks
    // stay valid when the vector is returned by move.
    std::vector<std::unique_ptr<Abonne>> abonnes;
    for (int i = 0; i < 10; ++i)
        abonnes.push_back(std::make_unique<Abonne>());
    const qint64 devis = c.devis;
    // Indices 0 to 4 watch all quotes, 5 to 7 patients with quotes, 8 payment follow-up, 9 one
    // patient's quotes; later waits rely on this order.
    for (int i = 0; i < 5; ++i) {
        Abonne *a = abonnes[i].get();
        a->abonnement = base.observerTousLesDevis([a, devis](const QList<LigneDevis> &l) {
            ++a->livraisons;
            for (const LigneDevis &x : l)
                if (x.devis->id == devis)
                    a->montant = lireMontant(x.devis->montantAccepte);
        });
    }
    for (int i = 5; i < 8; ++i) {
        Abonne *a = abonnes[i].get();
        a->abonnement = base.observerPatientsAvecDevis([a, devis](const QList<GroupePatient> &l) {
            ++a->livraisons;
            for (const GroupePatient &g : l)
                for (const Devis &d : g.devis)
                    if (d.id == devis)
                        a->montant = lireMontant(d.montantAccepte);
        });
    }
    Abonne *suivi = abonnes[8].get();
    suivi->abonnement = base.observerSuiviPaiements([suivi, devis](const QList<DevisAvecPaiements> &l) {
        ++suivi->livraisons;
        for (const DevisAvecPaiements &x : l)
            if (x.devis->id == devis)
                suivi->montant = lireMontant(x.devis->montantAccepte);
    });
    Abonne *fiche = abonnes[9].get();
    fiche->abonnement = base.observerDevisDuPatient(c.patient, [fiche, devis](const QList<Devis> &l) {
        ++fiche->livraisons;
        for (const Devis &d : l)
            if (d.id == devis)
                fiche->montant = lireMontant(d.montantAccepte);
    });
    // Waits for a first delivery to each, so that afterwards livraisons > 1 means a re-delivery
    // caused by a write.
    attendreQue([&] {
        return std::all_of(abonnes.begin(), abonnes.end(), [](const auto &a) { return a->livraisons > 0; });
    });
    return abonnes;
}

// Only montantAccepte is set; the other fields keep their default-constructed state.
TableDevisCompanion montantAccepte(Centimes m)
{
    TableDevisCompanion d;
    d.montantAccepte = std::optional<Centimes>(m);
    return d;
}

// Wall time of the sqlite3 tool running the join the quotes list reads, with the same column
// lists, output discarded; process start-up is included, there is no timeout and the exit status
// is not checked.
double tempsCli(const QString &sqlite3, const QString &chemin)
{
    const QString sql = QString::fromStdString("SELECT " + lecture::colonnesDevis("d") + ", " +
                                               lecture::colonnesPatient("p") +
                                               " FROM table_devis d INNER JOIN table_patients p ON p.id = d.patient_id");
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(sqlite3, {chemin, sql});
    p.waitForFinished(-1);
    return millisecondes(t);
}

void afficher(const char *quoi, const QList<double> &v)
{
    // Prints the median of the round samples, so one slow round does not move the figure.
    std::printf("  %-44s %9.1f ms\n", quoi, mediane(v));
}

int mesurer(const QStringList &arguments)
{
    const QString chemin = optionBench(arguments, QStringLiteral("--base"));
    // Defaults to 5 rounds; a non-numeric value converts to 0 and is refused by the check below.
    const int tours = optionBench(arguments, QStringLiteral("--tours"), QStringLiteral("5")).toInt();
    if (chemin.isEmpty() || !QFile::exists(chemin) || tours < 1) {
        std::fprintf(stderr, "mesurer --base FILE [--tours N]\n");
        return 2;
    }
    // Empty when the tool is not on the PATH: the cli list then stays empty and its lines are left
    // out of the report.
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    QTemporaryDir dossier;

    // Each list gets one sample per round, in round order, so index i of sauvegarde, encodage,
    // decodage and restauration belongs to the same round.
    QList<double> ouverture, cli, validation, ecriture, ecriturePatient, sauvegarde, encodage, texteDirect, decodage, restauration,
        restaurationFichier;
    // Keyed by method name; QMap iterates by key, so the report lists them alphabetically rather
    // than in subscription order.
    QMap<QString, QList<double>> premieres;
    qsizetype tailleSauvegarde = 0;
    qint64 nbDevis = 0, nbPatients = 0;
    for (int tour = 0; tour < tours; ++tour) {
        if (!sqlite3.isEmpty())
            cli.append(tempsCli(sqlite3, chemin));

        // A new database object each round; the empty task forces the file open, and that alone is
        // timed as the opening.
        BaseDeDonnees base(chemin);
        QElapsedTimer t;
        t.start();
        attendreFutur(connexionInterne(base).executer([](Session &) {}));
        ouverture.append(millisecondes(t));
        const Cibles c = choisirCibles(base);

        // nbDevis and nbPatients are overwritten every round; the header prints the last round's
        // counts.
        premieres["observerTousLesDevis"].append(premiereLivraison([&](auto signaler) {
            return base.observerTousLesDevis([signaler, &nbDevis](const QList<LigneDevis> &l) {
                nbDevis = l.size();
                signaler();
            });
        }));
        premieres["observerPatientsAvecDevis"].append(premiereLivraison([&](auto signaler) {
            return base.observerPatientsAvecDevis([signaler, &nbPatients](const QList<GroupePatient> &l) {
                nbPatients = l.size();
                signaler();
            });
        }));
        premieres["observerSuiviPaiements"].append(premiereLivraison([&](auto signaler) {
            return base.observerSuiviPaiements([signaler](const QList<DevisAvecPaiements> &) { signaler(); });
        }));
        premieres["observerPatient"].append(premiereLivraison([&](auto signaler) {
            return base.observerPatient(c.patient, [signaler](const std::optional<Patient> &) { signaler(); });
        }));
        premieres["observerDevisDuPatient"].append(premiereLivraison([&](auto signaler) {
            return base.observerDevisDuPatient(c.patient, [signaler](const QList<Devis> &) { signaler(); });
        }));
        premieres["observerPaiements"].append(premiereLivraison([&](auto signaler) {
            return base.observerPaiements(c.devis, [signaler](const QList<Paiement> &) { signaler(); });
        }));
        premieres["observerActes"].append(premiereLivraison([&](auto signaler) {
            return base.observerActes([signaler](const QList<Acte> &) { signaler(); });
        }));
        premieres["observerCorrespondants"].append(premiereLivraison([&](auto signaler) {
            return base.observerCorrespondants([signaler](const QList<Correspondant> &) { signaler(); });
        }));
        premieres["observerFrais"].append(premiereLivraison([&](auto signaler) {
            return base.observerFrais(c.annee, c.mois, [signaler](const QList<Frais> &) { signaler(); });
        }));

        // A write, then every one of the ten subscribers has its new result.
        {
            // Scoped so the ten subscribers are destroyed before the backup steps below.
            auto abonnes = abonnerDix(base, c);
            t.start();
            // The amount differs every round. validation stops when the write's future finishes; t
            // keeps running, so ecriture adds the re-delivery to all ten and is never below it.
            QFuture<void> maj = base.majDevis(c.devis, montantAccepte(1000 + tour));
            maj.waitForFinished();
            validation.append(millisecondes(t));
            attendreQue([&] {
                return std::all_of(abonnes.begin(), abonnes.end(), [](const auto &a) { return a->livraisons > 1; });
            });
            ecriture.append(millisecondes(t));

            // A patient renamed: the lists ordered by name are sorted again.
            for (const auto &a : abonnes)
                a->livraisons = 1;
            t.start();
            // The future is not awaited; the wait below covers only subscribers 5 to 8 (patients
            // with quotes and payment follow-up), the lists the comment says are sorted by name.
            base.majPatient(c.patient, QStringLiteral("ZZ-%1").arg(tour), QStringLiteral("Renommé"), std::nullopt,
                            std::nullopt);
            attendreQue([&] {
                return std::all_of(abonnes.begin() + 5, abonnes.begin() + 9,
                                   [](const auto &a) { return a->livraisons > 1; });
            });
            ecriturePatient.append(millisecondes(t));

            // Last round only. Each subscriber's execution count is taken first, so the printed
            // difference is the number of re-runs during the burst.
            if (tour == tours - 1) {
                // A burst of writes issued without waiting: every subscriber must end in the final state.
                std::vector<int> avant;
                for (const auto &a : abonnes)
                    avant.push_back(a->abonnement.executions());
                QList<QFuture<void>> futurs;
                t.start();
                // 1000 writes issued back to back; the last one writes 1000, the value every
                // subscriber must hold before the timer stops.
                for (int i = 1; i <= 1000; ++i)
                    futurs.append(base.majDevis(c.devis, montantAccepte(i)));
                for (QFuture<void> &f : futurs)
                    f.waitForFinished();
                attendreQue([&] {
                    return std::all_of(abonnes.begin(), abonnes.end(), [](const auto &a) { return a->montant == 1000; });
                });
                const double duree = millisecondes(t);
                std::printf("Rafale de 1000 écritures: %.0f ms, état final reçu par les 10 abonnés\n", duree);
                std::printf("  exécutions par abonné pendant la rafale:");
                for (std::size_t i = 0; i < abonnes.size(); ++i)
                    std::printf(" %d", abonnes[i]->abonnement.executions() - avant[i]);
                std::printf("\n");
            }
        }

        // Backup document, then its restore on a copy of the file.
        t.start();
        // The backup is measured three ways: document then encoding, direct text on the worker,
        // and decoding; the two texts are compared and a difference is only reported on the error
        // output.
        json document = attendreFutur(base.exporterSauvegarde());
        sauvegarde.append(millisecondes(t));
        t.start();
        const std::string texte = sauvegarde::encoder(document);
        encodage.append(millisecondes(t));
        tailleSauvegarde = static_cast<qsizetype>(texte.size());
        t.start();
        const std::string direct =
            attendreFutur(connexionInterne(base).executer([](Session &s) { return sauvegarde::exporterTexte(s); }));
        texteDirect.append(millisecondes(t));
        if (direct != texte)
            std::fprintf(stderr, "le texte écrit directement diffère du document encodé\n");
        t.start();
        // The decoded document is moved into the first restore below.
        json relu = sauvegarde::decoder(QByteArray::fromStdString(texte));
        decodage.append(millisecondes(t));

        // A copy per round, under its own name, so each restore starts from the measured file; the
        // copy's result is not checked.
        const QString copie = dossier.filePath(QStringLiteral("copie-%1.sqlite").arg(tour));
        QFile::copy(chemin, copie);
        BaseDeDonnees baseCopie(copie);
        // Opens the copy untimed so the restore figure leaves out the opening.
        attendreFutur(connexionInterne(baseCopie).executer([](Session &) {}));
        t.start();
        // Restores the decoded document into the copy.
        attendreFutur(baseCopie.restaurerSauvegarde(std::move(relu)));
        restauration.append(millisecondes(t));

        // The restore as the program runs it: the file read as it streams, on the worker.
        const QString fichier = dossier.filePath(QStringLiteral("sauvegarde-%1.json").arg(tour));
        sauvegarde::ecrireFichier(fichier, QByteArray::fromStdString(texte));
        t.start();
        // Restores into the copy that was just restored, this time from the file written above.
        attendreFutur(baseCopie.restaurerFichierSauvegarde(fichier));
        restaurationFichier.append(millisecondes(t));
    }

    // The last component of the path, then the round counts.
    std::printf("%s: %lld devis, %lld patients, %d tours (médianes)\n", qUtf8Printable(QDir(chemin).dirName()),
                static_cast<long long>(nbDevis), static_cast<long long>(nbPatients), tours);
    afficher("ouverture du fichier", ouverture);
    for (auto it = premieres.constBegin(); it != premieres.constEnd(); ++it)
        afficher(qUtf8Printable(QStringLiteral("1re livraison ") + it.key()), it.value());
    if (!cli.isEmpty()) {
        afficher("sqlite3 (CLI), même jointure", cli);
        // A ratio of medians, not a median of per-round ratios.
        std::printf("  %-44s %9.2f\n", "rapport observerTousLesDevis / sqlite3",
                    mediane(premieres["observerTousLesDevis"]) / mediane(cli));
    }
    std::printf("  10 requêtes ouvertes: 5 observerTousLesDevis, 3 observerPatientsAvecDevis,\n"
                "  1 observerSuiviPaiements, 1 observerDevisDuPatient\n");
    afficher("majDevis validé (écriture sur disque)", validation);
    afficher("majDevis + relivraison des 10", ecriture);
    afficher("majPatient (renommé) + relivraison", ecriturePatient);
    afficher("exporterSauvegarde", sauvegarde);
    afficher("encodage JSON", encodage);
    QList<double> total;
    // Sums per round, then takes the median of the sums, which can differ from the sum of the
    // medians: export 10, 20, 30 and encoding 5, 1, 3 give sums 15, 21, 33, median 21, while the
    // medians add up to 23.
    for (qsizetype i = 0; i < sauvegarde.size(); ++i)
        total.append(sauvegarde[i] + encodage[i]);
    afficher("exporterSauvegarde + encodage", total);
    afficher("texte de sauvegarde direct (action Sauvegarder)", texteDirect);
    std::printf("  %-44s %9.1f Mo\n", "taille de la sauvegarde", tailleSauvegarde / 1e6);
    afficher("décodage JSON", decodage);
    afficher("restaurerSauvegarde (document décodé)", restauration);
    // Same per-round sum for decoding plus restoring the decoded document.
    afficher("décodage + restaurerSauvegarde", [&] {
        QList<double> somme;
        for (qsizetype i = 0; i < restauration.size(); ++i)
            somme.append(decodage[i] + restauration[i]);
        return somme;
    }());
    afficher("restaurerFichierSauvegarde (fichier en flux)", restaurationFichier);
    return 0;
}

// Registers the command under the name mesurer with its usage text.
const EnregistrementCommande enregistrement("mesurer", {"--base FILE [--tours N]", mesurer});

} // namespace
