#pragma once

#include <QDate>
#include <QFuture>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include <optional>

// Daily copies of the data, made without asking: a lost day of work is the worst a practice can
// lose. One JSON backup per day at most, in the application's data folder, kept 7 days, 4 weeks
// and 6 months.
class BaseDeDonnees;

namespace sauvegardes_auto {

struct Copie {
    QString chemin;
    QDate jour;
    qint64 taille = 0;
};

inline constexpr int kJours = 7;
inline constexpr int kSemaines = 4;
inline constexpr int kMois = 6;

// <application data>/sauvegardes, created on demand.
QString dossier();
// "praxelio-auto-yyyy-MM-dd.json" for that day.
QString nomFichier(const QDate &jour);
// The copies in `dossier`, newest first; other files there are not ours and stay unlisted.
QList<Copie> lister(const QString &dossier);
// True unless a copy of `aujourdhui` exists.
bool due(const QString &dossier, const QDate &aujourdhui);

// The days to keep among those with a copy: the latest copy of each of the 7 most recent days,
// of the 4 most recent weeks (ISO) and of the 6 most recent months that have one.
QList<QDate> joursAGarder(QList<QDate> jours);
// Writes the copy of `aujourdhui` (through a temporary file), then deletes the copies no longer
// kept. False when the copy could not be written; the older copies then stay.
bool enregistrer(const QString &dossier, const QDate &aujourdhui, const QByteArray &texte);

// The day's copy when it is due: true once written, false when there was one already; fails with
// ErreurBase when it cannot be written. The file is written on a pool thread. The outcome is noted
// in etat().
QFuture<bool> sauvegarderSiDue(BaseDeDonnees &base, const QString &dossier, const QDate &aujourdhui);

// Whether the latest automatic backup of this run failed: a failure stays on show until a copy is
// written (or one of the day is found). May be noted from any thread.
class Etat : public QObject
{
    Q_OBJECT

public:
    Etat();
    // The day of the copy that could not be written; none when the latest attempt went well.
    std::optional<QDate> echec() const;
    void noterEchec(const QDate &jour);
    void noterReussite();

signals:
    // Emitted in the thread that noted; queued to receivers in other threads.
    void change();

private:
    mutable QMutex m_verrou;
    std::optional<QDate> m_echec;
};

Etat &etat();

} // namespace sauvegardes_auto
