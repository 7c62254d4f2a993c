// The follow-up lists' rules: incomplete records and their order, new patients per month, birthdays
// of the month, and the referrals to call back.
#include "partage_outils.h"
#include "services/listes_suivi.h"
#include "services/relance_adresses.h"

#include <QtTest>

namespace {

// Checks the follow-up list calculations on hand-built patients and quotes:
// calculerFichesIncompletes for missing birth dates, origins and out-of-range appointment dates,
// calculerNouveauxPatients for monthly counts and sums, calculerAnniversaires for the month's
// birthdays, and calculerRelancesAdresses for referrals still waiting for a call. The helpers
// build Patient and Devis values with complete defaults, so each test sets only the fields that
// make its case. Results become short texts or id lists, so one QCOMPARE checks both content and
// order. kMaintenant is a fixed now, 18 June 2025 at 10:00, given to the referral calculation so
// that the outcome does not depend on the clock.
const QDateTime kMaintenant(QDate(2025, 6, 18), QTime(10, 0));

// Builds a date at a whole hour, 9:00 unless another hour is given, so tests can name days without
// caring about the time.
QDateTime jour(int a, int m, int j, int h = 9)
{
    return QDateTime(QDate(a, m, j), QTime(h, 0));
}

// The defaults give a complete record, with a 1980 birth date and an origin, so a test passes
// std::nullopt to make a field missing. The first name is "P" followed by the id, and it ends up
// in the sort key checked below.
Patient patient(qint64 id, const QString &nom, std::optional<QDateTime> naissance = jour(1980, 1, 1),
                std::optional<QString> provenance = QStringLiteral("Bouche-à-oreille"))
{
    Patient p;
    p.id = id;
    p.nom = nom;
    p.prenom = QStringLiteral("P%1").arg(id);
    p.dateNaissance = naissance;
    p.provenance = provenance;
    return p;
}

// Amounts are Centimes, 100000 by default, with no accepted amount unless one is given. A missing
// rdv makes the quote undated.
Devis devis(qint64 id, qint64 patientId, std::optional<QDateTime> rdv, Centimes montant = 100000,
            std::optional<Centimes> accepte = std::nullopt)
{
    Devis d;
    d.id = id;
    d.patientId = patientId;
    d.dateRdv = rdv;
    d.montantDevis = montant;
    d.montantAccepte = accepte;
    return d;
}

// Builds a referring quote: an ordinary quote sent to correspondant, whose specialist appointment
// date may be unknown. The quote's own appointment defaults to none.
Devis adresse(qint64 id, qint64 patientId, qint64 correspondant, std::optional<QDateTime> dateCorrespondant,
              std::optional<QDateTime> rdv = std::nullopt)
{
    Devis d = devis(id, patientId, rdv);
    d.correspondantId = correspondant;
    d.dateRdvCorrespondant = dateCorrespondant;
    return d;
}

// Kind of each line ("ddn", "prov", or the quote id) with the patient's family name.
QStringList resume(const QList<EntreeFiche> &lignes)
{
    QStringList r;
    for (const EntreeFiche &e : lignes) {
        // A line without manque is a quote line, so devis is read only then; the other two kinds
        // are a missing birth date and a missing origin.
        const QString genre = !e.manque ? QStringLiteral("devis%1").arg((*e.devis)->id)
                              : *e.manque == Manque::dateNaissance ? QStringLiteral("ddn")
                                                                    : QStringLiteral("prov");
        r.append(e.patient->nom + QLatin1Char(':') + genre);
    }
    return r;
}

} // namespace

class TestListesSuivi : public QObject
{
    Q_OBJECT

private slots:
    void fiches_ordreParNomPuisGenre();
    void fiches_criteres_data();
    void fiches_criteres();
    void fiches_dateAberranteValideeOuNon();
    void nouveaux_patientCompteUneFoisDansSonPremierMois();
    void anniversaires_duMoisParJour();
    void relances_regles_data();
    void relances_regles();
    void relances_deuxDevisAdressantsEtOrdre();
};

