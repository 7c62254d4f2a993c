// The backup document: what it holds, how it reads back, and every way a file can be refused.
#include "tst_operations_outils.h"

#include "donnees/sauvegarde.h"

#include "modeles/limites.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTest>

#include <limits>

using json = nlohmann::ordered_json;

class TestSauvegarde : public QObject
{
    Q_OBJECT

private slots:
    // Qt's test mode points QStandardPaths at test locations, so nothing here touches the user's
    // real folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void exporter_baseVide();
    void exporter_documentComplet();
    void texteDirect_identiqueAuDocumentEncode();
    void texteEtDocument_memeContenu();
    void texteDate_data();
    void texteDate();
    void nomFichierParDefaut();
    void allerRetour_data();
    void allerRetour();
    void restaurer_remplaceLesQuatreTables();
    void restaurer_valeursToleres();
    void restaurer_documentInvalide_data();
    void restaurer_documentInvalide();
    void restaurer_imbricationProfonde_refusee_data();
    void restaurer_imbricationProfonde_refusee();
    void restaurer_textesTropLongs_coupesEtComptes_data();
    void restaurer_textesTropLongs_coupesEtComptes();
};

namespace {

// Returns the backup document for the whole base as exporterSauvegarde produces it.
json exporter(BaseDeDonnees &base)
{
    return attendre(base.exporterSauvegarde());
}

// Turns a document into the exact text the backup file would hold. Comparing these texts shows
// field order and formatting as well as the values.
QString encode(const json &document)
{
    return QString::fromStdString(sauvegarde::encoder(document));
}

// Restores a document that is already parsed, returning the restore result (the count of cut texts
// among others).
ResultatRestauration restaurer(BaseDeDonnees &base, const json &document)
{
    return attendre(base.restaurerSauvegarde(document));
}

// The restore as the program runs it: from a file, read as it streams.
ResultatRestauration restaurerFichier(BaseDeDonnees &base, const QByteArray &texte)
{
    // The bytes must all be written and flushed before restaurerFichierSauvegarde opens the file
    // by name. A short write throws, so no test runs on a partial file. QTemporaryFile deletes the
    // file when this function returns.
    QTemporaryFile fichier;
    if (!fichier.open() || fichier.write(texte) != texte.size() || !fichier.flush())
        throw std::runtime_error("temporary file not written");
    return attendre(base.restaurerFichierSauvegarde(fichier.fileName()));
}

// A small practice: two patients, a catalogue, a referrer, a payment and an expense line.
void remplir(BaseDeDonnees &base)
{
    // The catalogue order Implant then Composite is the order exporter_documentComplet expects in
    // "actes".
    attendre(base.ajouterActe(QStringLiteral("Implant")));
    attendre(base.ajouterActe(QStringLiteral("Composite")));
    const qint64 c = attendre(base.creerCorrespondant(QStringLiteral("Dr Lévy")));
    const qint64 p = attendre(base.creerPatient(QStringLiteral("Durand"), QStringLiteral("Léa"),
                                                dateLocale(1980, 5, 17), QStringLiteral("correspondant")));
    attendre(base.creerPatient(QStringLiteral("Martin"), QStringLiteral("Paul")));
    TableDevisCompanion d;
    d.patientId = p;
    d.dateRdv = std::optional(dateLocale(2025, 3, 14, 9, 30));
    // Amounts are whole Centimes; 250000 shows as 250000 in the exported text.
    d.montantDevis = 250000;
    d.coutElements = 40000;
    d.tempsEstimeMin = 120;
    d.actes = QStringLiteral("Composite;Implant");
    d.correspondantId = std::optional<qint64>(c);
    d.dateRdvCorrespondant = std::optional(dateLocale(2025, 2, 1));
    d.dateRdvValidee = true;
    d.dateAccord = std::optional(dateLocale(2025, 3, 20));
    d.montantAccepte = std::optional<Centimes>(200000);
    d.commentaires = QStringLiteral("ok");
    const qint64 devis = attendre(base.creerDevis(d));
    // The first payment has no planned or paid date and exports both as null. The second one
    // carries both dates.
    attendre(base.ajouterPaiement(devis, 100000));
    attendre(base.ajouterPaiement(devis, 100000, dateLocale(2025, 4, 20), dateLocale(2025, 4, 22)));
    // The single expense line that later tests expect to survive restores whose backups have no
    // "frais".
    attendre(base.ajouterFrais(2025, 3, QStringLiteral("loyer"), QStringLiteral("Loyer"), 150000));
}

// Values the document and the text could write differently: quotes, backslashes, control
// characters, non-ASCII, empty and absent fields, negative and extreme amounts, a patient without
// quotes, quotes whose patient or referrer is gone, years beyond four digits.
void remplirDelicat(BaseDeDonnees &base)
{
    // Every control character from 1 to 31, plus 127. NUL is left out.
    QString controles;
    for (ushort c = 1; c < 0x20; ++c)
        controles += QChar(c);
    controles += QChar(0x7f);
    attendre(base.ajouterActe(QStringLiteral("Implant")));
    attendre(base.ajouterActe(QStringLiteral("guillemets \"doubles\", barre \\ et / oblique")));
    attendre(base.ajouterActe(QStringLiteral("a") + controles + QStringLiteral("z")));
    attendre(base.ajouterActe(QStringLiteral("Céramique • 李 🦷 \u2028 \u00a0€")));
    // Raw SQL puts an empty label into the catalogue directly, without ajouterActe.
    executerSql(base, "INSERT INTO table_actes (libelle) VALUES ('')");
    const qint64 c = attendre(base.creerCorrespondant(QStringLiteral("Dr Lévy \"l'ancien\" \\")));

    const qint64 p1 = attendre(base.creerPatient(QStringLiteral("O'Brien \"Junior\""), QString()));
    const qint64 p2 = attendre(base.creerPatient(QStringLiteral("a") + controles + QStringLiteral("z"),
                                                 QStringLiteral("Ödegaard 🦷"), dateLocale(1900, 1, 1), QString()));
    attendre(base.creerPatient(QStringLiteral("Sans devis"), QStringLiteral("\\"), dateLocale(2000, 2, 29, 23, 59, 59),
                               QStringLiteral("correspondant")));

    TableDevisCompanion d;
    d.patientId = p1;
    d.dateRdv = std::optional(dateLocale(2025, 3, 14, 9, 30));
    // Extreme values: a negative amount, the largest and smallest qint64, and dates with a
    // five-digit year and a three-digit year.
    d.montantDevis = -5;
    d.coutElements = std::numeric_limits<qint64>::max();
    d.tempsEstimeMin = -30;
    d.montantAccepte = std::optional<Centimes>(std::numeric_limits<qint64>::min());
    d.dateAccord = std::optional(dateLocale(12000, 1, 1));
    d.commentaires = QStringLiteral("ligne 1\r\nligne \"2\"\t\\ fin 🦷");
    d.correspondantId = std::optional<qint64>(c);
    d.dateRdvCorrespondant = std::optional(dateLocale(999, 12, 31));
    d.dateRdvValidee = true;
    attendre(base.creerDevis(d));
    TableDevisCompanion vide;
    vide.patientId = p1;
    // 12345 names no referrer; the export must cope with a quote whose referrer is gone.
    vide.correspondantId = std::optional<qint64>(12345); // referrer gone
    attendre(base.creerDevis(vide));
    TableDevisCompanion zero;
    zero.patientId = p2;
    zero.montantAccepte = std::optional<Centimes>(0);
    zero.actes = QStringLiteral("Implant;;\"Céramique\"");
    attendre(base.creerDevis(zero));
    // The same empty quote is reused, now pointing at patient 999, which was never created.
    vide.patientId = 999; // patient gone
    attendre(base.creerDevis(vide));
}

} // namespace

