// The expenses screen on a real database: its switch, the month navigation across years, lines
// added and edited through the dialog, unknown categories, and copying the previous month.
#include "tst_gestion_outils.h"
#include "tst_operations_outils.h"

#include "config.h"
#include "l10n/app_localizations.h"
#include "services/format.h"
#include "vues/gestion/vue_frais.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

class TestVueFrais : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        AppLocalizations::installer(QStringLiteral("en"));
    }
    void init();
    void cleanup();

    void interrupteur_vueVideQuandEteint();
    void navigation_traverseLesAnnees();
    void lignes_ajouterModifierSupprimer();
    void categorieInconnue_nulPartNiDansLesTotaux();
    void copier_moisPrecedentVideOuDeuxFois();

private:
    // Shows January 2026.
    void allerEnJanvier2026();
    // Calls stabiliser on the base twice, then delivers pending events, so the view reflects what
    // the base has finished.
    void stabiliserVue();

    // The directory lives for the whole test case. Each test opens its own database file inside
    // it.
    QTemporaryDir m_dossier;
    // Both are held by unique_ptr so that cleanup can destroy the view before the base it was
    // built on.
    std::unique_ptr<BaseDeDonnees> m_base;
    std::unique_ptr<VueFrais> m_vue;
    // These are installed as the program-wide dialog and notice hooks in init and removed in
    // cleanup.
    DialoguesScriptes m_dialogues;
    NoticesNotees m_notices;
};

void TestVueFrais::init()
{
    static int numero = 0;
    // The static counter gives each test a fresh file (base1, base2, …), so no rows carry over
    // from one test to the next.
    m_base = std::make_unique<BaseDeDonnees>(m_dossier.filePath(QStringLiteral("base%1.sqlite").arg(++numero)));
    definirDialogues(&m_dialogues);
    definirNotices(&m_notices);
    m_notices.textes.clear();
    // Mode V2 is switched on before the view is built, so the view starts out shown.
    Config::instance().definirModeV2(true);
    m_vue = std::make_unique<VueFrais>(*m_base);
    m_vue->resize(900, 900);
    m_vue->show();
    stabiliserVue();
}

void TestVueFrais::cleanup()
{
    // The view is constructed on *m_base, so it is destroyed first. The config mode and hooks are
    // then reset so they do not leak into later tests.
    m_vue.reset();
    m_base.reset();
    Config::instance().definirModeV2(false);
    definirDialogues(nullptr);
    definirNotices(nullptr);
}

void TestVueFrais::stabiliserVue()
{
    stabiliser(*m_base);
    stabiliser(*m_base);
    QCoreApplication::processEvents();
}

void TestVueFrais::allerEnJanvier2026()
{
    const MoisFrais m = m_vue->moisAffiche();
    // The shift is in months. From (2025, 7): (2026 − 2025)·12 + (1 − 7) = 6. From (2026, 3): 0 +
    // (1 − 3) = −2.
    m_vue->decaler((2026 - m.annee) * 12 + (1 - m.mois));
    stabiliserVue();
    QCOMPARE(m_vue->moisAffiche(), (MoisFrais{2026, 1}));
}

void TestVueFrais::interrupteur_vueVideQuandEteint()
{
    const QDate aujourdhui = QDate::currentDate();
    // The view opens on the current month of the system clock.
    QCOMPARE(m_vue->moisAffiche(), (MoisFrais{aujourdhui.year(), aujourdhui.month()}));
    QVERIFY(m_vue->affichee());
    Config::instance().definirModeV2(false);
    // The display follows the config mode as soon as it changes, with no reload.
    QVERIFY(!m_vue->affichee());
    Config::instance().definirModeV2(true);
    QVERIFY(m_vue->affichee());
}

void TestVueFrais::navigation_traverseLesAnnees()
{
    allerEnJanvier2026();
    QCOMPARE(m_vue->texteMois(), QStringLiteral("January 2026"));
    m_vue->boutonPrecedent()->click();
    QCOMPARE(m_vue->moisAffiche(), (MoisFrais{2025, 12}));
    QCOMPARE(m_vue->texteMois(), QStringLiteral("December 2025"));
    m_vue->boutonSuivant()->click();
    // From December 2025, two steps forward cross into 2026 and reach February.
    m_vue->boutonSuivant()->click();
    QCOMPARE(m_vue->texteMois(), QStringLiteral("February 2026"));
    // The month follows: a line of December is not shown in February.
    attendre(m_base->ajouterFrais(2025, 12, QStringLiteral("fixe"), QStringLiteral("Loyer"), 120000));
    stabiliserVue();
    QVERIFY(m_vue->textesLignes(CategorieFrais::fixe).isEmpty());
    m_vue->decaler(-2);
    stabiliserVue();
    // Stepping back two months from February reaches December, where the line now shows as "label
    // | amount".
    QCOMPARE(m_vue->textesLignes(CategorieFrais::fixe), (QStringList{"Loyer | " + formaterCentimes(120000)}));
}

