// Writes and one-shot reads of the database: effects, cascades, orders and refusals.
#include "tst_operations_outils.h"

#include "fuseau_temporaire.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Qt Test case: QTest runs each private slot in declaration order, and a slot with a _data twin
// once per row of that table. Every test but one opens its own BaseDeDonnees on ":memory:", so no
// rows leak between tests. The exception uses a file, because what it checks happens when a base
// is reopened.
class TestOperations : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests. Test mode points QStandardPaths at test locations, so nothing a
    // test resolves through it lands in the user's real data folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void creerPatient_ecritLesTextesTelsQuels();
    void majPatient_remplaceLesQuatreColonnesEtDateLaModification();
    void supprimerPatient_supprimeSesDevisEtPaiementsSeulement();
    void listerPatients_ordreDeSQLite();

    void creerDevis_sansPatientEstRefuse();
    void creerDevis_colonnesAbsentesPrennentLeursDefauts();
    void majDevis_neTouchequeLesChampsPresents();
    void deplacerEtValiderDateRdv();
    // Each _data slot fills a table whose columns QFETCH reads by name in the test of the same
    // name; the row label names the case in failure output.
    void majStatutDevis_commeLeFormulaire_data();
    void majStatutDevis_commeLeFormulaire();
    void supprimerDevis_supprimeSesPaiements();

    void paiements_ajouterModifierMarquerSupprimer();

    void ajouterActe_data();
    void ajouterActe();
    void renommerActe_data();
    void renommerActe();
    void supprimerActe_laisseLesDevis();
    void compterDevisAvecActe_data();
    void compterDevisAvecActe();
    void listerActes_ordreDeLaTable();

    void creerCorrespondant_nomExactApresNettoyage();
    void correspondantsDoublons_fusionnesALOuverture();

    void frais_ajouterModifierSupprimer();
    void copierFraisMoisPrecedent_data();
    void copierFraisMoisPrecedent();

    void creerLignesImport_creeUnPatientParLigne();
    void creerLignesImport_unEchecNeCreeRien();
    void creerLignesImport_parPaquetsChaqueDevisASonPatient();

    void viderBase_gardePaiementsFraisEtActes();
    void majSurIdInconnu_neChangeRienSansErreur();
    void resultatPrisParUneSuite_uneSeuleFois();
};

// Checks that names are stored exactly as given, with surrounding spaces kept, that ids follow one
// another, and that birth dates lose their sub-second part.
void TestOperations::creerPatient_ecritLesTextesTelsQuels()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    // Taken before the insert, so creeLe must be at or after it even when both fall in the same
    // second.
    const qint64 avant = QDateTime::currentSecsSinceEpoch();
    // The 789 ms make the stored value differ from the whole-second date the test expects back.
    const QDateTime naissance = dateLocale(1980, 5, 17, 0, 0, 0).addMSecs(789);
    const qint64 id = attendre(base.creerPatient(QStringLiteral("  Dupont "), QStringLiteral("Émile"), naissance,
                                                 QStringLiteral("doctolib")));
    const qint64 id2 = attendre(base.creerPatient(QStringLiteral("Martin"), QStringLiteral("Léa")));
    QVERIFY(id > 0);
    // Two inserts in a row on a fresh table give consecutive ids.
    QCOMPARE(id2, id + 1);

    const QList<Patient> patients = attendre(base.listerPatients());
    QCOMPARE(patients.size(), 2);
    // "  Dupont " sorts first because a space has a lower code than "M".
    const Patient &p = patients.at(0);
    QCOMPARE(p.nom, QStringLiteral("  Dupont "));
    QCOMPARE(p.prenom, QStringLiteral("Émile"));
    // Sub-second parts are dropped.
    QCOMPARE(p.dateNaissance, std::optional(dateLocale(1980, 5, 17)));
    QCOMPARE(p.provenance, std::optional(QStringLiteral("doctolib")));
    QVERIFY(p.creeLe.toSecsSinceEpoch() >= avant);
    QCOMPARE(p.modifieLe, p.creeLe);
    QCOMPARE(patients.at(1).dateNaissance, std::nullopt);
    QCOMPARE(patients.at(1).provenance, std::nullopt);
    // typeof checks the SQLite storage class of the column, so both names went in as text rather
    // than another type.
    QCOMPARE(entierSql(base, "SELECT COUNT(*) FROM table_patients WHERE typeof(nom) = 'text'"), 2);
}

void TestOperations::majPatient_remplaceLesQuatreColonnesEtDateLaModification()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    const qint64 id = attendre(base.creerPatient(QStringLiteral("A"), QStringLiteral("B"), dateLocale(1990, 1, 1),
                                                 QStringLiteral("internet")));
    // Both timestamps are forced to 1000 seconds, so any write of the current time shows up as a
    // larger value even within the creation second.
    executerSql(base, "UPDATE table_patients SET cree_le = 1000, modifie_le = 1000");

    // Passing nullopt for the date and the origin clears them: all four columns are overwritten,
    // none is merged with the old value.
    attendre(base.majPatient(id, QStringLiteral("C"), QStringLiteral("D"), std::nullopt, std::nullopt));
    Patient p = attendre(base.listerPatients()).at(0);
    QCOMPARE(p.nom, QStringLiteral("C"));
    QCOMPARE(p.prenom, QStringLiteral("D"));
    QCOMPARE(p.dateNaissance, std::nullopt);
    QCOMPARE(p.provenance, std::nullopt);
    // The creation time is left alone by the update.
    QCOMPARE(p.creeLe.toSecsSinceEpoch(), 1000);
    QVERIFY(p.modifieLe.toSecsSinceEpoch() > 1000);

    // Reset again so the next check proves that changing only the origin also updates modifie_le.
    executerSql(base, "UPDATE table_patients SET modifie_le = 1000");
    attendre(base.majProvenancePatient(id, QStringLiteral("siteWeb")));
    p = attendre(base.listerPatients()).at(0);
    QCOMPARE(p.provenance, std::optional(QStringLiteral("siteWeb")));
    QCOMPARE(p.nom, QStringLiteral("C"));
    QVERIFY(p.modifieLe.toSecsSinceEpoch() > 1000);
    // nullopt here clears the origin instead of leaving it unchanged.
    attendre(base.majProvenancePatient(id, std::nullopt));
    QCOMPARE(attendre(base.listerPatients()).at(0).provenance, std::nullopt);
}