// An empty base still writes the app name, the version and all three arrays. Keys keep their
// insertion order (ordered_json), the indent is two spaces and there is no final newline.
void TestSauvegarde::exporter_baseVide()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    QCOMPARE(QString::fromStdString(sauvegarde::encoder(exporter(base))),
             QStringLiteral("{\n  \"app\": \"Praxelio\",\n  \"version\": 1,\n  \"actes\": [],\n  \"patients\": [],\n"
                            "  \"frais\": []\n}"));
}

// Martin's quote points at referrer 77, which does not exist; the second quote points at patient
// 999. The expected text shows the first with "correspondant": null, and the second nowhere, since
// quotes are listed only under their patient.
void TestSauvegarde::exporter_documentComplet()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    remplir(base);
    // A quote whose referrer is gone, and one whose patient is gone.
    const qint64 martin = entierSql(base, "SELECT id FROM table_patients WHERE nom = 'Martin'");
    TableDevisCompanion d;
    d.patientId = martin;
    d.correspondantId = std::optional<qint64>(77);
    attendre(base.creerDevis(d));
    d.patientId = 999;
    attendre(base.creerDevis(d));

    // Dates are local times with milliseconds and no offset. Absent optional values are written as
    // null. "paiements" appears only on Durand's quote, which has payments; Martin's quote has no
    // such key.
    const std::string attendu = R"({
  "app": "Praxelio",
  "version": 1,
  "actes": [
    "Implant",
    "Composite"
  ],
  "patients": [
    {
      "nom": "Durand",
      "prenom": "Léa",
      "dateNaissance": "1980-05-17T00:00:00.000",
      "provenance": "correspondant",
      "devis": [
        {
          "dateRdv": "2025-03-14T09:30:00.000",
          "montantDevis": 250000,
          "coutElements": 40000,
          "tempsEstimeMin": 120,
          "actes": "Composite;Implant",
          "dateAccord": "2025-03-20T00:00:00.000",
          "montantAccepte": 200000,
          "commentaires": "ok",
          "correspondant": "Dr Lévy",
          "dateRdvCorrespondant": "2025-02-01T00:00:00.000",
          "dateRdvValidee": true,
          "paiements": [
            {
              "montant": 100000,
              "datePrevue": null,
              "datePaiement": null,
              "commentaire": ""
            },
            {
              "montant": 100000,
              "datePrevue": "2025-04-20T00:00:00.000",
              "datePaiement": "2025-04-22T00:00:00.000",
              "commentaire": ""
            }
          ]
        }
      ]
    },
    {
      "nom": "Martin",
      "prenom": "Paul",
      "dateNaissance": null,
      "provenance": null,
      "devis": [
        {
          "dateRdv": null,
          "montantDevis": 0,
          "coutElements": 0,
          "tempsEstimeMin": 0,
          "actes": "",
          "dateAccord": null,
          "montantAccepte": null,
          "commentaires": "",
          "correspondant": null,
          "dateRdvCorrespondant": null,
          "dateRdvValidee": false
        }
      ]
    }
  ],
  "frais": [
    {
      "annee": 2025,
      "mois": 3,
      "categorie": "loyer",
      "libelle": "Loyer",
      "montant": 150000
    }
  ]
})";
    QCOMPARE(QString::fromStdString(sauvegarde::encoder(exporter(base))), QString::fromStdString(attendu));
}

