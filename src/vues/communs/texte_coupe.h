#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// `texte` wrapped to `largeur` pixels in at most `maxLignes` lines, the last one cut with an
// ellipsis when the text goes on. Line feeds in the text are kept.
QStringList lignesCoupees(const QString &texte, const QFont &police, int largeur, int maxLignes);
