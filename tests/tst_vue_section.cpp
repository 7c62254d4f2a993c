// Sections work only while shown: a hidden one marks itself out of date on a delivery and catches
// up, once, when shown again. Engine work off the interface thread keeps only the newest result.
#include "tst_operations_outils.h"
#include "services/en_parallele.h"
#include "vues/communs/vue_section.h"

#include <QLabel>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <atomic>
#include <memory>
#include <stdexcept>

namespace {

// Shows how many patients there are, as a section would show a figure from its data.
class VueEssai : public VueSection
{
public:
    VueEssai(BaseDeDonnees &base, QWidget *parent = nullptr) : VueSection(parent)
    {
        m_texte = new QLabel(this);
        (new QVBoxLayout(this))->addWidget(m_texte);
        m_abonnement = base.observerPatientsAvecDevis([this](const QList<GroupePatient> &groupes) {
            m_groupes = groupes;
            signalerChangement();
        });
        rattacher(m_abonnement);
    }
    QString texte() const { return m_texte->text(); }
    // Whether its query runs with those of the sections on screen.
    bool enVue() const { return m_abonnement.etat()->enVue; }
    int traductions = 0;

protected:
    void actualiser() override
    {
        m_texte->setText(QString::number(m_groupes.size()));
        marquerContenuPret();
    }
    void retraduire() override { ++traductions; }

private:
    QLabel *m_texte;
    QList<GroupePatient> m_groupes;
    Abonnement m_abonnement;
};

// Computes in the background; each computation waits until the test lets it finish.
class VueLente : public VueSection
{
public:
    using VueSection::VueSection;
    QList<int> appliques;
    void lancer(int valeur, std::shared_ptr<std::atomic<bool>> feu)
    {
        calculerEnArrierePlan(
            [valeur, feu] {
                while (!feu->load())
                    QThread::msleep(1);
                return valeur;
            },
            [this](int v) { appliques.append(v); });
    }
    void lancerEchec()
    {
        calculerEnArrierePlan([]() -> int { throw std::runtime_error("échec du calcul"); },
                              [this](int v) { appliques.append(v); });
    }

protected:
    void actualiser() override {}
};

} // namespace

class TestVueSection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup() { m_base.reset(); }

    void cachee_neCalculeRienPuisRattrapeUneFois();
    void changementDeLangue_retraduitSurPlace();
    void calculEnArrierePlan_seulLeDernierEstApplique();
    void calculEnArrierePlan_sectionDetruiteOuCalculEnEchec();
    void enParallele_chaqueTravailUneFoisMemeAvecLePoolOccupe_data();
    void enParallele_chaqueTravailUneFoisMemeAvecLePoolOccupe();
    void enParallele_erreurRelanceeQuandPlusRienNeTourne();

private:
    QTemporaryDir m_dossier;
    std::unique_ptr<BaseDeDonnees> m_base;
};

void TestVueSection::init()
{
    m_base = std::make_unique<BaseDeDonnees>(m_dossier.filePath(QStringLiteral("%1.sqlite").arg(QTest::currentTestFunction())));
}

void TestVueSection::cachee_neCalculeRienPuisRattrapeUneFois()
{
    QStackedWidget pile;
    auto *autre = new QWidget(&pile);
    auto *vue = new VueEssai(*m_base, &pile);
    pile.addWidget(autre);
    pile.addWidget(vue);
    pile.show();
    stabiliser(*m_base);
    // Never shown yet: the first delivery only marks it.
    QCOMPARE(vue->nombreActualisations(), 0);
    QVERIFY(vue->perimee());
    QVERIFY(!vue->contenuPret());
    QVERIFY(!vue->enVue());

    pile.setCurrentWidget(vue);
    QVERIFY(vue->enVue());
    QCOMPARE(vue->nombreActualisations(), 1);
    QCOMPARE(vue->texte(), QStringLiteral("0"));
    QVERIFY(vue->contenuPret());

    // Shown: each delivery is drawn at once.
    attendre(m_base->creerPatient(QStringLiteral("Martin"), QStringLiteral("Léa")));
    stabiliser(*m_base);
    QCOMPARE(vue->nombreActualisations(), 2);
    QCOMPARE(vue->texte(), QStringLiteral("1"));

    // Hidden: three writes, no work; shown again: one catch-up with the latest data.
    pile.setCurrentWidget(autre);
    QVERIFY(!vue->enVue());
    for (const char *nom : {"A", "B", "C"}) {
        attendre(m_base->creerPatient(QString::fromLatin1(nom), QStringLiteral("x")));
        stabiliser(*m_base);
    }
    QCOMPARE(vue->nombreActualisations(), 2);
    QCOMPARE(vue->texte(), QStringLiteral("1"));
    pile.setCurrentWidget(vue);
    QCOMPARE(vue->nombreActualisations(), 3);
    QCOMPARE(vue->texte(), QStringLiteral("4"));

    // Shown again with nothing new: nothing recomputed.
    pile.setCurrentWidget(autre);
    pile.setCurrentWidget(vue);
    QCOMPARE(vue->nombreActualisations(), 3);
}