void TestSauvegarde::texteDirect_identiqueAuDocumentEncode()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    // Reads the bytes exporterTexteSauvegarde writes directly, so they can be compared with
    // encoding the exported document.
    const auto texteDirect = [&] {
        return QString::fromUtf8(attendre(base.exporterTexteSauvegarde()));
    };
    // The two paths must agree on an empty base before any rows are added.
    QCOMPARE(texteDirect(), encode(exporter(base)));

    remplir(base);
    attendre(base.ajouterActe(QStringLiteral("tab\t \"guillemets\" \\ /")));
    const qint64 p = attendre(base.creerPatient(QStringLiteral("Ödegaard 🦷"), QString(QChar(1)) + "\n\x7f",
                                                dateLocale(1900, 1, 1), QStringLiteral("é")));
    TableDevisCompanion d;
    d.patientId = p;
    d.montantDevis = -5;
    d.coutElements = std::numeric_limits<qint64>::max();
    d.correspondantId = std::optional<qint64>(12345);
    attendre(base.creerDevis(d));
    d.patientId = 999; // patient gone
    attendre(base.creerDevis(d));
    // Bytes that are not UTF-8, as another program could have left them.
    executerSql(base, "INSERT INTO table_patients (nom, prenom) VALUES (CAST(X'41C328FF' AS TEXT), '')");
    executerSql(base, "INSERT INTO table_correspondants (nom) VALUES (CAST(X'C3' AS TEXT))");
    QString controles;
    for (ushort c = 1; c < 0x20; ++c)
        controles += QChar(c);
    // Characters that are valid but unusual are added to the control characters, next to the
    // invalid bytes inserted below.
    controles += QString::fromUtf8("\x7f\xef\xbf\xbf\xee\x80\x80 \xf4\x8f\xbf\xbf");
    attendre(base.creerPatient(controles, QStringLiteral("\\\"/")));
    // Overlong form, surrogate, beyond U+10FFFF, cut sequence.
    for (const char *hex : {"C080", "EDA080", "F4908080", "41E2"})
        executerSql(base, std::string("INSERT INTO table_actes (libelle) VALUES (CAST(X'") + hex + "' AS TEXT))");
    // The quote with montant_devis -5 gets a cut byte sequence as its comment. Its referrer
    // becomes the newest one, whose name is the lone invalid byte.
    executerSql(base, "UPDATE table_devis SET commentaires = CAST(X'E282' AS TEXT), correspondant_id = "
                      "(SELECT MAX(id) FROM table_correspondants) WHERE montant_devis = -5");
    const QString attendu = encode(exporter(base));
    // Invalid bytes come out as the replacement character U+FFFD. The direct text must replace
    // them in the same places.
    QVERIFY(attendu.contains(QChar(0xFFFD)));
    QCOMPARE(texteDirect(), attendu);
}

void TestSauvegarde::texteEtDocument_memeContenu()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    remplirDelicat(base);
    const QByteArray texte = attendre(base.exporterTexteSauvegarde());
    const json document = exporter(base);
    // Decoding the direct text gives back the document, and encoding the document gives back the
    // same bytes, so the two export paths match in both directions.
    QVERIFY(sauvegarde::decoder(texte) == document);
    QCOMPARE(texte, QByteArray::fromStdString(sauvegarde::encoder(document)));

    // Byte for byte what earlier releases wrote for these rows.
    QFile attendu(QStringLiteral(PRAXELIO_TESTS_DONNEES "/sauvegarde/texte_delicat.json"));
    QVERIFY(attendu.open(QIODevice::ReadOnly));
    QCOMPARE(texte, attendu.readAll());
}

void TestSauvegarde::texteDate_data()
{
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QString>("texte");
    // Each row pairs a local date with the text it must produce: midnight, summer time, the hour
    // just after the spring change, milliseconds, and a year padded to four digits.
    QTest::newRow("minuit") << dateLocale(1980, 5, 17) << "1980-05-17T00:00:00.000";
    QTest::newRow("heure d'été") << dateLocale(2024, 7, 1, 23, 59, 59) << "2024-07-01T23:59:59.000";
    QTest::newRow("après le passage à l'heure d'été") << dateLocale(2024, 3, 31, 3, 0) << "2024-03-31T03:00:00.000";
    QTest::newRow("millisecondes") << dateLocale(2024, 1, 2, 3, 4, 5).addMSecs(67) << "2024-01-02T03:04:05.067";
    QTest::newRow("année sur trois chiffres") << dateLocale(999, 1, 1) << "0999-01-01T00:00:00.000";
}