// Deleting a patient removes that patient's quotes and their payments, and touches nothing that
// belongs to another patient.
void TestOperations::supprimerPatient_supprimeSesDevisEtPaiementsSeulement()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    const qint64 p1 = attendre(base.creerPatient(QStringLiteral("Un"), QStringLiteral("P")));
    const qint64 p2 = attendre(base.creerPatient(QStringLiteral("Deux"), QStringLiteral("P")));
    // One companion is reused; only patientId changes, giving d1 and d2 to p1 and d3 to p2.
    TableDevisCompanion d;
    d.patientId = p1;
    const qint64 d1 = attendre(base.creerDevis(d));
    const qint64 d2 = attendre(base.creerDevis(d));
    d.patientId = p2;
    const qint64 d3 = attendre(base.creerDevis(d));
    attendre(base.ajouterPaiement(d1, 100));
    attendre(base.ajouterPaiement(d1, 200));
    attendre(base.ajouterPaiement(d2, 300));
    const qint64 autre = attendre(base.ajouterPaiement(d3, 400));

    // Worked counts: 2 patients become 1, 3 quotes become 1 (d3), 4 payments become 1 (autre).
    attendre(base.supprimerPatient(p1));
    QCOMPARE(compter(base, "table_patients"), 1);
    QCOMPARE(compter(base, "table_devis"), 1);
    QCOMPARE(compter(base, "table_paiements"), 1);
    QCOMPARE(entierSql(base, "SELECT id FROM table_paiements"), autre);
    QCOMPARE(entierSql(base, "SELECT id FROM table_devis"), d3);
}

void TestOperations::listerPatients_ordreDeSQLite()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    // Character code order: capitals first, accented letters after z.
    for (const auto &[nom, prenom] : QList<QPair<QString, QString>>{{"zoe", "A"},
                                                                     {QStringLiteral("Élise"), "A"},
                                                                     {"Zoe", "b"},
                                                                     {"Zoe", "B"},
                                                                     {"abel", "A"},
                                                                     {"Abel", "A"}})
        attendre(base.creerPatient(nom, prenom));
    QStringList ordre;
    for (const Patient &p : attendre(base.listerPatients()))
        ordre.append(p.nomComplet());
    // The order is by character code: "Abel" (A) < "Zoe" (Z) < "abel" < "zoe" < "Élise", since É
    // has a higher code than z. For the two "Zoe", "B" comes before "b" although "b" was inserted
    // first, so the first name also decides the order.
    QCOMPARE(ordre, (QStringList{"Abel A", "Zoe B", "Zoe b", "abel A", "zoe A", QStringLiteral("Élise A")}));
}

// A quote with no patient must be refused with ErreurBase and leave the table empty.
void TestOperations::creerDevis_sansPatientEstRefuse()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    TableDevisCompanion d;
    d.montantDevis = 1000;
    // The exception raised by the write has to reach the caller through attendre.
    QVERIFY_THROWS_EXCEPTION(ErreurBase, attendre(base.creerDevis(d)));
    QCOMPARE(compter(base, "table_devis"), 0);
}

