#include "donnees/verrou_base.h"

VerrouBase::VerrouBase(const QString &cheminBase) : m_verrou(cheminVerrou(cheminBase))
{
    // Held for the whole run: never stale by age, only when the copy that wrote it is gone.
    m_verrou.setStaleLockTime(0);
}

QString VerrouBase::cheminVerrou(const QString &cheminBase)
{
    return cheminBase + QStringLiteral(".lock");
}

VerrouBase::Etat VerrouBase::prendre()
{
    if (m_verrou.tryLock(100))
        return Etat::pris;
    return m_verrou.error() == QLockFile::LockFailedError ? Etat::dejaPris : Etat::impossible;
}
