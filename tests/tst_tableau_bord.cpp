// The dashboard on a real database: its figures without quotes, the period filter, the synthesis
// that ignores it, and the doughnuts' sections.
#include "tst_gestion_outils.h"
#include "tst_operations_outils.h"

#include "l10n/app_localizations.h"
#include "services/format.h"
#include "vues/graphiques/graphiques.h"
#include "vues/tableaux/selecteur_periode.h"
#include "vues/tableaux/tableau_bord.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <memory>

// Runs the dashboard on a fresh SQLite file for each test. Rows are written through the base, the
// view is opened, and the test waits for its figures to be drawn before reading KPI texts and
// chart contents.
class TestTableauBord : public QObject
{
    Q_OBJECT

private slots:
    // Test mode keeps QStandardPaths away from real user folders, and English makes labels such as
    // "Appointment from" predictable.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        AppLocalizations::installer(QStringLiteral("en"));
    }
    // init and cleanup run around each test, giving each one its own base and view.
    void init();
    void cleanup();

    void sansDevis_zerosEtGraphVide();
    void chiffres_etAnneaux();
    void barresTaux_ometUneTrancheToutEnAttente();
    void periode_devisSansDateSeulementSousTout();
    void periodePerso_sansBorne_commeTout();
    void synthese_ignoreLaPeriode();
    void ecriture_redessineLaVue();
    void masquee_rattrapeAuRetour();
    void periode_retourSurUnePeriodeDejaVue();

private:
    // Creates and shows the view on the current base, then waits until it reports its content
    // ready; rows written before this call are part of the first drawing.
    void ouvrirVue();
    // Waits for the next figures drawn after `action`.
    void attendreApres(const std::function<void()> &action);
    // Creates a patient with a unique family name and returns its id.
    qint64 patient(std::optional<QString> provenance = std::nullopt);
    void devis(qint64 patientId, std::optional<QDateTime> rdv, Centimes montant, std::optional<Centimes> accepte,
               const QString &actes = {});

    // The temporary folder lives as long as the test object, and every per-test database file is
    // created inside it.
    QTemporaryDir m_dossier;
    std::unique_ptr<BaseDeDonnees> m_base;
    std::unique_ptr<TableauBord> m_vue;
};

void TestTableauBord::init()
{
    static int numero = 0;
    // The static counter survives between tests, so each test opens a new file (base1, base2, …)
    // and starts with an empty database.
    m_base = std::make_unique<BaseDeDonnees>(m_dossier.filePath(QStringLiteral("base%1.sqlite").arg(++numero)));
}

void TestTableauBord::cleanup()
{
    // The view is destroyed before the base it was built on, so the base outlives it.
    m_vue.reset();
    m_base.reset();
}

void TestTableauBord::ouvrirVue()
{
    m_vue = std::make_unique<TableauBord>(*m_base);
    m_vue->resize(1200, 900);
    m_vue->show();
    // QTRY_VERIFY polls while events run, since the figures are not ready when show() returns.
    QTRY_VERIFY(m_vue->contenuPret());
}

void TestTableauBord::attendreApres(const std::function<void()> &action)
{
    // The spy is created before the action, so an emission that happens during the action is
    // caught too.
    QSignalSpy espion(m_vue.get(), &VueSection::contenuAffiche);
    action();
    QTRY_VERIFY(espion.count() > 0);
}

qint64 TestTableauBord::patient(std::optional<QString> provenance)
{
    static int n = 0;
    // Each call gives a new name (NOM1, NOM2, …), and attendre waits for creerPatient's result,
    // which is the new patient's id.
    return attendre(m_base->creerPatient(QStringLiteral("NOM%1").arg(++n), QStringLiteral("Prénom"), std::nullopt, provenance));
}