void TestOperations::creerDevis_colonnesAbsentesPrennentLeursDefauts()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    const qint64 p = attendre(base.creerPatient(QStringLiteral("A"), QStringLiteral("B")));
    TableDevisCompanion d;
    d.patientId = p;
    // Nested optional: the outer one is set, so the column is written, and its empty inner value
    // writes NULL, which reads back as nullopt below.
    d.montantAccepte = std::optional<Centimes>(std::nullopt);
    // 3,000,000,000 is above the 32-bit maximum of 2,147,483,647, so this proves amounts keep all
    // 64 bits.
    d.montantDevis = Centimes(3'000'000'000);
    const qint64 id = attendre(base.creerDevis(d));

    // The subscription stays alive while a is in scope; QTRY_COMPARE processes events until r has
    // received its first list or the timeout expires.
    Recepteur<QList<Devis>> r;
    Abonnement a = base.observerDevisDuPatient(p, r.rappel());
    QTRY_COMPARE(r.recus.size(), 1);
    const Devis lu = r.dernier().at(0);
    QCOMPARE(lu.id, id);
    QCOMPARE(lu.patientId, p);
    QCOMPARE(lu.montantDevis, Centimes(3'000'000'000));
    // Columns the companion left unset read back as zero, an empty string, nullopt or false.
    QCOMPARE(lu.coutElements, 0);
    QCOMPARE(lu.tempsEstimeMin, 0);
    QCOMPARE(lu.actes, QString());
    QCOMPARE(lu.commentaires, QString());
    QCOMPARE(lu.dateRdv, std::nullopt);
    QCOMPARE(lu.correspondantId, std::nullopt);
    QCOMPARE(lu.dateRdvValidee, false);
    QCOMPARE(lu.montantAccepte, std::nullopt);
    QVERIFY(lu.creeLe.isValid());
    QCOMPARE(lu.modifieLe, lu.creeLe);
}

// An update writes only the fields set in the companion; id and creeLe are ignored even when set.
void TestOperations::majDevis_neTouchequeLesChampsPresents()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    const qint64 p = attendre(base.creerPatient(QStringLiteral("A"), QStringLiteral("B")));
    TableDevisCompanion d;
    d.patientId = p;
    d.dateRdv = std::optional(dateLocale(2024, 3, 10, 9, 30));
    d.montantDevis = 150000;
    d.coutElements = 20000;
    d.tempsEstimeMin = 90;
    d.actes = QStringLiteral("Composite;Implant");
    d.correspondantId = std::optional<qint64>(7);
    d.dateAccord = std::optional(dateLocale(2024, 3, 20));
    d.montantAccepte = std::optional<Centimes>(150000);
    d.commentaires = QStringLiteral("à rappeler");
    const qint64 id = attendre(base.creerDevis(d));
    // Backdated so the timestamp checks below can tell a fresh write from the creation.
    executerSql(base, "UPDATE table_devis SET cree_le = 1000, modifie_le = 1000");

    TableDevisCompanion maj;
    maj.montantAccepte = std::optional<Centimes>(std::nullopt); // present, set to none
    // Assigning an empty string counts as present: the stored "à rappeler" must be replaced by
    // empty text.
    maj.commentaires = QString();
    maj.creeLe = dateLocale(2000, 1, 1);                         // never written by an update
    maj.id = 999;                                                // never written by an update
    attendre(base.majDevis(id, maj));

    Recepteur<QList<Devis>> r;
    Abonnement a = base.observerDevisDuPatient(p, r.rappel());
    QTRY_COMPARE(r.recus.size(), 1);
    const Devis apres = r.dernier().at(0);
    // The id stays the same although maj.id asked for 999.
    QCOMPARE(apres.id, id);
    QCOMPARE(apres.montantAccepte, std::nullopt);
    QCOMPARE(apres.commentaires, QString());
    QCOMPARE(apres.montantDevis, 150000);
    QCOMPARE(apres.coutElements, 20000);
    QCOMPARE(apres.tempsEstimeMin, 90);
    QCOMPARE(apres.actes, QStringLiteral("Composite;Implant"));
    QCOMPARE(apres.correspondantId, std::optional<qint64>(7));
    QCOMPARE(apres.dateRdv, std::optional(dateLocale(2024, 3, 10, 9, 30)));
    QCOMPARE(apres.dateAccord, std::optional(dateLocale(2024, 3, 20)));
    // Still 1000, not the year-2000 date placed in maj.creeLe.
    QCOMPARE(apres.creeLe.toSecsSinceEpoch(), 1000);
    QVERIFY(apres.modifieLe.toSecsSinceEpoch() > 1000);
}

// Validating the appointment date does not count as a change, while moving the quote to another
// patient does.
void TestOperations::deplacerEtValiderDateRdv()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    const qint64 p1 = attendre(base.creerPatient(QStringLiteral("A"), QStringLiteral("B")));
    const qint64 p2 = attendre(base.creerPatient(QStringLiteral("C"), QStringLiteral("D")));
    TableDevisCompanion d;
    d.patientId = p1;
    const qint64 id = attendre(base.creerDevis(d));
    executerSql(base, "UPDATE table_devis SET modifie_le = 1000");

    attendre(base.validerDateRdv(id));
    QCOMPARE(entierSql(base, "SELECT date_rdv_validee FROM table_devis"), 1);
    // Still 1000: validerDateRdv leaves modifie_le unchanged.
    QCOMPARE(entierSql(base, "SELECT modifie_le FROM table_devis"), 1000);

    attendre(base.deplacerDevis(id, p2));
    QCOMPARE(entierSql(base, "SELECT patient_id FROM table_devis"), p2);
    // The move wrote the current time.
    QVERIFY(entierSql(base, "SELECT modifie_le FROM table_devis") > 1000);
}

// Each row gives a status, whether it is refused, and the expected accepted amount and agreement
// date. Starting values are 40000 accepted with an agreement on 2024-03-20, and the quote amount
// is later raised to 180000.
void TestOperations::majStatutDevis_commeLeFormulaire_data()
{
    QTest::addColumn<int>("statut");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<qint64>("montantAccepte"); // -1 for none
    QTest::addColumn<bool>("avecDate");
    // Pending clears both the accepted amount and the agreement date.
    QTest::newRow("en attente: ni montant ni date") << int(StatutDevis::enAttente) << false << qint64(-1) << false;
    // The quote's amount as saved meanwhile, not the one the list showed.
    QTest::newRow("accepté: le montant du devis") << int(StatutDevis::accepte) << false << qint64(180000) << true;
    // Refused stores zero and dates the agreement to aujourdhui.
    QTest::newRow("refusé: zéro") << int(StatutDevis::refuse) << false << qint64(0) << true;
    // Partial is refused with an exception, and the starting 40000 and agreement date stay.
    QTest::newRow("partiel: refusé, rien ne change") << int(StatutDevis::partiel) << true << qint64(40000) << false;
}

void TestOperations::majStatutDevis_commeLeFormulaire()
{
    QFETCH(int, statut);
    QFETCH(bool, refuse);
    QFETCH(qint64, montantAccepte);
    QFETCH(bool, avecDate);
    BaseDeDonnees base(QStringLiteral(":memory:"));
    const qint64 p = attendre(base.creerPatient(QStringLiteral("A"), QStringLiteral("B")));
    TableDevisCompanion d;
    d.patientId = p;
    d.montantDevis = 150000;
    d.montantAccepte = std::optional<Centimes>(40000);
    d.dateAccord = std::optional(dateLocale(2024, 3, 20));
    d.commentaires = QStringLiteral("gardé");
    const qint64 id = attendre(base.creerDevis(d));
    // A second quote with identical values, used below to show that only id is changed.
    const qint64 autre = attendre(base.creerDevis(d));
    TableDevisCompanion montant;
    montant.montantDevis = 180000;
    // The amount is raised after creation, so the accepted row proves the status change reads the
    // stored amount at that moment.
    attendre(base.majDevis(id, montant));
    executerSql(base, "UPDATE table_devis SET modifie_le = 1000");

    const QDateTime aujourdhui = dateLocale(2024, 5, 2);
    // The failure is carried by the QFuture; waitForFinished rethrows the exception stored in it,
    // which is how the refused row is detected.
    QFuture<void> f = base.majStatutDevis(id, StatutDevis(statut), aujourdhui);
    if (refuse)
        QVERIFY_THROWS_EXCEPTION(ErreurBase, f.waitForFinished());
    else
        f.waitForFinished();
    const std::string ligne = "FROM table_devis WHERE id = " + std::to_string(id);
    // coalesce turns NULL into -1 so it matches the -1 the data table uses for none.
    QCOMPARE(entierSql(base, "SELECT coalesce(montant_accepte, -1) " + ligne), montantAccepte);
    const qint64 date = entierSql(base, "SELECT coalesce(date_accord, -1) " + ligne);
    // With a date, it is aujourdhui. Without one, a refused change keeps 2024-03-20 and pending
    // leaves NULL, read as -1.
    if (avecDate)
        QCOMPARE(date, aujourdhui.toSecsSinceEpoch());
    else
        QCOMPARE(date, refuse ? dateLocale(2024, 3, 20).toSecsSinceEpoch() : -1);
    // modifie_le moves past 1000 on every accepted change and stays put when the change is
    // refused.
    QCOMPARE(entierSql(base, "SELECT modifie_le > 1000 " + ligne), refuse ? 0 : 1);
    // Only that quote, and only its answer.
    QCOMPARE(entierSql(base, "SELECT montant_devis " + ligne), 180000);
    // Comments on both quotes survive, so the status change writes only the answer columns.
    QCOMPARE(entierSql(base, "SELECT count(*) FROM table_devis WHERE commentaires = 'gardé'"), 2);
    QCOMPARE(entierSql(base, "SELECT montant_accepte FROM table_devis WHERE id = " + std::to_string(autre)), 40000);
}

