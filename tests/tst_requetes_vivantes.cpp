// Live queries: their results and orders, and when they are delivered again.
#include "tst_operations_outils.h"

#include "donnees/requetes.h"
#include "donnees/sauvegarde.h"

#include <QStandardPaths>
#include <QTest>

#include <memory>
#include <random>

// Qt Test fixture: QTest runs each private slot as a test function in declaration order, with
// initTestCase once before all of them.
class TestRequetesVivantes : public QObject
{
    Q_OBJECT

private slots:
    // Test mode points QStandardPaths at test-only locations, so anything the database layer
    // resolves through it stays away from the user's real directories.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Queries first: what each live query returns and in what order, checked on its first
    // delivery.
    void patientsAvecDevis_groupesDansLOrdreDesNoms();
    void tousLesDevis_seulementCeuxDontLePatientExiste();
    void devisDuPatient_sansDateEnDernier();
    void suiviPaiements_devisAcceptesAvecLeursPaiements();
    void actes_ordreDeComparerActes();
    void patient_rienQuandIlNExistePlus();

    // From here on, the tests check when a query is delivered again after writes.
    void supprimerPatient_relivreLesTroisListes();
    void transaction_livreUneSeuleFois();
    void transactionEchouee_neLivreRienNiNEcrit();
    void ecritureSansEffet_neLivreRien();
    void tableNonLue_neLivrePas();
    void rafale_finitDansLEtatFinal();
    void abonnementsPartages_uneExecutionParChangement();
    void abonnesEnVue_relancesAvantLesAutres();
    void nouvelAbonne_recoitLEtatCourant();
    void abonnementDetruit_neLivrePlus();
    void observerGenerique();
    void grandesListes_identiquesALaLectureSql();
    // Supplies one row per kind of write; QTest then runs the test below once per row.
    void ecriture_partageLesEnregistrementsIntacts_data();
    void ecriture_partageLesEnregistrementsIntacts();
};

namespace {

// Builds a quote for patientId with a fixed quoted amount of 100000. The accepted amount and the
// appointment stay nullopt unless given, which the tests use as "pending" and "no date".
TableDevisCompanion devisPour(qint64 patientId, std::optional<Centimes> accepte = std::nullopt,
                              std::optional<QDateTime> rdv = std::nullopt)
{
    TableDevisCompanion d;
    d.patientId = patientId;
    d.montantDevis = 100000;
    d.montantAccepte = accepte;
    d.dateRdv = rdv;
    return d;
}

// Flattens groups to full names in list order, so a whole ordering can be checked with one
// QStringList comparison.
QStringList noms(const QList<GroupePatient> &groupes)
{
    QStringList r;
    for (const GroupePatient &g : groupes)
        r.append(g.patient->nomComplet());
    return r;
}

} // namespace

// Grouping by patient: patients are sorted by surname then first name, a patient with no quote
// still gets a group, and a quote whose patient does not exist is dropped.
void TestRequetesVivantes::patientsAvecDevis_groupesDansLOrdreDesNoms()
{
    // Each test opens its own in-memory database, so it starts empty and shares nothing with the
    // other tests.
    BaseDeDonnees base(QStringLiteral(":memory:"));
    const qint64 b = attendre(base.creerPatient(QStringLiteral("Bernard"), QStringLiteral("Zoé")));
    const qint64 a = attendre(base.creerPatient(QStringLiteral("Bernard"), QStringLiteral("Anne")));
    const qint64 sans = attendre(base.creerPatient(QStringLiteral("Adam"), QStringLiteral("Paul")));
    // The lower-case surname checks that ordering is case-sensitive. "bernard Aline" must come
    // after "Bernard Zoé" even though "Aline" sorts before "Zoé".
    const qint64 minuscule = attendre(base.creerPatient(QStringLiteral("bernard"), QStringLiteral("Aline")));
    const qint64 d1 = attendre(base.creerDevis(devisPour(b)));
    const qint64 d2 = attendre(base.creerDevis(devisPour(a)));
    const qint64 d3 = attendre(base.creerDevis(devisPour(b)));
    attendre(base.creerDevis(devisPour(999))); // patient gone

    // The receiver records each delivered value, so recus.size() counts deliveries and dernier()
    // is the latest one.
    Recepteur<QList<GroupePatient>> r;
    Abonnement ab = base.observerPatientsAvecDevis(r.rappel());
    // Delivery is asynchronous. QTRY_COMPARE spins the event loop until the first result arrives
    // or its timeout expires.
    QTRY_COMPARE(r.recus.size(), 1);
    const QList<GroupePatient> &g = r.dernier();
    // Expected order: "Adam" < "Bernard" < "bernard" on surnames. The two "Bernard" entries are
    // then ordered by first name, "Anne" before "Zoé".
    QCOMPARE(noms(g), (QStringList{"Adam Paul", "Bernard Anne", QStringLiteral("Bernard Zoé"), "bernard Aline"}));
    QCOMPARE(g.at(0).patient->id, sans);
    QVERIFY(g.at(0).devis.isEmpty());
    QCOMPARE(g.at(1).patient->id, a);
    QCOMPARE(g.at(1).devis.size(), 1);
    QCOMPARE(g.at(1).devis.at(0)->id, d2);
    // Within a group, quotes come in id order: d1 before d3, although d2 was created between them
    // for another patient.
    QCOMPARE(g.at(2).devis.size(), 2);
    QCOMPARE(g.at(2).devis.at(0)->id, d1);
    QCOMPARE(g.at(2).devis.at(1)->id, d3);
    QCOMPARE(g.at(3).patient->id, minuscule);
}

