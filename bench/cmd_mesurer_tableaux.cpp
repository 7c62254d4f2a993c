// mesurer-tableaux: the dashboard, the profitability view and the recap on a copy of a file: the
// first drawing, a saved quote until it is drawn, and a change of period, with the longest time the
// interface thread was held (what the user feels as a freeze) beside the wall time.
#include "commandes.h"
#include "outils_bench.h"

#include "donnees/base_de_donnees.h"
#include "l10n/app_localizations.h"
#include "services/reglages.h"
#include "vues/communs/vue_section.h"
#include "vues/fenetre/racine.h"
#include "vues/fenetre/sections.h"
#include "vues/tableaux/selecteur_periode.h"
#include "vues/tableaux/tableau_bord.h"
#include "vues/tableaux/vue_rentabilite.h"

#include <QCoreApplication>
#include <QAbstractButton>
#include <QTimer>

#include <cstdio>

namespace {

// The longest gap between two turns of the event loop while a measure runs.
class Vigie : public QObject
{
public:
    Vigie()
    {
        // A 1 ms precise timer rather than a zero one: a loop spinning without pause would take a
        // core from the worker and the pool, the very threads being measured.
        m_minuteur.setTimerType(Qt::PreciseTimer);
        m_minuteur.setInterval(1);
        QObject::connect(&m_minuteur, &QTimer::timeout, this, [this] {
            m_plusLong = std::max(m_plusLong, millisecondes(m_dernier));
            m_dernier.restart();
        });
    }
    void demarrer()
    {
        m_plusLong = 0;
        m_dernier.restart();
        m_minuteur.start();
    }
    double arreter()
    {
        m_minuteur.stop();
        return std::max(m_plusLong, millisecondes(m_dernier));
    }

private:
    QTimer m_minuteur;
    QElapsedTimer m_dernier;
    double m_plusLong = 0;
};

struct Serie {
    QList<double> mur;
    QList<double> gel;
};

void afficher(const char *quoi, const Serie &s)
{
    if (s.mur.isEmpty())
        return;
    std::printf("  %-34s median %8.1f ms  max %8.1f ms  (interface held at most %6.1f ms median, %6.1f max)\n", quoi,
                mediane(s.mur), *std::max_element(s.mur.cbegin(), s.mur.cend()), mediane(s.gel),
                *std::max_element(s.gel.cbegin(), s.gel.cend()));
    std::fflush(stdout);
}

// Runs `action`, waits until the view has drawn its new content, and notes both times. With
// `livraisons`, only a drawing after the next delivery of the quotes counts: a view fed by two
// queries may draw once from the other one before the saved quote reaches it.
void mesurer(VueSection *vue, Vigie &vigie, Serie &serie, const std::function<void()> &action,
             const int *livraisons = nullptr)
{
    int affichages = 0;
    const int avant = livraisons ? *livraisons : 0;
    const QMetaObject::Connection c = QObject::connect(vue, &VueSection::contenuAffiche, vue, [&] {
        if (!livraisons || *livraisons > avant)
            ++affichages;
    });
    QElapsedTimer chrono;
    vigie.demarrer();
    chrono.start();
    action();
    attendreQue([&] { return affichages > 0; });
    QCoreApplication::sendPostedEvents();
    vue->grab();
    serie.mur.append(millisecondes(chrono));
    serie.gel.append(vigie.arreter());
    QObject::disconnect(c);
}

SelecteurPeriode *selecteurDe(VueSection *vue)
{
    if (auto *t = qobject_cast<TableauBord *>(vue))
        return t->selecteur();
    if (auto *r = qobject_cast<VueRentabilite *>(vue))
        return r->selecteur();
    return nullptr;
}

int mesurerTableaux(const QStringList &arguments)
{
    const CopieBanc banc = preparerMesureEcran(arguments, "mesurer-tableaux");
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
    Vigie vigie;
    const qint64 patient = attendreFutur(base.creerPatient(QStringLiteral("BANC"), QStringLiteral("Essai")));

    const auto ecrireDevis = [&] {
        TableDevisCompanion d;
        d.patientId = patient;
        d.montantDevis = Centimes(150000);
        d.montantAccepte = Centimes(100000);
        d.tempsEstimeMin = qint64(45);
        d.dateRdv = std::optional(QDateTime::currentDateTime().addDays(-3));
        base.creerDevis(d);
    };

    // What no view can save: the write and the quotes query run again on the worker, until its
    // delivery reaches the interface thread.
    int livraisons = 0;
    Abonnement devisLivres = base.observerTousLesDevis([&livraisons](const QList<LigneDevis> &) { ++livraisons; });
    {
        attendreQue([&] { return livraisons > 0; });
        Serie requete;
        for (int tour = 0; tour < tours; ++tour) {
            const int avant = livraisons;
            QElapsedTimer chrono;
            vigie.demarrer();
            chrono.start();
            ecrireDevis();
            attendreQue([&] { return livraisons > avant; });
            requete.mur.append(millisecondes(chrono));
            requete.gel.append(vigie.arreter());
        }
        std::printf("quotes query alone\n");
        afficher("saved quote re-delivered", requete);
    }

    for (Section section : {Section::tableauBord, Section::rentabilite, Section::recap}) {
        std::printf("%s\n", qPrintable(nomSection(section)));
        Serie premier;
        QElapsedTimer chrono;
        chrono.start();
        vigie.demarrer();
        fenetre.selectionner(section);
        auto *vue = qobject_cast<VueSection *>(fenetre.vue(section));
        attendreQue([vue] { return vue->contenuPret(); });
        QCoreApplication::sendPostedEvents();
        vue->grab();
        premier.mur.append(millisecondes(chrono));
        premier.gel.append(vigie.arreter());
        afficher("first drawing", premier);

        Serie ecritures;
        for (int tour = 0; tour < tours; ++tour) {
            mesurer(vue, vigie, ecritures, ecrireDevis, &livraisons);
            // Nobody saves twice within half a second: what a save sets going for hidden views
            // ends before the next one, instead of weighing on it.
            QElapsedTimer pause;
            pause.start();
            attendreQue([&pause] { return pause.elapsed() >= 500; });
        }
        afficher("saved quote drawn", ecritures);

        if (SelecteurPeriode *selecteur = selecteurDe(vue)) {
            Serie periodes;
            for (int tour = 0; tour < tours; ++tour) {
                for (Periode p : {Periode::anneeEnCours, Periode::tout})
                    mesurer(vue, vigie, periodes, [&] { selecteur->puce(p)->click(); });
            }
            afficher("period switched and drawn", periodes);
        }
    }
    return 0;
}

const EnregistrementCommande enregistrement("mesurer-tableaux", {"--base FILE [--tours 5]", mesurerTableaux});

} // namespace