// Deleting a quote removes only its own payments; the patient and the other quote stay.
void TestOperations::supprimerDevis_supprimeSesPaiements()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    const qint64 p = attendre(base.creerPatient(QStringLiteral("A"), QStringLiteral("B")));
    TableDevisCompanion d;
    d.patientId = p;
    const qint64 d1 = attendre(base.creerDevis(d));
    const qint64 d2 = attendre(base.creerDevis(d));
    attendre(base.ajouterPaiement(d1, 100));
    attendre(base.ajouterPaiement(d2, 200));
    attendre(base.supprimerDevis(d1));
    QCOMPARE(compter(base, "table_devis"), 1);
    QCOMPARE(compter(base, "table_paiements"), 1);
    QCOMPARE(entierSql(base, "SELECT devis_id FROM table_paiements"), d2);
    QCOMPARE(compter(base, "table_patients"), 1);
}

void TestOperations::paiements_ajouterModifierMarquerSupprimer()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    const qint64 p = attendre(base.creerPatient(QStringLiteral("A"), QStringLiteral("B")));
    TableDevisCompanion d;
    d.patientId = p;
    const qint64 devis = attendre(base.creerDevis(d));
    // The third argument is the planned date and the fourth the payment date, as the reads below
    // show; libre has neither.
    const qint64 prevu = attendre(base.ajouterPaiement(devis, 40000, dateLocale(2025, 2, 1)));
    const qint64 paye = attendre(base.ajouterPaiement(devis, 60000, dateLocale(2025, 1, 1), dateLocale(2025, 1, 3)));
    const qint64 libre = attendre(base.ajouterPaiement(devis, 100));

    Recepteur<QList<Paiement>> r;
    Abonnement a = base.observerPaiements(devis, r.rappel());
    QTRY_COMPARE(r.recus.size(), 1);
    QList<qint64> ordre;
    for (const Paiement &x : r.dernier())
        ordre.append(x.id);
    // Unplanned first, then by planned date.
    QCOMPARE(ordre, (QList<qint64>{libre, paye, prevu}));
    QCOMPARE(r.dernier().at(0).commentaire, QString());

    TablePaiementsCompanion m;
    m.montant = 45000;
    // The nested optional clears the planned date.
    m.datePrevue = std::optional<QDateTime>(std::nullopt);
    attendre(base.modifierPaiement(prevu, m));
    // nullopt clears the payment date only; the planned date of 2025-01-01 stays, as checked
    // below.
    attendre(base.marquerPaiement(paye, std::nullopt));
    attendre(base.supprimerPaiement(libre));
    // The assertions below read the latest list r received, which must reflect all three writes.
    stabiliser(base);
    const QList<Paiement> apres = r.dernier();
    QCOMPARE(apres.size(), 2);
    // The payment made unplanned now comes first.
    QCOMPARE(apres.at(0).id, prevu);
    // The new amount from m; devisId was not in m and is unchanged.
    QCOMPARE(apres.at(0).montant, 45000);
    QCOMPARE(apres.at(0).devisId, devis);
    QCOMPARE(apres.at(1).id, paye);
    QCOMPARE(apres.at(1).datePaiement, std::nullopt);
    QCOMPARE(apres.at(1).datePrevue, std::optional(dateLocale(2025, 1, 1)));
    // Marking with a date stores it with its time of day.
    attendre(base.marquerPaiement(paye, dateLocale(2025, 4, 2, 15, 0)));
    stabiliser(base);
    QCOMPARE(r.dernier().at(1).datePaiement, std::optional(dateLocale(2025, 4, 2, 15, 0)));
}

// Each row starts from a catalogue holding "Implant". Labels are trimmed before the check, the
// match is case-sensitive, and a blank label is refused. The return value says whether a row was
// added.
void TestOperations::ajouterActe_data()
{
    QTest::addColumn<QString>("libelle");
    QTest::addColumn<bool>("ajoute");
    QTest::addColumn<QStringList>("catalogue");
    QTest::newRow("nouveau, nettoyé") << " Inlay " << true << QStringList{"Implant", "Inlay"};
    QTest::newRow("existant entouré d'espaces") << "  Implant " << false << QStringList{"Implant"};
    QTest::newRow("casse différente") << "implant" << true << QStringList{"Implant", "implant"};
    QTest::newRow("vide") << "   " << false << QStringList{"Implant"};
}

void TestOperations::ajouterActe()
{
    QFETCH(QString, libelle);
    QFETCH(bool, ajoute);
    QFETCH(QStringList, catalogue);
    BaseDeDonnees base(QStringLiteral(":memory:"));
    // The seed label must be accepted, so the second call is the only one tested.
    QVERIFY(attendre(base.ajouterActe(QStringLiteral("Implant"))));
    QCOMPARE(attendre(base.ajouterActe(libelle)), ajoute);
    QStringList lus;
    for (const Acte &a : attendre(base.listerActes()))
        lus.append(a.libelle);
    QCOMPARE(lus, catalogue);
}

