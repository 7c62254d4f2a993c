#include "vues/fenetre/erreur_ouverture.h"

#include "donnees/erreurs.h"
#include "l10n/app_localizations.h"

#include <QDir>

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
    const QString chemin = QDir::toNativeSeparators(erreur.chemin());
    QString raison;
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
    return l.ouvertureDejaOuverte(QDir::toNativeSeparators(cheminBase)) + QStringLiteral("\n\n") + l.ouvertureFin();
}
