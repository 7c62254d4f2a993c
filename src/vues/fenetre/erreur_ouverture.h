#pragma once

#include <QString>

class ErreurOuverture;

// The message shown when the database file cannot be used, in the interface language.
QString messageErreurOuverture(const ErreurOuverture &erreur, const QString &langue);
QString titreErreurOuverture(const QString &langue);
// The message shown when another copy of the program already has the file open.
QString messageDejaOuvert(const QString &cheminBase, const QString &langue);
