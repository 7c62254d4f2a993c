// Start-up: each step is awaited before the next.
#include "donnees/base_de_donnees.h"
#include "donnees/verrou_base.h"
#include "services/langue.h"
#include "services/sauvegardes_auto.h"
#include "services/reglages.h"
#include "vues/fenetre/actions_donnees.h"
#include "vues/fenetre/application.h"
#include "vues/fenetre/erreur_ouverture.h"
#include "vues/theme/theme.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QIcon>
#include <QMessageBox>
#include <QStandardPaths>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Praxelio"));
    QApplication::setApplicationName(QStringLiteral("Praxelio"));
    QApplication::setApplicationVersion(QStringLiteral(PRAXELIO_VERSION));
    // Lets the desktop tie the window to the installed launcher and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("fr.praxelio.Praxelio"));
    Theme::appliquer(app);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/praxelio_icone.png")));

    reglages().charger();
    const QString langue = langueResolue(reglages().langue());

    // The database file sits directly in the user's documents folder.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir().mkpath(documents);
    const QString chemin = QDir(documents).filePath(QString::fromLatin1(BaseDeDonnees::kNomFichier));

    // Taken before SQLite touches the file, and held until the database is gone (declared first).
    VerrouBase verrou(chemin);
    switch (verrou.prendre()) {
    case VerrouBase::Etat::pris:
    // A file that cannot be opened: opening the database says why.
    case VerrouBase::Etat::impossible:
        break;
    case VerrouBase::Etat::dejaPris:
        QMessageBox::critical(nullptr, titreErreurOuverture(langue), messageDejaOuvert(chemin, langue));
        return 1;
    case VerrouBase::Etat::nonVerrouillable:
        // Opening read-only would not do: start-up itself keeps the procedure catalogue in step.
        if (!ouvrirSansVerrou(chemin, langue))
            return 1;
        verrou.prendreSansGarantie();
        break;
    }
    BaseDeDonnees base(chemin);

    // The first query opens, creates or upgrades the file.
    try {
        base.semerActesSiVide(langue).waitForFinished();
        base.resynchroniserActesParDefaut(langue).waitForFinished();
    } catch (const ErreurOuverture &e) {
        QMessageBox::critical(nullptr, titreErreurOuverture(langue), messageErreurOuverture(e, langue));
        return 1;
    } catch (const std::exception &e) {
        // Any other failure of the first queries: refused without calling the file damaged.
        const ErreurOuverture erreur(raisonOuverture(e, ErreurOuverture::Raison::impossibleAOuvrir), base.chemin(),
                                     e.what());
        QMessageBox::critical(nullptr, titreErreurOuverture(langue), messageErreurOuverture(erreur, langue));
        return 1;
    }

    ApplicationSuiviPatients racine(base);
    racine.afficher();
    // An empty file found in place of the database: set up as new, and said once (it is no longer empty).
    if (base.fichierVideInitialise() && !verrou.fichierCree())
        signalerFichierVide(chemin);
    // The day's copy runs behind the first views' queries.
    sauvegarderAutomatiquement(&racine, base);
    const int code = app.exec();
    // Still open past midnight: the new day's copy before the file is let go.
    try {
        sauvegardes_auto::sauvegarderSiDue(base, sauvegardes_auto::dossier(), QDate::currentDate()).waitForFinished();
    } catch (const std::exception &e) {
        qWarning("automatic backup not written: %s", e.what());
    }
    return code;
}
