// The help view: eight cards in order, the first open, opened and closed from the keyboard, the
// column against the top left corner, and a language change that keeps what the user opened.
#include "l10n/app_localizations.h"
#include "vues/reglages/vue_aide.h"
#include "vues/theme/theme.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QtTest>

class TestVueAide : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // English is reinstalled before every test, so the tests that switch language do not leak
    // their language into the next one.
    void init() { AppLocalizations::installer(QStringLiteral("en")); }
    void cleanupTestCase() { AppLocalizations::installer(QStringLiteral("en")); }

    void cartes_dansLOrdreEtLaPremiereOuverte();
    void clavier_ouvreEtFerme_data();
    void clavier_ouvreEtFerme();
    void clic_ouvreEtFerme();
    void disposition_colonneEnHautAGauche();
    void defilement_seulementQuandLaPageDeborde_data();
    void defilement_seulementQuandLaPageDeborde();
    void langue_retraduitSansRefermer();
};

void TestVueAide::initTestCase()
{
    // Test mode sends QStandardPaths to test locations, so the run leaves the user's own settings
    // and data untouched.
    QStandardPaths::setTestModeEnabled(true);
    Theme::appliquer(*qApp);
}

void TestVueAide::cartes_dansLOrdreEtLaPremiereOuverte()
{
    VueAide vue;
    vue.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vue));
    // The content must be ready as soon as the window is exposed, with no wait.
    QVERIFY(vue.contenuPret());
    const AppLocalizations &l = AppLocalizations::of();
    QCOMPARE(vue.introduction()->text(), l.aideIntro());

    const QList<CarteAide *> cartes = vue.cartes();
    QStringList titres;
    for (CarteAide *c : cartes)
        titres.append(c->entete()->titre());
    QCOMPARE(titres, (QStringList{l.aideObjectifsTitre(), l.aidePriseEnMainTitre(), l.aidePatientTitre(),
                                  l.aideDevisTitre(), l.aideStatutsTitre(), l.aideSectionsTitre(),
                                  l.aideConseilsTitre(), l.aideSauvegardeTitre(), l.aideRaccourcisTitre()}));
    // The card at index 5 is the sections card in the title order checked just above.
    QCOMPARE(cartes.at(5)->texteCorps(), l.aideSectionsCorps());
    // The shortcuts card names each key as the keyboard writes it, then what it does.
    const QString raccourcis = cartes.constLast()->texteCorps();
    // Each expected line is the key sequence in the platform's native text, a spaced em dash, then
    // the translated action. It must appear as a whole line of the card's body.
    for (const QString &ligne : {QKeySequence(Qt::CTRL | Qt::Key_N).toString(QKeySequence::NativeText) + QStringLiteral(" — ") +
                                     l.raccourciNouveauDevis(),
                                 QKeySequence(QKeySequence::Print).toString(QKeySequence::NativeText) + QStringLiteral(" — ") +
                                     l.raccourciImprimer(),
                                 QKeySequence(Qt::CTRL | Qt::Key_Q).toString(QKeySequence::NativeText) + QStringLiteral(" — ") +
                                     l.raccourciQuitter()})
        QVERIFY2(raccourcis.split(QLatin1Char('\n')).contains(ligne), qPrintable(raccourcis));

    // Only the first card starts open. isVisible reflects real visibility after show, so a hidden
    // body of a closed card fails the check as well.
    for (int i = 0; i < cartes.size(); ++i) {
        QCOMPARE(cartes.at(i)->ouverte(), i == 0);
        QCOMPARE(cartes.at(i)->corps()->isVisible(), i == 0);
    }
    // Line breaks of the catalogue stay line breaks; the text is escaped, not read as markup.
    const QString html = cartes.at(0)->corps()->text();
    // Each newline of the catalogue text must become exactly one <br> in the label's rich text.
    QCOMPARE(html.count(QStringLiteral("<br>")), l.aideObjectifsCorps().count(QLatin1Char('\n')));
    // The opened body must be laid out taller than four lines of its font.
    QVERIFY(cartes.at(0)->corps()->height() > 4 * cartes.at(0)->corps()->fontMetrics().lineSpacing());
}