// Renaming trims the label, refuses one held by another row or a blank one, and accepts the row's
// own current label.
void TestOperations::renommerActe_data()
{
    QTest::addColumn<QString>("libelle");
    QTest::addColumn<bool>("renomme");
    QTest::addColumn<QStringList>("catalogue");
    QTest::newRow("libre") << " Couronne " << true << QStringList{"Couronne", "Facette"};
    QTest::newRow("celui d'une autre ligne") << "Facette" << false << QStringList{"Implant", "Facette"};
    QTest::newRow("le même") << "Implant" << true << QStringList{"Implant", "Facette"};
    QTest::newRow("vide") << " " << false << QStringList{"Implant", "Facette"};
}

void TestOperations::renommerActe()
{
    QFETCH(QString, libelle);
    QFETCH(bool, renomme);
    QFETCH(QStringList, catalogue);
    BaseDeDonnees base(QStringLiteral(":memory:"));
    attendre(base.ajouterActe(QStringLiteral("Implant")));
    attendre(base.ajouterActe(QStringLiteral("Facette")));
    const qint64 p = attendre(base.creerPatient(QStringLiteral("A"), QStringLiteral("B")));
    TableDevisCompanion d;
    d.patientId = p;
    d.actes = QStringLiteral("Implant");
    attendre(base.creerDevis(d));
    // The first listed act is "Implant", since listing follows insertion order.
    const qint64 id = attendre(base.listerActes()).at(0).id;

    // The quote created above still stores "Implant" in its text whatever the outcome.
    QCOMPARE(attendre(base.renommerActe(id, libelle)), renomme);
    QStringList lus;
    for (const Acte &a : attendre(base.listerActes()))
        lus.append(a.libelle);
    QCOMPARE(lus, catalogue);
    // Stored quotes keep their labels.
    QCOMPARE(attendre(base.compterDevisAvecActe(QStringLiteral("Implant"))), 1);
}

// Deleting an act from the catalogue leaves the quote text naming it untouched.
void TestOperations::supprimerActe_laisseLesDevis()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    attendre(base.ajouterActe(QStringLiteral("Implant")));
    const qint64 p = attendre(base.creerPatient(QStringLiteral("A"), QStringLiteral("B")));
    TableDevisCompanion d;
    d.patientId = p;
    d.actes = QStringLiteral("Implant");
    attendre(base.creerDevis(d));
    attendre(base.supprimerActe(attendre(base.listerActes()).at(0).id));
    QVERIFY(attendre(base.listerActes()).isEmpty());
    QCOMPARE(attendre(base.compterDevisAvecActe(QStringLiteral("Implant"))), 1);
}

// Worked on the quotes below: "Implant" matches the first two, and the second counts once although
// listed twice. "Inlay" matches only the first, since "Inlay-core" is another item. " Composite
// ;;" matches after trimming and skipping empty items. The searched label is not trimmed, case
// matters, and an empty label matches nothing.
void TestOperations::compterDevisAvecActe_data()
{
    QTest::addColumn<QString>("libelle");
    QTest::addColumn<qint64>("nombre");
    QTest::newRow("exact") << "Implant" << qint64(2);
    QTest::newRow("préfixe d'un autre") << "Inlay" << qint64(1);
    QTest::newRow("casse") << "implant" << qint64(0);
    QTest::newRow("entouré d'espaces dans le devis") << "Composite" << qint64(1);
    QTest::newRow("avec espaces") << " Implant" << qint64(0);
    QTest::newRow("vide") << "" << qint64(0);
}

void TestOperations::compterDevisAvecActe()
{
    QFETCH(QString, libelle);
    QFETCH(qint64, nombre);
    BaseDeDonnees base(QStringLiteral(":memory:"));
    const qint64 p = attendre(base.creerPatient(QStringLiteral("A"), QStringLiteral("B")));
    // The last quote has an empty act list; it must not be counted for the empty label.
    for (const char *actes : {"Implant;Inlay", "Implant;Implant", "Inlay-core", " Composite ;;", ""}) {
        TableDevisCompanion d;
        d.patientId = p;
        d.actes = QString::fromUtf8(actes);
        attendre(base.creerDevis(d));
    }
    QCOMPARE(attendre(base.compterDevisAvecActe(libelle)), nombre);
}

// Acts come back in insertion order, not alphabetically: "Zircone" before "Autre", and "abcès"
// before "Bridge".
void TestOperations::listerActes_ordreDeLaTable()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    for (const char *l : {"Zircone", "Autre", "abcès", "Bridge"})
        attendre(base.ajouterActe(QString::fromUtf8(l)));
    QStringList lus;
    for (const Acte &a : attendre(base.listerActes()))
        lus.append(a.libelle);
    QCOMPARE(lus, (QStringList{"Zircone", "Autre", QStringLiteral("abcès"), "Bridge"}));
}

// A correspondent is looked up by its trimmed name, with spaces and tabs removed, so the same name
// gives back the existing id; a different case creates a new one.
void TestOperations::creerCorrespondant_nomExactApresNettoyage()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    const qint64 id = attendre(base.creerCorrespondant(QStringLiteral(" Dr Durand ")));
    QCOMPARE(attendre(base.creerCorrespondant(QStringLiteral("Dr Durand"))), id);
    QCOMPARE(attendre(base.creerCorrespondant(QStringLiteral("\tDr Durand  "))), id);
    const qint64 autre = attendre(base.creerCorrespondant(QStringLiteral("dr durand")));
    QVERIFY(autre != id);
    const QList<Correspondant> tous = attendre(base.listerCorrespondants());
    QCOMPARE(tous.size(), 2);
    // By name: capitals first.
    QCOMPARE(tous.at(0).nom, QStringLiteral("Dr Durand"));
    QCOMPARE(tous.at(1).nom, QStringLiteral("dr durand"));
}

