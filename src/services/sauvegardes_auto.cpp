/*
 * Keeps at most one automatic backup file per day and prunes older ones. sauvegarderSiDue first
 * checks with due whether today's file exists. If not, it exports the database text, and on a pool
 * thread enregistrer writes it, lists the folder's copies and deletes those that joursAGarder does
 * not keep. A copy's day is read from its exact file name, and the outcome is noted in the shared
 * Etat.
 */
#include "services/sauvegardes_auto.h"

#include "donnees/base_de_donnees.h"
#include "donnees/erreurs.h"
#include "donnees/sauvegarde.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace sauvegardes_auto {

namespace {

const QLatin1String kPrefixe("praxelio-auto-");
const QLatin1String kSuffixe(".json");

// The latest day of each of the `nombre` most recent periods, `jours` sorted newest first.
template <typename Periode>
void garderParPeriode(const QList<QDate> &jours, int nombre, Periode periode, QSet<QDate> &gardes)
{
    // The list runs newest first, so the day that opens each new period is that period's latest;
    // with nombre 7 and nine distinct days, the eighth makes vues 8 and ends the loop.
    int vues = 0;
    std::optional<qint64> derniere;
    for (const QDate &jour : jours) {
        const qint64 p = periode(jour);
        if (derniere && *derniere == p)
            continue;
        derniere = p;
        if (++vues > nombre)
            break;
        gardes.insert(jour);
    }
}

} // namespace

QString dossier()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("sauvegardes"));
}

QString nomFichier(const QDate &jour)
{
    return kPrefixe + jour.toString(QStringLiteral("yyyy-MM-dd")) + kSuffixe;
}

QList<Copie> lister(const QString &dossier)
{
    QList<Copie> copies;
    const QFileInfoList fichiers =
        QDir(dossier).entryInfoList({kPrefixe + QStringLiteral("*") + kSuffixe}, QDir::Files, QDir::Name);
    for (const QFileInfo &f : fichiers) {
        const QString date = f.fileName().mid(kPrefixe.size(), f.fileName().size() - kPrefixe.size() - kSuffixe.size());
        const QDate jour = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
        // Rebuilding the name from the parsed day rejects files that the wildcard matched but
        // nomFichier would never write, so they are neither listed nor deleted.
        if (jour.isValid() && f.fileName() == nomFichier(jour))
            copies.append({f.absoluteFilePath(), jour, f.size()});
    }
    std::sort(copies.begin(), copies.end(), [](const Copie &a, const Copie &b) { return a.jour > b.jour; });
    return copies;
}

bool due(const QString &dossier, const QDate &aujourdhui)
{
    return !QFileInfo::exists(QDir(dossier).filePath(nomFichier(aujourdhui)));
}

QList<QDate> joursAGarder(QList<QDate> jours)
{
    std::sort(jours.begin(), jours.end(), std::greater<>());
    jours.erase(std::unique(jours.begin(), jours.end()), jours.end());
    QSet<QDate> gardes;
    // All three passes fill one set, so a day kept by two passes counts once; at most 7 + 4 + 6
    // days survive.
    garderParPeriode(jours, kJours, [](const QDate &d) { return d.toJulianDay(); }, gardes);
    garderParPeriode(
        jours, kSemaines,
        [](const QDate &d) {
            int annee = 0;
            const int semaine = d.weekNumber(&annee);
            // The ISO week is paired with its ISO year, since early January days can belong to the
            // previous year's last week; week 3 of year Y gives Y*100 + 3.
            return qint64(annee) * 100 + semaine;
        },
        gardes);
    garderParPeriode(jours, kMois, [](const QDate &d) { return qint64(d.year()) * 100 + d.month(); }, gardes);
    QList<QDate> resultat(gardes.begin(), gardes.end());
    std::sort(resultat.begin(), resultat.end(), std::greater<>());
    return resultat;
}

bool enregistrer(const QString &dossier, const QDate &aujourdhui, const QByteArray &texte)
{
    if (!QDir().mkpath(dossier))
        return false;
    if (!sauvegarde::ecrireFichier(QDir(dossier).filePath(nomFichier(aujourdhui)), texte))
        return false;
    // The folder is listed after the write, so today's copy is among the days the pruning sees; a
    // failed write returns earlier and deletes nothing.
    const QList<Copie> copies = lister(dossier);
    QList<QDate> jours;
    for (const Copie &c : copies)
        jours.append(c.jour);
    const QList<QDate> gardes = joursAGarder(jours);
    for (const Copie &c : copies) {
        if (!gardes.contains(c.jour))
            QFile::remove(c.chemin);
    }
    return true;
}

QFuture<bool> sauvegarderSiDue(BaseDeDonnees &base, const QString &dossier, const QDate &aujourdhui)
{
    // Finding the day's copy already present counts as success and clears a failure noted earlier.
    if (!due(dossier, aujourdhui)) {
        etat().noterReussite();
        return QtFuture::makeReadyFuture(false);
    }
    return base.exporterTexteSauvegarde()
        .then(QtFuture::Launch::Async,
              [dossier, aujourdhui](const QByteArray &texte) {
                  if (!enregistrer(dossier, aujourdhui, texte))
                      throw ErreurBase("the automatic backup could not be written");
                  return true;
              })
        .then([aujourdhui](QFuture<bool> fin) {
            try {
                const bool ecrite = fin.result();
                etat().noterReussite();
                return ecrite;
            } catch (...) {
                etat().noterEchec(aujourdhui);
                // The caller is told too.
                throw;
            }
        });
}

std::optional<QDate> Etat::echec() const
{
    QMutexLocker garde(&m_verrou);
    return m_echec;
}

void Etat::noterEchec(const QDate &jour)
{
    {
        QMutexLocker garde(&m_verrou);
        if (m_echec == jour)
            return;
        m_echec = jour;
    }
    // The signal is emitted after the lock is released, so a directly connected receiver can call
    // echec() without blocking on this mutex.
    emit change();
}

void Etat::noterReussite()
{
    {
        QMutexLocker garde(&m_verrou);
        if (!m_echec)
            return;
        m_echec.reset();
    }
    emit change();
}

Etat::Etat()
{
    // Whichever thread asks first, the state belongs to the interface's.
    if (QCoreApplication::instance())
        moveToThread(QCoreApplication::instance()->thread());
}

Etat &etat()
{
    static Etat instance;
    return instance;
}

} // namespace sauvegardes_auto
