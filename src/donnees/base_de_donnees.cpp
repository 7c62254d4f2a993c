/*
 * Forwards the catalogue and maintenance operations to the owned Connexion as jobs on its worker,
 * each returning the job's future. connexionInterne hands that same connection to tests and the
 * benchmark. The path and the empty-file state are read from the connection.
 */
#include "donnees/base_de_donnees.h"

#include "donnees/acces_interne.h"
#include "donnees/catalogue_actes.h"
#include "donnees/connexion.h"

// The connection exists for the whole life of this object, so every member can dereference
// m_connexion.
BaseDeDonnees::BaseDeDonnees(const QString &chemin, QObject *parent)
    : QObject(parent), m_connexion(std::make_unique<Connexion>(chemin))
{
}

BaseDeDonnees::~BaseDeDonnees()
{
    // Let the jobs already issued finish while this object can still receive their deliveries.
    m_connexion.reset();
}

const QString &BaseDeDonnees::chemin() const
{
    return m_connexion->chemin();
}

bool BaseDeDonnees::fichierVideInitialise() const
{
    return m_connexion->fichierVideInitialise();
}

Connexion &connexionInterne(BaseDeDonnees &base)
{
    return *base.m_connexion;
}

QFuture<void> BaseDeDonnees::semerActesSiVide(const QString &langue)
{
    // langue is captured by value because the job runs later on the worker, after this call has
    // returned.
    return m_connexion->executer([langue](Session &s) { catalogue_actes::semerActesSiVide(s, langue); });
}

QFuture<bool> BaseDeDonnees::resynchroniserActesParDefaut(const QString &langue)
{
    return m_connexion->executer(
        [langue](Session &s) { return catalogue_actes::resynchroniserActesParDefaut(s, langue); });
}

QFuture<int> BaseDeDonnees::nettoyerLibellesActes()
{
    return m_connexion->executer([](Session &s) { return catalogue_actes::nettoyerLibellesActes(s); });
}

QFuture<void> BaseDeDonnees::nettoyerDevisOrphelins()
{
    return m_connexion->executer([](Session &s) { maintenance::nettoyerDevisOrphelins(s); });
}

QFuture<int> BaseDeDonnees::nettoyerCorrespondantsDoublons()
{
    return m_connexion->executer([](Session &s) { return maintenance::nettoyerCorrespondantsDoublons(s); });
}