// The flat quote list joins each quote to its patient and leaves out quotes whose patient id (here
// p + 1) matches no row.
void TestRequetesVivantes::tousLesDevis_seulementCeuxDontLePatientExiste()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    // A birth date is set so the test can check that the joined patient carries all of its fields,
    // not just its id.
    const qint64 p = attendre(base.creerPatient(QStringLiteral("A"), QStringLiteral("B"), dateLocale(1970, 1, 2)));
    const qint64 d1 = attendre(base.creerDevis(devisPour(p, 5000)));
    attendre(base.creerDevis(devisPour(p + 1)));
    const qint64 d2 = attendre(base.creerDevis(devisPour(p)));

    Recepteur<QList<LigneDevis>> r;
    Abonnement ab = base.observerTousLesDevis(r.rappel());
    QTRY_COMPARE(r.recus.size(), 1);
    QCOMPARE(r.dernier().size(), 2);
    // The ids are gathered into a set because this test does not fix the order of the flat list.
    QSet<qint64> ids;
    for (const LigneDevis &l : r.dernier()) {
        ids.insert(l.devis->id);
        QCOMPARE(l.patient->id, p);
        // dateLocale(1970, 1, 2) is compared wrapped in an optional because the patient's date of
        // birth is optional.
        QCOMPARE(l.patient->dateNaissance, std::optional(dateLocale(1970, 1, 2)));
    }
    QCOMPARE(ids, (QSet<qint64>{d1, d2}));
}

// One patient's quotes: dated quotes come newest first and undated ones last. Here that is recent
// (2025), then ancien (2020), then sansDate.
void TestRequetesVivantes::devisDuPatient_sansDateEnDernier()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    const qint64 p = attendre(base.creerPatient(QStringLiteral("A"), QStringLiteral("B")));
    const qint64 sansDate = attendre(base.creerDevis(devisPour(p)));
    const qint64 ancien = attendre(base.creerDevis(devisPour(p, std::nullopt, dateLocale(2020, 1, 1))));
    const qint64 recent = attendre(base.creerDevis(devisPour(p, std::nullopt, dateLocale(2025, 6, 1))));
    // Same date as recent but for another patient id, so it must not appear in p's list.
    attendre(base.creerDevis(devisPour(p + 1, std::nullopt, dateLocale(2025, 6, 1))));

    Recepteur<QList<Devis>> r;
    Abonnement ab = base.observerDevisDuPatient(p, r.rappel());
    QTRY_COMPARE(r.recus.size(), 1);
    QList<qint64> ordre;
    for (const Devis &d : r.dernier())
        ordre.append(d.id);
    QCOMPARE(ordre, (QList<qint64>{recent, ancien, sansDate}));
}

// Payment follow-up keeps only accepted quotes with a positive accepted amount. A nullopt amount
// (pending) and 0 (declined) are left out, while an amount of 1 is kept.
void TestRequetesVivantes::suiviPaiements_devisAcceptesAvecLeursPaiements()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    const qint64 z = attendre(base.creerPatient(QStringLiteral("Zed"), QStringLiteral("A")));
    const qint64 a = attendre(base.creerPatient(QStringLiteral("Abel"), QStringLiteral("A")));
    attendre(base.creerDevis(devisPour(a)));                    // pending
    attendre(base.creerDevis(devisPour(a, 0)));                 // declined
    const qint64 accepte = attendre(base.creerDevis(devisPour(z, 100000)));
    const qint64 partiel = attendre(base.creerDevis(devisPour(a, 40000)));
    const qint64 sansPaiement = attendre(base.creerDevis(devisPour(a, 1)));
    // The id z + a + 10 is larger than both patient ids, so no patient row can match it.
    attendre(base.creerDevis(devisPour(z + a + 10, 100000)));   // patient gone
    const qint64 p1 = attendre(base.ajouterPaiement(accepte, 30000));
    const qint64 p2 = attendre(base.ajouterPaiement(accepte, 70000));
    const qint64 p3 = attendre(base.ajouterPaiement(partiel, 40000));

    Recepteur<QList<DevisAvecPaiements>> r;
    Abonnement ab = base.observerSuiviPaiements(r.rappel());
    QTRY_COMPARE(r.recus.size(), 1);
    const QList<DevisAvecPaiements> &l = r.dernier();
    // Three quotes remain: partiel and sansPaiement for "Abel", then accepte for "Zed". Patients
    // are ordered by name, and one patient's quotes by id.
    QCOMPARE(l.size(), 3);
    QCOMPARE(l.at(0).devis->id, partiel);
    QCOMPARE(l.at(0).patient->nom, QStringLiteral("Abel"));
    QCOMPARE(l.at(0).paiements.size(), 1);
    QCOMPARE(l.at(0).paiements.at(0).id, p3);
    QCOMPARE(l.at(1).devis->id, sansPaiement);
    // An accepted quote with no payment is still listed, with an empty payment list.
    QVERIFY(l.at(1).paiements.isEmpty());
    QCOMPARE(l.at(2).devis->id, accepte);
    QCOMPARE(l.at(2).paiements.size(), 2);
    // Payments within a quote come in creation order: p1 (30000) before p2 (70000).
    QCOMPARE(l.at(2).paiements.at(0).id, p1);
    QCOMPARE(l.at(2).paiements.at(1).id, p2);
}