void TestSauvegarde::texteDate()
{
    QFETCH(QDateTime, date);
    QFETCH(QString, texte);
    QCOMPARE(QString::fromStdString(sauvegarde::texteDate(date)), texte);
    // Qt writes the same text.
    QCOMPARE(date.toString(Qt::ISODateWithMs), texte);
    // Reading the text back gives a QDateTime equal to the one that was written.
    QCOMPARE(sauvegarde::dateDepuisTexte(texte.toStdString()), std::optional(date));
}

void TestSauvegarde::nomFichierParDefaut()
{
    // The month and day are padded to two digits in the file name.
    QCOMPARE(sauvegarde::nomFichierParDefaut(QDate(2025, 3, 14)), QStringLiteral("Praxelio-sauvegarde-2025-03-14.json"));
}

void TestSauvegarde::allerRetour_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<qint64>("montant");
    // Each row runs the full backup and restore with one text, one date and one amount placed in
    // every field that can hold them.
    QTest::newRow("unicode") << QStringLiteral("Zoë \"l'Œil\" 李 🦷 \\ / \t\n") << dateLocale(2024, 3, 31)
                             << qint64(0);
    // A null text with a date on the autumn clock-change day.
    QTest::newRow("vide") << QString() << dateLocale(2024, 10, 27) << qint64(1);
    // As long as every field of the row may be (an origin code has the shortest bound).
    QTest::newRow("au plus long") << QString(limites::kCode, QLatin1Char('x')) << dateLocale(2024, 3, 31, 3, 30)
                               << (qint64(1) << 31) + 1;
    QTest::newRow("passage à l'heure d'hiver") << QStringLiteral("a") << dateLocale(2024, 10, 27, 1, 59, 59)
                                               << qint64(9'000'000'000'000);
    // A date before 1970 and a negative amount.
    QTest::newRow("négatif") << QStringLiteral(" espaces ") << dateLocale(1969, 12, 31, 23, 0) << qint64(-5);
}

void TestSauvegarde::allerRetour()
{
    QFETCH(QString, texte);
    QFETCH(QDateTime, date);
    QFETCH(qint64, montant);
    BaseDeDonnees source(QStringLiteral(":memory:"));
    remplir(source);
    // An empty label is swapped for "?" in the catalogue.
    attendre(source.ajouterActe(texte.isEmpty() ? QStringLiteral("?") : texte));
    const qint64 p = attendre(source.creerPatient(texte, texte, date, texte));
    TableDevisCompanion d;
    d.patientId = p;
    d.dateRdv = std::optional(date);
    d.dateAccord = std::optional(date);
    d.dateRdvCorrespondant = std::optional(date);
    d.montantDevis = montant;
    d.coutElements = montant;
    d.tempsEstimeMin = montant;
    d.montantAccepte = std::optional<Centimes>(montant);
    d.actes = texte;
    d.commentaires = texte;
    d.correspondantId = std::optional<qint64>(attendre(source.creerCorrespondant(QStringLiteral("Dr Z"))));
    attendre(source.creerDevis(d));
    const json document = exporter(source);

    BaseDeDonnees cible(QStringLiteral(":memory:"));
    // The target already holds a patient and an expense line. The equal export below shows
    // restoring replaces them rather than adding to them.
    attendre(cible.creerPatient(QStringLiteral("Sera"), QStringLiteral("Remplacé")));
    attendre(cible.ajouterFrais(2020, 1, QStringLiteral("autre"), QStringLiteral("Sera remplacée"), 1));
    // The document goes through encode and decode first, so the restore reads what the text form
    // gives back.
    restaurer(cible, sauvegarde::decoder(QByteArray::fromStdString(sauvegarde::encoder(document))));
    QCOMPARE(encode(exporter(cible)), encode(document));
    // The file read as it streams gives the same.
    BaseDeDonnees cibleFichier(QStringLiteral(":memory:"));
    attendre(cibleFichier.creerPatient(QStringLiteral("Sera"), QStringLiteral("Remplacé")));
    // The streamed file restore must report a default result, the one that means nothing was cut.
    QCOMPARE(restaurerFichier(cibleFichier, attendre(source.exporterTexteSauvegarde())), ResultatRestauration{});
    QCOMPARE(encode(exporter(cibleFichier)), encode(document));

    // The records themselves, ids and stamps aside.
    Recepteur<QList<GroupePatient>> avant, apres;
    // The subscriptions stay alive until the end of the test. QTRY_VERIFY keeps the event loop
    // turning until both bases have delivered a list.
    Abonnement a1 = source.observerPatientsAvecDevis(avant.rappel());
    Abonnement a2 = cible.observerPatientsAvecDevis(apres.rappel());
    QTRY_VERIFY(!avant.recus.isEmpty() && !apres.recus.isEmpty());
    const QList<GroupePatient> &ga = avant.dernier();
    const QList<GroupePatient> &gb = apres.dernier();
    QCOMPARE(gb.size(), ga.size());
    for (qsizetype i = 0; i < ga.size(); ++i) {
        QCOMPARE(gb[i].patient->nom, ga[i].patient->nom);
        QCOMPARE(gb[i].patient->prenom, ga[i].patient->prenom);
        QCOMPARE(gb[i].patient->dateNaissance, ga[i].patient->dateNaissance);
        QCOMPARE(gb[i].patient->provenance, ga[i].patient->provenance);
        QCOMPARE(gb[i].devis.size(), ga[i].devis.size());
        for (qsizetype j = 0; j < ga[i].devis.size(); ++j) {
            Devis x = ga[i].devis[j];
            Devis y = gb[i].devis[j];
            QCOMPARE(y.dateRdv, x.dateRdv);
            QCOMPARE(y.dateAccord, x.dateAccord);
            QCOMPARE(y.dateRdvCorrespondant, x.dateRdvCorrespondant);
            QCOMPARE(y.montantDevis, x.montantDevis);
            QCOMPARE(y.montantAccepte, x.montantAccepte);
            QCOMPARE(y.actes, x.actes);
            QCOMPARE(y.commentaires, x.commentaires);
            QCOMPARE(y.dateRdvValidee, x.dateRdvValidee);
            // Ids differ between the two bases, so only the presence of a referrer is compared.
            QCOMPARE(y.correspondantId.has_value(), x.correspondantId.has_value());
        }
    }
    bool vu = false;
    for (const GroupePatient &g : gb) {
        if (g.patient->nom != texte || g.devis.isEmpty())
            continue;
        // The dates here have no milliseconds, so this checks that the same instant comes back,
        // including the rows around clock changes.
        QCOMPARE(g.devis.at(0)->dateRdv->toMSecsSinceEpoch(), date.toSecsSinceEpoch() * 1000);
        QCOMPARE(g.devis.at(0)->montantDevis, montant);
        vu = true;
    }
    // Guards against the loop matching no patient and so checking nothing.
    QVERIFY(vu);
}

