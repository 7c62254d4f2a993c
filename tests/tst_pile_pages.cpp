// Pages opened over a section of the main window: the back button, Escape and Alt+Left, pages
// stacking, a page closing itself, and the sidebar closing them all.
#include "config.h"
#include "donnees/base_de_donnees.h"
#include "l10n/app_localizations.h"
#include "services/reglages.h"
#include "vues/fenetre/barre_laterale.h"
#include "vues/fenetre/cadre_page.h"
#include "vues/fenetre/element_barre.h"
#include "vues/fenetre/pile_pages.h"
#include "vues/fenetre/racine.h"
#include "vues/theme/theme.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// A page with a title, one action and a text field.
class PageEssai : public QWidget
{
public:
    // The window title is the text the page frame is expected to show. The action is added to the
    // widget so that the frame can turn it into a button.
    explicit PageEssai(const QString &titre)
    {
        setWindowTitle(titre);
        champ = new QLineEdit(this);
        action = new QAction(QStringLiteral("Edit"), this);
        action->setToolTip(QStringLiteral("Edit"));
        addAction(action);
    }
    // Both the field and the action are children of the page. The field is the focus target for
    // the Escape and Alt+Left gestures.
    QLineEdit *champ = nullptr;
    QAction *action = nullptr;
};

} // namespace

class TestPilePages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void ouvrir_pageSurLaSectionAvecSaBarre();
    void retour_data();
    void retour();
    void pagesEmpilees_laPageDuDessousRevient();
    void pageQuiSeFerme_sousUneAutre_laisseLaPile();
    void barre_choisirUneSection_fermeLesPages();
    void langue_boutonRetourTraduit();

private:
    Racine *nouvelleRacine();

    // Holds the database file for the whole run.
    QTemporaryDir m_dossier;
    // Created once in initTestCase and shared by every Racine that the cases build.
    std::unique_ptr<BaseDeDonnees> m_base;
    // A QPointer, so cleanup deletes only a root that is still alive; deleting null does nothing
    // when a case fails before building one.
    QPointer<Racine> m_racine;
};

