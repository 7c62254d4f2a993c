/*
 * Checks for a newer version. verifierMiseAJour builds the manifest URL from the site, fetches it
 * with its own network manager and hands the body to lireManifeste, which parses the JSON and
 * compares its version with the installed one through versionPlusRecente. A shared Echange holds
 * the promise, the body and the flags, and every signal handler keeps it alive. A size refusal,
 * the timer or completion may come first, and conclure lets only the first result reach the
 * future. Every failure path ends in MajErreur, never in an exception or an unfinished future.
 */
#include "services/mises_a_jour.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QTimer>

#include <memory>

namespace {

bool httpOuHttps(const QUrl &url)
{
    // The scheme is lowered before the comparison, so its case never matters.
    const QString schema = url.scheme().toLower();
    return schema == QLatin1String("http") || schema == QLatin1String("https");
}

QList<qint64> parties(const QString &version)
{
    QList<qint64> resultat;
    // Each dot-separated part becomes a number; a part that is not one, such as "2b" or the empty
    // part of "1..2", counts as 0, so "1.2b" reads as [1, 0].
    for (const QString &partie : version.split(QLatin1Char('.'))) {
        bool ok = false;
        const qint64 n = partie.trimmed().toLongLong(&ok, 10);
        resultat.append(ok ? n : 0);
    }
    return resultat;
}

// A text value of the manifest: false when the key holds another type; absent and null give none.
bool lireTexte(const QJsonObject &objet, QLatin1StringView cle, std::optional<QString> &valeur)
{
    const QJsonValue v = objet.value(cle);
    if (v.isUndefined() || v.isNull()) {
        valeur.reset();
        return true;
    }
    if (!v.isString())
        return false;
    // The text is trimmed, so a value made of spaces reads as empty, which the caller then treats
    // as missing.
    valeur = v.toString().trimmed();
    return true;
}

// Only a web page may be offered for opening: no file:, javascript: or custom schemes.
bool pageWeb(const QString &texte)
{
    const QUrl url(texte, QUrl::StrictMode);
    // A URL without a host is refused as well as any other scheme.
    return url.isValid() && httpOuHttps(url) && !url.host().isEmpty();
}

QUrl urlManifeste(const QUrl &site)
{
    QUrl url = site;
    QString chemin = url.path();
    // Trailing slashes go first so that the manifest path, which starts with one, is not joined
    // with a doubled slash: a site path "/a//" gives "/a/version-mac.json".
    while (chemin.endsWith(QLatin1Char('/')))
        chemin.chop(1);
    url.setPath(chemin + QLatin1String(mises_a_jour::kCheminManifeste));
    return url;
}

// What one request keeps until its answer: the body read so far and whether the result was given.
struct Echange {
    QPromise<ResultatMaj> promesse;
    QByteArray corps;
    // Set once the answer is cut off for size or time; the finished handler then reports
    // MajErreur.
    bool refuse = false;
    bool conclu = false;

    void conclure(ResultatMaj resultat)
    {
        // The timer, an abort and the finished signal can all try to conclude the same exchange;
        // only the first call reaches the promise.
        if (conclu)
            return;
        conclu = true;
        promesse.addResult(std::move(resultat));
        promesse.finish();
    }
};

} // namespace

namespace mises_a_jour {

QUrl siteParDefaut()
{
    return QUrl(QStringLiteral(PRAXELIO_SITE_URL));
}

ResultatMaj lireManifeste(const QByteArray &corps, const QString &installee)
{
    QByteArray texte = corps;
    // Three leading bytes matching this prefix are stripped so that they do not make the parse
    // fail.
    if (texte.startsWith("\xEF\xBB\xBF"))
        texte.remove(0, 3);
    QJsonParseError erreur;
    const QJsonDocument document = QJsonDocument::fromJson(texte, &erreur);
    if (erreur.error != QJsonParseError::NoError || !document.isObject())
        return MajErreur{};
    const QJsonObject objet = document.object();

    std::optional<QString> version;
    std::optional<QString> url;
    std::optional<QString> notes;
    if (!lireTexte(objet, QLatin1StringView("version"), version) || !lireTexte(objet, QLatin1StringView("url"), url) ||
        !lireTexte(objet, QLatin1StringView("notes"), notes))
        return MajErreur{};
    // An empty version or url counts as absent; both are required.
    if (version.value_or(QString()).isEmpty() || url.value_or(QString()).isEmpty())
        return MajErreur{};
    // The version is compared before the url is checked, so an up-to-date manifest with an
    // unusable url still gives MajAJour.
    if (!versionPlusRecente(*version, installee))
        return MajAJour{};
    if (!pageWeb(*url))
        return MajErreur{};
    // Empty notes become none, so the caller only has to test for presence.
    if (notes && notes->isEmpty())
        notes.reset();
    return MajDisponible{*version, *url, notes};
}

} // namespace mises_a_jour