void TestSauvegarde::restaurer_remplaceLesQuatreTables()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    remplir(base);
    Recepteur<QList<LigneDevis>> devis;
    Abonnement a = base.observerTousLesDevis(devis.rappel());
    // The subscription is set up and settled before the restore, so the last list it receives
    // reflects the restored state.
    stabiliser(base);

    // Each value tests a tolerance. There is a duplicate label and a number label. There are
    // fractional and 2^32 amounts. Referrer names come with padding, blank, and a different letter
    // case. There is an unreadable date text, a numeric name, a null first name and a birth date
    // in UTC.
    const json document = json::parse(R"({
      "app": "Praxelio", "version": 1,
      "actes": ["Facette", "Facette", 12, "Inlay"],
      "patients": [
        {"nom": "Neuf", "prenom": "Un", "devis": [
          {"montantDevis": 19.9, "coutElements": -19.9, "tempsEstimeMin": 45, "correspondant": "  Dr A ",
           "dateRdv": "2025-01-02T10:00:00.000", "montantAccepte": 4294967296},
          {"correspondant": "Dr A", "dateRdvValidee": true, "dateAccord": "pas une date"},
          {"correspondant": "   "},
          {"correspondant": "dr a"}
        ]},
        {"nom": 42, "prenom": null, "dateNaissance": "1990-02-03T00:00:00Z", "provenance": "autre"}
      ]})");
    restaurer(base, document);
    stabiliser(base);

    QStringList actes;
    for (const Acte &x : attendre(base.listerActes()))
        actes.append(x.libelle);
    // The duplicate "Facette" is kept once, the number 12 becomes the text "12", and the order of
    // the backup is kept.
    QCOMPARE(actes, (QStringList{"Facette", "12", "Inlay"}));
    // The same trimmed name gives one referrer; letter case counts.
    const QList<Correspondant> correspondants = attendre(base.listerCorrespondants());
    QCOMPARE(correspondants.size(), 2);
    QCOMPARE(correspondants.at(0).nom, QStringLiteral("Dr A"));
    QCOMPARE(correspondants.at(1).nom, QStringLiteral("dr a"));
    QCOMPARE(entierSql(base, "SELECT COUNT(*) FROM table_devis WHERE correspondant_id = " +
                                 std::to_string(correspondants.at(0).id)),
             2);
    // The quote whose referrer name is all spaces gets no referrer. "  Dr A " and "Dr A" share one
    // referrer; "dr a" gets its own.
    QCOMPARE(entierSql(base, "SELECT COUNT(*) FROM table_devis WHERE correspondant_id IS NULL"), 1);

    const QList<Patient> patients = attendre(base.listerPatients());
    QCOMPARE(patients.size(), 2);
    QCOMPARE(patients.at(0).nom, QStringLiteral("42"));
    QCOMPARE(patients.at(0).prenom, QString());
    // The trailing Z gives a UTC date of birth instead of a local one.
    QCOMPARE(patients.at(0).dateNaissance, std::optional(QDateTime(QDate(1990, 2, 3), QTime(0, 0), Qt::UTC)));
    QCOMPARE(patients.at(0).provenance, std::optional(QStringLiteral("autre")));

    QCOMPARE(devis.dernier().size(), 4);
    Devis premier;
    for (const LigneDevis &l : devis.dernier())
        if (l.devis->tempsEstimeMin == 45)
            premier = l.devis;
    // Fractional amounts lose their fraction toward zero: 19.9 becomes 19 and -19.9 becomes -19.
    // 4294967296 is kept whole.
    QCOMPARE(premier.montantDevis, 19);
    QCOMPARE(premier.coutElements, -19);
    QCOMPARE(premier.montantAccepte, std::optional<Centimes>(4294967296));
    QCOMPARE(premier.dateRdv, std::optional(dateLocale(2025, 1, 2, 10, 0)));
    // An unreadable dateAccord becomes NULL, while the same quote's dateRdvValidee stays true.
    QCOMPARE(entierSql(base, "SELECT COUNT(*) FROM table_devis WHERE date_rdv_validee = 1 AND date_accord IS NULL"),
             1);
    // Restored texts are TEXT: a BLOB never equals, nor sorts with, the texts written afterwards.
    QCOMPARE(entierSql(base, "SELECT COUNT(*) FROM table_actes WHERE typeof(libelle) <> 'text'"), 0);
    QCOMPARE(entierSql(base, "SELECT COUNT(*) FROM table_patients WHERE typeof(nom) <> 'text' OR "
                             "typeof(prenom) <> 'text' OR typeof(provenance) NOT IN ('text', 'null')"),
             0);
    QCOMPARE(entierSql(base, "SELECT COUNT(*) FROM table_devis WHERE typeof(actes) <> 'text' OR "
                             "typeof(commentaires) <> 'text'"),
             0);
    // Adding "Inlay" again is refused, which shows the restored label compares equal to new text.
    QVERIFY(!attendre(base.ajouterActe(QStringLiteral("Inlay"))));
    // As texts, "42" sorts before "5", so the restored name still lists first.
    attendre(base.creerPatient(QStringLiteral("5"), QString()));
    QCOMPARE(attendre(base.listerPatients()).constFirst().nom, QStringLiteral("42"));

    // A backup without payments or expense lines (an older one): the payments go with the quotes
    // they belonged to, the expense lines stay.
    QCOMPARE(compter(base, "table_paiements"), 0);
    QCOMPARE(compter(base, "table_frais"), 1);
}

