// The update check: version comparison, and the manifest fetched from a local HTTP server that
// answers canned responses (never the real site).
#include "services/mises_a_jour.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(ResultatMaj)

namespace {

// Turns a result into text so QCOMPARE can show it and match it: the kind, plus version, url and
// notes for an available update. Any two errors compare equal, whatever they hold.
QString decrire(const ResultatMaj &r)
{
    if (std::holds_alternative<MajAJour>(r))
        return QStringLiteral("a jour");
    if (std::holds_alternative<MajErreur>(r))
        return QStringLiteral("erreur");
    const auto &d = std::get<MajDisponible>(r);
    return QStringLiteral("disponible %1 %2 notes=%3").arg(d.version, d.url, d.notes.value_or(QStringLiteral("<none>")));
}

// Builds a raw response in which any status other than 200 gets the text "Not Found". Connection:
// close lets the body end with the connection when no Content-Length is sent.
QByteArray reponseHttp(int statut, const QByteArray &corps, bool avecLongueur = true)
{
    QByteArray r = "HTTP/1.1 " + QByteArray::number(statut) + (statut == 200 ? " OK" : " Not Found") + "\r\n";
    r += "Content-Type: application/json\r\nConnection: close\r\n";
    if (avecLongueur)
        r += "Content-Length: " + QByteArray::number(corps.size()) + "\r\n";
    return r + "\r\n" + corps;
}

// A manifest that would announce a newer version if read, with notes of `taille` characters.
QByteArray manifesteVolumineux(int taille)
{
    // The text around the notes takes 58 bytes, so the body is taille + 58 bytes.
    return R"({"version":"2.0","url":"https://exemple.test/","notes":")" + QByteArray(taille, 'a') + R"("})";
}

// Answers every request on 127.0.0.1 with one canned behaviour.
class ServeurHttp : public QObject
{
public:
    enum class Mode {
        repondre,      // the whole response at once, then close
        silence,       // reads the request and never answers
        goutteAGoutte, // headers, then a space of the body every 50 ms, never finishing
        fermer,        // closes the connection without a word
    };

    // mode and reponse are read only when a request arrives, so a test sets them after ecouter and
    // before calling the check.
    Mode mode = Mode::repondre;
    QByteArray reponse;
    // Holds the first line of each request, such as "GET /path HTTP/1.1", in arrival order.
    QList<QByteArray> requetes;

    bool ecouter()
    {
        connect(&m_serveur, &QTcpServer::newConnection, this, &ServeurHttp::accueillir);
        // Port 0 asks the system for a free port. url() reads that port back, so it is valid only
        // after ecouter succeeds.
        return m_serveur.listen(QHostAddress::LocalHost, 0);
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_serveur.serverPort())); }

private:
    void accueillir()
    {
        // Takes every waiting connection, since one newConnection signal can stand for several.
        while (QTcpSocket *s = m_serveur.nextPendingConnection()) {
            // Parented to the server object, so sockets still open are freed along with it.
            s->setParent(this);
            // Owned by the connection: freed with it, whichever of the socket and the server goes first.
            auto recu = std::make_shared<QByteArray>();
            connect(s, &QTcpSocket::readyRead, this, [this, s, recu] {
                *recu += s->readAll();
                // Waits for the blank line that ends the headers. The servi property makes sure
                // each connection is answered once, even if more bytes arrive.
                if (!recu->contains("\r\n\r\n") || s->property("servi").toBool())
                    return;
                s->setProperty("servi", true);
                // Records only the request line, up to the first CRLF.
                requetes.append(recu->left(recu->indexOf("\r\n")));
                servir(s);
            });
        }
    }

    void servir(QTcpSocket *s)
    {
        switch (mode) {
        case Mode::repondre:
            s->write(reponse);
            // disconnectFromHost closes only after the written bytes have gone out.
            s->disconnectFromHost();
            break;
        case Mode::silence:
            break;
        case Mode::goutteAGoutte: {
            s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n");
            // The timer is parented to the socket, so the trickle stops when the socket is
            // destroyed. A space every 50 ms keeps data coming without ever finishing the body.
            auto *goutte = new QTimer(s);
            connect(goutte, &QTimer::timeout, s, [s] { s->write(" "); });
            goutte->start(50);
            break;
        }
        case Mode::fermer:
            // abort drops the connection at once and sends nothing.
            s->abort();
            break;
        }
    }

    QTcpServer m_serveur;
};

} // namespace

