#pragma once

// The controls that every form and table shares, so that amounts, dates, origins and statuses are
// entered and shown the same way everywhere.
#include "vues/communs/champ_date.h"
#include "vues/communs/champ_provenance.h"
#include "vues/communs/entete_cellule.h"
#include "vues/communs/montant_saisie.h"
#include "vues/communs/pastille_statut.h"

#include <QString>

class QWidget;

// Asks to confirm a deletion; true only when "Delete" was pressed. Closing the dialog any other
// way (Escape, a click outside) answers no.
bool confirmerSuppression(QWidget *parent, const QString &message);
