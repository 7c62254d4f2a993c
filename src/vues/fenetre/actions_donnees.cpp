/*
 * Runs the user's backup and restore actions, each returning a QFuture<bool> that ends true only
 * when the action went through. An export gets the backup text from the database, lets the user
 * pick a file, writes it on a pool thread and shows the outcome in a notice; saving adds a
 * confirmation first. A restore asks for confirmation, takes a chosen or given file, lets the
 * database restore from it and reports the result in a single notice. Continuations are bound to
 * the dialogs' parent, or to the database when there is none, so they run on that object's thread
 * and are dropped if it is destroyed.
 */
#include "vues/fenetre/actions_donnees.h"

#include "donnees/base_de_donnees.h"
#include "donnees/sauvegarde.h"
#include "l10n/app_localizations.h"
#include "services/sauvegardes_auto.h"
#include "vues/communs/interface_dialogues.h"
#include "vues/communs/messages_echec.h"
#include "vues/fenetre/notices.h"

#include <QDate>
#include <QFileInfo>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

namespace {

const QString kChoixAnnuler = QStringLiteral("annuler");
const QString kChoixContinuer = QStringLiteral("continuer");
const QString kExtension = QStringLiteral("json");

// Already finished, so an early exit (cancel, refusal, error) still returns a future.
QFuture<bool> pret(bool valeur)
{
    return QtFuture::makeReadyFuture(valeur);
}

// Continuations run on the interface thread while the dialogs' parent lives.
QObject *garde(QWidget *contexte, BaseDeDonnees &base)
{
    // With no widget, the database object serves as the context.
    return contexte ? static_cast<QObject *>(contexte) : static_cast<QObject *>(&base);
}

// True only for Continue; closing the question any other way counts as cancel.
bool confirmer(QWidget *contexte, const QString &icone, const QString &titre, const QString &texte)
{
    const AppLocalizations &l = AppLocalizations::of();
    Question q;
    q.icone = icone;
    q.titre = titre;
    q.texte = texte;
    q.boutons = {{l.annuler(), kChoixAnnuler, BoutonQuestion::Style::texte},
                 {l.continuer(), kChoixContinuer, BoutonQuestion::Style::rempli}};
    return dialogues().demander(contexte, q).choix == kChoixContinuer;
}

// A file that does not exist yet cannot be the database; canonical paths make links and relative
// paths compare equal.
bool memeFichier(const QString &a, const QString &b)
{
    const QFileInfo fa(a);
    const QFileInfo fb(b);
    if (!fa.exists() || !fb.exists())
        return false;
    return fa.canonicalFilePath() == fb.canonicalFilePath();
}

} // namespace

QFuture<bool> exporterVersFichier(QWidget *contexte, BaseDeDonnees &base)
{
    QObject *g = garde(contexte, base);
    return base.exporterTexteSauvegarde()
        .then(g, [contexte, g, &base](QFuture<QByteArray> f) -> QFuture<bool> {
            const AppLocalizations &l = AppLocalizations::of();
            QByteArray texte;
            try {
                // result() rethrows a failure of the export, which ends in a notice and false.
                texte = f.result();
            } catch (const std::exception &) {
                notices().afficher(l.sauvegardeEchec());
                return pret(false);
            }
            // Proposes a name built from today's date; cancelling the file chooser ends with false
            // and no notice.
            const std::optional<QString> chemin = dialogues().choisirFichierAEnregistrer(
                contexte, l.sauvegarder(), sauvegarde::nomFichierParDefaut(QDate::currentDate()), kExtension);
            if (!chemin)
                return pret(false);
            // The backup replaces the chosen file: never the database it was made from.
            if (memeFichier(*chemin, base.chemin())) {
                notices().afficher(l.sauvegardeEchec());
                return pret(false);
            }
            // Written on a pool thread: neither the interface nor the database waits for the disk.
            return QtConcurrent::run([chemin = *chemin, texte] { return sauvegarde::ecrireFichier(chemin, texte); })
                .then(g, [](bool ecrit) {
                    const AppLocalizations &l = AppLocalizations::of();
                    notices().afficher(ecrit ? l.sauvegardeReussie() : l.sauvegardeEchec());
                    return ecrit;
                });
        })
        .unwrap();
}

QFuture<bool> sauvegarderBase(QWidget *contexte, BaseDeDonnees &base)
{
    const AppLocalizations &l = AppLocalizations::of();
    // Refusing the advice ends with false before anything is exported.
    if (!confirmer(contexte, QStringLiteral("save"), l.sauvegarder(), l.sauvegardeConseil()))
        return pret(false);
    return exporterVersFichier(contexte, base);
}

namespace {

QFuture<bool> restaurerDepuis(QWidget *contexte, BaseDeDonnees &base, const QString &chemin)
{
    // The database's worker reads the file as it streams: no size limit, and the interface never waits.
    return base.restaurerFichierSauvegarde(chemin).then(garde(contexte, base), [](QFuture<ResultatRestauration> fin) {
        const AppLocalizations &l = AppLocalizations::of();
        ResultatRestauration resultat;
        try {
            // result() rethrows a failed restore; texteEchecRestauration turns the exception into
            // its message.
            resultat = fin.result();
        } catch (const std::exception &e) {
            notices().afficher(texteEchecRestauration(e));
            return false;
        }
        // One notice: a second one would replace the first before it is read.
        notices().afficher(resultat.textesCoupes > 0
                               ? l.restaurationReussie() + QLatin1Char(' ') + l.restaurationTextesCoupes(resultat.textesCoupes)
                               : l.restaurationReussie());
        return true;
    });
}

} // namespace

// Confirmation first, then the file; cancelling either ends with false.
QFuture<bool> restaurerBase(QWidget *contexte, BaseDeDonnees &base)
{
    const AppLocalizations &l = AppLocalizations::of();
    if (!confirmer(contexte, QStringLiteral("warning"), l.restaurer(), l.restaurerAvertissement()))
        return pret(false);
    const std::optional<QString> chemin = dialogues().choisirFichierAOuvrir(contexte, l.restaurer(), {kExtension});
    if (!chemin)
        return pret(false);
    return restaurerDepuis(contexte, base, *chemin);
}

// As restaurerBase, but with the file already known, so no file chooser.
QFuture<bool> restaurerFichier(QWidget *contexte, BaseDeDonnees &base, const QString &chemin)
{
    const AppLocalizations &l = AppLocalizations::of();
    if (!confirmer(contexte, QStringLiteral("warning"), l.restaurer(), l.restaurerAvertissement()))
        return pret(false);
    return restaurerDepuis(contexte, base, chemin);
}

QFuture<bool> reessayerSauvegardeAutomatique(QObject *contexte, BaseDeDonnees &base)
{
    // Only a successful write adds a notice; a thrown failure was already reported by
    // sauvegarderAutomatiquement.
    return sauvegarderAutomatiquement(contexte, base).then(contexte ? contexte : &base, [](bool ecrite) {
        if (ecrite)
            notices().afficher(AppLocalizations::of().sauvegardeReussie());
        return ecrite;
    });
}

QFuture<bool> sauvegarderAutomatiquement(QObject *contexte, BaseDeDonnees &base)
{
    return sauvegardes_auto::sauvegarderSiDue(base, sauvegardes_auto::dossier(), QDate::currentDate())
        .onFailed(contexte ? contexte : &base, [] {
            notices().afficher(AppLocalizations::of().sauvegardesAutoEchec());
            return false;
        });
}
