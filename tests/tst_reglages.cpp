// The settings store: defaults, persistence under the fixed keys, the hidden-tables list.
#include "services/langue.h"
#include "services/reglages.h"

#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <iterator>
#include <memory>
#include <vector>

// Tests the settings object returned by reglages(). Every slot starts from an empty store that
// init() reloads, so each one sees first-start values whatever order the slots run in.
class TestReglages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void premierDemarrage_valeursParDefaut();
    void ecriture_persisteSousLaCle();
    void langueSysteme_retireLaCle();
    void tableauxMasques_ordreDInsertion();
    void tableauxMasques_nomsInconnusIgnores();
    void ecouteurs_appelesAussitot();
    void booleens_cleSignalEtValeurAuRepos_data();
    void booleens_cleSignalEtValeurAuRepos();
    void magasinEnTexte_luCommeUneEcriture();
    void langueResolue_data();
    void langueResolue();

private:
    // Opens the same organisation and application store that the settings object uses, so a test
    // can seed or inspect raw keys behind its back. Each call returns a fresh QSettings by value.
    static QSettings magasin() { return QSettings(QStringLiteral("Praxelio"), QStringLiteral("Praxelio")); }
};

void TestReglages::initTestCase()
{
    // Test mode and the two names are set before any store is opened. The check that follows
    // confirms that the store's file path lies under the test-mode location.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("Praxelio"));
    QCoreApplication::setApplicationName(QStringLiteral("Praxelio"));
    // The test store must not be the user's.
    QVERIFY(magasin().fileName().contains(QStringLiteral("qttest")));
}

void TestReglages::init()
{
    // Clearing the store is not enough by itself: without charger() the object would still hold
    // the values the previous slot set.
    magasin().clear();
    reglages().charger();
}

void TestReglages::premierDemarrage_valeursParDefaut()
{
    const Reglages &r = reglages();
    // The defaults are: objective 0 cents, no language (follow the system), and the on/off values
    // that kBooleens also lists.
    QCOMPARE(r.objectifCentimes(), 0);
    QCOMPARE(r.langue(), std::nullopt);
    QCOMPARE(r.rappelSauvegardeMasque(), false);
    QCOMPARE(r.fichesCritereDateNaissance(), true);
    QCOMPARE(r.fichesCritereProvenance(), true);
    QCOMPARE(r.fichesCritereDateAberrante(), true);
    QVERIFY(r.tableauxRentaMasques().isEmpty());
    QCOMPARE(r.afficherAnalysesPilotage(), true);
}

void TestReglages::ecriture_persisteSousLaCle()
{
    Reglages &r = reglages();
    // 15000000 cents is 150 000 €. The store is read straight after the setters with no explicit
    // save, so each setter writes at once.
    r.definirObjectif(15000000);
    r.definirLangue(QStringLiteral("it"));
    r.definirRappelSauvegardeMasque(true);
    r.definirFichesCritereDateNaissance(false);
    r.definirFichesCritereProvenance(false);
    r.definirFichesCritereDateAberrante(false);
    r.definirAfficherAnalysesPilotage(false);

    QSettings s = magasin();
    // These key names are what the store holds on disk, so renaming one loses users' values.
    QCOMPARE(s.value("objectif_annuel_centimes").toLongLong(), 15000000);
    QCOMPARE(s.value("langue").toString(), QStringLiteral("it"));
    QCOMPARE(s.value("rappel_sauvegarde_masque").toBool(), true);
    QCOMPARE(s.value("fiches_critere_date_naissance").toBool(), false);
    QCOMPARE(s.value("fiches_critere_provenance").toBool(), false);
    QCOMPARE(s.value("fiches_critere_date_aberrante").toBool(), false);
    QCOMPARE(s.value("pilotage_afficher_analyses").toBool(), false);

    // What was written is what the next start reads.
    r.charger();
    QCOMPARE(r.objectifCentimes(), 15000000);
    QCOMPARE(r.langue(), std::optional<QString>(QStringLiteral("it")));
    QCOMPARE(r.rappelSauvegardeMasque(), true);
    QCOMPARE(r.fichesCritereDateNaissance(), false);
    QCOMPARE(r.afficherAnalysesPilotage(), false);
}

void TestReglages::langueSysteme_retireLaCle()
{
    // Choosing the system language is stored as the key's absence, not as an empty value, and
    // reloading then gives nullopt.
    reglages().definirLangue(QStringLiteral("pt"));
    QVERIFY(magasin().contains("langue"));
    reglages().definirLangue(std::nullopt);
    QVERIFY(!magasin().contains("langue"));
    reglages().charger();
    QCOMPARE(reglages().langue(), std::nullopt);
}

