#pragma once

#include "modeles/tables.h"
#include "services/export_devis.h"

#include <QFuture>
#include <QList>

class QWidget;

// The export of a quote list as the user runs it: the save dialog (through dialogues()), the file
// built and written off the interface thread, the outcome through notices(). Cancelling the dialog
// ends it silently. True once written.
QFuture<bool> exporterDevis(QWidget *contexte, const QList<LigneDevis> &lignes, FormatExport format);
