#pragma once

#include "modeles/statut.h"
#include "modeles/tables.h"

#include <QString>

class BaseDeDonnees;
class QMenu;
class QWidget;

// What the lists that show quotes do to a quote from its row's menu, the same everywhere: all
// quotes, quotes to follow up, the patient list and the record page.

// Adds the "Status" submenu: the four answers, the quote's own ticked. Pending, accepted in full
// and declined are stored at once, accepted and declined dated today as the form dates them, with a
// notice whose "Cancel" puts the former answer back. A partial answer needs its amount: the quote
// form opens on the quote, set to partially accepted. `nomPatient` names the patient in the
// notice. Returns the submenu.
QMenu *ajouterMenuStatut(QMenu *menu, QWidget *contexte, BaseDeDonnees &base, const Devis &devis,
                         const QString &nomPatient);

// What choosing `statut` in that submenu does.
void changerStatutDevis(QWidget *contexte, BaseDeDonnees &base, const Devis &devis, const QString &nomPatient,
                        StatutDevis statut);
