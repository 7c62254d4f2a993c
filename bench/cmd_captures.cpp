// captures: the main window offscreen on a copy of a file, each section shown in turn once its data
// has arrived, saved as a picture, with the time from switching to it to its content drawn.
#include "commandes.h"
#include "outils_bench.h"

#include "config.h"
#include "donnees/base_de_donnees.h"
#include "l10n/app_localizations.h"
#include "services/reglages.h"
#include "services/sauvegardes_auto.h"
#include "modeles/statut.h"
#include "vues/communs/vue_section.h"
#include "vues/devis/formulaire_devis.h"
#include "vues/devis/selecteur_patient.h"
#include "vues/patients/fiche_patient.h"
#include "vues/patients/liste_patients.h"
#include "vues/fenetre/barre_laterale.h"
#include "vues/fenetre/racine.h"
#include "vues/fenetre/sections.h"
#include "vues/tableaux/vue_recap.h"
#include "vues/theme/theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QPdfWriter>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

bool enregistrerImage(Racine &fenetre, const QString &dossier, const QString &nom, const QElapsedTimer &chrono,
                      bool pret)
{
    const double ms = millisecondes(chrono);
    const bool ecrit = fenetre.grab().save(QDir(dossier).filePath(nom));
    std::printf("%-26s %9.1f ms%s%s\n", qPrintable(nom), ms, pret ? "" : "  (data not arrived)",
                ecrit ? "" : "  (not written)");
    std::fflush(stdout);
    return pret && ecrit;
}