class TestMisesAJour : public QObject
{
    Q_OBJECT

private slots:
    void versionPlusRecente_data();
    void versionPlusRecente();

    void verifier_data();
    void verifier();
    void verifier_demandeLeManifesteSousLeSite();
    void verifier_delaiDepasse_data();
    void verifier_delaiDepasse();

private:
    ResultatMaj attendre(QFuture<ResultatMaj> futur);
};

void TestMisesAJour::versionPlusRecente_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("plusRecente");

    // The rows treat 1.1 as the version in use: "1.1" and "1.1.0" equal it, because a missing part
    // counts as 0.
    QTest::newRow("la même") << "1.1" << false;
    QTest::newRow("la même, zéro ajouté") << "1.1.0" << false;
    QTest::newRow("mineure suivante") << "1.2" << true;
    // Parts are read as numbers, so 1.10 is 1 then 10, which is above 1 then 1.
    QTest::newRow("nombres, pas texte") << "1.10" << true;
    QTest::newRow("correctif") << "1.1.1" << true;
    QTest::newRow("correctif plus ancien") << "1.0.9" << false;
    QTest::newRow("majeure plus ancienne") << "0.9" << false;
    QTest::newRow("majeure suivante") << "2" << true;
    // An unreadable part reads as 0, so 1.x is 1.0, older than 1.1.
    QTest::newRow("partie illisible lue 0") << "1.x" << false;
    // 1.x.5 reads as 1.0.5: the 0 in the second part already decides against it, whatever follows.
    QTest::newRow("illisible, puis plus grand") << "1.x.5" << false;
    // Spaces around the parts are ignored, giving 1.2.
    QTest::newRow("espaces autour des parties") << " 1 . 2 " << true;
    QTest::newRow("vide") << "" << false;
    // Leading zeros drop out, so 1.01 is 1.1: equal, not newer.
    QTest::newRow("zéros en tête") << "1.01" << false;
    // A part beyond the 32-bit int range still reads as a large number, so the version is newer.
    QTest::newRow("très grand nombre") << "1.99999999999" << true;
}

void TestMisesAJour::versionPlusRecente()
{
    QFETCH(QString, version);
    QFETCH(bool, plusRecente);
    QCOMPARE(::versionPlusRecente(version), plusRecente);
}

// QTRY_VERIFY_WITH_TIMEOUT returns from its enclosing function on failure, so it runs inside a
// void lambda. While it waits it spins the event loop, which lets the local server answer in this
// thread.
ResultatMaj TestMisesAJour::attendre(QFuture<ResultatMaj> futur)
{
    // Generous: the answer normally comes within milliseconds.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(futur.isFinished(), 15000); }();
    // After a timeout, or when the future holds no single result, result() is not called. A
    // placeholder is returned, and the failure already recorded makes the test fail.
    if (!futur.isFinished() || futur.resultCount() != 1)
        return MajAJour{}; // reported by the check above
    return futur.result();
}

