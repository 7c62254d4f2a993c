#pragma once

#include "modeles/partage.h"

#include <QList>

// Test fixtures write their records as plain lists; the live lists hold shared ones.
template <typename T>
QList<Partage<T>> partager(const QList<T> &liste)
{
    QList<Partage<T>> resultat;
    resultat.reserve(liste.size());
    for (const T &x : liste)
        resultat.append(x);
    return resultat;
}
