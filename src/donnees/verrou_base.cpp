#include "donnees/verrou_base.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

int ouvrirSansInterruption(const QByteArray &chemin, int options, mode_t mode = 0)
{
    int fd;
    do {
        fd = ::open(chemin.constData(), options | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// True when a running process holds the kernel lock QLockFile puts on its own file: an earlier
// version of the program, which locks only that file.
bool fichierVerrouTenu(const QString &chemin)
{
    const int fd = ouvrirSansInterruption(QFile::encodeName(chemin), O_RDONLY);
    if (fd < 0)
        return false;
    const bool tenu = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return tenu;
}

} // namespace

VerrouBase::VerrouBase(const QString &cheminBase, Verrouilleur verrouiller)
    : m_chemin(cheminBase), m_verrouiller(verrouiller ? verrouiller : ::flock), m_fichierVerrou(cheminVerrou(cheminBase))
{
    // The kernel lock decides; the lock file is never stale by age.
    m_fichierVerrou.setStaleLockTime(0);
}

VerrouBase::~VerrouBase()
{
    relacher();
}

QString VerrouBase::cheminVerrou(const QString &cheminBase)
{
    return cheminBase + QStringLiteral(".lock");
}

VerrouBase::Etat VerrouBase::prendre()
{
    relacher();
    const QByteArray chemin = QFile::encodeName(m_chemin);
    // The database file itself carries the lock: made now, empty, when there is none yet (SQLite
    // sets up an empty file as a new database).
    m_descripteur = ouvrirSansInterruption(chemin, O_RDWR);
    if (m_descripteur < 0 && errno == ENOENT) {
        m_descripteur = ouvrirSansInterruption(chemin, O_RDWR | O_CREAT | O_EXCL, 0644);
        m_fichierCree = m_descripteur >= 0;
    }
    // A file that cannot be written can still be locked: opening the database then says why it refuses it.
    if (m_descripteur < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        m_descripteur = ouvrirSansInterruption(chemin, O_RDONLY);
    if (m_descripteur < 0)
        return Etat::impossible;

    int resultat;
    do {
        resultat = m_verrouiller(m_descripteur, LOCK_EX | LOCK_NB);
    } while (resultat != 0 && errno == EINTR);
    if (resultat != 0) {
        const int erreur = errno;
        relacher();
        return erreur == EWOULDBLOCK ? Etat::dejaPris : Etat::nonVerrouillable;
    }

    // The database file is ours: a lock file that is not held is left from a copy that is gone.
    if (!m_fichierVerrou.tryLock(0) && m_fichierVerrou.error() == QLockFile::LockFailedError) {
        if (fichierVerrouTenu(cheminVerrou(m_chemin))) {
            relacher();
            return Etat::dejaPris;
        }
        QFile::remove(cheminVerrou(m_chemin));
        // A lock file that still cannot be written is no danger: the kernel lock is the guard.
        m_fichierVerrou.tryLock(0);
    }
    return Etat::pris;
}

void VerrouBase::prendreSansGarantie()
{
    m_fichierVerrou.tryLock(0);
}

void VerrouBase::relacher()
{
    if (m_fichierVerrou.isLocked())
        m_fichierVerrou.unlock();
    if (m_descripteur >= 0) {
        ::close(m_descripteur);
        m_descripteur = -1;
    }
}

QString cheminCanonique(const QString &chemin)
{
    const QString canonique = QFileInfo(chemin).canonicalFilePath();
    return canonique.isEmpty() ? QFileInfo(chemin).absoluteFilePath() : canonique;
}