void TestMisesAJour::verifier_data()
{
    QTest::addColumn<QByteArray>("reponse");
    QTest::addColumn<bool>("fermer");
    QTest::addColumn<ResultatMaj>("attendu");

    // Wraps a body in a 200 response that announces its Content-Length.
    const auto ok = [](const QByteArray &corps) { return reponseHttp(200, corps); };
    // Version, url and notes all lose their surrounding spaces.
    QTest::newRow("plus récente, avec notes")
        << ok(R"({"version":" 1.2 ","url":" https://exemple.test/telecharger ","notes":" Corrections. "})") << false
        << ResultatMaj(MajDisponible{"1.2", "https://exemple.test/telecharger", QStringLiteral("Corrections.")});
    QTest::newRow("plus récente, sans notes")
        << ok(R"({"version":"1.10","url":"http://exemple.test/"})") << false
        << ResultatMaj(MajDisponible{"1.10", "http://exemple.test/", std::nullopt});
    // Notes made only of spaces, or null notes, give no notes at all rather than an empty text.
    QTest::newRow("notes faites d'espaces")
        << ok(R"({"version":"1.1.1","url":"https://exemple.test/","notes":"   "})") << false
        << ResultatMaj(MajDisponible{"1.1.1", "https://exemple.test/", std::nullopt});
    QTest::newRow("notes nulles") << ok(R"({"version":"2","url":"https://exemple.test/","notes":null})") << false
                                  << ResultatMaj(MajDisponible{"2", "https://exemple.test/", std::nullopt});
    // Unknown keys of any type do not spoil an otherwise valid manifest.
    QTest::newRow("clés inconnues ignorées")
        << ok(R"({"version":"2","url":"https://exemple.test/","build":42,"mac":{"min":"12"}})") << false
        << ResultatMaj(MajDisponible{"2", "https://exemple.test/", std::nullopt});
    // Equal or older versions give MajAJour.
    QTest::newRow("égale") << ok(R"({"version":"1.1","url":"https://exemple.test/"})") << false
                           << ResultatMaj(MajAJour{});
    QTest::newRow("égale, zéro ajouté") << ok(R"({"version":"1.1.0","url":"https://exemple.test/"})") << false
                                        << ResultatMaj(MajAJour{});
    QTest::newRow("plus ancienne") << ok(R"({"version":"1.0.9","url":"https://exemple.test/"})") << false
                                   << ResultatMaj(MajAJour{});
    // A missing or blank url, a missing version, or a field of the wrong JSON type makes the whole
    // manifest an error, even when its version is newer.
    QTest::newRow("sans url") << ok(R"({"version":"9.0"})") << false << ResultatMaj(MajErreur{});
    QTest::newRow("url d'espaces") << ok(R"({"version":"9.0","url":"  "})") << false << ResultatMaj(MajErreur{});
    QTest::newRow("sans version") << ok(R"({"url":"https://exemple.test/"})") << false << ResultatMaj(MajErreur{});
    QTest::newRow("version nombre") << ok(R"({"version":2,"url":"https://exemple.test/"})") << false
                                    << ResultatMaj(MajErreur{});
    QTest::newRow("url objet") << ok(R"({"version":"2","url":{"href":"https://exemple.test/"}})") << false
                               << ResultatMaj(MajErreur{});
    QTest::newRow("notes liste") << ok(R"({"version":"2","url":"https://exemple.test/","notes":["a"]})") << false
                                 << ResultatMaj(MajErreur{});
    // The root must be a JSON object: an array, a bare string, text that is not JSON, or an empty
    // body is an error.
    QTest::newRow("tableau au lieu d'objet") << ok(R"([{"version":"2","url":"https://exemple.test/"}])") << false
                                             << ResultatMaj(MajErreur{});
    QTest::newRow("texte JSON seul") << ok(R"("2.0")") << false << ResultatMaj(MajErreur{});
    QTest::newRow("pas du JSON") << ok("<html>maintenance</html>") << false << ResultatMaj(MajErreur{});
    QTest::newRow("corps vide") << ok("") << false << ResultatMaj(MajErreur{});
    // Only a 200 status is accepted, even when the body would be valid.
    QTest::newRow("404 avec un manifeste valide")
        << reponseHttp(404, R"({"version":"2","url":"https://exemple.test/"})") << false << ResultatMaj(MajErreur{});
    // Only http and https urls pass, as the rows above show; any other scheme, or no scheme, is
    // refused.
    QTest::newRow("url javascript") << ok(R"m({"version":"2","url":"javascript:alert(1)"})m") << false
                                    << ResultatMaj(MajErreur{});
    QTest::newRow("url fichier") << ok(R"({"version":"2","url":"file:///etc/passwd"})") << false
                                 << ResultatMaj(MajErreur{});
    QTest::newRow("url sans schéma") << ok(R"({"version":"2","url":"exemple.test/telecharger"})") << false
                                     << ResultatMaj(MajErreur{});
    // 100000 bytes of notes exceed kTailleMaxManifeste whether the length is announced in the
    // headers or only found while reading.
    QTest::newRow("corps trop long annoncé") << ok(manifesteVolumineux(100'000)) << false << ResultatMaj(MajErreur{});
    QTest::newRow("corps trop long sans longueur")
        << reponseHttp(200, manifesteVolumineux(100'000), false) << false << ResultatMaj(MajErreur{});
    // Notes of limit − 100 bytes plus the 58-byte wrapper make a body of limit − 42 bytes, which
    // is still read in full.
    QTest::newRow("corps juste sous la limite")
        << ok(manifesteVolumineux(int(mises_a_jour::kTailleMaxManifeste) - 100)) << false
        << ResultatMaj(MajDisponible{"2.0", "https://exemple.test/",
                                     QString(int(mises_a_jour::kTailleMaxManifeste) - 100, QLatin1Char('a'))});
    // Nesting far deeper than a manifest, where a text is expected: refused without being walked.
    QTest::newRow("notes imbriquées 8 000 fois")
        << ok(R"({"version":"2","url":"https://exemple.test/","notes":)" + QByteArray(8000, '[') + QByteArray(8000, ']') +
              "}")
        << false << ResultatMaj(MajErreur{});
    // In the fermer mode nothing is written, so the empty reponse is never used.
    QTest::newRow("connexion coupée") << QByteArray() << true << ResultatMaj(MajErreur{});
}

void TestMisesAJour::verifier()
{
    QFETCH(QByteArray, reponse);
    QFETCH(bool, fermer);
    QFETCH(ResultatMaj, attendu);

    ServeurHttp serveur;
    QVERIFY(serveur.ecouter());
    // Only the last row uses fermer; every other row answers with its canned response.
    serveur.mode = fermer ? ServeurHttp::Mode::fermer : ServeurHttp::Mode::repondre;
    serveur.reponse = reponse;

    // The ten-second limit is far above the local answer time, so it never decides these rows.
    QCOMPARE(decrire(attendre(verifierMiseAJour(serveur.url(), std::chrono::milliseconds(10'000)))), decrire(attendu));
}

void TestMisesAJour::verifier_demandeLeManifesteSousLeSite()
{
    ServeurHttp serveur;
    QVERIFY(serveur.ecouter());
    serveur.reponse = reponseHttp(200, R"({"version":"1.1","url":"https://exemple.test/"})");

    QUrl site = serveur.url();
    // The site path ends in "/", and the manifest file name is added beneath it rather than
    // replacing the last segment.
    site.setPath(QStringLiteral("/praxelio/"));
    QCOMPARE(decrire(attendre(verifierMiseAJour(site, std::chrono::milliseconds(10'000)))), decrire(MajAJour{}));
    // Exactly one request: a GET for the manifest under the site's path.
    QCOMPARE(serveur.requetes, QList<QByteArray>{"GET /praxelio/version-mac.json HTTP/1.1"});
}

void TestMisesAJour::verifier_delaiDepasse_data()
{
    QTest::addColumn<int>("mode");
    // The mode travels as an int and is cast back in the test.
    QTest::newRow("serveur muet") << int(ServeurHttp::Mode::silence);
    // Data keeps coming, so only a limit on the whole answer stops it.
    QTest::newRow("réponse au compte-gouttes") << int(ServeurHttp::Mode::goutteAGoutte);
}

void TestMisesAJour::verifier_delaiDepasse()
{
    QFETCH(int, mode);
    ServeurHttp serveur;
    QVERIFY(serveur.ecouter());
    serveur.mode = ServeurHttp::Mode(mode);

    // A short limit stands for the ten seconds; the server never finishes, so only the limit ends it.
    QCOMPARE(decrire(attendre(verifierMiseAJour(serveur.url(), std::chrono::milliseconds(300)))), decrire(MajErreur{}));
    // Only one request arrives, so the check does not retry after reaching its limit.
    QCOMPARE(serveur.requetes.size(), 1);
}

QTEST_GUILESS_MAIN(TestMisesAJour)
#include "tst_mises_a_jour.moc"