// Procedures are sorted ignoring case and accents, so "ebauche" < "Écarteur" < "Zircone". The two
// catch-all labels "Autre" and "Other" come after every other label.
void TestRequetesVivantes::actes_ordreDeComparerActes()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    for (const char *l : {"Autre", "Zircone", "Écarteur", "Other", "ebauche", "Bridge"})
        attendre(base.ajouterActe(QString::fromUtf8(l)));
    Recepteur<QList<Acte>> r;
    Abonnement ab = base.observerActes(r.rappel());
    QTRY_COMPARE(r.recus.size(), 1);
    QStringList ordre;
    for (const Acte &a : r.dernier())
        ordre.append(a.libelle);
    QCOMPARE(ordre, (QStringList{"Bridge", "ebauche", QStringLiteral("Écarteur"), "Zircone", "Autre", "Other"}));
}

// A single-patient query reports every change, including deletion. Deletion is delivered as
// nullopt, a third delivery rather than silence.
void TestRequetesVivantes::patient_rienQuandIlNExistePlus()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    const qint64 p = attendre(base.creerPatient(QStringLiteral("A"), QStringLiteral("B")));
    Recepteur<std::optional<Patient>> r;
    Abonnement ab = base.observerPatient(p, r.rappel());
    QTRY_COMPARE(r.recus.size(), 1);
    QCOMPARE(r.dernier()->nom, QStringLiteral("A"));
    attendre(base.majPatient(p, QStringLiteral("C"), QStringLiteral("B"), std::nullopt, std::nullopt));
    QTRY_COMPARE(r.recus.size(), 2);
    QCOMPARE(r.dernier()->nom, QStringLiteral("C"));
    attendre(base.supprimerPatient(p));
    QTRY_COMPARE(r.recus.size(), 3);
    QCOMPARE(r.dernier(), std::nullopt);
}

// Deleting a patient also removes its quotes and their payments. Each of the three lists must be
// delivered exactly once more, not once per table touched.
void TestRequetesVivantes::supprimerPatient_relivreLesTroisListes()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    const qint64 p = attendre(base.creerPatient(QStringLiteral("Part"), QStringLiteral("Ira")));
    const qint64 reste = attendre(base.creerPatient(QStringLiteral("Reste"), QStringLiteral("Ici")));
    const qint64 d1 = attendre(base.creerDevis(devisPour(p, 100000)));
    const qint64 d2 = attendre(base.creerDevis(devisPour(p, 50000)));
    attendre(base.creerDevis(devisPour(reste, 100000)));
    attendre(base.ajouterPaiement(d1, 1));
    attendre(base.ajouterPaiement(d1, 2));
    attendre(base.ajouterPaiement(d2, 3));

    Recepteur<QList<GroupePatient>> patients;
    Recepteur<QList<LigneDevis>> devis;
    Recepteur<QList<DevisAvecPaiements>> suivi;
    Abonnement a1 = base.observerPatientsAvecDevis(patients.rappel());
    Abonnement a2 = base.observerTousLesDevis(devis.rappel());
    Abonnement a3 = base.observerSuiviPaiements(suivi.rappel());
    // The exact counts compared after stabiliser assume no delivery is still pending once it
    // returns.
    stabiliser(base);
    QCOMPARE(patients.dernier().size(), 2);
    QCOMPARE(devis.dernier().size(), 3);
    QCOMPARE(suivi.dernier().size(), 3);

    attendre(base.supprimerPatient(p));
    stabiliser(base);
    QCOMPARE(patients.recus.size(), 2);
    QCOMPARE(devis.recus.size(), 2);
    QCOMPARE(suivi.recus.size(), 2);
    QCOMPARE(noms(patients.dernier()), QStringList{"Reste Ici"});
    QCOMPARE(devis.dernier().size(), 1);
    QCOMPARE(devis.dernier().at(0).patient->id, reste);
    QCOMPARE(suivi.dernier().size(), 1);
    QCOMPARE(suivi.dernier().at(0).patient->id, reste);
    // All three payments belonged to p's quotes, so none may remain after the deletion.
    QCOMPARE(compter(base, "table_paiements"), 0);
}

// A multi-row import and a cascading deletion each run in one transaction. Each must cause exactly
// one new delivery per subscriber, not one per row or per table.
void TestRequetesVivantes::transaction_livreUneSeuleFois()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    Recepteur<QList<GroupePatient>> patients;
    Recepteur<QList<DevisAvecPaiements>> suivi;
    Abonnement a1 = base.observerPatientsAvecDevis(patients.rappel());
    Abonnement a2 = base.observerSuiviPaiements(suivi.rappel());
    stabiliser(base);
    QCOMPARE(patients.recus.size(), 1);

    QList<LigneImport> lignes;
    for (int i = 0; i < 50; ++i) {
        LigneImport l;
        // Zero-padding to two digits (7 gives "P07") makes the text order match the numeric order,
        // so at(0) below is "P00".
        l.nom = QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0'));
        l.aDevis = true;
        l.montantAccepte = 100;
        lignes.append(l);
    }
    attendre(base.creerLignesImport(lignes));
    stabiliser(base);
    QCOMPARE(patients.recus.size(), 2);
    // Fifty imported rows arrive in a single delivery: the count goes from 1 to 2, not to 51.
    QCOMPARE(patients.dernier().size(), 50);
    QCOMPARE(suivi.recus.size(), 2);
    QCOMPARE(suivi.dernier().size(), 50);

    // Three tables written in one transaction: one delivery.
    attendre(base.supprimerPatient(patients.dernier().at(0).patient->id));
    stabiliser(base);
    QCOMPARE(suivi.recus.size(), 3);
    QCOMPARE(patients.recus.size(), 3);
}

