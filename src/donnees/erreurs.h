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

// What a failed write says about its cause, for a message that names it.
enum class CauseEchec {
    autre,
    disquePlein,
    occupee, // another program holds the file past the wait
};

// A write refused for a cause the user can act on.
class ErreurEcriture : public ErreurBase
{
public:
    ErreurEcriture(CauseEchec cause, const std::string &detail) : ErreurBase(detail), m_cause(cause) {}
    CauseEchec cause() const { return m_cause; }

private:
    CauseEchec m_cause;
};

// Why a database file could not be used. Nothing in such a file has been changed.
class ErreurOuverture : public ErreurBase
{
public:
    enum class Raison {
        impossibleAOuvrir,
        lectureSeule,
        pasUneBase,
        endommagee,
        versionPlusRecente,
        occupee, // locked by another program past the wait
        disquePlein,
    };
    ErreurOuverture(Raison raison, QString chemin, const std::string &detail);
    Raison raison() const { return m_raison; }
    const QString &chemin() const { return m_chemin; }

private:
    Raison m_raison;
    QString m_chemin;
};

// What an error met while opening the file, or in its first jobs, says about the file; `sinon`
// when it says nothing more precise.
ErreurOuverture::Raison raisonOuverture(const std::exception &e, ErreurOuverture::Raison sinon);

// The cause of a failed operation, from SQLite's code or from the error thrown.
CauseEchec causeEchec(const std::exception &e);