// Writes a quote with a fixed estimated time of 60 minutes; `actes` is an optional list of acts
// separated by ';'.
void TestTableauBord::devis(qint64 patientId, std::optional<QDateTime> rdv, Centimes montant,
                            std::optional<Centimes> accepte, const QString &actes)
{
    TableDevisCompanion d;
    d.patientId = patientId;
    d.dateRdv = rdv;
    d.montantDevis = montant;
    d.montantAccepte = accepte;
    d.tempsEstimeMin = qint64(60);
    d.actes = actes;
    attendre(m_base->creerDevis(d));
}

void TestTableauBord::sansDevis_zerosEtGraphVide()
{
    ouvrirVue();
    QVERIFY(!m_vue->enChargement());
    // One expected text per KPI index: zero counts and rates, money formatted by the same
    // formatCentimesEntier the view uses, and a dash where no value can exist.
    const QStringList attendus = {"0", "0%", formaterCentimesEntier(0), formaterCentimesEntier(0), "0%", "—"};
    for (int i = 0; i < TableauBord::kNombreKpi; ++i)
        QCOMPARE(m_vue->texteKpi(i), attendus.at(i));
    // With no quote, every chart must report no data; QVERIFY2 names the failing chart by its
    // accessible name.
    for (Graphique *g : std::initializer_list<Graphique *>{m_vue->graphiqueSynthese(), m_vue->graphiqueMois(),
                                                           m_vue->anneauStatut(), m_vue->anneauMontant(),
                                                           m_vue->barresTaux(), m_vue->graphiqueActes(),
                                                           m_vue->anneauProvenance()})
        QVERIFY2(!g->aDesDonnees(), qPrintable(g->accessibleName()));
    QVERIFY(m_vue->avertissementsSynthese().isEmpty());
    QVERIFY(m_vue->noteSynthese().isEmpty());
}

void TestTableauBord::chiffres_etAnneaux()
{
    const qint64 p = patient(QStringLiteral("internet"));
    const QDateTime jour = dateLocale(2024, 3, 5, 10);
    devis(p, jour, 80000, 80000, QStringLiteral("Crown"));            // accepted, band 0
    devis(p, jour, 200000, 100000, QStringLiteral("Crown;Scaling"));  // partial, band 1
    devis(p, jour, 300000, 0);                                        // declined, band 2
    devis(p, jour, 600000, std::nullopt, QStringLiteral("Implant"));  // pending, band 3
    // The view is opened only after the four quotes are written, so its first drawing includes
    // them.
    ouvrirVue();
    // 80000 + 200000 + 300000 + 600000 = 1180000 proposed; 80000 + 100000 + 0 = 180000 accepted,
    // and the pending quote adds nothing.
    QCOMPARE(m_vue->texteKpi(TableauBord::kpiNombre), QStringLiteral("4"));
    QCOMPARE(m_vue->texteKpi(TableauBord::kpiPropose), formaterCentimesEntier(1180000));
    QCOMPARE(m_vue->texteKpi(TableauBord::kpiAccepte), formaterCentimesEntier(180000));

    const GeometrieAnneau statuts = m_vue->anneauStatut()->geometrie();
    // The four quotes are accepted, partial, declined and pending, one each, so there are four
    // status sections, each labelled "1".
    QCOMPARE(statuts.sections.size(), 4);
    for (const SectionAnneauGeo &s : statuts.sections)
        QCOMPARE(s.libelle, QStringLiteral("1"));
    QCOMPARE(m_vue->graphiqueMois()->donnees().groupes.size(), 1);
    QCOMPARE(m_vue->graphiqueMois()->donnees().groupes.at(0).libelle, QStringLiteral("03/24"));
    // All quotes fall in March 2024, a single "03/24" group; 11800 and 1800 are the proposed and
    // accepted cents shown in whole units.
    QCOMPARE(m_vue->graphiqueMois()->donnees().groupes.at(0).valeurs, (QList<double>{11800, 1800}));
    const QList<LigneBarreH> actes = m_vue->graphiqueActes()->lignes();
    QCOMPARE(actes.size(), 3);
    QCOMPARE(actes.at(0).libelle, QStringLiteral("Crown"));
    // Three distinct acts (Crown, Scaling, Implant); "Crown" occurs in two quotes and comes first,
    // with the value "2".
    QCOMPARE(actes.at(0).texteValeur, QStringLiteral("2"));
    // Origins: one line of patients, its accepted revenue as a bar.
    QTRY_VERIFY(m_vue->anneauProvenance()->aDesDonnees());
    // Every patient comes from "internet", so the single origin section holds 100%.
    QCOMPARE(m_vue->anneauProvenance()->sections().at(0).libelle, QStringLiteral("100%"));
    QCOMPARE(m_vue->barresProvenance()->lignes().at(0).texteValeur, formaterCentimesEntier(180000));
}