// Makes inserting a patient named "ECHEC" fail, so the third import row fails after the first two
// were written. The whole transaction must be rolled back with no delivery.
void TestRequetesVivantes::transactionEchouee_neLivreRienNiNEcrit()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    attendre(base.creerPatient(QStringLiteral("Avant"), QStringLiteral("A")));
    Recepteur<QList<GroupePatient>> patients;
    Abonnement a = base.observerPatientsAvecDevis(patients.rappel());
    stabiliser(base);
    QCOMPARE(patients.recus.size(), 1);

    fairEchouerInsertion(base, "table_patients", "nom", "ECHEC");
    QList<LigneImport> lignes(3);
    lignes[0].nom = QStringLiteral("Un");
    lignes[1].nom = QStringLiteral("Deux");
    lignes[2].nom = QStringLiteral("ECHEC");
    // The failure must come back to the caller as an exception from the awaited import.
    QVERIFY_THROWS_EXCEPTION(std::exception, attendre(base.creerLignesImport(lignes)));
    stabiliser(base);
    QCOMPARE(patients.recus.size(), 1);
    // Only the patient created before the import remains, so "Un" and "Deux" were undone along
    // with the failing row.
    QCOMPARE(compter(base, "table_patients"), 1);

    // The connection is still usable afterwards, and reports again.
    attendre(base.creerPatient(QStringLiteral("Apres"), QStringLiteral("B")));
    stabiliser(base);
    QCOMPARE(patients.recus.size(), 2);
    QCOMPARE(patients.dernier().size(), 2);
}

// Writes that match no row (the nonexistent patient p + 1, and id 42 everywhere else) change
// nothing, so no subscriber may be delivered again.
void TestRequetesVivantes::ecritureSansEffet_neLivreRien()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    const qint64 p = attendre(base.creerPatient(QStringLiteral("A"), QStringLiteral("B")));
    Recepteur<QList<GroupePatient>> patients;
    Recepteur<QList<Paiement>> paiements;
    Abonnement a1 = base.observerPatientsAvecDevis(patients.rappel());
    // Payments of quote 1, which does not exist. This subscription gets its initial delivery and
    // must get no other.
    Abonnement a2 = base.observerPaiements(1, paiements.rappel());
    stabiliser(base);

    attendre(base.majPatient(p + 1, QStringLiteral("X"), QStringLiteral("Y"), std::nullopt, std::nullopt));
    attendre(base.supprimerPatient(p + 1));
    attendre(base.supprimerDevis(42));
    attendre(base.deplacerDevis(42, p));
    attendre(base.supprimerPaiement(42));
    attendre(base.marquerPaiement(42, dateLocale(2025, 1, 1)));
    attendre(base.modifierPaiement(42, TablePaiementsCompanion{}));
    attendre(base.renommerActe(42, QStringLiteral("Rien")));
    stabiliser(base);
    QCOMPARE(patients.recus.size(), 1);
    QCOMPARE(paiements.recus.size(), 1);
}

// Only writes to a table that a query reads cause it to be re-run. Expenses and procedures are
// written here, which touches neither the quote list nor the correspondents.
void TestRequetesVivantes::tableNonLue_neLivrePas()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    Recepteur<QList<LigneDevis>> devis;
    Recepteur<QList<Frais>> frais;
    Recepteur<QList<Correspondant>> correspondants;
    Abonnement a1 = base.observerTousLesDevis(devis.rappel());
    // The subscription is for month 1 of 2025, while the write below is for month 2.
    Abonnement a2 = base.observerFrais(2025, 1, frais.rappel());
    Abonnement a3 = base.observerCorrespondants(correspondants.rappel());
    stabiliser(base);

    attendre(base.ajouterFrais(2025, 2, QStringLiteral("loyer"), QString(), 1));
    attendre(base.ajouterActe(QStringLiteral("Implant")));
    stabiliser(base);
    QCOMPARE(devis.recus.size(), 1);
    QCOMPARE(correspondants.recus.size(), 1);
    // Every write to the expenses re-runs the query, even for another month.
    QCOMPARE(frais.recus.size(), 2);
    // The re-run for month 1 still finds no expense, because the row went to month 2.
    QVERIFY(frais.dernier().isEmpty());

    attendre(base.creerCorrespondant(QStringLiteral("Dr A")));
    stabiliser(base);
    // Creating a correspondent re-runs only the correspondents query, leaving the quote list at
    // one delivery.
    QCOMPARE(correspondants.recus.size(), 2);
    QCOMPARE(devis.recus.size(), 1);
}