void TestVueSection::changementDeLangue_retraduitSurPlace()
{
    VueEssai vue(*m_base);
    QEvent changement(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&vue, &changement);
    QCOMPARE(vue.traductions, 1);
}

void TestVueSection::calculEnArrierePlan_seulLeDernierEstApplique()
{
    VueLente vue;
    auto premier = std::make_shared<std::atomic<bool>>(false);
    auto second = std::make_shared<std::atomic<bool>>(false);
    vue.lancer(1, premier);
    vue.lancer(2, second);
    // The newer one finishes first, then the older one: only the newer is applied.
    second->store(true);
    QTRY_COMPARE(vue.appliques, QList<int>{2});
    premier->store(true);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCOMPARE(vue.appliques, QList<int>{2});
}

void TestVueSection::calculEnArrierePlan_sectionDetruiteOuCalculEnEchec()
{
    // The section goes away while the pool still computes: the result is dropped, nothing runs
    // against the destroyed section.
    auto feu = std::make_shared<std::atomic<bool>>(false);
    auto vue = std::make_unique<VueLente>();
    vue->lancer(1, feu);
    vue.reset();
    feu->store(true);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();

    // A computation that throws leaves what the section shows as it was, and the next one applies.
    VueLente survivante;
    survivante.lancerEchec();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCOMPARE(survivante.appliques, QList<int>{});
    auto second = std::make_shared<std::atomic<bool>>(true);
    survivante.lancer(3, second);
    QTRY_COMPARE(survivante.appliques, QList<int>{3});
}

// A view's engines run side by side on the pool: every piece runs once, even when the pool's
// threads are all busy as the work starts (they are then taken by this thread).
void TestVueSection::enParallele_chaqueTravailUneFoisMemeAvecLePoolOccupe_data()
{
    QTest::addColumn<int>("nombre");
    QTest::addColumn<bool>("poolOccupe");
    for (int n : {0, 1, 2, 7, 40}) {
        QTest::addRow("%d pieces, pool free", n) << n << false;
        QTest::addRow("%d pieces, pool busy", n) << n << true;
    }
}

void TestVueSection::enParallele_chaqueTravailUneFoisMemeAvecLePoolOccupe()
{
    QFETCH(int, nombre);
    QFETCH(bool, poolOccupe);
    std::atomic<bool> liberer{false};
    QList<QFuture<void>> occupants;
    if (poolOccupe) {
        for (int i = 0; i < QThreadPool::globalInstance()->maxThreadCount(); ++i) {
            occupants.append(QtConcurrent::run([&liberer] {
                while (!liberer)
                    QThread::msleep(1);
            }));
        }
        // Freed while the work runs: the helpers queued behind them may start late.
        QTimer::singleShot(20, [&liberer] { liberer = true; });
    }
    std::vector<std::atomic<int>> executions(static_cast<std::size_t>(nombre));
    std::vector<std::function<void()>> travaux;
    for (int i = 0; i < nombre; ++i) {
        travaux.emplace_back([&executions, i] {
            QThread::msleep(1);
            ++executions[static_cast<std::size_t>(i)];
        });
    }
    std::atomic<bool> fini{false};
    auto travail = QtConcurrent::run([&] {
        executerEnParallele(std::move(travaux));
        fini = true;
    });
    QTRY_VERIFY(fini.load());
    liberer = true;
    for (QFuture<void> &f : occupants)
        f.waitForFinished();
    travail.waitForFinished();
    for (const std::atomic<int> &n : executions)
        QCOMPARE(n.load(), 1);
}

// A piece that throws: the error reaches the caller, and only once no other piece still runs on
// the caller's data.
void TestVueSection::enParallele_erreurRelanceeQuandPlusRienNeTourne()
{
    for (int enErreur : {0, 5}) {
        std::atomic<bool> rendu{false};
        std::atomic<int> apresLeRetour{0};
        std::vector<std::function<void()>> travaux;
        for (int i = 0; i < 12; ++i) {
            travaux.emplace_back([&, i] {
                QThread::msleep(3);
                if (i == enErreur)
                    throw std::runtime_error("piece failed");
                QThread::msleep(3);
                if (rendu)
                    ++apresLeRetour;
            });
        }
        bool leve = false;
        try {
            executerEnParallele(std::move(travaux));
        } catch (const std::runtime_error &e) {
            leve = QByteArray(e.what()) == "piece failed";
        }
        rendu = true;
        QVERIFY(leve);
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(apresLeRetour.load(), 0);
    }
}

QTEST_MAIN(TestVueSection)
#include "tst_vue_section.moc"
