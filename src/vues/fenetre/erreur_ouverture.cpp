/*
 * Builds the texts and the one dialog shown when the database file cannot be used, each with the
 * file's path passed through cheminCanonique and then given the platform's native separators.
 * Every function here except signalerFichierVide looks up the catalogue for the language passed
 * in, not the installed one, so it works before the interface language is set. The error and
 * "already open" messages share one closing sentence from ouvertureFin, set after a blank line.
 * signalerFichierVide goes through the notice bar instead of a dialog.
 */
#include "vues/fenetre/erreur_ouverture.h"

#include "donnees/erreurs.h"
#include "donnees/verrou_base.h"
#include "l10n/app_localizations.h"
#include "vues/fenetre/notices.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Shown before the interface language is installed: the catalogue of the chosen language is
// looked up directly.
const AppLocalizations &textes(const QString &langue)
{
    return lookupAppLocalizations(AppLocalizations::langueInterface(langue));
}

} // namespace

QString titreErreurOuverture(const QString &langue)
{
    return textes(langue).ouvertureTitre();
}

QString messageErreurOuverture(const ErreurOuverture &erreur, const QString &langue)
{
    using Raison = ErreurOuverture::Raison;
    const AppLocalizations &l = textes(langue);
    // The path the user sees: resolved first, then native, so on Windows the slashes become
    // backslashes.
    const QString chemin = QDir::toNativeSeparators(cheminCanonique(erreur.chemin()));
    QString raison;
    // Each reason fills in the same path; whatever the case, the common closing text is appended
    // below.
    switch (erreur.raison()) {
    case Raison::impossibleAOuvrir: raison = l.ouvertureImpossible(chemin); break;
    case Raison::lectureSeule: raison = l.ouvertureLectureSeule(chemin); break;
    case Raison::pasUneBase: raison = l.ouverturePasUneBase(chemin); break;
    case Raison::endommagee: raison = l.ouvertureEndommagee(chemin); break;
    case Raison::versionPlusRecente: raison = l.ouvertureVersionRecente(chemin); break;
    case Raison::occupee: raison = l.ouvertureOccupee(chemin); break;
    case Raison::disquePlein: raison = l.ouvertureDisquePlein(chemin); break;
    }
    return raison + QStringLiteral("\n\n") + l.ouvertureFin();
}

QString messageDejaOuvert(const QString &cheminBase, const QString &langue)
{
    const AppLocalizations &l = textes(langue);
    return l.ouvertureDejaOuverte(QDir::toNativeSeparators(cheminCanonique(cheminBase))) + QStringLiteral("\n\n") +
           l.ouvertureFin();
}

QString messageSansVerrou(const QString &cheminBase, const QString &langue)
{
    return textes(langue).ouvertureSansVerrou(QDir::toNativeSeparators(cheminCanonique(cheminBase)));
}

bool ouvrirSansVerrou(const QString &cheminBase, const QString &langue)
{
    const AppLocalizations &l = textes(langue);
    // Quit is both the default and the escape button, so Enter or Escape leave without opening.
    QMessageBox question(QMessageBox::Warning, l.ouvertureTitre(), messageSansVerrou(cheminBase, langue));
    QPushButton *ouvrir = question.addButton(l.ouvrirQuandMeme(), QMessageBox::AcceptRole);
    QPushButton *quitter = question.addButton(l.quitter(), QMessageBox::RejectRole);
    question.setDefaultButton(quitter);
    question.setEscapeButton(quitter);
    question.exec();
    // Only a click on the open button gives true; any other way out, Escape included, gives false.
    return question.clickedButton() == ouvrir;
}

void signalerFichierVide(const QString &cheminBase)
{
    // The installed catalogue here, unlike the other functions: this runs once the window shows,
    // when the interface language is set. The action's callback does nothing, so its button only
    // dismisses the notice.
    const AppLocalizations &l = AppLocalizations::of();
    // Stays until read: the data the user expected may be in a backup.
    notices().afficher(l.ouvertureFichierVide(QDir::toNativeSeparators(cheminCanonique(cheminBase))),
                       ActionNotice{l.compris(), [] {}});
}