// A burst of 1000 updates to one quote, all submitted before any is awaited. Every subscriber must
// end on the last written value, and re-runs must be merged rather than one per write.
void TestRequetesVivantes::rafale_finitDansLEtatFinal()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    const qint64 p = attendre(base.creerPatient(QStringLiteral("A"), QStringLiteral("B")));
    const qint64 d = attendre(base.creerDevis(devisPour(p, 1)));

    Recepteur<QList<LigneDevis>> tous1, tous2;
    Recepteur<QList<DevisAvecPaiements>> suivi;
    Recepteur<QList<Devis>> duPatient;
    Abonnement a1 = base.observerTousLesDevis(tous1.rappel());
    Abonnement a2 = base.observerTousLesDevis(tous2.rappel());
    Abonnement a3 = base.observerSuiviPaiements(suivi.rappel());
    Abonnement a4 = base.observerDevisDuPatient(p, duPatient.rappel());
    stabiliser(base);

    QList<QFuture<void>> ecritures;
    for (int i = 1; i <= 1000; ++i) {
        TableDevisCompanion m;
        // The amount grows with i, so the last write (1000) is the value every list must end on.
        m.montantAccepte = std::optional<Centimes>(i);
        ecritures.append(base.majDevis(d, m));
    }
    for (QFuture<void> &f : ecritures)
        f.waitForFinished();
    stabiliser(base);

    QCOMPARE(tous1.dernier().at(0).devis->montantAccepte, std::optional<Centimes>(1000));
    QCOMPARE(tous2.dernier().at(0).devis->montantAccepte, std::optional<Centimes>(1000));
    QCOMPARE(suivi.dernier().at(0).devis->montantAccepte, std::optional<Centimes>(1000));
    QCOMPARE(duPatient.dernier().at(0).montantAccepte, std::optional<Centimes>(1000));
    // Fewer than 100 runs for 1000 writes shows that writes arriving while a run is pending are
    // merged into the next run.
    for (const Abonnement *a : {&a1, &a2, &a3, &a4})
        QVERIFY2(a->executions() < 100, qPrintable(QString::number(a->executions())));
}

// Identical subscriptions share one query run per change. A late subscriber is handed the current
// result instead of causing a new run.
void TestRequetesVivantes::abonnementsPartages_uneExecutionParChangement()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    const qint64 p = attendre(base.creerPatient(QStringLiteral("A"), QStringLiteral("B")));
    Recepteur<QList<LigneDevis>> r1, r2, r3;
    Abonnement a1 = base.observerTousLesDevis(r1.rappel());
    Abonnement a2 = base.observerTousLesDevis(r2.rappel());
    stabiliser(base);
    attendre(base.creerDevis(devisPour(p)));
    stabiliser(base);
    Abonnement a3 = base.observerTousLesDevis(r3.rappel());
    stabiliser(base);
    attendre(base.creerDevis(devisPour(p)));
    stabiliser(base);

    // r1 and r2 get the initial result plus one delivery per write (3). r3 joined after the first
    // write, so it gets the current state plus the second write (2).
    QCOMPARE(r1.recus.size(), 3);
    QCOMPARE(r2.recus.size(), 3);
    QCOMPARE(r3.recus.size(), 2);
    QCOMPARE(r1.dernier().size(), 2);
    QCOMPARE(r3.dernier(), r1.dernier());
    // The third subscriber took the current result: it ran with the others only after the write.
    QCOMPARE(a3.executions(), 1);
    QCOMPARE(a1.executions(), 3);
    // Different arguments are different queries.
    Recepteur<QList<Devis>> autre, celuiLa;
    // Other arguments make another query, so p + 1 does not share p's results and gets an empty
    // list.
    Abonnement a4 = base.observerDevisDuPatient(p + 1, autre.rappel());
    Abonnement a5 = base.observerDevisDuPatient(p, celuiLa.rappel());
    stabiliser(base);
    QVERIFY(autre.dernier().isEmpty());
    QCOMPARE(celuiLa.dernier().size(), 2);
}

// When a change affects several queries, those with at least one subscriber in view are re-run
// first. Queries whose subscribers are all out of view run later but still deliver.
void TestRequetesVivantes::abonnesEnVue_relancesAvantLesAutres()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    const qint64 p = attendre(base.creerPatient(QStringLiteral("A"), QStringLiteral("B")));
    QStringList ordre;
    // Each callback records its label, so the order of the list shows the order in which results
    // were delivered.
    Abonnement tous = base.observerTousLesDevis([&ordre](const QList<LigneDevis> &) { ordre.append(QStringLiteral("tous")); });
    Abonnement groupes =
        base.observerPatientsAvecDevis([&ordre](const QList<GroupePatient> &) { ordre.append(QStringLiteral("groupes")); });
    Abonnement autreVue =
        base.observerTousLesDevis([&ordre](const QList<LigneDevis> &) { ordre.append(QStringLiteral("tous bis")); });
    stabiliser(base);

    // Both in view: subscription order.
    ordre.clear();
    attendre(base.creerDevis(devisPour(p)));
    stabiliser(base);
    QCOMPARE(ordre, (QStringList{QStringLiteral("tous"), QStringLiteral("tous bis"), QStringLiteral("groupes")}));

    // The quote list out of view for one subscriber only: its query still counts as in view.
    tous.definirEnVue(false);
    ordre.clear();
    attendre(base.creerDevis(devisPour(p)));
    stabiliser(base);
    QCOMPARE(ordre, (QStringList{QStringLiteral("tous"), QStringLiteral("tous bis"), QStringLiteral("groupes")}));

    // Out of view for all its subscribers: it runs after the other query, and still delivers.
    autreVue.definirEnVue(false);
    ordre.clear();
    attendre(base.creerDevis(devisPour(p)));
    stabiliser(base);
    QCOMPARE(ordre, (QStringList{QStringLiteral("groupes"), QStringLiteral("tous"), QStringLiteral("tous bis")}));
}