void TestListesSuivi::fiches_ordreParNomPuisGenre()
{
    // Names compare in lower case; a patient missing both gives two lines, birth date first; two
    // patients of the same name keep their own lines together.
    const QList<GroupePatient> groupes = {
        {patient(1, QStringLiteral("martin"), std::nullopt, std::nullopt), {}},
        {patient(2, QStringLiteral("Bernard"), std::nullopt), {}},
        {patient(3, QStringLiteral("Martin"), std::nullopt, std::nullopt), {}},
        {patient(4, QStringLiteral("Durand"), jour(1970, 2, 2), std::nullopt), {}},
        {patient(5, QStringLiteral("Complet")), {}},
    };
    // Trace: patient 5 is complete and gives nothing. "martin" and "Martin" tie in lower case,
    // each patient keeps its lines together, and ddn comes before prov. An empty option list still
    // reports missing fields, so its defaults leave the criteria on.
    QCOMPARE(resume(calculerFichesIncompletes(groupes, {})),
             (QStringList{"Bernard:ddn", "Durand:prov", "martin:ddn", "martin:prov", "Martin:ddn", "Martin:prov"}));

    Patient jumeau = patient(7, QStringLiteral("Petit"), std::nullopt, std::nullopt);
    // The copy keeps the same family name and first name, so both patients get the key "petit p7"
    // and differ only by id.
    Patient autre = jumeau;
    autre.id = 6;
    const QList<EntreeFiche> memes = calculerFichesIncompletes({{jumeau, {}}, {autre, {}}}, {});
    QCOMPARE(memes.size(), 4);
    // Id 6 was delivered second but comes first: with equal keys the lower id leads here, and its
    // two lines stay together before those of id 7.
    QCOMPARE(memes.at(0).patient->id, 6);
    QCOMPARE(memes.at(1).patient->id, 6);
    QCOMPARE(memes.at(1).manque, Manque::provenance);
    QCOMPARE(memes.at(2).patient->id, 7);
    // The key is the lower-cased family name, a space, then the first name.
    QCOMPARE(memes.at(0).cle, QStringLiteral("petit p7"));
}

void TestListesSuivi::fiches_criteres_data()
{
    QTest::addColumn<bool>("naissance");
    QTest::addColumn<bool>("provenance");
    QTest::addColumn<bool>("dateAberrante");
    QTest::addColumn<QStringList>("attendu");
    // Durand's origin is an empty text: an origin all the same.
    QTest::newRow("tous") << true << true << true
                          << QStringList{"Arnaud:ddn", "Arnaud:prov", "Arnaud:devis99", "Durand:ddn"};
    // With every criterion off nothing is listed, even though Arnaud lacks all three.
    QTest::newRow("aucun") << false << false << false << QStringList{};
    QTest::newRow("naissance") << true << false << false << QStringList{"Arnaud:ddn", "Durand:ddn"};
    // Origin alone lists only Arnaud, because Durand's empty text counts as an origin.
    QTest::newRow("provenance") << false << true << false << QStringList{"Arnaud:prov"};
    // Dates alone flag only quote 99, dated 1924, far from the populated year.
    QTest::newRow("date") << false << false << true << QStringList{"Arnaud:devis99"};
}

void TestListesSuivi::fiches_criteres()
{
    QFETCH(bool, naissance);
    QFETCH(bool, provenance);
    QFETCH(bool, dateAberrante);
    QFETCH(QStringList, attendu);
    // Twenty quotes in 2024 make it a populated year; 1924 lies far outside it.
    QList<Devis> quotes;
    // One quote a month in turn, using i % 12: January to December 2024, then January to August
    // again, always on the 5th.
    for (int i = 0; i < 20; ++i)
        quotes.append(devis(i + 1, 3, jour(2024, 1 + i % 12, 5)));
    const QList<GroupePatient> groupes = {
        {patient(1, QStringLiteral("Arnaud"), std::nullopt, std::nullopt), {devis(99, 1, jour(1924, 3, 1))}},
        {patient(2, QStringLiteral("Durand"), std::nullopt, QString()), {}},
        {patient(3, QStringLiteral("Zola")), partager(quotes)},
    };
    // Zola is complete and her quotes fall in the populated year, so she never appears. Within one
    // patient, quote lines follow the missing-field lines.
    QCOMPARE(resume(calculerFichesIncompletes(groupes, {naissance, provenance, dateAberrante})), attendu);
}

void TestListesSuivi::fiches_dateAberranteValideeOuNon()
{
    QList<Devis> quotes;
    for (int i = 0; i < 16; ++i)
        quotes.append(devis(i + 1, 1, jour(2024, 1 + i % 12, 5)));
    // A 2099 appointment would be out of range, but dateRdvValidee marks it as confirmed, so it is
    // not listed.
    Devis confirme = devis(50, 1, jour(2099, 1, 1));
    confirme.dateRdvValidee = true;
    quotes.append(confirme);
    // The 1900 date is not confirmed, so it is the only one listed.
    quotes.append(devis(51, 1, jour(1900, 1, 1)));
    const QList<EntreeFiche> lignes = calculerFichesIncompletes({{patient(1, QStringLiteral("Zola")), partager(quotes)}}, {});
    QCOMPARE(resume(lignes), QStringList{"Zola:devis51"});
    // The entry points at the flagged quote, whose date can be read back through it.
    QCOMPARE((*lignes.first().devis)->dateRdv, jour(1900, 1, 1));
}

