#pragma once

#include <QString>

class ErreurOuverture;

// The messages shown when the database file cannot be used, in the interface language. Paths are
// shown with symbolic links resolved.
QString messageErreurOuverture(const ErreurOuverture &erreur, const QString &langue);
QString titreErreurOuverture(const QString &langue);
// The message shown when another copy of the program already has the file open.
QString messageDejaOuvert(const QString &cheminBase, const QString &langue);
// Where the file system cannot lock the file: the risk of opening it all the same.
QString messageSansVerrou(const QString &cheminBase, const QString &langue);
// Asks whether to open such a file anyway ("Quit" by default); true to open it.
bool ouvrirSansVerrou(const QString &cheminBase, const QString &langue);
// Once the window is shown: the database file was empty and has been set up as a new one.
void signalerFichierVide(const QString &cheminBase);
