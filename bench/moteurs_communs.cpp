/*
 * Loads the data the dashboard-style reports need from an existing file. A first job that does
 * nothing on the connection forces the file open and upgraded before anything else. Both live
 * queries are then subscribed, and a local event loop runs until each has delivered once, or until
 * five minutes pass. maintenantBench gives these reports their reference time from --maintenant.
 */
#include "moteurs_communs.h"

#include "commandes.h"
#include "donnees/acces_interne.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <exception>

std::optional<QString> chargerDonneesMoteurs(const QString &chemin, DonneesMoteurs &donnees)
{
    // The database object would create a missing file: a report reads existing files only.
    if (!QFileInfo(chemin).isFile())
        return QStringLiteral("no such file: %1").arg(chemin);

    BaseDeDonnees base(chemin);
    try {
        // Opening or upgrading failures surface here rather than in a live query.
        QFuture<int> ouverture = connexionInterne(base).executer([](Session &) { return 0; });
        ouverture.waitForFinished();
        ouverture.result();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }

    bool devisRecus = false;
    bool groupesRecus = false;
    QEventLoop boucle;
    auto verifier = [&] {
        if (devisRecus && groupesRecus)
            boucle.quit();
    };
    Abonnement abonnementDevis = base.observerTousLesDevis([&](const QList<LigneDevis> &lignes) {
        if (!devisRecus) {
            // Only the first delivery is kept; any later one caused by a write is ignored.
            donnees.lignes = lignes;
            devisRecus = true;
        }
        verifier();
    });
    Abonnement abonnementGroupes = base.observerPatientsAvecDevis([&](const QList<GroupePatient> &groupes) {
        if (!groupesRecus) {
            donnees.groupes = groupes;
            groupesRecus = true;
        }
        verifier();
    });
    bool delaiDepasse = false;
    // The timer uses the loop as its context, so when the loop is destroyed on return, a
    // still-pending timeout never runs against the dead locals.
    QTimer::singleShot(std::chrono::minutes(5), &boucle, [&] {
        delaiDepasse = true;
        boucle.quit();
    });
    // The two subscriptions live until the function returns. Their destruction then stops any
    // delivery that would reach the captured locals.
    boucle.exec();
    if (delaiDepasse)
        return QStringLiteral("the quotes of %1 were not delivered").arg(chemin);
    return std::nullopt;
}

std::optional<QDateTime> maintenantBench(const QStringList &arguments)
{
    const QString texte = optionBench(arguments, QStringLiteral("--maintenant"));
    if (texte.isEmpty())
        return QDateTime::currentDateTime();
    const QDateTime maintenant = QDateTime::fromString(texte, Qt::ISODate);
    if (!maintenant.isValid())
        return std::nullopt;
    // A text with a zone offset is converted to local time. A text without one is already read as
    // local time.
    return maintenant.toLocalTime();
}