void TestVueFrais::lignes_ajouterModifierSupprimer()
{
    allerEnJanvier2026();
    QVERIFY(m_vue->aucuneLigne(CategorieFrais::variable));
    // The dialog script is registered before the click that opens the dialog, so it runs once the
    // dialog appears.
    pendantDialogue<EditerLigneDialog>([](EditerLigneDialog *d) {
        QCOMPARE(d->titre()->text(), QStringLiteral("Add a line"));
        // The label field must hold focus as soon as the dialog opens.
        QCOMPARE(QApplication::focusWidget(), d->champLibelle());
        QTest::keyClicks(d->champLibelle(), QStringLiteral("  Fournitures "));
        // A comma decimal is accepted: "1234,56" is stored as 123456 cents. The surrounding spaces
        // of the label are dropped on save.
        QTest::keyClicks(d->champMontant()->edition(), QStringLiteral("1234,56"));
        d->boutonEnregistrer()->click();
    });
    m_vue->boutonAjouter(CategorieFrais::variable)->click();
    stabiliserVue();
    QTRY_COMPARE(m_vue->textesLignes(CategorieFrais::variable), (QStringList{"Fournitures | " + formaterCentimes(123456)}));
    QVERIFY(!m_vue->aucuneLigne(CategorieFrais::variable));
    // The row is also checked directly in SQL: its month, its category, its trimmed label and its
    // amount.
    QCOMPARE(entierSql(*m_base, "SELECT COUNT(*) FROM table_frais WHERE annee = 2026 AND mois = 1 AND categorie = "
                                "'variable' AND libelle = 'Fournitures' AND montant = 123456"),
             1);
    QCOMPARE(m_vue->texteSousTotal(CategorieFrais::variable), "Subtotal: " + formaterCentimes(123456));
    QCOMPARE(m_vue->texteTotal(), "Monthly total: " + formaterCentimes(123456));

    // Edit: plain starting amount; an unreadable amount and an empty label are stored as such.
    pendantDialogue<EditerLigneDialog>([](EditerLigneDialog *d) {
        QCOMPARE(d->titre()->text(), QStringLiteral("Expense line"));
        QCOMPARE(d->champLibelle()->text(), QStringLiteral("Fournitures"));
        // On edit the amount is shown in its plain typed form, not as formatted currency.
        QCOMPARE(d->champMontant()->edition()->text(), QStringLiteral("1234,56"));
        d->champLibelle()->clear();
        d->champMontant()->edition()->setText(QStringLiteral("abc"));
        d->boutonEnregistrer()->click();
    });
    m_vue->boutonModifier(CategorieFrais::variable, 0)->click();
    stabiliserVue();
    // The empty label is displayed as "—" and the unreadable amount as zero.
    QTRY_COMPARE(m_vue->textesLignes(CategorieFrais::variable), (QStringList{"— | " + formaterCentimes(0)}));
    QCOMPARE(entierSql(*m_base, "SELECT COUNT(*) FROM table_frais WHERE categorie = 'variable' AND libelle = '' "
                                "AND montant = 0 AND annee = 2026 AND mois = 1"),
             1);

    m_vue->boutonSupprimer(CategorieFrais::variable, 0)->click();
    stabiliserVue();
    QTRY_VERIFY(m_vue->aucuneLigne(CategorieFrais::variable));
    // Deleting the only line leaves the expenses table empty in the whole database.
    QCOMPARE(compter(*m_base, "table_frais"), 0);
}

void TestVueFrais::categorieInconnue_nulPartNiDansLesTotaux()
{
    allerEnJanvier2026();
    attendre(m_base->ajouterFrais(2026, 1, QStringLiteral("fixe"), QStringLiteral("Loyer"), 100000));
    attendre(m_base->ajouterFrais(2026, 1, QStringLiteral("ancienne"), QStringLiteral("Perdue"), 5000));
    stabiliserVue();
    // A row whose category is not in toutesLesCategoriesFrais stays in the database but appears
    // under no category.
    for (CategorieFrais c : toutesLesCategoriesFrais) {
        for (const QString &t : m_vue->textesLignes(c))
            QVERIFY(!t.startsWith(QStringLiteral("Perdue")));
    }
    // The total counts only the 100000-cent rent; the 5000 of the unknown category is left out.
    QCOMPARE(m_vue->texteTotal(), "Monthly total: " + formaterCentimes(100000));
}

void TestVueFrais::copier_moisPrecedentVideOuDeuxFois()
{
    allerEnJanvier2026();
    m_vue->boutonCopier()->click();
    // Copying from an empty December writes nothing and posts a single notice.
    QTRY_COMPARE(m_notices.textes, (QStringList{"No expenses to copy from the previous month."}));
    QCOMPARE(compter(*m_base, "table_frais"), 0);

    // December 2025 into January 2026, beside what January has; twice copies twice.
    attendre(m_base->ajouterFrais(2025, 12, QStringLiteral("fixe"), QStringLiteral("Loyer"), 120000));
    attendre(m_base->ajouterFrais(2025, 12, QStringLiteral("divers"), QStringLiteral("Café"), 2500));
    attendre(m_base->ajouterFrais(2026, 1, QStringLiteral("fixe"), QStringLiteral("Assurance"), 9000));
    m_notices.textes.clear();
    m_vue->boutonCopier()->click();
    stabiliserVue();
    m_vue->boutonCopier()->click();
    stabiliserVue();
    // The fixe category holds Assurance plus Loyer copied twice, which makes 3; divers holds Café
    // twice, which makes 2. January's existing lines never block a copy.
    QTRY_COMPARE(m_vue->textesLignes(CategorieFrais::fixe).size(), 3);
    QCOMPARE(m_vue->textesLignes(CategorieFrais::divers).size(), 2);
    QVERIFY(m_notices.textes.isEmpty());
    // The total is 9000 + 2·(120000 + 2500) = 254000 cents.
    QCOMPARE(m_vue->texteTotal(), "Monthly total: " + formaterCentimes(9000 + 2 * 122500));
}

QTEST_MAIN(TestVueFrais)
#include "tst_vue_frais.moc"