void TestReglages::tableauxMasques_ordreDInsertion()
{
    Reglages &r = reglages();
    // The hidden tables are stored as a list of names in the order they were hidden. Showing a
    // table removes only its own name, and showing the last one leaves an empty list.
    r.definirTableauRentaVisible(TableauRenta::age, false);
    r.definirTableauRentaVisible(TableauRenta::acte, false);
    QCOMPARE(magasin().value("rentabilite_tableaux_masques").toStringList(), QStringList({"age", "acte"}));
    QVERIFY(!r.tableauRentaVisible(TableauRenta::age));
    r.definirTableauRentaVisible(TableauRenta::age, true);
    QCOMPARE(magasin().value("rentabilite_tableaux_masques").toStringList(), QStringList({"acte"}));
    r.definirTableauRentaVisible(TableauRenta::acte, true);
    QCOMPARE(magasin().value("rentabilite_tableaux_masques").toStringList(), QStringList());
    r.charger();
    QVERIFY(r.tableauxRentaMasques().isEmpty());
}

void TestReglages::tableauxMasques_nomsInconnusIgnores()
{
    // Names that match no TableauRenta are dropped on load, and the known ones are kept.
    magasin().setValue("rentabilite_tableaux_masques", QStringList({"inconnu", "mois"}));
    reglages().charger();
    QCOMPARE(reglages().tableauxRentaMasques(), QList<TableauRenta>({TableauRenta::mois}));
}

void TestReglages::ecouteurs_appelesAussitot()
{
    // The spies are checked with no event loop, so each signal is emitted inside the setter
    // itself.
    QSignalSpy objectif(&reglages(), &Reglages::objectifCentimesChange);
    QSignalSpy tableaux(&reglages(), &Reglages::tableauxRentaMasquesChange);
    reglages().definirObjectif(4200);
    reglages().definirTableauRentaVisible(TableauRenta::mois, false);
    QCOMPARE(objectif.count(), 1);
    QCOMPARE(objectif.first().first().value<Centimes>(), 4200);
    QCOMPARE(tableaux.count(), 1);

    // The same value again changes nothing, so nobody hears of it (a language change rebuilds every view).
    QSignalSpy langue(&reglages(), &Reglages::langueChange);
    // After init() no language is set, so the first "fr" is a change and the second is not. Hiding
    // mois again and showing age, which is not hidden, are also no-ops.
    reglages().definirLangue(QStringLiteral("fr"));
    reglages().definirLangue(QStringLiteral("fr"));
    reglages().definirObjectif(4200);
    reglages().definirTableauRentaVisible(TableauRenta::mois, false);
    reglages().definirTableauRentaVisible(TableauRenta::age, true);
    QCOMPARE(langue.count(), 1);
    QCOMPARE(objectif.count(), 1);
    QCOMPARE(tableaux.count(), 1);
}

namespace {

// The on/off settings: each has its own key, its own signal and its own default.
struct Booleen {
    // The key under which the value is stored.
    const char *cle;
    // The signature text from SIGNAL(), for QSignalSpy's string-based constructor.
    const char *signal;
    // The setter and the getter as member pointers, so that one test body drives every row.
    void (Reglages::*definir)(bool);
    bool (Reglages::*lire)() const;
    // The value read after an empty store is loaded.
    bool defaut;
};

// Drives booleens_cleSignalEtValeurAuRepos: each row's data is an index into this table.
const Booleen kBooleens[] = {
    {"rappel_sauvegarde_masque", SIGNAL(rappelSauvegardeMasqueChange(bool)), &Reglages::definirRappelSauvegardeMasque,
     &Reglages::rappelSauvegardeMasque, false},
    {"fiches_critere_date_naissance", SIGNAL(fichesCritereDateNaissanceChange(bool)),
     &Reglages::definirFichesCritereDateNaissance, &Reglages::fichesCritereDateNaissance, true},
    {"fiches_critere_provenance", SIGNAL(fichesCritereProvenanceChange(bool)),
     &Reglages::definirFichesCritereProvenance, &Reglages::fichesCritereProvenance, true},
    {"fiches_critere_date_aberrante", SIGNAL(fichesCritereDateAberranteChange(bool)),
     &Reglages::definirFichesCritereDateAberrante, &Reglages::fichesCritereDateAberrante, true},
    {"pilotage_afficher_analyses", SIGNAL(afficherAnalysesPilotageChange(bool)),
     &Reglages::definirAfficherAnalysesPilotage, &Reglages::afficherAnalysesPilotage, true},
};

} // namespace

void TestReglages::booleens_cleSignalEtValeurAuRepos_data()
{
    QTest::addColumn<int>("rang");
    // Each row is named after its key, so a failure names the setting.
    for (int i = 0; i < int(std::size(kBooleens)); ++i)
        QTest::newRow(kBooleens[i].cle) << i;
}

