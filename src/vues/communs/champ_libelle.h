#pragma once

class QLabel;
class QWidget;

// The small label above a form field, in the muted colour.
QLabel *creerLibelleChamp(QWidget *parent);