void TestTableauBord::barresTaux_ometUneTrancheToutEnAttente()
{
    const qint64 p = patient();
    const QDateTime jour = dateLocale(2024, 3, 5, 10);
    devis(p, jour, 50000, std::nullopt);   // band 0: pending only
    devis(p, jour, 50000, std::nullopt);
    devis(p, jour, 150000, 150000);        // band 1: one won, one declined
    devis(p, jour, 150000, 0);
    ouvrirVue();
    // One bar per decided band, its length against 100 %, not against the other bands.
    const QList<LigneBarreH> taux = m_vue->barresTaux()->lignes();
    // Band 0 holds only pending quotes and gets no bar; band 1 has one won out of two decided
    // quotes, giving 50%.
    QCOMPARE(taux.size(), 1);
    QCOMPARE(taux.at(0).texteValeur, QStringLiteral("50%"));
    // The geometry is read at a set size; a fraction of 0.5 matches the 50% rate, so the bar
    // length is measured against 100%.
    m_vue->barresTaux()->resize(400, 200);
    QCOMPARE(m_vue->barresTaux()->geometrie().lignes.at(0).fraction, 0.5);
    // Counted all the same in the amount bands.
    QCOMPARE(m_vue->anneauMontant()->geometrie().sections.size(), 2);
}

void TestTableauBord::periode_devisSansDateSeulementSousTout()
{
    const qint64 p = patient();
    // One undated quote, one made a minute ago, and one from 2001: under "all" they count as
    // three.
    devis(p, std::nullopt, 100000, 100000);
    devis(p, QDateTime::currentDateTime().addSecs(-60), 100000, std::nullopt);
    devis(p, dateLocale(2001, 1, 1, 10), 100000, 0);
    ouvrirVue();
    QCOMPARE(m_vue->texteKpi(TableauBord::kpiNombre), QStringLiteral("3"));
    // The current year keeps only the quote made a minute ago; the undated and 2001 quotes drop
    // out.
    attendreApres([this] { m_vue->selecteur()->puce(Periode::anneeEnCours)->click(); });
    QCOMPARE(m_vue->texteKpi(TableauBord::kpiNombre), QStringLiteral("1"));
    // The one quote left in the period gives no delay, and the KPI shows a dash.
    QCOMPARE(m_vue->texteKpi(TableauBord::kpiDelai), QStringLiteral("—"));
    QCOMPARE(m_vue->anneauStatut()->geometrie().sections.size(), 1);
    attendreApres([this] { m_vue->selecteur()->puce(Periode::tout)->click(); });
    // Back on "all", the undated quote counts again, giving 3.
    QCOMPARE(m_vue->texteKpi(TableauBord::kpiNombre), QStringLiteral("3"));
}

