// Deprecated language codes are read as their current ones.
#include "services/langue.h"

#include <QtTest>

class TestLangue : public QObject
{
    Q_OBJECT

private slots:
    void normaliser_data();
    void normaliser();
};

// Each row pairs an input code with the code normaliserCodeLangue must return; the last two check
// that a code with no mapping, whether current or unknown, comes back unchanged.
void TestLangue::normaliser_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("iw") << "iw" << "he";
    QTest::newRow("in") << "in" << "id";
    QTest::newRow("ji") << "ji" << "yi";
    QTest::newRow("jw") << "jw" << "jv";
    QTest::newRow("mo") << "mo" << "ro";
    QTest::newRow("trois lettres") << "drw" << "prs";
    QTest::newRow("actuel inchangé") << "fr" << "fr";
    QTest::newRow("inconnu inchangé") << "xx" << "xx";
}

void TestLangue::normaliser()
{
    QFETCH(QString, code);
    QFETCH(QString, attendu);
    QCOMPARE(normaliserCodeLangue(code), attendu);
}

// Runs the tests without a GUI application, since nothing here needs widgets.
QTEST_GUILESS_MAIN(TestLangue)
#include "tst_langue.moc"
