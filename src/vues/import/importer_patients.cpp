// The import from the patient list: choose the file, read it off the interface thread, then map.
#include "vues/import/dialogue_import.h"

#include "l10n/app_localizations.h"
#include "vues/communs/interface_dialogues.h"
#include "vues/fenetre/notices.h"

#include <QFileInfo>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <memory>

namespace {

// Files above this size show their reading in a progress dialog with "Cancel" (a few thousand rows).
constexpr qint64 kTailleAvecProgression = 256 * 1024;

struct EtatLecture {
    std::atomic<int> milliemes{0};
    std::atomic<bool> annulee{false};
};

} // namespace

void importerPatients(QWidget *ecran, BaseDeDonnees &base)
{
    const AppLocalizations &l = AppLocalizations::of();
    const std::optional<QString> chemin =
        dialogues().choisirFichierAOuvrir(ecran, l.importerPatients(),
                                          {QStringLiteral("csv"), QStringLiteral("xlsx"), QStringLiteral("ods"), QStringLiteral("xls")});
    if (!chemin)
        return;

    auto etat = std::make_shared<EtatLecture>();
    QPointer<QProgressDialog> progression;
    if (QFileInfo(*chemin).size() > kTailleAvecProgression) {
        progression = new QProgressDialog(l.importLectureEnCours(), l.annuler(), 0, 1000, ecran);
        progression->setWindowModality(Qt::WindowModal);
        progression->setMinimumDuration(300);
        progression->setAutoClose(false);
        progression->setAutoReset(false);
        QObject::connect(progression, &QProgressDialog::canceled, progression, [etat] { etat->annulee = true; });
        auto *minuterie = new QTimer(progression);
        QObject::connect(minuterie, &QTimer::timeout, progression,
                         [etat, p = progression.data()] { p->setValue(etat->milliemes.load()); });
        minuterie->start(100);
    }

    const auto fermer = [progression] {
        if (progression)
            progression->deleteLater();
    };
    QtConcurrent::run([fichier = *chemin, etat] {
        return lireClasseurDepuisFichier(fichier, [etat](int m) {
            etat->milliemes = m;
            return !etat->annulee.load();
        });
    })
        .then(ecran,
              [ecran, &base, fermer, etat](ClasseurBrut classeur) {
                  fermer();
                  // Cancelled just as the reading ended: still cancelled.
                  if (etat->annulee)
                      return;
                  const TableBrute table = tableProposee(classeur);
                  if (table.entetes.isEmpty() || table.nombreLignes() == 0) {
                      notices().afficher(AppLocalizations::of().importFichierVide());
                      return;
                  }
                  ouvrirDialogueImport(ecran, base, std::move(classeur));
              })
        // The reader's exceptions come through the pool wrapped, not as their own type: a reading
        // stopped by "Cancel" is told apart by its state.
        .onFailed(ecran, [fermer, etat] {
            fermer();
            if (!etat->annulee)
                notices().afficher(AppLocalizations::of().importEchec());
        });
}
