#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// Keeps a second copy of the program off a database file: each would see only its own writes
// and overwrite the other's. The lock file sits beside the database; one left by a copy that
// crashed is taken over.
class VerrouBase
{
public:
    enum class Etat {
        pris,
        dejaPris, // another running copy holds it
        impossible, // the lock file cannot be written; opening the database says why
    };

    explicit VerrouBase(const QString &cheminBase);
    Etat prendre();
    static QString cheminVerrou(const QString &cheminBase);

private:
    QLockFile m_verrou;
};
