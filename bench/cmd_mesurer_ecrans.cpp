// mesurer-ecrans: what a practitioner waits for on the working screen, on a copy of a file: the
// patient list's first drawing, one typed character in its search, a saved quote reaching the
// list, and a record page opening.
#include "commandes.h"
#include "outils_bench.h"

#include "donnees/base_de_donnees.h"
#include "l10n/app_localizations.h"
#include "services/liste_patients.h"
#include "services/reglages.h"
#include "vues/fenetre/racine.h"
#include "vues/devis/selecteur_patient.h"
#include "vues/fenetre/sections.h"
#include "vues/patients/fiche_patient.h"
#include "vues/patients/liste_patients.h"
#include "vues/patients/modele_patients.h"
#include "vues/patients/tableau_patients.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <cstdio>
#include <ctime>

namespace {

// Processor time of the whole process: on a busy machine it tells what the program itself spent,
// where the wall clock also counts the time other programs took.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Mesures
{
    QList<double> mur;
    QList<double> cpu;
};

class Chrono
{
public:
    void demarrer()
    {
        m_mur.restart();
        m_cpu = cpuMs();
    }
    void noter(Mesures &m) const
    {
        m.mur.append(millisecondes(m_mur));
        m.cpu.append(cpuMs() - m_cpu);
    }

private:
    QElapsedTimer m_mur;
    double m_cpu = 0;
};

void afficherLigne(const char *quoi, const Mesures &m)
{
    if (m.mur.isEmpty())
        return;
    std::printf("  %-40s median %8.1f ms  max %8.1f ms  (cpu median %7.1f ms, %lld runs)\n", quoi, mediane(m.mur),
                *std::max_element(m.mur.cbegin(), m.mur.cend()), mediane(m.cpu), static_cast<long long>(m.mur.size()));
}

// The list as the screen shows it: the rows painted once.
void dessiner(ListePatients &liste)
{
    QCoreApplication::sendPostedEvents();
    liste.tableau()->viewport()->grab();
}

int mesurerEcrans(const QStringList &arguments)
{
    const CopieBanc banc = preparerMesureEcran(arguments, "mesurer-ecrans");
    if (banc.erreur)
        return banc.erreur;
    const int tours = banc.tours;
    BaseDeDonnees base(banc.chemin);
    reglages().charger();
    reglages().definirRappelSauvegardeMasque(true);
    AppLocalizations::installer(QStringLiteral("fr"));
    Racine fenetre(base);
    fenetre.resize(1280, 820);
    fenetre.show();

    Chrono chrono;
    chrono.demarrer();
    fenetre.selectionner(Section::patients);
    auto *liste = qobject_cast<ListePatients *>(fenetre.vue(Section::patients));
    attendreQue([liste] { return liste->contenuPret(); });
    dessiner(*liste);
    Mesures premier;
    chrono.noter(premier);
    std::printf("patient list, %d rows\n", liste->modele()->rowCount());
    afficherLigne("first drawing (load, index, rows)", premier);

    // Typing a name one letter at a time, then erasing it.
    Mesures frappes, effacements;
    const QString nom = QStringLiteral("dupont");
    for (int tour = 0; tour < tours; ++tour) {
        for (int n = 1; n <= nom.size(); ++n) {
            chrono.demarrer();
            liste->champRecherche()->setText(nom.left(n));
            dessiner(*liste);
            chrono.noter(frappes);
        }
        for (int n = nom.size() - 1; n >= 0; --n) {
            chrono.demarrer();
            liste->champRecherche()->setText(nom.left(n));
            dessiner(*liste);
            chrono.noter(n > 0 ? frappes : effacements);
        }
    }
    afficherLigne("one character typed in the search", frappes);
    afficherLigne("search erased: every patient again", effacements);

    // Parts of the name in any order: given name first, then the start of the family name.
    Mesures frappesDeuxMots;
    const QString deuxMots = QStringLiteral("agnes andre");
    for (int tour = 0; tour < tours; ++tour) {
        for (int n = 1; n <= deuxMots.size(); ++n) {
            chrono.demarrer();
            liste->champRecherche()->setText(deuxMots.left(n));
            dessiner(*liste);
            chrono.noter(frappesDeuxMots);
        }
        if (tour == 0)
            std::printf("  \"%s\" finds: %s\n", qPrintable(deuxMots), qPrintable(liste->titre()));
        liste->champRecherche()->clear();
        dessiner(*liste);
    }
    afficherLigne("one character, two words typed", frappesDeuxMots);

    // The same keystrokes, the rows alone: what the search rule and the list's rules cost, without
    // the model's announcements and the drawing.
    {
        QList<GroupePatient> groupes;
        Abonnement a = base.observerPatientsAvecDevis([&groupes](const QList<GroupePatient> &g) { groupes = g; });
        attendreQue([&groupes] { return !groupes.isEmpty(); });
        a.annuler();
        Mesures indexation, lignesSeules;
        chrono.demarrer();
        const auto index = std::make_shared<const IndexPatients>(indexerPatients(groupes));
        chrono.noter(indexation);
        for (int tour = 0; tour < tours; ++tour) {
            for (const QString &texte : {nom, deuxMots}) {
                for (int n = 0; n <= texte.size(); ++n) {
                    chrono.demarrer();
                    const ListePatientsCalculee l = calculerListePatients(index, texte.left(n), false, {}, {});
                    chrono.noter(lignesSeules);
                }
            }
        }
        afficherLigne("index per delivery (names cut, orders)", indexation);
        afficherLigne("  of a keystroke, the rows alone", lignesSeules);
    }

    // The quote form's patient field over every patient: its suggestions at each keystroke.
    {
        const QList<Patient> patients = attendreFutur(base.listerPatients());
        SelecteurPatient selecteur(std::nullopt);
        Mesures index, frappesChamp;
        chrono.demarrer();
        selecteur.definirPatients(patients);
        chrono.noter(index);
        selecteur.resize(480, 120);
        selecteur.show();
        for (int tour = 0; tour < tours; ++tour) {
            selecteur.champRecherche()->clear();
            selecteur.champRecherche()->setFocus();
            for (const QChar c : deuxMots) {
                chrono.demarrer();
                // A key as the user types it: the field edits, then suggests.
                QKeyEvent touche(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QCoreApplication::sendEvent(selecteur.champRecherche(), &touche);
                QCoreApplication::sendPostedEvents();
                chrono.noter(frappesChamp);
            }
        }
        std::printf("patient field of the quote form, %lld patients\n", static_cast<long long>(patients.size()));
        afficherLigne("names cut when the form opens", index);
        afficherLigne("one character typed, suggestions shown", frappesChamp);
    }

    // A quote saved for the first patient, until its row is in the list.
    const qint64 patient = liste->modele()->index(0, 0).data(ModeleListeBase::RoleId).toLongLong();
    Mesures sauvegardes;
    for (int tour = 0; tour < tours; ++tour) {
        const int avant = liste->modele()->rowCount();
        TableDevisCompanion devis;
        devis.patientId = patient;
        devis.montantDevis = Centimes(120000);
        devis.dateRdv = std::optional(QDateTime::currentDateTime());
        chrono.demarrer();
        attendreFutur(base.creerDevis(devis));
        attendreQue([&] { return liste->modele()->rowCount() > avant; });
        dessiner(*liste);
        chrono.noter(sauvegardes);
    }
    afficherLigne("saved quote shown in the list", sauvegardes);

    // The record page of that patient, from the click to its quotes drawn.
    Mesures fiches;
    for (int tour = 0; tour < tours; ++tour) {
        chrono.demarrer();
        auto *fiche = new FichePatient(base, patient);
        fenetre.ouvrirPage(fiche);
        attendreQue([fiche] { return fiche->patientRecu() && fiche->devisRecus(); });
        QCoreApplication::sendPostedEvents();
        fiche->grab();
        chrono.noter(fiches);
        fiche->close();
        QCoreApplication::processEvents();
    }
    afficherLigne("record page opened and drawn", fiches);
    return 0;
}

const EnregistrementCommande enregistrement("mesurer-ecrans", {"--base FILE [--tours 5]", mesurerEcrans});

} // namespace
