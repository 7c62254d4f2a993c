// mesurer-ecrans: what a practitioner waits for on the working screen, on a copy of a file: the
// patient list's first drawing, one typed character in its search, a saved quote reaching the
// list, and a record page opening.
#include "commandes.h"
#include "outils_bench.h"

#include "donnees/base_de_donnees.h"
#include "l10n/app_localizations.h"
#include "services/reglages.h"
#include "vues/fenetre/racine.h"
#include "vues/fenetre/sections.h"
#include "vues/patients/fiche_patient.h"
#include "vues/patients/liste_patients.h"
#include "vues/patients/modele_patients.h"
#include "vues/patients/tableau_patients.h"
#include "vues/theme/theme.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

void afficherLigne(const char *quoi, const QList<double> &v)
{
    if (v.isEmpty())
        return;
    std::printf("  %-44s median %8.1f ms   max %8.1f ms   (%lld runs)\n", quoi, mediane(v),
                *std::max_element(v.cbegin(), v.cend()), static_cast<long long>(v.size()));
}

// The list as the screen shows it: the rows painted once.
void dessiner(ListePatients &liste)
{
    QCoreApplication::sendPostedEvents();
    liste.tableau()->viewport()->grab();
}

int mesurerEcrans(const QStringList &arguments)
{
    const QString source = optionBench(arguments, QStringLiteral("--base"));
    const int tours = optionBench(arguments, QStringLiteral("--tours"), QStringLiteral("5")).toInt();
    if (source.isEmpty() || !QFile::exists(source) || tours < 1) {
        std::fprintf(stderr, "mesurer-ecrans --base FILE [--tours N]\n");
        return 2;
    }
    auto *application = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!application) {
        std::fprintf(stderr, "mesurer-ecrans needs the widgets application\n");
        return 2;
    }
    Theme::appliquer(*application);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir copie;
    const QString chemin = copie.filePath(QString::fromLatin1(BaseDeDonnees::kNomFichier));
    if (!QFile::copy(source, chemin)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
        return 1;
    }

    BaseDeDonnees base(chemin);
    reglages().charger();
    reglages().definirRappelSauvegardeMasque(true);
    AppLocalizations::installer(QStringLiteral("fr"));
    Racine fenetre(base);
    fenetre.resize(1280, 820);
    fenetre.show();

    QElapsedTimer chrono;
    chrono.start();
    fenetre.selectionner(Section::patients);
    auto *liste = qobject_cast<ListePatients *>(fenetre.vue(Section::patients));
    attendreQue([liste] { return liste->contenuPret(); });
    dessiner(*liste);
    const double premier = millisecondes(chrono);
    std::printf("patient list, %d rows\n", liste->modele()->rowCount());
    afficherLigne("first drawing (load, index, rows)", {premier});

    // Typing a name one letter at a time, then erasing it.
    QList<double> frappes;
    const QString nom = QStringLiteral("dupont");
    for (int tour = 0; tour < tours; ++tour) {
        for (int n = 1; n <= nom.size(); ++n) {
            chrono.restart();
            liste->champRecherche()->setText(nom.left(n));
            dessiner(*liste);
            frappes.append(millisecondes(chrono));
        }
        for (int n = nom.size() - 1; n >= 0; --n) {
            chrono.restart();
            liste->champRecherche()->setText(nom.left(n));
            dessiner(*liste);
            frappes.append(millisecondes(chrono));
        }
    }
    afficherLigne("one character typed in the search", frappes);

    // A quote saved for the first patient, until its row is in the list.
    const qint64 patient = liste->modele()->index(0, 0).data(ModeleListeBase::RoleId).toLongLong();
    QList<double> sauvegardes;
    for (int tour = 0; tour < tours; ++tour) {
        const int avant = liste->modele()->rowCount();
        TableDevisCompanion devis;
        devis.patientId = patient;
        devis.montantDevis = Centimes(120000);
        devis.dateRdv = std::optional(QDateTime::currentDateTime());
        chrono.restart();
        attendreFutur(base.creerDevis(devis));
        attendreQue([&] { return liste->modele()->rowCount() > avant; });
        dessiner(*liste);
        sauvegardes.append(millisecondes(chrono));
    }
    afficherLigne("saved quote shown in the list", sauvegardes);

    // The record page of that patient, from the click to its quotes drawn.
    QList<double> fiches;
    for (int tour = 0; tour < tours; ++tour) {
        chrono.restart();
        auto *fiche = new FichePatient(base, patient);
        fenetre.ouvrirPage(fiche);
        attendreQue([fiche] { return fiche->patientRecu() && fiche->devisRecus(); });
        QCoreApplication::sendPostedEvents();
        fiche->grab();
        fiches.append(millisecondes(chrono));
        fiche->close();
        QCoreApplication::processEvents();
    }
    afficherLigne("record page opened and drawn", fiches);
    return 0;
}

const EnregistrementCommande enregistrement("mesurer-ecrans", {"--base FILE [--tours 5]", mesurerEcrans});

} // namespace