void TestSauvegarde::restaurer_valeursToleres()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    remplir(base);
    // Null arrays, a patient with no fields and an unknown key are all accepted. The counts show
    // the patients and catalogue replaced, and remplir's referrer removed, since no quote names
    // one.
    restaurer(base, json::parse(R"({"app": "Praxelio", "version": 1, "actes": null,
                                    "patients": [{"devis": null}, {}], "autre": [1, 2]})"));
    QCOMPARE(compter(base, "table_actes"), 0);
    QCOMPARE(compter(base, "table_patients"), 2);
    QCOMPARE(compter(base, "table_devis"), 0);
    QCOMPARE(compter(base, "table_correspondants"), 0);
}

void TestSauvegarde::restaurer_documentInvalide_data()
{
    QTest::addColumn<QByteArray>("texte");
    // Builds a valid backup around one quote field, so each row differs from an accepted document
    // in that field alone.
    const auto avecDevis = [](const char *champ) {
        return QByteArray(R"({"app": "Praxelio", "version": 1, "actes": ["A"], "patients": [{"nom": "N", "devis": [{)") +
               champ + "}]}]}";
    };
    const auto avecPatient = [](const char *champ) {
        return QByteArray(R"({"app": "Praxelio", "version": 1, "patients": [{"nom": "N", )") + champ + "}]}";
    };
    QTest::newRow("pas du JSON") << QByteArray("{\"app\": \"Praxelio\", ");
    QTest::newRow("texte vide") << QByteArray();
    QTest::newRow("pas un objet") << QByteArray(R"([{"app": "Praxelio"}])");
    QTest::newRow("autre programme") << QByteArray(R"({"app": "Autre", "version": 1, "patients": []})");
    QTest::newRow("sans app") << QByteArray(R"({"version": 1, "patients": []})");
    QTest::newRow("autre version") << QByteArray(R"({"app": "Praxelio", "version": 2, "patients": []})");
    QTest::newRow("version en texte") << QByteArray(R"({"app": "Praxelio", "version": "1", "patients": []})");
    QTest::newRow("sans patients") << QByteArray(R"({"app": "Praxelio", "version": 1, "actes": []})");
    QTest::newRow("patients en texte") << QByteArray(R"({"app": "Praxelio", "version": 1, "patients": "x"})");
    QTest::newRow("actes en texte") << QByteArray(R"({"app": "Praxelio", "version": 1, "actes": "A", "patients": []})");
    QTest::newRow("patient pas un objet") << QByteArray(R"({"app": "Praxelio", "version": 1, "patients": [1]})");
    QTest::newRow("date de naissance nombre") << avecPatient(R"("dateNaissance": 19800517)");
    QTest::newRow("provenance nombre") << avecPatient(R"("provenance": 3)");
    QTest::newRow("devis en texte") << avecPatient(R"("devis": "aucun")");
    QTest::newRow("devis pas un objet") << avecPatient(R"("devis": [[]])");
    // A date given as a number is refused. A date given as unreadable text only becomes null (see
    // restaurer_remplaceLesQuatreTables).
    QTest::newRow("date de rendez-vous nombre") << avecDevis(R"("dateRdv": 1700000000)");
    QTest::newRow("date d'accord objet") << avecDevis(R"("dateAccord": {})");
    QTest::newRow("montant en texte") << avecDevis(R"("montantDevis": "100")");
    QTest::newRow("montant accepté booléen") << avecDevis(R"("montantAccepte": true)");
    QTest::newRow("montant hors limites") << avecDevis(R"("montantDevis": 1e300)");
    // 18446744073709551615 is above the largest qint64.
    QTest::newRow("entier hors limites") << avecDevis(R"("coutElements": 18446744073709551615)");
    QTest::newRow("actes en liste") << avecDevis(R"("actes": ["A"])");
    QTest::newRow("commentaires nombre") << avecDevis(R"("commentaires": 5)");
    QTest::newRow("validation en texte") << avecDevis(R"("dateRdvValidee": "true")");
    QTest::newRow("correspondant nombre") << avecDevis(R"("correspondant": 7)");
    QTest::newRow("paiements en texte") << avecDevis(R"("paiements": "aucun")");
    QTest::newRow("paiement pas un objet") << avecDevis(R"("paiements": [3])");
    QTest::newRow("montant de paiement en texte") << avecDevis(R"("paiements": [{"montant": "10"}])");
    QTest::newRow("date de paiement nombre") << avecDevis(R"("paiements": [{"datePaiement": 5}])");
    const auto avecFrais = [](const char *ligne) {
        return QByteArray(R"({"app": "Praxelio", "version": 1, "patients": [], "frais": [)") + ligne + "]}";
    };
    QTest::newRow("frais en texte") << QByteArray(R"({"app": "Praxelio", "version": 1, "patients": [], "frais": "x"})");
    QTest::newRow("ligne de frais pas un objet") << avecFrais("1");
    QTest::newRow("frais sans mois") << avecFrais(R"({"annee": 2025, "categorie": "loyer"})");
    QTest::newRow("frais au mois 13") << avecFrais(R"({"annee": 2025, "mois": 13})");
    QTest::newRow("catégorie de frais nombre") << avecFrais(R"({"annee": 2025, "mois": 1, "categorie": 4})");
}

