// The look: every icon the program names exists in the icon font and is drawn as a glyph, the
// typeface is Roboto, and the logo ships with the program.
#include "vues/theme/couleurs.h"
#include "vues/theme/glyphes.h"
#include "vues/theme/icones.h"
#include "vues/theme/theme.h"

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QRawFont>
#include <QtTest>

namespace {

// Pixels that are neither transparent nor the given colour, and pixels of the colour.
struct Encre {
    int coloree = 0;
    int autre = 0;
};

Encre encre(const QImage &image, QColor couleur)
{
    Encre e;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() < 200)
                continue;
            if (qAbs(c.red() - couleur.red()) < 8 && qAbs(c.green() - couleur.green()) < 8 &&
                qAbs(c.blue() - couleur.blue()) < 8)
                ++e.coloree;
            else
                ++e.autre;
        }
    }
    return e;
}

} // namespace

class TestTheme : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void glyphes_presentsDansLaPolice();
    void icone_dessineeDansSaCouleur_data();
    void icone_dessineeDansSaCouleur();
    void icone_nomInconnu_estNulle();
    void police_estRoboto();
    void logo_livreAvecLeProgramme();
};

void TestTheme::initTestCase()
{
    Theme::appliquer(*qApp);
}

void TestTheme::glyphes_presentsDansLaPolice()
{
    const QRawFont police = QRawFont::fromFont(policeIcones(24));
    QVERIFY(police.isValid());
    QCOMPARE(police.familyName(), QStringLiteral("Material Icons"));
    for (const GlypheMaterial &g : kGlyphesMaterial) {
        const QString nom = QString::fromLatin1(g.nom.data(), qsizetype(g.nom.size()));
        QVERIFY2(police.supportsCharacter(QChar(g.code)), qPrintable(nom));
        QCOMPARE(codeGlyphe(g.nom), std::optional<char16_t>(g.code));
    }
}

void TestTheme::icone_dessineeDansSaCouleur_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QRgb>("couleur");
    QTest::addColumn<int>("mode");
    QTest::newRow("fixe, ambre") << "auto_awesome" << Couleurs::ambre700 << int(QIcon::Normal);
    QTest::newRow("palette, normale") << "people_outline" << Couleurs::onSurfaceVariant << int(QIcon::Normal);
    QTest::newRow("palette, choisie") << "settings" << Couleurs::onSecondaryContainer << int(QIcon::Selected);
}

void TestTheme::icone_dessineeDansSaCouleur()
{
    QFETCH(QString, nom);
    QFETCH(QRgb, couleur);
    QFETCH(int, mode);
    const bool fixe = nom == QLatin1String("auto_awesome");
    const QIcon icone = fixe ? iconeMaterial(nom, Couleurs::couleur(couleur)) : iconeMaterial(nom);
    const QImage image = icone.pixmap(QSize(48, 48), 1.0, QIcon::Mode(mode)).toImage();
    QCOMPARE(image.size(), QSize(48, 48));
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    const Encre e = encre(image, Couleurs::couleur(couleur));
    // A glyph covers a fair part of its square, all of it in the one colour; a missing glyph would
    // draw nothing or a box outline.
    QVERIFY2(e.coloree > 48 * 48 / 10, qPrintable(QString::number(e.coloree)));
    QCOMPARE(e.autre, 0);
}

void TestTheme::icone_nomInconnu_estNulle()
{
    QVERIFY(iconeMaterial("pas_une_icone").isNull());
    QVERIFY(iconeMaterial(QStringLiteral("")).isNull());
    QVERIFY(!iconeMaterial(QStringLiteral("save")).isNull());
}

void TestTheme::police_estRoboto()
{
    QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("Roboto"));
    QCOMPARE(QFontInfo(Theme::police(Theme::Texte::titreGrand)).family(), QStringLiteral("Roboto"));
    QCOMPARE(QApplication::palette().color(QPalette::Window), Couleurs::couleur(Couleurs::surface));
}

void TestTheme::logo_livreAvecLeProgramme()
{
    const QImage logo(QStringLiteral(":/images/praxelio_logo.png"));
    QVERIFY(!logo.isNull());
    // Sharp at twice the 34-pixel height of the sidebar.
    QVERIFY(logo.height() >= 68);
    QVERIFY(!QImage(QStringLiteral(":/images/praxelio_icone.png")).isNull());
    QVERIFY(!QImage(QStringLiteral(":/images/fleche_bas.svg")).isNull());
}

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