// A write submitted just before a new subscription must show in that subscriber's first result.
// The re-run that follows must not deliver the same state to it a second time.
void TestRequetesVivantes::nouvelAbonne_recoitLEtatCourant()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    const qint64 p = attendre(base.creerPatient(QStringLiteral("A"), QStringLiteral("B")));
    Recepteur<QList<LigneDevis>> premier, second;
    Abonnement a1 = base.observerTousLesDevis(premier.rappel());
    stabiliser(base);
    // Written, then subscribed before the re-run has run: the newcomer's first result has the write.
    QFuture<qint64> ecriture = base.creerDevis(devisPour(p));
    Abonnement a2 = base.observerTousLesDevis(second.rappel());
    ecriture.waitForFinished();
    QTRY_COMPARE(second.recus.size(), 1);
    QCOMPARE(second.dernier().size(), 1);
    stabiliser(base);
    // Still one delivery after everything settled: the newcomer received no duplicate of the state
    // it already had.
    QCOMPARE(second.recus.size(), 1);
    QCOMPARE(premier.dernier().size(), 1);
}

// Destroying the subscription must stop all deliveries to its callback, including a re-run already
// queued for a write made just before.
void TestRequetesVivantes::abonnementDetruit_neLivrePlus()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    Recepteur<QList<GroupePatient>> r;
    // A unique_ptr lets the subscription be destroyed at a chosen moment, between the write and
    // the settling.
    auto a = std::make_unique<Abonnement>(base.observerPatientsAvecDevis(r.rappel()));
    stabiliser(base);
    QCOMPARE(r.recus.size(), 1);
    QVERIFY(a->actif());
    attendre(base.creerPatient(QStringLiteral("A"), QStringLiteral("B")));
    // Cancelled while its re-run may still be queued: nothing arrives any more.
    a.reset();
    stabiliser(base);
    attendre(base.creerPatient(QStringLiteral("C"), QStringLiteral("D")));
    stabiliser(base);
    QCOMPARE(r.recus.size(), 1);
}

// A generic observer is given its table dependency and a query body that runs inside a database
// session. Here it counts quotes and must re-run only for writes to the quote table.
void TestRequetesVivantes::observerGenerique()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    Recepteur<qint64> r;
    Abonnement a = observerInterne<qint64>(
        base, Table::Devis,
        [](Session &s) { return s.db().execAndGet("SELECT COUNT(*) FROM table_devis").getInt64(); },
        r.rappel());
    stabiliser(base);
    QCOMPARE(r.recus, QList<qint64>{0});
    const qint64 p = attendre(base.creerPatient(QStringLiteral("A"), QStringLiteral("B")));
    stabiliser(base);
    // Creating a patient writes only the patient table, so the count query is not re-run.
    QCOMPARE(r.recus.size(), 1);
    attendre(base.creerDevis(devisPour(p)));
    stabiliser(base);
    QCOMPARE(r.recus, (QList<qint64>{0, 1}));
}

