#pragma once

#include <QLockFile>
#include <QString>

// Keeps a second copy of the program off a database file: each would see only its own writes and
// overwrite the other's. The guard is the kernel's advisory lock (flock) on the database file's own
// descriptor: it follows the file whatever path names it (a symbolic or a hard link), goes away
// with the process that held it, and leaves SQLite's own byte-range locks alone. The lock file
// beside the database only tells earlier versions that the file is in use: one that no running
// copy holds (empty, written by another computer, left by a crash) is taken over.
class VerrouBase
{
public:
    enum class Etat {
        pris,
        dejaPris, // another running copy holds it
        impossible, // the database file cannot be opened; opening the database says why
        nonVerrouillable, // the file system cannot lock files (some network shares)
    };

    // `verrouiller` stands for flock(2) (tests put a failing one in its place).
    using Verrouilleur = int (*)(int descripteur, int operation);
    explicit VerrouBase(const QString &cheminBase, Verrouilleur verrouiller = nullptr);
    // Releases the lock; the database must be closed by then (closing a descriptor of the file
    // would drop SQLite's locks on it too).
    ~VerrouBase();
    VerrouBase(const VerrouBase &) = delete;
    VerrouBase &operator=(const VerrouBase &) = delete;

    Etat prendre();
    // After nonVerrouillable, when the user chose to open the file all the same: the lock file
    // still tells other copies on this computer.
    void prendreSansGarantie();
    // True when prendre() created the database file (empty) because there was none.
    bool fichierCree() const { return m_fichierCree; }

    static QString cheminVerrou(const QString &cheminBase);

private:
    void prendreFichierVerrou();
    void relacher();

    QString m_chemin;
    Verrouilleur m_verrouiller;
    QLockFile m_fichierVerrou;
    int m_descripteur = -1;
    bool m_fichierCree = false;
};

// The path to show for a file: with symbolic links resolved when it exists.
QString cheminCanonique(const QString &chemin);