// The patient list's day view, the quote form (new, then the first quote of each status), the
// record page of the first patient and a new quote's patient suggestions. Returns the number of pictures that failed.
int capturesFormulaires(Racine &fenetre, BaseDeDonnees &base, const QString &dossier, int delaiMax)
{
    int echecs = 0;
    int numero = kNombreSections;
    const auto nom = [&numero](const QString &quoi) {
        return QStringLiteral("%1-%2.png").arg(numero++, 2, 10, QLatin1Char('0')).arg(quoi);
    };
    const auto attendreAuPlus = [delaiMax](const std::function<bool()> &fini) {
        QElapsedTimer limite;
        limite.start();
        attendreQue([&] { return fini() || limite.elapsed() > delaiMax; });
        return fini();
    };

    fenetre.selectionner(Section::patients);
    auto *liste = qobject_cast<ListePatients *>(fenetre.vue(Section::patients));
    if (liste) {
        QElapsedTimer chrono;
        chrono.start();
        liste->interrupteurJour()->setChecked(true);
        const bool pret = attendreAuPlus([liste] { return liste->contenuPret(); });
        QCoreApplication::sendPostedEvents();
        echecs += !enregistrerImage(fenetre, dossier, nom(QStringLiteral("patients-jours")), chrono, pret);
        liste->interrupteurJour()->setChecked(false);
    }

    // The first quote of each status, in the order of the whole list.
    QList<LigneDevis> lignes;
    bool recues = false;
    {
        const Abonnement abonnement = base.observerTousLesDevis([&](const QList<LigneDevis> &l) {
            lignes = l;
            recues = true;
        });
        attendreAuPlus([&recues] { return recues; });
    }
    QList<std::optional<Devis>> formulaires{std::nullopt};
    QStringList noms{QStringLiteral("devis-nouveau")};
    const std::pair<StatutDevis, const char *> statuts[] = {{StatutDevis::enAttente, "devis-en-attente"},
                                                            {StatutDevis::accepte, "devis-accepte"},
                                                            {StatutDevis::partiel, "devis-partiel"},
                                                            {StatutDevis::refuse, "devis-refuse"}};
    for (const auto &[valeur, libelle] : statuts) {
        const auto trouve = std::find_if(lignes.cbegin(), lignes.cend(),
                                         [valeur](const LigneDevis &l) { return statut(l.devis) == valeur; });
        if (trouve != lignes.cend()) {
            formulaires.append(trouve->devis);
            noms.append(QString::fromLatin1(libelle));
        }
    }
    for (int i = 0; i < formulaires.size(); ++i) {
        QElapsedTimer chrono;
        chrono.start();
        FormulaireDevis formulaire(base, formulaires.at(i), std::nullopt, &fenetre);
        bool charge = false;
        QObject::connect(&formulaire, &FormulaireDevis::pret, [&charge] { charge = true; });
        formulaire.open();
        // Lists already read when the form asks for them arrive before the signal can be heard.
        const bool pret = attendreAuPlus([&charge, &formulaire] { return charge || !formulaire.chargement(); });
        QCoreApplication::processEvents();
        echecs += !enregistrerImage(fenetre, dossier, nom(noms.at(i)), chrono, pret);
        formulaire.reject();
        QCoreApplication::processEvents();
    }

    if (!lignes.isEmpty()) {
        QElapsedTimer chrono;
        chrono.start();
        auto *fiche = new FichePatient(base, lignes.first().patient->id);
        fenetre.ouvrirPage(fiche);
        const bool pret = attendreAuPlus([fiche] { return fiche->patientRecu() && fiche->devisRecus(); });
        QCoreApplication::sendPostedEvents();
        echecs += !enregistrerImage(fenetre, dossier, nom(QStringLiteral("fiche-patient")), chrono, pret);
        fiche->close();
        QCoreApplication::processEvents();
    }

    // A new quote's patient field searched by given name then the start of the family name, for
    // namesakes when the practice has some: the suggestions with their dates of birth.
    if (!lignes.isEmpty()) {
        QElapsedTimer chrono;
        chrono.start();
        Patient cherche = lignes.first().patient;
        QHash<QString, qint64> premiers;
        for (const LigneDevis &l : std::as_const(lignes)) {
            const qint64 deja = premiers.value(l.patient->nomComplet(), l.patient->id);
            if (deja != l.patient->id) {
                cherche = l.patient;
                break;
            }
            premiers.insert(l.patient->nomComplet(), l.patient->id);
        }
        FormulaireDevis formulaire(base, std::nullopt, std::nullopt, &fenetre);
        bool charge = false;
        QObject::connect(&formulaire, &FormulaireDevis::pret, [&charge] { charge = true; });
        formulaire.open();
        const bool pret = attendreAuPlus([&charge] { return charge; });
        QLineEdit *champ = formulaire.selecteurPatient()->champRecherche();
        champ->setFocus();
        for (const QChar c : cherche.prenom + QLatin1Char(' ') + cherche.nom.left(3)) {
            QKeyEvent touche(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(champ, &touche);
        }
        QCoreApplication::processEvents();
        // The suggestions are a window of their own, which opens under the field: drawn there over
        // the main window.
        QPixmap image = fenetre.grab();
        QWidget *suggestions = formulaire.selecteurPatient()->completeur()->popup();
        if (suggestions->isVisible()) {
            QPainter peintre(&image);
            peintre.drawPixmap(champ->mapTo(&fenetre, QPoint(0, champ->height())), suggestions->grab());
        }
        const QString fichier = nom(QStringLiteral("devis-suggestions"));
        const bool ecrit = image.save(QDir(dossier).filePath(fichier));
        std::printf("%-26s %9.1f ms%s%s\n", qPrintable(fichier), millisecondes(chrono), pret ? "" : "  (data not arrived)",
                    ecrit ? "" : "  (not written)");
        echecs += !(pret && ecrit);
        // Closed without the question a form with typed text asks.
        formulaire.done(QDialog::Rejected);
        QCoreApplication::processEvents();
    }
    return echecs;
}

int captures(const QStringList &arguments)
{
    const QString source = optionBench(arguments, QStringLiteral("--base"));
    const QString langue = optionBench(arguments, QStringLiteral("--langue"), QStringLiteral("en"));
    const QString dossier = optionBench(arguments, QStringLiteral("--dossier"));
    const int largeur = optionBench(arguments, QStringLiteral("--largeur"), QStringLiteral("1280")).toInt();
    const int hauteur = optionBench(arguments, QStringLiteral("--hauteur"), QStringLiteral("820")).toInt();
    const int delaiMax = optionBench(arguments, QStringLiteral("--delai"), QStringLiteral("60000")).toInt();
    const bool formulaires = arguments.contains(QStringLiteral("--formulaires"));
    // Only these sections (names as nomSection writes them, comma-separated); all by default.
    const QStringList choisies = optionBench(arguments, QStringLiteral("--sections")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (source.isEmpty() || dossier.isEmpty() || largeur < 200 || hauteur < 200) {
        std::fprintf(stderr, "captures --base FILE --langue CODE --dossier DIR [--largeur W --hauteur H] [--formulaires] [--objectif CENTS] [--sans-analyses] [--echec-sauvegarde-auto]\n");
        return 2;
    }
    if (!AppLocalizations::isSupported(langue)) {
        std::fprintf(stderr, "unsupported language: %s\n", qPrintable(langue));
        return 2;
    }
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        std::fprintf(stderr, "captures needs the widgets application\n");
        return 2;
    }

    Theme::appliquer(*qobject_cast<QApplication *>(QCoreApplication::instance()));

    // A copy, so that the pictures never change the practice's file; settings of a test home.
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir copie;
    const QString chemin = copie.filePath(QString::fromLatin1(BaseDeDonnees::kNomFichier));
    if (QFile::exists(source) && !QFile::copy(source, chemin)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
        return 1;
    }
    if (!QDir().mkpath(dossier)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(dossier));
        return 1;
    }

    BaseDeDonnees base(chemin);
    reglages().charger();
    reglages().definirRappelSauvegardeMasque(true);
    // The steering view shows the objective stored in the settings; these options store one first.
    const QString objectif = optionBench(arguments, QStringLiteral("--objectif"));
    if (!objectif.isEmpty())
        reglages().definirObjectif(std::max<Centimes>(0, objectif.toLongLong()));
    reglages().definirAfficherAnalysesPilotage(!arguments.contains(QStringLiteral("--sans-analyses")));
    // Pictures the settings and the sidebar as they show a failed automatic backup.
    if (arguments.contains(QStringLiteral("--echec-sauvegarde-auto")))
        sauvegardes_auto::etat().noterEchec(QDate::currentDate());
    QLocale::setDefault(QLocale(langue));
    AppLocalizations::installer(langue);
    try {
        attendreFutur(base.semerActesSiVide(langue));
        attendreFutur(base.resynchroniserActesParDefaut(langue));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(source), e.what());
        return 1;
    }

    Racine fenetre(base);
    fenetre.resize(largeur, hauteur);
    fenetre.show();
    QCoreApplication::processEvents();

    int echecs = 0;
    for (int i = 0; i < kNombreSections; ++i) {
        const Section section = Section(i);
        if (!choisies.isEmpty() && !choisies.contains(nomSection(section)))
            continue;
        // Payment tracking and expenses are captured as they look with their switch on.
        Config::instance().definirModeV2(section == Section::suiviPaiements || section == Section::frais);
        QElapsedTimer chrono;
        chrono.start();
        fenetre.selectionner(section);
        auto *vue = qobject_cast<VueSection *>(fenetre.vue(section));
        QElapsedTimer limite;
        limite.start();
        attendreQue([&] { return !vue || vue->contenuPret() || limite.elapsed() > delaiMax; });
        const bool pret = !vue || vue->contenuPret();
        QCoreApplication::sendPostedEvents();
        // Drawn once: the section's own content, as the screen would show it.
        fenetre.vue(section)->grab();
        const double ms = millisecondes(chrono);
        // The sidebar's highlight slides for a moment: picture it in place.
        attendreQue([&] { return !fenetre.barre()->liste()->transitionEnCours(); });
        const QPixmap image = fenetre.grab();
        const QString nom = QStringLiteral("%1-%2.png").arg(i, 2, 10, QLatin1Char('0')).arg(nomSection(section));
        const bool ecrit = image.save(QDir(dossier).filePath(nom));
        std::printf("%-26s %9.1f ms%s%s\n", qPrintable(nom), ms, pret ? "" : "  (data not arrived)",
                    ecrit ? "" : "  (not written)");
        std::fflush(stdout);
        if (!pret || !ecrit)
            ++echecs;
        // The recap's print, as the PDF button writes it: A4 landscape at 300 dpi.
        if (section == Section::recap) {
            if (auto *recap = qobject_cast<VueRecap *>(fenetre.vue(section))) {
                QPdfWriter pdf(QDir(dossier).filePath(QStringLiteral("%1-recap-impression.pdf").arg(i, 2, 10, QLatin1Char('0'))));
                pdf.setPageSize(QPageSize(QPageSize::A4));
                pdf.setPageOrientation(QPageLayout::Landscape);
                pdf.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
                pdf.setResolution(300);
                if (recap->peindrePages(&pdf) < 1)
                    ++echecs;
            }
        }
        // The advice runs longer than the window: its trend cards are pictured scrolled to the end.
        if (section == Section::analyse) {
            if (auto *defilement = fenetre.vue(section)->findChild<QScrollArea *>()) {
                defilement->verticalScrollBar()->setValue(defilement->verticalScrollBar()->maximum());
                QCoreApplication::sendPostedEvents();
                const QString bas = QStringLiteral("%1-%2-fin.png").arg(i, 2, 10, QLatin1Char('0')).arg(nomSection(section));
                if (!fenetre.grab().save(QDir(dossier).filePath(bas)))
                    ++echecs;
                defilement->verticalScrollBar()->setValue(0);
            }
        }
    }
    Config::instance().definirModeV2(false);
    if (formulaires)
        echecs += capturesFormulaires(fenetre, base, dossier, delaiMax);
    return echecs == 0 ? 0 : 1;
}

const EnregistrementCommande enregistrement(
    "captures", {"--base FILE --langue en|fr|es|it|pt --dossier DIR [--largeur 1280 --hauteur 820] [--sections a,b] [--formulaires] [--objectif CENTS] [--sans-analyses] [--echec-sauvegarde-auto]", captures});

} // namespace
