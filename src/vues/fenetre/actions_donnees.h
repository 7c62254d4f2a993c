#pragma once

#include <QFuture>
#include <QString>

class BaseDeDonnees;
class QObject;
class QWidget;

// Backup and restore as the user runs them: dialogs through dialogues(), outcome through notices().
// `contexte` is the parent of the dialogs; the steps after it is gone are dropped.

// Asks for a destination and writes the backup there (an existing file is replaced only once the
// new one is complete). True when written; false when cancelled or failed.
QFuture<bool> exporterVersFichier(QWidget *contexte, BaseDeDonnees &base);
// The settings view's backup: advice to use an external drive, then exporterVersFichier.
QFuture<bool> sauvegarderBase(QWidget *contexte, BaseDeDonnees &base);
// The settings view's restore: warning, file chooser, then the whole content replaced. True when restored.
QFuture<bool> restaurerBase(QWidget *contexte, BaseDeDonnees &base);
// The restore of a file already chosen (an automatic backup): the same warning, then the same steps.
QFuture<bool> restaurerFichier(QWidget *contexte, BaseDeDonnees &base, const QString &chemin);
// The day's automatic backup when due, behind the jobs already issued; a failure is told by a notice
// and stays on show (sauvegardes_auto::etat()) until a copy is written.
QFuture<bool> sauvegarderAutomatiquement(QObject *contexte, BaseDeDonnees &base);
// The same on the user's request after a failure; a copy written is told by a notice.
QFuture<bool> reessayerSauvegardeAutomatique(QObject *contexte, BaseDeDonnees &base);