void TestVueAide::clavier_ouvreEtFerme_data()
{
    // Space, Return and the keypad Enter must each toggle a card.
    QTest::addColumn<int>("touche");
    QTest::newRow("Espace") << int(Qt::Key_Space);
    QTest::newRow("Entrée") << int(Qt::Key_Return);
    QTest::newRow("Entrée du pavé") << int(Qt::Key_Enter);
}

void TestVueAide::clavier_ouvreEtFerme()
{
    QFETCH(int, touche);
    VueAide vue;
    vue.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vue));
    // Keyboard focus takes effect only in an active window, so the Tab steps and the hasFocus
    // check below need the window activated.
    vue.activateWindow();

    // Every header is reached with Tab, in order.
    CarteAide *troisieme = vue.cartes().at(2);
    // Tab goes from the first header straight to the second, even though the first card is open,
    // so its body must not sit in the tab chain.
    vue.cartes().at(0)->entete()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(vue.cartes().at(0)->entete(), Qt::Key_Tab);
    QTest::keyClick(vue.cartes().at(1)->entete(), Qt::Key_Tab);
    QVERIFY(troisieme->entete()->hasFocus());

    QTest::keyClick(troisieme->entete(), Qt::Key(touche));
    QVERIFY(troisieme->ouverte());
    QVERIFY(troisieme->corps()->isVisible());
    // Opening the third card leaves the first open: cards open and close independently.
    QVERIFY(vue.cartes().at(0)->ouverte());

    // The same key pressed again closes the card.
    QTest::keyClick(troisieme->entete(), Qt::Key(touche));
    QVERIFY(!troisieme->ouverte());
    QVERIFY(!troisieme->corps()->isVisible());
}

void TestVueAide::clic_ouvreEtFerme()
{
    VueAide vue;
    vue.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vue));
    CarteAide *premiere = vue.cartes().at(0);
    // A click on the title closes, like anywhere on the header.
    const QList<QLabel *> labels = premiere->entete()->findChildren<QLabel *>();
    // The click lands on the title label's centre, so the press reaches the label first and the
    // header must still toggle.
    QLabel *titre = *std::find_if(labels.begin(), labels.end(),
                                  [&](QLabel *x) { return x->text() == premiere->entete()->titre(); });
    QTest::mouseClick(premiere->entete(), Qt::LeftButton, {}, titre->geometry().center());
    QVERIFY(!premiere->ouverte());
    QVERIFY(!premiere->corps()->isVisible());
    // A click at the default position, the header's centre, reopens the card.
    QTest::mouseClick(premiere->entete(), Qt::LeftButton);
    QVERIFY(premiere->ouverte());
}

void TestVueAide::disposition_colonneEnHautAGauche()
{
    VueAide vue;
    // At 1200 pixels wide the window is wider than the column. The cards must sit 16 pixels from
    // the left edge at exactly kLargeurMax wide, pinned to the left rather than centred.
    vue.resize(1200, 900);
    vue.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vue));
    for (CarteAide *c : vue.cartes()) {
        const QRect r(c->mapTo(&vue, QPoint(0, 0)), c->size());
        QCOMPARE(r.left(), 16);
        QCOMPARE(r.width(), VueAide::kLargeurMax);
    }
    // The introduction starts at the same 16-pixel margin, on the left and at the top.
    QCOMPARE(vue.introduction()->mapTo(&vue, QPoint(0, 0)), QPoint(16, 16));

    // Narrower than the column: the cards take what there is, with the margins.
    vue.resize(500, 900);
    const QWidget *visible = vue.findChild<QScrollArea *>()->viewport();
    // QTRY waits for the relayout after the resize. At 500 pixels wide with no scroll bar, the
    // cards would be 500 − 32 = 468 pixels wide.
    QTRY_COMPARE(vue.cartes().at(0)->width(), visible->width() - 2 * 16);
    QVERIFY(visible->width() <= 500);
}

