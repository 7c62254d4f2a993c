#pragma once

#include <QString>

#include <stdexcept>
#include <string>

// A database failure carried to the caller of an operation.
class ErreurBase : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Why a database file could not be used. Nothing in such a file has been changed.
class ErreurOuverture : public ErreurBase
{
public:
    enum class Raison { impossibleAOuvrir, lectureSeule, pasUneBase, endommagee, versionPlusRecente };
    ErreurOuverture(Raison raison, QString chemin, const std::string &detail);
    Raison raison() const { return m_raison; }
    const QString &chemin() const { return m_chemin; }

private:
    Raison m_raison;
    QString m_chemin;
};
