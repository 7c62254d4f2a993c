#pragma once

class QLabel;
class QString;
class QWidget;

// The small label above a form field, in the muted colour.
QLabel *creerLibelleChamp(QWidget *parent);

// A validation message in the error colour, hidden while empty.
QLabel *creerMessageErreur(QWidget *parent);
void definirMessageErreur(QLabel *message, const QString &texte);
// The same message, with the field drawn in error and its description read out by screen readers.
void marquerChampEnErreur(QWidget *champ, QLabel *message, const QString &texte);