void TestRequetesVivantes::grandesListes_identiquesALaLectureSql()
{
    // The large lists are rebuilt from records kept in memory row by row; after any kind of write
    // they must equal what reading the tables gives.
    BaseDeDonnees base(QStringLiteral(":memory:"));
    Recepteur<QList<LigneDevis>> tous;
    Recepteur<QList<GroupePatient>> groupes;
    Recepteur<QList<DevisAvecPaiements>> suivi;
    Abonnement a1 = base.observerTousLesDevis(tous.rappel());
    Abonnement a2 = base.observerPatientsAvecDevis(groupes.rappel());
    Abonnement a3 = base.observerSuiviPaiements(suivi.rappel());
    // Only the flat list is sorted by id before comparison, so its delivery order is not checked,
    // while groups and payment follow-up are compared in their delivered order.
    const auto parId = [](QList<LigneDevis> l) {
        std::sort(l.begin(), l.end(), [](const LigneDevis &a, const LigneDevis &b) { return a.devis->id < b.devis->id; });
        return l;
    };
    // The step number goes into each failure message, so a mismatch points to the write sequence
    // that caused it.
    int etape = 0;
    const auto verifier = [&] {
        ++etape;
        stabiliser(base);
        // The reference results come from running the SQL versions of the three queries directly
        // on the connection, after all deliveries have settled.
        const auto sqlTous = attendre(connexionInterne(base).executer([](Session &s) { return requetes::sql::tousLesDevis(s); }));
        const auto sqlGroupes =
            attendre(connexionInterne(base).executer([](Session &s) { return requetes::sql::patientsAvecDevis(s); }));
        const auto sqlSuivi =
            attendre(connexionInterne(base).executer([](Session &s) { return requetes::sql::suiviPaiements(s); }));
        QVERIFY2(parId(tous.dernier()) == parId(sqlTous), qPrintable(QString::number(etape)));
        QVERIFY2(groupes.dernier() == sqlGroupes, qPrintable(QString::number(etape)));
        QVERIFY2(suivi.dernier() == sqlSuivi, qPrintable(QString::number(etape)));
    };
    verifier();

    // A fixed seed makes the random sequence of writes the same on every run, so a failure can be
    // reproduced.
    std::mt19937 alea(20250314);
    // Draws an integer in [0, n); n must be positive. For example tirer(9) gives 0 to 8, one per
    // case of the switch below.
    const auto tirer = [&](int n) { return static_cast<int>(alea() % static_cast<unsigned>(n)); };
    // Names that order differently by UTF-8 bytes, by UTF-16 units and by accent-blind comparison.
    const QStringList noms = {QStringLiteral("zoe"),     QStringLiteral("Zoé"),      QStringLiteral("Zoe"),
                              QStringLiteral("Élise"),   QStringLiteral("abel"),     QStringLiteral("Abel"),
                              QString(QChar(0xE000)),    QStringLiteral("\U0001F9B7"), QStringLiteral("Abel ")};
    const auto nom = [&] { return noms[tirer(noms.size())]; };
    QList<qint64> patients, devis, paiements;
    for (int i = 0; i < 20; ++i)
        patients.append(attendre(base.creerPatient(nom(), nom())));
    for (int i = 0; i < 40; ++i) {
        TableDevisCompanion d;
        d.patientId = patients[tirer(patients.size())];
        d.montantDevis = 1000;
        // One draw in three gives a pending quote. Otherwise the amount is 0 to 1999, so 0
        // (declined) can occur too.
        d.montantAccepte = std::optional<Centimes>(tirer(3) == 0 ? std::nullopt : std::optional<Centimes>(tirer(2000)));
        devis.append(attendre(base.creerDevis(d)));
    }
    for (int i = 0; i < 30; ++i)
        paiements.append(attendre(base.ajouterPaiement(devis[tirer(devis.size())], tirer(500))));
    verifier();

    // Deleted ids stay in patients and devis, so later random writes may target rows that no
    // longer exist. No-op writes get mixed in as well.
    for (int i = 0; i < 150; ++i) {
        const qint64 p = patients[tirer(patients.size())];
        const qint64 d = devis[tirer(devis.size())];
        // Nine cases; the default (8) creates a new patient.
        switch (tirer(9)) {
        case 0:
            attendre(base.majPatient(p, nom(), nom(), std::nullopt, std::nullopt));
            break;
        case 1: {
            TableDevisCompanion m;
            // Amounts 0 to 2 or nullopt make quotes move in and out of the payment follow-up,
            // which keeps only positive amounts.
            m.montantAccepte = std::optional<Centimes>(tirer(4) == 0 ? std::nullopt : std::optional<Centimes>(tirer(3)));
            attendre(base.majDevis(d, m));
            break;
        }
        case 2:
            attendre(base.deplacerDevis(d, p));
            break;
        case 3:
            attendre(base.supprimerDevis(d));
            break;
        case 4:
            // Only one time in four, so patients are not deleted faster than they are created.
            if (tirer(4) == 0)
                attendre(base.supprimerPatient(p));
            break;
        case 5:
            paiements.append(attendre(base.ajouterPaiement(d, tirer(100))));
            break;
        case 6:
            // Days 1 to 28 so every drawn day exists in January.
            attendre(base.marquerPaiement(paiements[tirer(paiements.size())], dateLocale(2025, 1, 1 + tirer(28))));
            break;
        case 7: {
            TableDevisCompanion n;
            n.patientId = p;
            n.montantAccepte = std::optional<Centimes>(tirer(100));
            devis.append(attendre(base.creerDevis(n)));
            break;
        }
        default:
            patients.append(attendre(base.creerPatient(nom(), QStringLiteral("R%1").arg(i))));
        }
        // A check after steps 0, 10, …, 140, plus the one after the loop.
        if (i % 10 == 0)
            verifier();
    }
    verifier();

    // A failed transaction.
    fairEchouerInsertion(base, "table_devis", "commentaires", "ECHEC");
    QList<LigneImport> lignes(3);
    for (LigneImport &l : lignes) {
        l.nom = QStringLiteral("Import");
        l.aDevis = true;
    }
    lignes[2].commentaires = QStringLiteral("ECHEC");
    QVERIFY_THROWS_EXCEPTION(std::exception, attendre(base.creerLignesImport(lignes)));
    verifier();
    // Rows written directly, a table emptied without WHERE, a large import, a restore, an emptying.
    ecrireSql(base, "UPDATE table_devis SET montant_accepte = 5 WHERE id % 2 = 0", Table::Devis);
    verifier();
    ecrireSql(base, "DELETE FROM table_paiements", Table::Paiements);
    verifier();
    ecrireSql(base, "DELETE FROM table_devis", Table::Devis);
    verifier();
    // Enough rows for the lists to be copied in several pieces.
    QList<LigneImport> beaucoup(13000);
    for (int i = 0; i < beaucoup.size(); ++i) {
        beaucoup[i].nom = QStringLiteral("Z%1").arg(i % 97);
        beaucoup[i].aDevis = i % 3 != 0;
        beaucoup[i].montantAccepte = i % 5;
    }
    attendre(base.creerLignesImport(beaucoup));
    verifier();
    // Exports a backup and restores it, then checks the lists are rebuilt and not empty.
    const auto document = attendre(base.exporterSauvegarde());
    attendre(base.restaurerSauvegarde(document));
    verifier();
    QVERIFY(!tous.dernier().isEmpty());
    // Emptying the database must also leave the flat list empty.
    attendre(base.viderBase());
    verifier();
    QVERIFY(tous.dernier().isEmpty());
}

// The five kinds of write that the shared-record test runs, one per data row.
enum class Ecriture { devisEnregistre, patientRenomme, devisDeplace, patientSupprime, paiementAjoute };
// Needed so QTest::addColumn and QFETCH can store and read the enum through QVariant.
Q_DECLARE_METATYPE(Ecriture)

void TestRequetesVivantes::ecriture_partageLesEnregistrementsIntacts_data()
{
    QTest::addColumn<Ecriture>("ecriture");
    QTest::newRow("devis enregistré") << Ecriture::devisEnregistre;
    QTest::newRow("patient renommé") << Ecriture::patientRenomme;
    QTest::newRow("devis déplacé") << Ecriture::devisDeplace;
    QTest::newRow("patient supprimé avec ses devis") << Ecriture::patientSupprime;
    QTest::newRow("paiement ajouté") << Ecriture::paiementAjoute;
}