void TestSauvegarde::restaurer_documentInvalide()
{
    QFETCH(QByteArray, texte);
    BaseDeDonnees base(QStringLiteral(":memory:"));
    remplir(base);
    const json avant = exporter(base);
    Recepteur<QList<GroupePatient>> r;
    Abonnement a = base.observerPatientsAvecDevis(r.rappel());
    stabiliser(base);

    // A refusal must come as ErreurBase, both from a parsed document and from the file read as it
    // streams.
    QVERIFY_THROWS_EXCEPTION(ErreurBase, restaurer(base, sauvegarde::decoder(texte)));
    // The file read as it streams refuses it just the same.
    QVERIFY_THROWS_EXCEPTION(ErreurBase, restaurerFichier(base, texte));
    stabiliser(base);
    // A refused restore leaves the base as it was: the same export, the two payments and the one
    // expense line.
    QCOMPARE(encode(exporter(base)), encode(avant));
    QCOMPARE(compter(base, "table_paiements"), 2);
    QCOMPARE(compter(base, "table_frais"), 1);
    // After stabiliser, the subscriber has still received only the list it had before, so a
    // refused restore publishes no change.
    QCOMPARE(r.recus.size(), 1);
}

void TestSauvegarde::restaurer_imbricationProfonde_refusee_data()
{
    // A value nested 50 000 deep where a text or a list of texts is expected: about 100 KB.
    const QByteArray profond = QByteArray(50000, '[') + QByteArray(50000, ']');
    // 50,000 nested objects closing on 1: the same depth with objects instead of arrays.
    const QByteArray objets = QByteArray("{\"a\":").repeated(50000) + "1" + QByteArray(50000, '}');
    QTest::addColumn<QByteArray>("texte");
    // The nesting is placed in each spot where a text or a list of texts is read, in an unknown
    // top-level key, and as the whole document.
    QTest::newRow("dans un libellé du catalogue")
        << QByteArray(R"({"app": "Praxelio", "version": 1, "actes": [)") + profond + R"(], "patients": []})";
    QTest::newRow("dans le nom d'un patient")
        << QByteArray(R"({"app": "Praxelio", "version": 1, "patients": [{"nom": )") + profond + "}]}";
    QTest::newRow("objets dans le prénom")
        << QByteArray(R"({"app": "Praxelio", "version": 1, "patients": [{"nom": "N", "prenom": )") + objets + "}]}";
    QTest::newRow("dans les actes d'un devis")
        << QByteArray(R"({"app": "Praxelio", "version": 1, "patients": [{"nom": "N", "devis": [{"actes": )") + profond +
               "}]}]}";
    QTest::newRow("au premier niveau")
        << QByteArray(R"({"app": "Praxelio", "version": 1, "patients": [], "autre": )") + profond + "}";
    QTest::newRow("le document entier") << profond;
}