// The base is a file because duplicates are merged when a base is opened; the inner block destroys
// the first BaseDeDonnees before the reopen below.
void TestOperations::correspondantsDoublons_fusionnesALOuverture()
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("suivi_patients.sqlite"));
    qint64 premier = 0;
    {
        BaseDeDonnees base(chemin);
        const qint64 p = attendre(base.creerPatient(QStringLiteral("A"), QStringLiteral("B")));
        // Written directly: the operation would have found the first one.
        executerSql(base, "INSERT INTO table_correspondants (nom) VALUES ('Dr Martin'), ('Dr Martin '), ('Dr X')");
        // premier is the id of 'Dr Martin'; the test relies on the three rows receiving
        // consecutive ids in VALUES order.
        premier = entierSql(base, "SELECT MIN(id) FROM table_correspondants");
        for (int i = 0; i < 3; ++i) {
            TableDevisCompanion d;
            d.patientId = p;
            // Quote i refers to 'Dr Martin', 'Dr Martin ' and 'Dr X' in turn.
            d.correspondantId = std::optional<qint64>(premier + i);
            attendre(base.creerDevis(d));
        }
    }
    BaseDeDonnees base(chemin);
    const QList<Correspondant> tous = attendre(base.listerCorrespondants());
    // 'Dr Martin' and 'Dr Martin ' are equal once trimmed and become one row, and 'Dr X' stays: 3
    // rows become 2.
    QCOMPARE(tous.size(), 2);
    // The smallest id of the duplicates is the one kept.
    QCOMPARE(tous.at(0).id, premier);
    // Two quotes now refer to premier: its own, and the one moved from the removed duplicate.
    QCOMPARE(entierSql(base, "SELECT COUNT(*) FROM table_devis WHERE correspondant_id = " + std::to_string(premier)),
             2);
}

void TestOperations::frais_ajouterModifierSupprimer()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    // Arguments are year, month, category, label and amount in cents, as the checks on f below
    // show.
    const qint64 loyer = attendre(base.ajouterFrais(2025, 3, QStringLiteral("loyer"), QStringLiteral("Loyer"), 150000));
    const qint64 labo = attendre(base.ajouterFrais(2025, 3, QStringLiteral("laboratoire"), QString(), 5000));
    const qint64 labo2 = attendre(base.ajouterFrais(2025, 3, QStringLiteral("laboratoire"), QStringLiteral("b"), 1));
    // April's row must not appear in the March observation.
    attendre(base.ajouterFrais(2025, 4, QStringLiteral("loyer"), QStringLiteral("Loyer"), 150000));
    // labo2 is given an earlier creation time than labo although it was inserted later, so the
    // order below proves creation time, not id, breaks ties within a category.
    executerSql(base, "UPDATE table_frais SET cree_le = 2000 WHERE id = " + std::to_string(labo));
    executerSql(base, "UPDATE table_frais SET cree_le = 1000 WHERE id = " + std::to_string(labo2));

    Recepteur<QList<Frais>> r;
    Abonnement a = base.observerFrais(2025, 3, r.rappel());
    QTRY_COMPARE(r.recus.size(), 1);
    QList<qint64> ordre;
    for (const Frais &f : r.dernier())
        ordre.append(f.id);
    // By category, then by creation.
    QCOMPARE(ordre, (QList<qint64>{labo2, labo, loyer}));

    TableFraisCompanion m;
    m.montant = 160000;
    m.libelle = QStringLiteral("Loyer révisé");
    // Only amount and label are present in m; category, year and month stay as checked below.
    attendre(base.modifierFrais(loyer, m));
    attendre(base.supprimerFrais(labo));
    stabiliser(base);
    QCOMPARE(r.dernier().size(), 2);
    // After labo is deleted the list is labo2 then loyer, so loyer sits at index 1.
    const Frais f = r.dernier().at(1);
    QCOMPARE(f.id, loyer);
    QCOMPARE(f.montant, 160000);
    QCOMPARE(f.libelle, QStringLiteral("Loyer révisé"));
    QCOMPARE(f.categorie, QStringLiteral("loyer"));
    QCOMPARE(f.annee, 2025);
    QCOMPARE(f.mois, 3);
}

// The seed puts two rows in December 2024 and one in February 2025. January crosses the year back
// to December, March copies February, and June finds May empty.
void TestOperations::copierFraisMoisPrecedent_data()
{
    QTest::addColumn<int>("annee");
    QTest::addColumn<int>("mois");
    QTest::addColumn<int>("copies");
    QTest::newRow("janvier copie décembre") << 2025 << 1 << 2;
    QTest::newRow("mars copie février") << 2025 << 3 << 1;
    QTest::newRow("mois précédent vide") << 2025 << 6 << 0;
}

void TestOperations::copierFraisMoisPrecedent()
{
    QFETCH(int, annee);
    QFETCH(int, mois);
    QFETCH(int, copies);
    BaseDeDonnees base(QStringLiteral(":memory:"));
    attendre(base.ajouterFrais(2024, 12, QStringLiteral("loyer"), QStringLiteral("Loyer"), 150000));
    attendre(base.ajouterFrais(2024, 12, QStringLiteral("salaires"), QStringLiteral("Assistante"), 210000));
    attendre(base.ajouterFrais(2025, 2, QStringLiteral("loyer"), QStringLiteral("Loyer"), 155000));
    // A row already in the target month, which must be kept and is left out of the sum below.
    attendre(base.ajouterFrais(annee, mois, QStringLiteral("divers"), QStringLiteral("déjà là"), 10));

    // The call returns the number of rows copied.
    QCOMPARE(attendre(base.copierFraisMoisPrecedent(annee, mois)), copies);
    const std::string cible =
        "FROM table_frais WHERE annee = " + std::to_string(annee) + " AND mois = " + std::to_string(mois);
    QCOMPARE(entierSql(base, "SELECT COUNT(*) " + cible), copies + 1);
    // Copying twice doubles the lines; nothing already there is removed.
    QCOMPARE(attendre(base.copierFraisMoisPrecedent(annee, mois)), copies);
    QCOMPARE(entierSql(base, "SELECT COUNT(*) " + cible), 2 * copies + 1);
    if (copies > 0) {
        // The same rollover the copy uses: month 1 reads month 12 of the year before.
        const int precedent = mois == 1 ? 12 : mois - 1;
        const int anneePrec = mois == 1 ? annee - 1 : annee;
        // After two copies the copied categories hold twice the previous month's total. For
        // January that is 2 × (150000 + 210000) = 720000.
        QCOMPARE(entierSql(base, "SELECT SUM(montant) " + cible + " AND categorie <> 'divers'"),
                 2 * entierSql(base, "SELECT SUM(montant) FROM table_frais WHERE annee = " +
                                         std::to_string(anneePrec) + " AND mois = " + std::to_string(precedent)));
    }
}