void TestVueAide::defilement_seulementQuandLaPageDeborde_data()
{
    // One row for each language the catalogue is installed in.
    QTest::addColumn<QString>("langue");
    for (const char *l : {"en", "es", "fr", "it", "pt"})
        QTest::newRow(l) << QString::fromLatin1(l);
}

void TestVueAide::defilement_seulementQuandLaPageDeborde()
{
    QFETCH(QString, langue);
    AppLocalizations::installer(langue);
    // The section's size in the window at its first size.
    VueAide vue;
    vue.resize(1049, 820);
    vue.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vue));
    const QScrollBar *barre = vue.findChild<QScrollArea *>()->verticalScrollBar();
    const CarteAide *derniere = vue.cartes().constLast();
    const QScrollArea *defilement = vue.findChild<QScrollArea *>();
    // Waiting for a laid-out last card ensures the layout has settled before the bar is compared.
    QTRY_VERIFY(derniere->height() > 0);
    // The bar shows exactly when the page is taller than the section; in English it is not.
    QTRY_COMPARE(barre->isVisible(), defilement->widget()->height() > defilement->viewport()->height());
    // Only English is required not to overflow. Other languages pass whichever way, as long as the
    // bar matches the overflow.
    const bool deborde = barre->isVisible();
    if (langue == u"en")
        QVERIFY(!deborde);

    // With every card open the page is longer than the 820-pixel window in each language, so the
    // bar must appear.
    for (CarteAide *c : vue.cartes())
        c->definirOuverte(true);
    QTRY_VERIFY(barre->isVisible());
    // Scrolled to the end, the last card's body shows whole.
    QTRY_VERIFY(barre->maximum() > 0);
    vue.findChild<QScrollArea *>()->verticalScrollBar()->setValue(barre->maximum());
    // At the bottom of the scroll range, the last body's lower edge plus the 16-pixel margin must
    // land exactly on the window's 820-pixel bottom edge.
    QTRY_COMPARE(derniere->corps()->mapTo(&vue, QPoint(0, derniere->corps()->height())).y() + 16, 820);
}

void TestVueAide::langue_retraduitSansRefermer()
{
    VueAide vue;
    vue.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vue));
    const QList<CarteAide *> cartes = vue.cartes();
    // The first card is closed and the fifth opened before the switch, so that both states can be
    // checked after retranslation.
    cartes.at(0)->definirOuverte(false);
    cartes.at(4)->definirOuverte(true);

    AppLocalizations::installer(QStringLiteral("pt"));
    const AppLocalizations &pt = AppLocalizations::of();
    QCOMPARE(pt.localeName(), QStringLiteral("pt"));
    // The same card objects survive the change: the view retranslates in place rather than
    // rebuilding its cards.
    QCOMPARE(vue.cartes(), cartes);
    // The change reaches each window as a posted event.
    QTRY_COMPARE(vue.introduction()->text(), pt.aideIntro());
    QCOMPARE(cartes.at(4)->entete()->titre(), pt.aideStatutsTitre());
    QCOMPARE(cartes.at(4)->texteCorps(), pt.aideStatutsCorps());
    // The header's accessible name follows the language too, not only its visible title.
    QCOMPARE(cartes.at(4)->entete()->accessibleName(), pt.aideStatutsTitre());
    QVERIFY(!cartes.at(0)->ouverte());
    QVERIFY(cartes.at(4)->ouverte());
    QVERIFY(cartes.at(4)->corps()->isVisible());
}

QTEST_MAIN(TestVueAide)
#include "tst_vue_aide.moc"
