// Runs part of a test in another time zone, then puts the process's zone back.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

class FuseauTemporaire
{
public:
    explicit FuseauTemporaire(const char *zone)
        : m_avant(qgetenv("TZ")), m_avaitZone(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~FuseauTemporaire()
    {
        if (m_avaitZone)
            qputenv("TZ", m_avant);
        else
            qunsetenv("TZ");
        tzset();
    }
    FuseauTemporaire(const FuseauTemporaire &) = delete;
    FuseauTemporaire &operator=(const FuseauTemporaire &) = delete;

private:
    QByteArray m_avant;
    bool m_avaitZone;
};