void TestOperations::creerLignesImport_creeUnPatientParLigne()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    LigneImport avecDevis;
    avecDevis.nom = QStringLiteral("  Durand ");
    avecDevis.prenom = QStringLiteral(" Léa");
    avecDevis.dateNaissance = dateLocale(1975, 6, 1);
    avecDevis.provenance = QStringLiteral("recommandation");
    avecDevis.aDevis = true;
    avecDevis.dateRdv = dateLocale(2025, 1, 15, 10, 0);
    avecDevis.montantDevis = 250000;
    avecDevis.coutElements = 30000;
    avecDevis.tempsEstimeMin = 130;
    avecDevis.actes = QStringLiteral("Implant, Couronne");
    avecDevis.dateAccord = dateLocale(2025, 1, 20);
    avecDevis.montantAccepte = 200000;
    avecDevis.commentaires = QStringLiteral("importé");
    // The name is only spaces and the first name is left unset: this line creates neither patient
    // nor quote, even with aDevis.
    LigneImport sansNom;
    sansNom.nom = QStringLiteral("  ");
    sansNom.aDevis = true;
    LigneImport prenomSeul;
    prenomSeul.prenom = QStringLiteral("Jean");
    // aDevis is unset, so this line gives a patient but no quote despite its comment.
    prenomSeul.commentaires = QStringLiteral("pas de devis");

    // Worked counts: avecDevis twice plus prenomSeul give 3 patients, and the two avecDevis give 2
    // quotes.
    const ResultatImport r = attendre(base.creerLignesImport({avecDevis, sansNom, prenomSeul, avecDevis}));
    QCOMPARE(r.patients, 3);
    QCOMPARE(r.devis, 2);
    QCOMPARE(compter(base, "table_patients"), 3);
    QCOMPARE(compter(base, "table_devis"), 2);

    Recepteur<QList<GroupePatient>> groupes;
    Abonnement a = base.observerPatientsAvecDevis(groupes.rappel());
    QTRY_COMPARE(groupes.recus.size(), 1);
    const QList<GroupePatient> &g = groupes.dernier();
    QCOMPARE(g.size(), 3);
    // The empty name sorts first. Import trims names, "  Durand " to "Durand" and " Léa" to "Léa",
    // unlike creerPatient, which keeps them.
    QCOMPARE(g.at(0).patient->nom, QString());
    QCOMPARE(g.at(0).patient->prenom, QStringLiteral("Jean"));
    QVERIFY(g.at(0).devis.isEmpty());
    // The same person twice gives two patients.
    QCOMPARE(g.at(1).patient->nom, QStringLiteral("Durand"));
    QCOMPARE(g.at(2).patient->nom, QStringLiteral("Durand"));
    QVERIFY(g.at(1).patient->id != g.at(2).patient->id);
    QCOMPARE(g.at(1).patient->prenom, QStringLiteral("Léa"));
    QCOMPARE(g.at(1).patient->dateNaissance, std::optional(dateLocale(1975, 6, 1)));
    QCOMPARE(g.at(1).patient->provenance, std::optional(QStringLiteral("recommandation")));
    const Devis d = g.at(1).devis.at(0);
    QCOMPARE(d.dateRdv, std::optional(dateLocale(2025, 1, 15, 10, 0)));
    QCOMPARE(d.montantDevis, 250000);
    QCOMPARE(d.coutElements, 30000);
    QCOMPARE(d.tempsEstimeMin, 130);
    QCOMPARE(d.actes, QStringLiteral("Implant, Couronne"));
    QCOMPARE(d.dateAccord, std::optional(dateLocale(2025, 1, 20)));
    QCOMPARE(d.montantAccepte, std::optional<Centimes>(200000));
    QCOMPARE(d.commentaires, QStringLiteral("importé"));
    // Import sets no correspondent and leaves the date unvalidated.
    QCOMPARE(d.correspondantId, std::nullopt);
    QCOMPARE(d.dateRdvValidee, false);
}

void TestOperations::creerLignesImport_unEchecNeCreeRien()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    attendre(base.creerPatient(QStringLiteral("Avant"), QStringLiteral("Import")));
    fairEchouerInsertion(base, "table_devis", "commentaires", "ECHEC");
    QList<LigneImport> lignes;
    for (int i = 0; i < 5; ++i) {
        LigneImport l;
        l.nom = QStringLiteral("N%1").arg(i);
        l.aDevis = true;
        l.commentaires = i == 3 ? QStringLiteral("ECHEC") : QString();
        lignes.append(l);
    }
    // Any std::exception is accepted, whatever type reports the failure.
    QVERIFY_THROWS_EXCEPTION(std::exception, attendre(base.creerLignesImport(lignes)));
    QCOMPARE(compter(base, "table_patients"), 1);
    QCOMPARE(compter(base, "table_devis"), 0);
}

