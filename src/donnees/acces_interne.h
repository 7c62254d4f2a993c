#pragma once

// For tests and the benchmark only: the connection behind a BaseDeDonnees, to prepare fixtures and
// check tables in raw SQL, time internals, and follow a live query on any function of the session.
// The program goes through the operations and live queries of BaseDeDonnees; the views never
// include this file (their build refuses it).

#include "donnees/base_de_donnees.h"
#include "donnees/connexion.h"
#include "donnees/session.h"

#include <functional>

#ifdef PRAXELIO_VUES
#error "Views reach the database through the operations and live queries of BaseDeDonnees"
#endif

Connexion &connexionInterne(BaseDeDonnees &base);

// A live query on `requete`, delivered on the interface thread like the others.
template <typename T>
Abonnement observerInterne(BaseDeDonnees &base, Tables lues, std::function<T(Session &)> requete,
                           std::function<void(const T &)> rappel)
{
    return connexionInterne(base).observer<T>(&base, {}, lues, std::move(requete), std::move(rappel));
}