void TestReglages::booleens_cleSignalEtValeurAuRepos()
{
    QFETCH(int, rang);
    const Booleen &b = kBooleens[rang];
    Reglages &r = reglages();
    // init() cleared the store, so the getter must return the default.
    QCOMPARE((r.*b.lire)(), b.defaut);

    // Only this value's listeners hear of it, once, and only this key is written.
    std::vector<std::unique_ptr<QSignalSpy>> espions;
    // One spy per setting, in table order, so espions[i] watches kBooleens[i].
    for (const Booleen &autre : kBooleens)
        espions.push_back(std::make_unique<QSignalSpy>(&r, autre.signal));
    (r.*b.definir)(!b.defaut);
    (r.*b.definir)(!b.defaut);
    // The second identical call is a no-op, so the chosen signal fires exactly once and no other
    // setting's signal fires.
    for (int i = 0; i < int(std::size(kBooleens)); ++i)
        QCOMPARE(espions[i]->count(), i == rang ? 1 : 0);
    QCOMPARE(espions[rang]->first().first().toBool(), !b.defaut);
    // No other key is written as a side effect of this setter.
    QCOMPARE(magasin().allKeys(), QStringList{b.cle});
    QCOMPARE(magasin().value(b.cle).toBool(), !b.defaut);

    r.charger();
    QCOMPARE((r.*b.lire)(), !b.defaut);
    (r.*b.definir)(b.defaut);
    // Setting the default back keeps the key holding the default. Where the default is true, this
    // shows the key is not removed, since a missing key would read as false.
    QCOMPARE((r.*b.lire)(), b.defaut);
    QCOMPARE(magasin().value(b.cle).toBool(), b.defaut);
}

void TestReglages::magasinEnTexte_luCommeUneEcriture()
{
    // A settings file gives its values back as text: they read as the values written, and setting
    // the same value again is no change.
    QSettings s = magasin();
    // Text values, as a settings file returns them. sync() flushes them before charger() reads the
    // store.
    s.setValue("objectif_annuel_centimes", "15000000");
    s.setValue("langue", "es");
    s.setValue("rappel_sauvegarde_masque", "true");
    s.setValue("fiches_critere_provenance", "false");
    s.setValue("rentabilite_tableaux_masques", "mois");
    s.sync();
    Reglages &r = reglages();
    r.charger();
    QCOMPARE(r.objectifCentimes(), 15000000);
    QCOMPARE(r.langue(), std::optional<QString>(QStringLiteral("es")));
    QCOMPARE(r.rappelSauvegardeMasque(), true);
    QCOMPARE(r.fichesCritereProvenance(), false);
    QCOMPARE(r.tableauxRentaMasques(), QList<TableauRenta>{TableauRenta::mois});

    QSignalSpy objectif(&r, &Reglages::objectifCentimesChange);
    QSignalSpy langue(&r, &Reglages::langueChange);
    QSignalSpy rappel(&r, &Reglages::rappelSauvegardeMasqueChange);
    QSignalSpy provenance(&r, &Reglages::fichesCritereProvenanceChange);
    QSignalSpy tableaux(&r, &Reglages::tableauxRentaMasquesChange);
    r.definirObjectif(15000000);
    r.definirLangue(QStringLiteral("es"));
    r.definirRappelSauvegardeMasque(true);
    r.definirFichesCritereProvenance(false);
    r.definirTableauRentaVisible(TableauRenta::mois, false);
    // The total is zero because values loaded from text compare equal to the same values set
    // again.
    QCOMPARE(objectif.count() + langue.count() + rappel.count() + provenance.count() + tableaux.count(), 0);

    // No language set stays no language.
    r.definirLangue(std::nullopt);
    // The first nullopt removes "es" and emits. The second finds no language already and stays
    // silent.
    r.definirLangue(std::nullopt);
    QCOMPARE(langue.count(), 1);
}

void TestReglages::langueResolue_data()
{
    QTest::addColumn<std::optional<QString>>("reglage");
    QTest::addColumn<QString>("systeme");
    QTest::addColumn<QString>("attendue");
    // The setting wins over the system locale. With no setting, or an empty one, the language part
    // of the locale is used, and the C locale resolves to "en".
    QTest::newRow("réglage italien") << std::optional<QString>("it") << "de_DE" << "it";
    QTest::newRow("système allemand") << std::optional<QString>() << "de_DE" << "de";
    QTest::newRow("système canadien") << std::optional<QString>() << "fr_CA" << "fr";
    QTest::newRow("réglage vide") << std::optional<QString>("") << "es_ES" << "es";
    QTest::newRow("locale C") << std::optional<QString>() << "C" << "en";
}

void TestReglages::langueResolue()
{
    QFETCH(std::optional<QString>, reglage);
    QFETCH(QString, systeme);
    QFETCH(QString, attendue);
    // The slot's own name hides the free function, hence the :: qualifier.
    QCOMPARE(::langueResolue(reglage, QLocale(systeme)), attendue);
}

QTEST_GUILESS_MAIN(TestReglages)
#include "tst_reglages.moc"