bool versionPlusRecente(const QString &version, const QString &installee)
{
    const QList<qint64> a = parties(version);
    const QList<qint64> b = parties(installee);
    // Example: "1.10" against "1.9" compares 1 with 1, then 10 with 9, and is newer; "1.1" against
    // "1.1.0" pads the shorter with 0, finds no difference and is not newer.
    for (qsizetype i = 0; i < qMax(a.size(), b.size()); ++i) {
        const qint64 x = i < a.size() ? a.at(i) : 0;
        const qint64 y = i < b.size() ? b.at(i) : 0;
        if (x != y)
            return x > y;
    }
    return false;
}

QFuture<ResultatMaj> verifierMiseAJour(const QUrl &site, std::chrono::milliseconds delai)
{
    // The handlers below capture this shared pointer, which keeps the exchange alive until the
    // last of them is gone.
    auto echange = std::make_shared<Echange>();
    QFuture<ResultatMaj> futur = echange->promesse.future();
    echange->promesse.start();

    const QUrl url = urlManifeste(site);
    // A site that does not give an http or https URL with a host ends at once; the returned future
    // is already finished.
    if (!url.isValid() || !httpOuHttps(url) || url.host().isEmpty()) {
        echange->conclure(MajErreur{});
        return futur;
    }

    // One manager per check: its connections close with it once the answer is in.
    auto *reseau = new QNetworkAccessManager;
    QNetworkRequest requete(url);
    // The transfer timeout stops a silent server; the timer below bounds the whole answer, even one
    // that trickles in. TLS certificates are verified as Qt does by default.
    requete.setTransferTimeout(int(delai.count()));
    // The network is always asked, so a cached manifest cannot hide a newer version.
    requete.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    requete.setRawHeader("Accept", "application/json");
    QNetworkReply *reponse = reseau->get(requete);
    // Never more than a manifest's worth held in memory.
    reponse->setReadBufferSize(mises_a_jour::kTailleMaxManifeste + 1);

    // Cancels the request once, unless it is already refused or concluded; abort makes the reply
    // emit finished, which reports MajErreur because refuse is set.
    const auto refuser = [echange, reponse] {
        if (echange->refuse || echange->conclu)
            return;
        echange->refuse = true;
        reponse->abort();
    };
    QObject::connect(reponse, &QNetworkReply::metaDataChanged, reponse, [reponse, refuser] {
        const QVariant longueur = reponse->header(QNetworkRequest::ContentLengthHeader);
        // A declared length over the limit is refused before any body is read.
        if (longueur.isValid() && longueur.toLongLong() > mises_a_jour::kTailleMaxManifeste)
            refuser();
    });
    QObject::connect(reponse, &QNetworkReply::readyRead, reponse, [echange, reponse, refuser] {
        if (echange->refuse)
            return;
        echange->corps += reponse->readAll();
        if (echange->corps.size() > mises_a_jour::kTailleMaxManifeste)
            refuser();
    });
    auto *limite = new QTimer(reponse);
    limite->setSingleShot(true);
    // The timer is a child of the reply and uses it as its context, so a timeout after the reply
    // is deleted never runs.
    QObject::connect(limite, &QTimer::timeout, reponse, refuser);
    limite->start(delai);

    // The manager is scheduled for deletion on every outcome, and the reply and its timer go with
    // it.
    QObject::connect(reponse, &QNetworkReply::finished, reseau, [echange, reponse, reseau] {
        reseau->deleteLater();
        if (echange->conclu)
            return;
        try {
            // A missing status reads as 0, so only an explicit 200 is accepted.
            const int statut = reponse->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (echange->refuse || reponse->error() != QNetworkReply::NoError || statut != 200) {
                echange->conclure(MajErreur{});
                return;
            }
            // Bytes still buffered when finished fires are read before the final size check.
            echange->corps += reponse->readAll();
            if (echange->corps.size() > mises_a_jour::kTailleMaxManifeste) {
                echange->conclure(MajErreur{});
                return;
            }
            echange->conclure(mises_a_jour::lireManifeste(echange->corps));
        } catch (...) {
            echange->conclure(MajErreur{});
        }
    });
    return futur;
}
