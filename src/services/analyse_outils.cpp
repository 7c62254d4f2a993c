#include "services/analyse_outils.h"

namespace {
const qint64 kJourEpoque = QDate(1970, 1, 1).toJulianDay();
}

qint64 EpoqueLocale::decalage(const QDate &jour)
{
    const qint64 jd = jour.toJulianDay();
    const auto it = m_decalages.constFind(jd);
    if (it != m_decalages.constEnd())
        return *it;
    const qint64 minuitLocal = (jd - kJourEpoque) * kMsParJour;
    const qint64 debut = debutDuJour(jour).toMSecsSinceEpoch();
    const qint64 fin = debutDuJour(jour.addDays(1)).toMSecsSinceEpoch();
    const qint64 d1 = minuitLocal - debut;
    const qint64 d2 = minuitLocal + kMsParJour - fin;
    const qint64 valeur = d1 == d2 ? d1 : kChangementHeure;
    m_decalages.insert(jd, valeur);
    return valeur;
}

qint64 EpoqueLocale::msecs(const QDateTime &dateHeure)
{
    if (dateHeure.timeSpec() != Qt::LocalTime || !dateHeure.isValid())
        return dateHeure.toMSecsSinceEpoch();
    const QDate jour = dateHeure.date();
    const qint64 d = decalage(jour);
    if (d == kChangementHeure)
        return dateHeure.toMSecsSinceEpoch();
    return (jour.toJulianDay() - kJourEpoque) * kMsParJour + dateHeure.time().msecsSinceStartOfDay() - d;
}

qint64 EpoqueLocale::msecs(const QDate &jour, int msDuJour)
{
    const qint64 d = decalage(jour);
    if (d == kChangementHeure)
        return QDateTime(jour, QTime::fromMSecsSinceStartOfDay(msDuJour)).toMSecsSinceEpoch();
    return (jour.toJulianDay() - kJourEpoque) * kMsParJour + msDuJour - d;
}