// Every list holds the same records as the others, and a write replaces only the records it
// touched: the rest stay the very same ones in memory, whichever list holds them.
void TestRequetesVivantes::ecriture_partageLesEnregistrementsIntacts()
{
    // Reads this run's kind of write from the current data row.
    QFETCH(Ecriture, ecriture);
    BaseDeDonnees base(QStringLiteral(":memory:"));
    QList<qint64> patients, devis;
    for (int i = 0; i < 6; ++i)
        patients.append(attendre(base.creerPatient(QStringLiteral("Nom%1").arg(i), QStringLiteral("P"))));
    for (int i = 0; i < 18; ++i)
        devis.append(attendre(base.creerDevis(devisPour(patients[i % 6], 1000 + i))));
    Recepteur<QList<LigneDevis>> tous;
    Recepteur<QList<GroupePatient>> groupes;
    Recepteur<QList<DevisAvecPaiements>> suivi;
    Abonnement a1 = base.observerTousLesDevis(tous.rappel());
    Abonnement a2 = base.observerPatientsAvecDevis(groupes.rappel());
    Abonnement a3 = base.observerSuiviPaiements(suivi.rappel());
    // The first results may come from SQL, the next ones from memory.
    attendre(base.creerPatient(QStringLiteral("Amorce"), QStringLiteral("P")));
    stabiliser(base);

    // Indexes rows by quote id so records before and after the write can be paired.
    const auto parId = [](const QList<LigneDevis> &l) {
        QHash<qint64, LigneDevis> r;
        for (const LigneDevis &x : l)
            r.insert(x.devis->id, x);
        return r;
    };
    const QHash<qint64, LigneDevis> avant = parId(tous.dernier());
    QCOMPARE(avant.size(), 18);
    // One record per patient and per quote, whichever list it came in.
    for (const GroupePatient &g : groupes.dernier()) {
        for (const Partage<Devis> &d : g.devis) {
            QVERIFY(d.memeEnregistrement(avant.value(d->id).devis));
            QVERIFY(g.patient.memeEnregistrement(avant.value(d->id).patient));
        }
    }
    for (const DevisAvecPaiements &d : suivi.dernier())
        QVERIFY(d.devis.memeEnregistrement(avant.value(d.devis->id).devis));

    QSet<qint64> devisTouches, patientsTouches;
    // The touched sets list the records that must be replaced. A new payment touches none, so
    // every quote and patient record must survive it.
    switch (ecriture) {
    case Ecriture::devisEnregistre: {
        TableDevisCompanion m;
        m.montantDevis = 4242;
        attendre(base.majDevis(devis[4], m));
        devisTouches = {devis[4]};
        break;
    }
    case Ecriture::patientRenomme:
        attendre(base.majPatient(patients[2], QStringLiteral("Autre"), QStringLiteral("P"), std::nullopt, std::nullopt));
        patientsTouches = {patients[2]};
        break;
    case Ecriture::devisDeplace:
        // The moved quote gets a new record, and its patient changes, so its patient record is not
        // compared below.
        attendre(base.deplacerDevis(devis[0], patients[5]));
        devisTouches = {devis[0]};
        break;
    case Ecriture::patientSupprime:
        // Patient 1's quotes (devis 1, 7 and 13) disappear, so only the remaining 15 are compared.
        // No quote counts as touched.
        attendre(base.supprimerPatient(patients[1]));
        patientsTouches = {patients[1]};
        break;
    case Ecriture::paiementAjoute:
        // devis[7] belongs to patients[1] (7 % 6 = 1). Its record must stay shared even though it
        // gains a payment.
        attendre(base.ajouterPaiement(devis[7], 500));
        break;
    }
    stabiliser(base);

    const QHash<qint64, LigneDevis> apres = parId(tous.dernier());
    int partages = 0;
    for (auto it = apres.cbegin(); it != apres.cend(); ++it) {
        // These writes create no quote, so every id after the write was already present before.
        const LigneDevis &ancienne = avant.value(it.key());
        if (devisTouches.contains(it.key()))
            QVERIFY(!it->devis.memeEnregistrement(ancienne.devis));
        else
            QVERIFY2(it->devis.memeEnregistrement(ancienne.devis), qPrintable(QString::number(it.key())));
        // A touched quote's patient record is left unchecked unless that patient itself was
        // touched.
        if (patientsTouches.contains(it->patient->id))
            QVERIFY(!it->patient.memeEnregistrement(ancienne.patient));
        else if (!devisTouches.contains(it.key()))
            QVERIFY(it->patient.memeEnregistrement(ancienne.patient));
        // A bool adds as 0 or 1, so this counts the quote records that were kept.
        partages += it->devis.memeEnregistrement(ancienne.devis);
    }
    // For example, with one updated quote, 17 of 18 are shared. With patient 1 deleted, all 15
    // remaining ones are.
    QCOMPARE(partages, apres.size() - devisTouches.size());
    // And the lists still read as the tables do.
    const auto sqlTous = attendre(connexionInterne(base).executer([](Session &s) { return requetes::sql::tousLesDevis(s); }));
    // Comparing the hashes checks record contents, not identity, against the SQL reading of the
    // same tables.
    QCOMPARE(apres, parId(sqlTous));
    const auto sqlGroupes =
        attendre(connexionInterne(base).executer([](Session &s) { return requetes::sql::patientsAvecDevis(s); }));
    QVERIFY(groupes.dernier() == sqlGroupes);
}

QTEST_GUILESS_MAIN(TestRequetesVivantes)
#include "tst_requetes_vivantes.moc"