// Refused as an invalid backup, without walking the value: the database thread's stack is never at risk.
void TestSauvegarde::restaurer_imbricationProfonde_refusee()
{
    QFETCH(QByteArray, texte);
    BaseDeDonnees base(QStringLiteral(":memory:"));
    remplir(base);
    const std::string avant = sauvegarde::encoder(exporter(base));

    bool refuse = false;
    try {
        // The try covers both decoding and restoring, so an ErreurBase from either one counts as
        // refused.
        restaurer(base, sauvegarde::decoder(texte));
    } catch (const ErreurBase &) {
        refuse = true;
    }
    QVERIFY(refuse);
    QVERIFY_THROWS_EXCEPTION(ErreurBase, restaurerFichier(base, texte));
    // A refused document leaves the encoded export byte for byte as before.
    QCOMPARE(sauvegarde::encoder(exporter(base)), avant);
}

void TestSauvegarde::restaurer_textesTropLongs_coupesEtComptes_data()
{
    // The same oversized backup is restored once as a parsed document and once from a file read as
    // it streams.
    QTest::addColumn<bool>("depuisFichier");
    QTest::newRow("document") << false;
    QTest::newRow("fichier lu en flux") << true;
}

// A backup written before texts were bounded still restores: every text past its bound is cut
// there, the others are kept whole, and the count says how many were cut.
void TestSauvegarde::restaurer_textesTropLongs_coupesEtComptes()
{
    QFETCH(bool, depuisFichier);
    // Builds a text of n copies of one character, so each field can be placed just at or past its
    // bound.
    const auto t = [](int n, char c = 'x') { return std::string(std::size_t(n), c); };
    json document = {{"app", "Praxelio"}, {"version", 1}};
    // The 'a' label is one over its bound and is cut; the 'b' label is exactly at the bound and is
    // kept whole.
    document["actes"] = {t(limites::kLibelleActe + 1, 'a'), t(limites::kLibelleActe, 'b')};
    json paiement = {{"montant", 1}, {"commentaire", t(limites::kCommentaire * 3)}};
    json devis = {{"actes", t(limites::kActes + 5)},
                  {"commentaires", t(limites::kCommentaire)},
                  {"correspondant", "  " + t(limites::kNom + 1, 'c') + "  "}};
    devis["paiements"] = json::array({paiement});
    // 199 characters and a pair that would be cut in half.
    json premier = {{"nom", t(limites::kNom - 1) + "\xF0\x9F\xA6\xB7"},
                    {"prenom", t(limites::kNom)},
                    {"provenance", t(limites::kCode + 1)}};
    premier["devis"] = json::array({devis});
    // A very long family name, cut to kNom like the first one.
    json second = {{"nom", t(524288)}, {"prenom", ""}};
    document["patients"] = json::array({premier, second});
    json frais = {{"annee", 2025}, {"mois", 1}, {"categorie", "loyer"}, {"libelle", t(limites::kLibelleFrais + 1)}};
    document["frais"] = json::array({frais});

    BaseDeDonnees base(QStringLiteral(":memory:"));
    const ResultatRestauration r = depuisFichier ? restaurerFichier(base, QByteArray::fromStdString(document.dump()))
                                                 : restaurer(base, document);
    // Cut: a catalogue label, the quote's procedures, the referrer, the payment's comment, the
    // origin, two family names and the expense label.
    QCOMPARE(r.textesCoupes, 8);
    QCOMPARE(entierSql(base, "SELECT MAX(length(libelle)) FROM table_actes"), limites::kLibelleActe);
    QCOMPARE(compter(base, "table_actes"), 2);
    QCOMPARE(entierSql(base, "SELECT length(actes) FROM table_devis"), limites::kActes);
    QCOMPARE(entierSql(base, "SELECT length(commentaires) FROM table_devis"), limites::kCommentaire);
    QCOMPARE(entierSql(base, "SELECT length(nom) FROM table_correspondants"), limites::kNom);
    QCOMPARE(entierSql(base, "SELECT length(commentaire) FROM table_paiements"), limites::kCommentaire);
    QCOMPARE(entierSql(base, "SELECT length(libelle) FROM table_frais"), limites::kLibelleFrais);
    QCOMPARE(entierSql(base, "SELECT length(provenance) FROM table_patients WHERE provenance IS NOT NULL"),
             limites::kCode);
    QStringList noms;
    for (const Patient &p : attendre(base.listerPatients())) {
        noms.append(p.nom);
        QVERIFY(p.prenom.size() <= limites::kNom);
    }
    // The two family names, cut as described above, in list order.
    QCOMPARE(noms, (QStringList{QString(limites::kNom - 1, u'x'), QString(limites::kNom, u'x')}));
    // What was restored backs up and restores again unchanged.
    const json relu = exporter(base);
    BaseDeDonnees encore(QStringLiteral(":memory:"));
    // Texts that were cut now fit their bounds, so a second restore cuts nothing and gives the
    // same export.
    QCOMPARE(restaurer(encore, relu), ResultatRestauration{});
    QCOMPARE(encode(exporter(encore)), encode(relu));
}

// The test runs with a QCoreApplication and no windows.
QTEST_GUILESS_MAIN(TestSauvegarde)
#include "tst_sauvegarde.moc"