void TestTableauBord::periodePerso_sansBorne_commeTout()
{
    const qint64 p = patient();
    devis(p, std::nullopt, 100000, 100000);
    devis(p, dateLocale(2020, 6, 1, 10), 100000, 0);
    devis(p, dateLocale(2021, 6, 30, 18), 100000, 0);
    ouvrirVue();
    SelecteurPeriode *s = m_vue->selecteur();
    // The bound buttons stay hidden until the custom period is chosen.
    QVERIFY(s->boutonDebut()->isHidden());
    attendreApres([s] { s->puce(Periode::personnalise)->click(); });
    QVERIFY(!s->boutonDebut()->isHidden());
    // A custom period with no bound counts like "all", undated quote included: 3.
    QCOMPARE(m_vue->texteKpi(TableauBord::kpiNombre), QStringLiteral("3"));
    // With no start set, the button shows its label without a date.
    QCOMPARE(s->boutonDebut()->text(), QStringLiteral("Appointment from"));

    // The end day is included whole: the 18:00 appointment of 30 June is inside.
    attendreApres([s] { s->definirFin(QDate(2021, 6, 30)); });
    // With an end bound set, the undated quote drops out, and the 2020 and 2021 quotes remain: 2.
    QCOMPARE(m_vue->texteKpi(TableauBord::kpiNombre), QStringLiteral("2"));
    QCOMPARE(s->boutonFin()->text(), QStringLiteral("Appointment until 30/06/2021"));
    attendreApres([s] { s->definirDebut(QDate(2021, 1, 1)); });
    // Starting on 1 January 2021 leaves only the 30 June 2021 quote.
    QCOMPARE(m_vue->texteKpi(TableauBord::kpiNombre), QStringLiteral("1"));

    // A bound is typed in the box above the calendar: a non-date says why and changes nothing.
    s->boutonFin()->click();
    QLineEdit *saisie = nullptr;
    // Polls until the box named "saisieBorne" exists and is visible after the button click.
    QTRY_VERIFY((saisie = s->findChild<QLineEdit *>(QStringLiteral("saisieBorne"))) && saisie->isVisible());
    QVERIFY(saisie->hasFocus());
    saisie->selectAll();
    // 31 February does not exist: Return keeps the box open, shows the dateImpossible text, and
    // leaves the end bound at 30 June 2021.
    QTest::keyClicks(saisie, QStringLiteral("31/02/2021"));
    QTest::keyClick(saisie, Qt::Key_Return);
    QVERIFY(saisie->isVisible());
    QVERIFY(saisie->parentWidget()->findChild<QLabel *>()->text() == AppLocalizations::of().dateImpossible());
    QCOMPARE(s->fin(), std::optional<QDateTime>(QDate(2021, 6, 30).endOfDay()));
    saisie->selectAll();
    // Eight digits with no separators are read as 31/12/2020; the end then falls before the 2021
    // start, so no quote is left.
    QTest::keyClicks(saisie, QStringLiteral("31122020"));
    attendreApres([saisie] { QTest::keyClick(saisie, Qt::Key_Return); });
    QCOMPARE(s->fin(), std::optional<QDateTime>(QDate(2020, 12, 31).endOfDay()));
    QCOMPARE(m_vue->texteKpi(TableauBord::kpiNombre), QStringLiteral("0"));
    // The end is set back to 30 June 2021, so the later check finds the bounds as they were.
    attendreApres([s] { s->definirFin(QDate(2021, 6, 30)); });

    // The bounds stay while another period is chosen, and apply again on coming back.
    attendreApres([s] { s->puce(Periode::tout)->click(); });
    // Leaving the custom period hides the bound buttons again.
    QVERIFY(s->boutonDebut()->isHidden());
    attendreApres([s] { s->puce(Periode::personnalise)->click(); });
    // Back on the custom period, the start 1 January 2021 and end 30 June 2021 still apply: 1
    // quote.
    QCOMPARE(m_vue->texteKpi(TableauBord::kpiNombre), QStringLiteral("1"));
}

void TestTableauBord::synthese_ignoreLaPeriode()
{
    const qint64 p = patient();
    // Dates are placed relative to the current year, so the three years stay in the past and in a
    // row whenever the test runs.
    const int annee = QDate::currentDate().year();
    // From January of the first year: a complete year, the base of the index.
    devis(p, dateLocale(annee - 3, 1, 15, 10), 100000, 100000);
    devis(p, dateLocale(annee - 2, 5, 1, 10), 100000, 100000);
    devis(p, dateLocale(annee - 1, 5, 1, 10), 150000, 150000);
    ouvrirVue();
    QVERIFY(m_vue->graphiqueSynthese()->aDesDonnees());
    const Synthese avant = m_vue->graphiqueSynthese()->synthese();
    QCOMPARE(avant.suite.size(), 3);
    // The note names the first year of the run, three years back.
    QCOMPARE(m_vue->noteSynthese(), AppLocalizations::of().graphSyntheseNote(annee - 3));
    // The current month holds no quote, so the KPIs drop to 0 while the synthesis must stay
    // exactly as before.
    attendreApres([this] { m_vue->selecteur()->puce(Periode::moisEnCours)->click(); });
    QCOMPARE(m_vue->texteKpi(TableauBord::kpiNombre), QStringLiteral("0"));
    QCOMPARE(m_vue->graphiqueSynthese()->synthese(), avant);
    // The synthesis legend still has its three entries after the period change.
    QCOMPARE(m_vue->legendeSynthese()->entrees().size(), 3);
}