// Test mode sends the standard paths, and so the settings, to a test location. The organization
// and application names are set before any QSettings is used. The UK English locale and the theme
// are applied once for all cases.
void TestPilePages::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("Praxelio"));
    QCoreApplication::setApplicationName(QStringLiteral("Praxelio"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    Theme::appliquer(*qApp);
    QVERIFY(m_dossier.isValid());
    m_base = std::make_unique<BaseDeDonnees>(m_dossier.filePath(QStringLiteral("suivi_patients.sqlite")));
}

void TestPilePages::init()
{
    // Settings are cleared and reloaded, and English is reinstalled, because the language case
    // switches to French.
    QSettings().clear();
    reglages().charger();
    AppLocalizations::installer(QStringLiteral("en"));
}

void TestPilePages::cleanup()
{
    delete m_racine.data();
}

// m_racine is assigned before the wait, so cleanup deletes the window even when exposure fails.
// Callers check the returned null with QVERIFY.
Racine *TestPilePages::nouvelleRacine()
{
    m_racine = new Racine(*m_base);
    m_racine->show();
    if (!QTest::qWaitForWindowExposed(m_racine))
        return nullptr;
    return m_racine;
}

void TestPilePages::ouvrir_pageSurLaSectionAvecSaBarre()
{
    Racine *racine = nouvelleRacine();
    QVERIFY(racine);
    QWidget *section = racine->vue(racine->section());
    QVERIFY(section->isVisible());

    // Opening the page must show it in place of the current section's view and give it a frame
    // with its title and a back button.
    auto *page = new PageEssai(QStringLiteral("DUPONT Marie"));
    racine->ouvrirPage(page);
    QCOMPARE(racine->pageOuverte(), page);
    QCOMPARE(racine->nombrePages(), 1);
    QVERIFY(page->isVisible());
    QVERIFY(!section->isVisible());
    // The sidebar stays.
    QVERIFY(racine->barre()->isVisible());

    CadrePage *cadre = racine->pages()->cadreCourant();
    QCOMPARE(cadre->titre()->text(), QStringLiteral("DUPONT Marie"));
    QCOMPARE(cadre->boutonRetour()->toolTip(), AppLocalizations::of().retour());
    QCOMPARE(cadre->boutonRetour()->accessibleName(), AppLocalizations::of().retour());
    // The back button takes the focus as soon as the page opens.
    QVERIFY(cadre->boutonRetour()->hasFocus());

    // The page's actions are the bar's buttons; the title follows the page.
    QTRY_COMPARE(cadre->boutonsActions().size(), 1);
    QToolButton *bouton = cadre->boutonsActions().first();
    QCOMPARE(bouton->toolTip(), QStringLiteral("Edit"));
    QCOMPARE(bouton->accessibleName(), QStringLiteral("Edit"));
    QSignalSpy declenchee(page->action, &QAction::triggered);
    QTest::mouseClick(bouton, Qt::LeftButton);
    QCOMPARE(declenchee.size(), 1);
    // Hiding the action must hide its button; renaming the page must update the frame's title.
    page->action->setVisible(false);
    QVERIFY(bouton->isHidden());
    page->setWindowTitle(QStringLiteral("DUPONT Marie-Anne"));
    QCOMPARE(cadre->titre()->text(), QStringLiteral("DUPONT Marie-Anne"));
}

// The codes are read by the switch in retour: back button, Escape, Alt+Left, close(), delete.
void TestPilePages::retour_data()
{
    QTest::addColumn<int>("geste");
    QTest::newRow("bouton retour") << 0;
    QTest::newRow("échap") << 1;
    QTest::newRow("alt+gauche") << 2;
    QTest::newRow("la page se ferme") << 3;
    QTest::newRow("la page est détruite") << 4;
}

void TestPilePages::retour()
{
    QFETCH(int, geste);
    Racine *racine = nouvelleRacine();
    QVERIFY(racine);
    // The focus comes back where it was under the page.
    QWidget *section = racine->vue(racine->section());
    // A focused field in the section, so that the case can check the focus returns to it once the
    // page is gone.
    auto *champSection = new QLineEdit(section);
    champSection->show();
    champSection->setFocus();
    QVERIFY(champSection->hasFocus());

    QPointer<PageEssai> page = new PageEssai(QStringLiteral("Page"));
    racine->ouvrirPage(page);
    page->champ->setFocus();
    switch (geste) {
    case 0: QTest::mouseClick(racine->pages()->cadreCourant()->boutonRetour(), Qt::LeftButton); break;
    case 1: QTest::keyClick(page->champ, Qt::Key_Escape); break;
    case 2: QTest::keyClick(page->champ, Qt::Key_Left, Qt::AltModifier); break;
    case 3: page->close(); break;
    case 4: delete page.data(); break;
    }
    // Polled because the page may be deleted later; every gesture, close() included, must end with
    // the page destroyed and the stack empty.
    QTRY_VERIFY(page.isNull());
    QCOMPARE(racine->nombrePages(), 0);
    QCOMPARE(racine->pageOuverte(), nullptr);
    QVERIFY(section->isVisible());
    // Focus is not checked after a direct delete.
    if (geste != 4)
        QVERIFY(champSection->hasFocus());
}

// With two pages, the second is shown and the first is hidden under it. Escape pops only the top
// page.
void TestPilePages::pagesEmpilees_laPageDuDessousRevient()
{
    Racine *racine = nouvelleRacine();
    QVERIFY(racine);
    auto *premiere = new PageEssai(QStringLiteral("Première"));
    auto *seconde = new PageEssai(QStringLiteral("Seconde"));
    racine->ouvrirPage(premiere);
    racine->ouvrirPage(seconde);
    QCOMPARE(racine->nombrePages(), 2);
    QCOMPARE(racine->pageOuverte(), seconde);
    QVERIFY(!premiere->isVisible());

    QTest::keyClick(racine->pages()->cadreCourant()->boutonRetour(), Qt::Key_Escape);
    QTRY_COMPARE(racine->nombrePages(), 1);
    QCOMPARE(racine->pageOuverte(), premiere);
    QVERIFY(premiere->isVisible());
    // Back again: the focus goes back to the first page's back button, where it was.
    QVERIFY(racine->pages()->cadreCourant()->boutonRetour()->hasFocus());
}

// Closing the lower page takes it off the stack without touching the one on top.
void TestPilePages::pageQuiSeFerme_sousUneAutre_laisseLaPile()
{
    Racine *racine = nouvelleRacine();
    QVERIFY(racine);
    QPointer<PageEssai> dessous = new PageEssai(QStringLiteral("Dessous"));
    auto *dessus = new PageEssai(QStringLiteral("Dessus"));
    racine->ouvrirPage(dessous);
    racine->ouvrirPage(dessus);
    // A page under another one leaves (its record was deleted): the one on top stays shown.
    dessous->close();
    QTRY_VERIFY(dessous.isNull());
    QCOMPARE(racine->nombrePages(), 1);
    QCOMPARE(racine->pageOuverte(), dessus);
    QVERIFY(dessus->isVisible());
}

// A click on a sidebar section closes every page at once and switches to that section. The pages
// themselves are destroyed later, hence the polling.
void TestPilePages::barre_choisirUneSection_fermeLesPages()
{
    Racine *racine = nouvelleRacine();
    QVERIFY(racine);
    QPointer<QWidget> a = new PageEssai(QStringLiteral("A"));
    QPointer<QWidget> b = new PageEssai(QStringLiteral("B"));
    racine->ouvrirPage(a);
    racine->ouvrirPage(b);
    QTest::mouseClick(racine->barre()->element(Section::tableauBord), Qt::LeftButton);
    QCOMPARE(racine->nombrePages(), 0);
    QCOMPARE(racine->section(), Section::tableauBord);
    QVERIFY(racine->vue(Section::tableauBord)->isVisible());
    QTRY_VERIFY(a.isNull() && b.isNull());

    // The section already chosen closes the page too: it is the way back to it.
    racine->ouvrirPage(new PageEssai(QStringLiteral("C")));
    QTest::mouseClick(racine->barre()->element(Section::tableauBord), Qt::LeftButton);
    QCOMPARE(racine->nombrePages(), 0);
    QVERIFY(racine->vue(Section::tableauBord)->isVisible());
}

// After each language install, the posted LanguageChange events are flushed, so the tooltip is
// retranslated before it is read: "Retour" in French, then "Back" in English.
void TestPilePages::langue_boutonRetourTraduit()
{
    Racine *racine = nouvelleRacine();
    QVERIFY(racine);
    racine->ouvrirPage(new PageEssai(QStringLiteral("Page")));
    AppLocalizations::installer(QStringLiteral("fr"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCOMPARE(racine->pages()->cadreCourant()->boutonRetour()->toolTip(), QStringLiteral("Retour"));
    AppLocalizations::installer(QStringLiteral("en"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCOMPARE(racine->pages()->cadreCourant()->boutonRetour()->toolTip(), QStringLiteral("Back"));
}

QTEST_MAIN(TestPilePages)
#include "tst_pile_pages.moc"