void TestListesSuivi::nouveaux_patientCompteUneFoisDansSonPremierMois()
{
    const QList<GroupePatient> groupes = {
        // First quote in March 2024, another in May: new in March only; listed after May.
        {patient(1, QStringLiteral("A")),
         {devis(1, 1, jour(2024, 5, 2), 50000, 50000), devis(2, 1, jour(2024, 3, 30, 23), 100000, 40000)}},
        {patient(2, QStringLiteral("B")), {devis(3, 2, jour(2024, 3, 1), 20000), devis(4, 2, std::nullopt, 999999)}},
        // No dated quote: new nowhere.
        {patient(3, QStringLiteral("C")), {devis(5, 3, std::nullopt)}},
        {patient(4, QStringLiteral("D")), {}},
        {patient(5, QStringLiteral("E")), {devis(6, 5, jour(2023, 12, 31), 123456, 123456)}},
    };
    // Trace for March 2024: A's first dated quote (30 March at 23:00, 100000 quoted, 40000
    // accepted) and B's (1 March, 20000, nothing accepted) give 2 new patients and sums of 120000
    // and 40000. A's May quote counts in May with 0 new patients. B's undated 999999 quote counts
    // nowhere, and the months run newest first.
    const QList<MoisNouveaux> mois = calculerNouveauxPatients(groupes);
    const QList<MoisNouveaux> attendu = {
        {2024, 5, 0, 1, 50000, 50000},
        {2024, 3, 2, 2, 120000, 40000},
        {2023, 12, 1, 1, 123456, 123456},
    };
    QCOMPARE(mois, attendu);
    // A patient whose only quote is undated produces no month at all.
    QVERIFY(calculerNouveauxPatients({{patient(3, QStringLiteral("C")), {devis(5, 3, std::nullopt)}}}).isEmpty());
}

void TestListesSuivi::anniversaires_duMoisParJour()
{
    const QList<GroupePatient> groupes = {
        {patient(1, QStringLiteral("A"), jour(1990, 2, 28)), {}},
        {patient(2, QStringLiteral("B"), jour(1988, 2, 29)), {}},
        {patient(3, QStringLiteral("C"), jour(2001, 2, 3)), {}},
        {patient(4, QStringLiteral("D"), jour(2001, 3, 1)), {}},
        {patient(5, QStringLiteral("E"), std::nullopt), {}},
        {patient(6, QStringLiteral("F"), jour(1975, 2, 3)), {}},
    };
    // Reads the ids back in the order returned, which is the order the checks compare.
    const auto ids = [](const QList<Partage<Patient>> &p) {
        QList<qint64> r;
        for (const Patient &x : p)
            r.append(x.id);
        return r;
    };
    // 2025 is a common year: the 29 February birthday is still in February's list, last.
    QCOMPARE(ids(calculerAnniversaires(groupes, QDate(2025, 2, 10))), (QList<qint64>{3, 6, 1, 2}));
    // C and F, both born on 3 February, keep delivery order (3 before 6), and E, who has no birth
    // date, is left out. A leap year gives the same list: only the month of the given date
    // matters, not its day.
    QCOMPARE(ids(calculerAnniversaires(groupes, QDate(2024, 2, 29))), (QList<qint64>{3, 6, 1, 2}));
    // The 31st of March still gives March's list: D only.
    QCOMPARE(ids(calculerAnniversaires(groupes, QDate(2025, 3, 31))), (QList<qint64>{4}));
    // Nobody has a July birthday, so the list is empty.
    QVERIFY(calculerAnniversaires(groupes, QDate(2025, 7, 1)).isEmpty());
}