void TestTableauBord::ecriture_redessineLaVue()
{
    const qint64 p = patient();
    ouvrirVue();
    // The quote is written while the view is open, and attendreApres waits for the view to redraw
    // after that write.
    attendreApres([&] { devis(p, dateLocale(2022, 2, 2, 10), 100000, 100000); });
    // QTRY_COMPARE, because the new count may arrive after the first redraw signal.
    QTRY_COMPARE(m_vue->texteKpi(TableauBord::kpiNombre), QStringLiteral("1"));
    QCOMPARE(m_vue->texteKpi(TableauBord::kpiTaux), QStringLiteral("100%"));
}

void TestTableauBord::masquee_rattrapeAuRetour()
{
    const qint64 p = patient();
    devis(p, dateLocale(2022, 2, 2, 10), 100000, 100000);
    ouvrirVue();
    // While hidden, the view does not take up the write that follows.
    m_vue->hide();
    devis(p, dateLocale(2022, 3, 2, 10), 100000, 0);
    // stabiliser lets the base settle; the hidden view still shows 1, the count from before the
    // write.
    stabiliser(*m_base);
    QCOMPARE(m_vue->texteKpi(TableauBord::kpiNombre), QStringLiteral("1"));
    m_vue->show();
    // Shown again, the view catches up with the write made while it was hidden: 2 quotes, one won,
    // 50%.
    QTRY_COMPARE(m_vue->texteKpi(TableauBord::kpiNombre), QStringLiteral("2"));
    QTRY_COMPARE(m_vue->texteKpi(TableauBord::kpiTaux), QStringLiteral("50%"));
}

void TestTableauBord::periode_retourSurUnePeriodeDejaVue()
{
    const qint64 p = patient();
    devis(p, dateLocale(2020, 2, 2, 10), 100000, 100000);
    ouvrirVue();
    // The current year holds no quote from 2020, so the count is 0.
    attendreApres([this] { m_vue->selecteur()->puce(Periode::anneeEnCours)->click(); });
    QCOMPARE(m_vue->texteKpi(TableauBord::kpiNombre), QStringLiteral("0"));
    attendreApres([this] { m_vue->selecteur()->puce(Periode::tout)->click(); });
    // Both "current year" and "all" have now been drawn once.
    QCOMPARE(m_vue->texteKpi(TableauBord::kpiNombre), QStringLiteral("1"));
    // A write in between: the figures kept for the period are not reused.
    attendreApres([&] { devis(p, dateLocale(2021, 2, 2, 10), 100000, 0); });
    // A write while "all" is shown brings the count to 2.
    QTRY_COMPARE(m_vue->texteKpi(TableauBord::kpiNombre), QStringLiteral("2"));
    attendreApres([this] { m_vue->selecteur()->puce(Periode::anneeEnCours)->click(); });
    attendreApres([this] { m_vue->selecteur()->puce(Periode::tout)->click(); });
    // Going back to "all" after the write must show 2, not the 1 drawn earlier for that period.
    QCOMPARE(m_vue->texteKpi(TableauBord::kpiNombre), QStringLiteral("2"));
}

// QTEST_MAIN creates a full QApplication, which the dashboard's widgets need.
QTEST_MAIN(TestTableauBord)
#include "tst_tableau_bord.moc"