// Lines are written many at a time: across batches, with lines without a quote in between and
// after a deleted patient whose id is not given again, each quote goes to its own patient; the
// two instants of the hour repeated when clocks go back stay two.
void TestOperations::creerLignesImport_parPaquetsChaqueDevisASonPatient()
{
    // The dates below go through toLocalTime, so the local zone matters: in Europe/Paris 02:30 on
    // 2025-10-26 occurs twice.
    FuseauTemporaire paris("Europe/Paris");
    BaseDeDonnees base(QStringLiteral(":memory:"));
    attendre(base.creerPatient(QStringLiteral("Avant"), QStringLiteral("A")));
    // Deleting it leaves its id used, so imported patients must start after it.
    const qint64 supprime = attendre(base.creerPatient(QStringLiteral("Supprime"), QStringLiteral("B")));
    attendre(base.supprimerPatient(supprime));
    QList<LigneImport> lignes;
    // 257 lines; a quote when i % 3 != 0. The multiples of 3 from 0 to 255 are 86, so 257 − 86 =
    // 171 quotes.
    for (int i = 0; i < 257; ++i) {
        LigneImport l;
        l.nom = QStringLiteral("N%1").arg(i);
        l.prenom = QStringLiteral("Prénom ✓ %1").arg(i);
        l.aDevis = i % 3 != 0;
        l.commentaires = QStringLiteral("c%1").arg(i);
        // The amount equals i, which lets the SQL join below match each quote to the line it came
        // from.
        l.montantDevis = i;
        // Odd lines use +01:00 and even lines +02:00: two instants one hour apart that show the
        // same local time.
        l.dateRdv = QDateTime::fromString(
                        QStringLiteral("2025-10-26T02:30:00%1").arg(i % 2 ? QStringLiteral("+01:00") : QStringLiteral("+02:00")),
                        Qt::ISODate)
                        .toLocalTime();
        lignes.append(l);
    }
    const ResultatImport r = attendre(base.creerLignesImport(lignes));
    QCOMPARE(r.patients, 257);
    QCOMPARE(r.devis, 171);
    // The first imported id is supprime + 1: the deleted id is not given again.
    QCOMPARE(entierSql(base, "SELECT MIN(id) FROM table_patients WHERE nom LIKE 'N%'"), supprime + 1);
    // Counts quotes whose patient name, first name (with its non-ASCII character), comment and
    // instant all match their own line; 171 means none landed on another patient and the odd and
    // even instants stayed one hour apart.
    QCOMPARE(entierSql(base, "SELECT COUNT(*) FROM table_devis d JOIN table_patients p ON p.id = d.patient_id "
                             "WHERE 'N' || d.montant_devis = p.nom AND 'c' || d.montant_devis = d.commentaires "
                             "AND p.prenom = 'Prénom ✓ ' || d.montant_devis "
                             "AND d.date_rdv = 1761438600 + 3600 * (d.montant_devis % 2)"),
             171);
    // The AUTOINCREMENT counter advanced by exactly 257, one per imported patient.
    QCOMPARE(entierSql(base, "SELECT seq FROM sqlite_sequence WHERE name = 'table_patients'"), supprime + 257);
}

// Emptying the base removes patients, quotes and correspondents, but keeps payments, costs and the
// act catalogue, including the payment whose quote is gone.
void TestOperations::viderBase_gardePaiementsFraisEtActes()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    const qint64 p = attendre(base.creerPatient(QStringLiteral("A"), QStringLiteral("B")));
    TableDevisCompanion d;
    d.patientId = p;
    const qint64 devis = attendre(base.creerDevis(d));
    attendre(base.ajouterPaiement(devis, 100));
    attendre(base.ajouterFrais(2025, 1, QStringLiteral("loyer"), QString(), 1));
    attendre(base.ajouterActe(QStringLiteral("Implant")));
    attendre(base.creerCorrespondant(QStringLiteral("Dr X")));
    attendre(base.viderBase());
    QCOMPARE(compter(base, "table_patients"), 0);
    QCOMPARE(compter(base, "table_devis"), 0);
    QCOMPARE(compter(base, "table_correspondants"), 0);
    QCOMPARE(compter(base, "table_paiements"), 1);
    QCOMPARE(compter(base, "table_frais"), 1);
    QCOMPARE(compter(base, "table_actes"), 1);
}

// Updates and deletes on an id that does not exist finish without an exception and change no row.
void TestOperations::majSurIdInconnu_neChangeRienSansErreur()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    const qint64 p = attendre(base.creerPatient(QStringLiteral("A"), QStringLiteral("B")));
    TableDevisCompanion d;
    d.patientId = p;
    attendre(base.creerDevis(d));
    d.montantDevis = 5;
    // d now carries amount 5, but only the quote with id 999 would be written, so the real one
    // keeps 0.
    attendre(base.majDevis(999, d));
    attendre(base.majPatient(999, QStringLiteral("X"), QStringLiteral("Y"), std::nullopt, std::nullopt));
    attendre(base.supprimerPatient(999));
    attendre(base.supprimerDevis(999));
    attendre(base.marquerPaiement(999, std::nullopt));
    attendre(base.supprimerFrais(999));
    QCOMPARE(entierSql(base, "SELECT montant_devis FROM table_devis"), 0);
    QCOMPARE(compter(base, "table_patients"), 1);
}

void TestOperations::resultatPrisParUneSuite_uneSeuleFois()
{
    // A continuation that takes the result must run once, however the worker's job ends.
    BaseDeDonnees base(QStringLiteral(":memory:"));
    // Atomic because the continuations run on pool threads at the same time.
    std::atomic<int> suites{0};
    QList<QFuture<qsizetype>> fins;
    for (int i = 0; i < 2000; ++i) {
        // takeResult moves the result out of the future and may be called only once, so a second
        // run of a continuation would show up here; suites is captured by reference and outlives
        // every continuation, since all are awaited below.
        fins.append(base.listerPatients().then(QtFuture::Launch::Async, [&suites](QFuture<QList<Patient>> f) {
            ++suites;
            return f.takeResult().size();
        }));
    }
    // result() blocks until each continuation ends; the base has no patients, so each list size is
    // 0.
    for (QFuture<qsizetype> &f : fins)
        QCOMPARE(f.result(), 0);
    // 2000 runs for 2000 jobs: none was skipped or repeated.
    QCOMPARE(suites.load(), 2000);
}

// Supplies main with a QCoreApplication and no GUI; the event processing done by QTRY_COMPARE
// needs that application object.
QTEST_GUILESS_MAIN(TestOperations)
#include "tst_operations.moc"