void TestListesSuivi::relances_regles_data()
{
    // Each row gives the referral's specialist date, the dates of the patient's other quotes,
    // whether a callback line is expected, and that line's next appointment.
    QTest::addColumn<std::optional<QDateTime>>("dateCorrespondant");
    QTest::addColumn<QList<std::optional<QDateTime>>>("rdvs");
    QTest::addColumn<bool>("listee");
    QTest::addColumn<std::optional<QDateTime>>("prochain");
    using Rdvs = QList<std::optional<QDateTime>>;
    // One unset date serves both for an unknown specialist date and for undated quotes.
    const std::optional<QDateTime> aucun;
    // No specialist date: listed even with an appointment planned; the next one is the first after now.
    QTest::newRow("sans date, rdv prevus")
        << aucun << Rdvs{jour(2025, 7, 20), jour(2025, 6, 25), jour(2025, 5, 1)} << true
        << std::optional(jour(2025, 6, 25));
    // The undated quote is ignored, and the only date is before now, so there is no next
    // appointment.
    QTest::newRow("sans date, rien apres") << aucun << Rdvs{jour(2025, 5, 1), aucun} << true << aucun;
    // A specialist appointment still to come needs no callback yet.
    QTest::newRow("demain") << std::optional(kMaintenant.addDays(1)) << Rdvs{} << false << aucun;
    // An appointment dated after the past specialist date removes the line, even though that
    // appointment is itself past.
    QTest::newRow("semaine passee, rdv apres")
        << std::optional(kMaintenant.addDays(-7)) << Rdvs{kMaintenant.addDays(-2)} << false << aucun;
    // An appointment after the specialist date that is still to come also removes the line.
    QTest::newRow("semaine passee, rdv a venir")
        << std::optional(kMaintenant.addDays(-7)) << Rdvs{kMaintenant.addDays(10)} << false << aucun;
    // The appointment eight days ago is before the specialist date, and the undated one counts for
    // nothing, so the line stays; no appointment lies after now.
    QTest::newRow("semaine passee, rien apres")
        << std::optional(kMaintenant.addDays(-7)) << Rdvs{kMaintenant.addDays(-8), aucun} << true << aucun;
    // The same instant is not "after" it.
    QTest::newRow("rdv a la meme heure")
        << std::optional(kMaintenant.addDays(-7)) << Rdvs{kMaintenant.addDays(-7)} << true << aucun;
}

void TestListesSuivi::relances_regles()
{
    QFETCH(std::optional<QDateTime>, dateCorrespondant);
    QFETCH(QList<std::optional<QDateTime>>, rdvs);
    QFETCH(bool, listee);
    QFETCH(std::optional<QDateTime>, prochain);
    // Quote 1 refers the patient to correspondant 7 and has no appointment of its own. The other
    // quotes, ids 10 and up, carry the row's dates.
    GroupePatient g{patient(1, QStringLiteral("Roux")), {adresse(1, 1, 7, dateCorrespondant)}};
    for (int i = 0; i < rdvs.size(); ++i)
        g.devis.append(devis(10 + i, 1, rdvs.at(i)));
    // Only correspondant 7 gets a name, and it is the one quote 1 points to.
    const QList<RelanceAdresse> lignes = calculerRelancesAdresses({g}, {{7, QStringLiteral("Dr Lenoir")}}, kMaintenant);
    QCOMPARE(lignes.size(), listee ? 1 : 0);
    if (listee) {
        // Each line carries the specialist's name, the referral's specialist date and the next
        // appointment, as the row expects.
        QCOMPARE(lignes.first().nomCorrespondant, QStringLiteral("Dr Lenoir"));
        QCOMPARE(lignes.first().dateRdvCorrespondant, dateCorrespondant);
        QCOMPARE(lignes.first().prochainRdv, prochain);
    }
}

void TestListesSuivi::relances_deuxDevisAdressantsEtOrdre()
{
    // Abel has two referrals and one plain quote. Bora's correspondant 99 is missing from the
    // names given. Cruz's referral has its own appointment on 10 June but no specialist date.
    const QList<GroupePatient> groupes = {
        {patient(1, QStringLiteral("Abel")),
         {adresse(1, 1, 7, jour(2025, 6, 1)), adresse(2, 1, 8, std::nullopt), devis(3, 1, std::nullopt)}},
        {patient(2, QStringLiteral("Bora")), {adresse(4, 2, 99, jour(2025, 5, 2))}},
        {patient(3, QStringLiteral("Cruz")), {adresse(5, 3, 7, std::nullopt, jour(2025, 6, 10))}},
    };
    const QList<RelanceAdresse> lignes =
        calculerRelancesAdresses(groupes, {{7, QStringLiteral("Dr Lenoir")}, {8, QStringLiteral("Dr Vidal")}}, kMaintenant);
    QList<qint64> ordre;
    for (const RelanceAdresse &l : lignes)
        ordre.append(l.devisId);
    // Without a date first (in delivery order), then the oldest specialist date.
    QCOMPARE(ordre, (QList<qint64>{2, 5, 4, 1}));
    // Abel appears twice, once for each referring quote, at both ends of the list.
    QCOMPARE(lignes.at(0).patient->id, 1);
    QCOMPARE(lignes.at(0).nomCorrespondant, QStringLiteral("Dr Vidal"));
    QCOMPARE(lignes.at(3).patient->id, 1);
    // A specialist whose record is gone: the line stays, with an empty name.
    QCOMPARE(lignes.at(2).nomCorrespondant, QString());
}

QTEST_GUILESS_MAIN(TestListesSuivi)
#include "tst_listes_suivi.moc"
