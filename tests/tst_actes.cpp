// The procedure catalogue: encoding, ordering, default lists and following the language.
#include "donnees/acces_interne.h"
#include "donnees/valeurs.h"
#include "modeles/actes.h"

#include <QtTest>

#include <algorithm>

namespace {

// Reads every catalogue label through the internal connection and waits for the result. Ordering
// by id gives insertion order, which is the order the default-list comparisons below expect.
QStringList libellesCatalogue(BaseDeDonnees &base)
{
    return connexionInterne(base)
        .executer([](Session &s) {
            QStringList r;
            SQLite::Statement &q = s.requete("SELECT libelle FROM table_actes ORDER BY id");
            while (q.executeStep())
                r.append(valeurs::texte(q, 0));
            return r;
        })
        .result();
}

// Runs raw SQL on the internal connection and waits for it to finish, so the next step sees its
// effect. The fixtures pass several statements separated by semicolons in one string. The lambda
// holds its own copy of the text.
void executer(BaseDeDonnees &base, const std::string &sql)
{
    connexionInterne(base).executer([sql](Session &s) { s.db().exec(sql); }).waitForFinished();
}

// Returns a sorted copy, for checks where only the set of labels matters and not their order.
QStringList trie(QStringList l)
{
    std::sort(l.begin(), l.end());
    return l;
}

} // namespace

class TestActes : public QObject
{
    Q_OBJECT

private slots:
    void decoder_data();
    void decoder();
    void encoder_data();
    void encoder();
    void comparer_data();
    void comparer();
    void sansAccents_data();
    void sansAccents();
    void corrigerActesStockes_data();
    void corrigerActesStockes();
    void listesParDefaut_sontParalleles();

    void semer_data();
    void semer();
    void semer_catalogueNonVide_rienNeChange();
    void resynchroniser_data();
    void resynchroniser();
    void nettoyer_compteChaqueChangement();
};

void TestActes::decoder_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QStringList>("attendu");
    // In the expected lists, pieces are trimmed and empty or blank pieces are dropped. The stored
    // order and duplicates are kept, as the last two rows show.
    QTest::newRow("vide") << "" << QStringList();
    QTest::newRow("blanc") << "   " << QStringList();
    // The text splits into " Composite ", " ", "Facette" and "". Only the two non-blank pieces
    // come back, trimmed.
    QTest::newRow("morceaux vides et blancs") << " Composite ; ;Facette;" << QStringList({"Composite", "Facette"});
    QTest::newRow("ordre stocké gardé") << "Zircone;Autre;Bridge" << QStringList({"Zircone", "Autre", "Bridge"});
    QTest::newRow("doublon gardé") << "Implant;Implant" << QStringList({"Implant", "Implant"});
}

void TestActes::decoder()
{
    QFETCH(QString, texte);
    QFETCH(QStringList, attendu);
    QCOMPARE(decoderActes(texte), attendu);
    // libellesActes gives the same decoded list joined by ", ", for example "Composite, Facette".
    QCOMPARE(libellesActes(texte), attendu.join(QStringLiteral(", ")));
}

void TestActes::encoder_data()
{
    QTest::addColumn<QStringList>("libelles");
    QTest::addColumn<QString>("attendu");
    // "Other" counts as an "other" label and goes last. The remaining labels are sorted without
    // regard to case, so "Bridge" comes before "extraction".
    QTest::newRow("autre en dernier, casse ignorée") << QStringList({"Other", "Bridge", "extraction"})
                                                     << "Bridge;extraction;Other";
    QTest::newRow("accents ignorés") << QStringList({"Écarteur", "Ebauche"}) << "Ebauche;Écarteur";
    // "Outro" and "Autre" are both "other" labels and compare equal, so they keep their input
    // order after "Implant".
    QTest::newRow("autres entre eux gardent leur ordre") << QStringList({"Outro", "Autre", "Implant"})
                                                         << "Implant;Outro;Autre";
    // Encoding writes the labels as given: no trimming and no removal of duplicates, only
    // reordering.
    QTest::newRow("ni rognés ni dédoublonnés") << QStringList({" b", "a", "a"}) << " b;a;a";
    QTest::newRow("vide") << QStringList() << "";
}

void TestActes::encoder()
{
    QFETCH(QStringList, libelles);
    QFETCH(QString, attendu);
    QCOMPARE(encoderActes(libelles), attendu);
}

void TestActes::comparer_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("signe");
    // The third column is the expected sign of the comparison. Two "other" labels in different
    // languages compare equal.
    QTest::newRow("deux autres égaux") << "Autre" << "Other" << 0;
    QTest::newRow("autre après tout") << "Altro" << "Zygoma" << 1;
    QTest::newRow("tout avant autre") << "Zygoma" << "Otro" << -1;
    QTest::newRow("casse et accents") << "éclat" << "Eclat" << 0;
    // When one label is a prefix of the other, the shorter one sorts first, so "Inlay" comes
    // before "Inlay-core".
    QTest::newRow("code par code") << "Inlay" << "Inlay-core" << -1;
    // Only the capitalised form counts as "other" here. Lowercase "autre" is sorted like any other
    // label, before "Zircone".
    QTest::newRow("autre en minuscules n'est pas un autre") << "autre" << "Zircone" << -1;
}

void TestActes::comparer()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, signe);
    const int c = comparerActes(a, b);
    // Reduces the result to -1, 0 or 1, since only the sign is specified. The swapped call must
    // give the opposite sign.
    QCOMPARE((c > 0) - (c < 0), signe);
    const int inverse = comparerActes(b, a);
    QCOMPARE((inverse > 0) - (inverse < 0), -signe);
}

void TestActes::sansAccents_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("attendu");
    // Each accented lowercase letter maps to its base letter one for one, so the output has the
    // same length.
    QTest::newRow("les 26") << QStringLiteral("àâäáãçéèêëíìîïñóòôöõúùûüýÿ") << QStringLiteral("aaaaaceeeeiiiinooooouuuuyy");
    // The result is also lowercased, so "É" becomes "e" and "Ç" becomes "c".
    QTest::newRow("majuscules") << QStringLiteral("ÉLÉONORE Çà") << QStringLiteral("eleonore ca");
    // Letters outside the mapped set keep their shape and are only lowercased: "Œ" becomes "œ",
    // while "ß" and "ø" stay as they are.
    QTest::newRow("autres caractères gardés") << QStringLiteral("Œuf ß ø") << QStringLiteral("œuf ß ø");
}

void TestActes::sansAccents()
{
    QFETCH(QString, texte);
    QFETCH(QString, attendu);
    QCOMPARE(::sansAccents(texte), attendu);
}

void TestActes::corrigerActesStockes_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("attendu");
    // Both abbreviations are replaced by full labels and the list is re-sorted, so "Clés…" now
    // comes before "Plan…".
    QTest::newRow("PLO et Clefs")
        << "PLO;Clefs"
        << QStringLiteral("Clés en silicone;Plan de libération occlusale (gouttière thermoformée contre le bruxisme)");
    // Even with no label to replace, a stored list that is out of order is rewritten in encoder
    // order.
    QTest::newRow("retrié sans ancien libellé") << "Facette;Composite" << "Composite;Facette";
    // A label withdrawn from the catalogue by cleanup is still kept in stored quotes.
    QTest::newRow("Flexite reste dans les devis") << "Flexite" << "Flexite";
    // The pieces are trimmed, the blank piece is dropped, and both abbreviations are expanded.
    QTest::newRow("blancs") << " FMU ; ;VEP" << "Full Mock Up;Virtual Esthetic Project";
}

void TestActes::corrigerActesStockes()
{
    QFETCH(QString, texte);
    QFETCH(QString, attendu);
    QCOMPARE(::corrigerActesStockes(texte), attendu);
}

void TestActes::listesParDefaut_sontParalleles()
{
    const auto listes = toutesLesListesParDefaut();
    QCOMPARE(listes.size(), 5);
    for (const QStringList *l : listes) {
        // All lists have the same length, and the checks at positions 15 and 40 below compare
        // entries at one position across languages.
        QCOMPARE(l->size(), kNombreActesParDefaut);
        // No duplicate label, or the UNIQUE column would refuse the seeding.
        QCOMPARE(QSet<QString>(l->begin(), l->end()).size(), kNombreActesParDefaut);
        // Every default list ends with its "other" label, in line with encoding, which puts that
        // label last.
        QVERIFY(estLibelleAutre(l->last()));
    }
    // German has no list of its own and falls back to the French one.
    QCOMPARE(actesParDefautPour(QStringLiteral("de")), actesParDefautPour(QStringLiteral("fr")));
    QCOMPARE(actesParDefautPour(QStringLiteral("pt")).at(15), QStringLiteral("Coroa de zircónia"));
    QCOMPARE(actesParDefautPour(QStringLiteral("en")).at(40),
             QStringLiteral("Occlusal release splint (thermoformed, against bruxism)"));
}

void TestActes::semer_data()
{
    QTest::addColumn<QString>("langue");
    QTest::addColumn<QString>("listeAttendue");
    // The first column is the language asked for; the second names the default list expected in
    // the catalogue.
    QTest::newRow("espagnol") << "es" << "es";
    QTest::newRow("allemand: liste française") << "de" << "fr";
    QTest::newRow("anglais") << "en" << "en";
}

void TestActes::semer()
{
    QFETCH(QString, langue);
    QFETCH(QString, listeAttendue);
    BaseDeDonnees base(QStringLiteral(":memory:"));
    // Seeding happens only when the catalogue is empty. The wait makes the following read see the
    // inserted rows.
    base.semerActesSiVide(langue).waitForFinished();
    QCOMPARE(libellesCatalogue(base), actesParDefautPour(listeAttendue));
    // Straight after seeding in the same language, resynchronising has nothing to replace and
    // returns false.
    QVERIFY(!base.resynchroniserActesParDefaut(langue).result());
}

void TestActes::semer_catalogueNonVide_rienNeChange()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    // One user label makes the catalogue non-empty, so seeding must leave it alone.
    executer(base, "INSERT INTO table_actes (libelle) VALUES ('Mon acte')");
    base.semerActesSiVide(QStringLiteral("fr")).waitForFinished();
    QCOMPARE(libellesCatalogue(base), QStringList({"Mon acte"}));
    // Even asking for another language does not replace a catalogue that is not an unchanged
    // default list.
    QVERIFY(!base.resynchroniserActesParDefaut(QStringLiteral("en")).result());
}

void TestActes::resynchroniser_data()
{
    QTest::addColumn<QString>("preparation");
    QTest::addColumn<QString>("langue");
    QTest::addColumn<bool>("remplace");
    QTest::addColumn<QString>("listeAttendue");
    // An empty preparation leaves the catalogue as the intact French list. A two-letter
    // expectation names a default list; "fr+" and "fr-" mark an edited French catalogue that must
    // stay as it is.
    QTest::newRow("français intact → anglais") << "" << "en" << true << "en";
    QTest::newRow("même langue") << "" << "fr" << false << "fr";
    QTest::newRow("un acte ajouté") << "INSERT INTO table_actes (libelle) VALUES ('Blanchiment')" << "en" << false
                                    << "fr+";
    QTest::newRow("un acte retiré") << "DELETE FROM table_actes WHERE libelle = 'Sutures'" << "en" << false << "fr-";
    // Deleting and re-inserting "Extraction" changes its id and position but not the set of
    // labels. The catalogue still counts as the French defaults, so it is replaced by the Italian
    // list.
    QTest::newRow("autre ordre, autres ids")
        << "DELETE FROM table_actes WHERE libelle = 'Extraction'; INSERT INTO table_actes (libelle) VALUES ('Extraction')"
        << "it" << true << "it";
    // "de" resolves to the French list, which is already in place, so nothing is replaced.
    QTest::newRow("langue inconnue → français") << "" << "de" << false << "fr";
}

void TestActes::resynchroniser()
{
    QFETCH(QString, preparation);
    QFETCH(QString, langue);
    QFETCH(bool, remplace);
    QFETCH(QString, listeAttendue);

    BaseDeDonnees base(QStringLiteral(":memory:"));
    // Every row starts from the intact French catalogue before its preparation is applied.
    base.semerActesSiVide(QStringLiteral("fr")).waitForFinished();
    // A quote keeps its labels in the old language.
    executer(base, "INSERT INTO table_patients (nom, prenom) VALUES ('A', 'B');"
                   "INSERT INTO table_devis (patient_id, actes) VALUES (1, 'Implant;Sutures')");
    if (!preparation.isEmpty())
        executer(base, preparation.toStdString());
    const QStringList avant = libellesCatalogue(base);

    QCOMPARE(base.resynchroniserActesParDefaut(langue).result(), remplace);
    const QStringList apres = libellesCatalogue(base);
    // Three-letter markers such as "fr+" take the else branch: the catalogue must be unchanged.
    if (listeAttendue.size() == 2)
        QCOMPARE(apres, remplace ? actesParDefautPour(listeAttendue) : avant);
    else
        QCOMPARE(apres, avant);
    if (remplace)
        QCOMPARE(trie(apres), trie(actesParDefautPour(langue)));
    const QString actes = connexionInterne(base)
                              .executer([](Session &s) {
                                  SQLite::Statement &q = s.requete("SELECT actes FROM table_devis");
                                  q.executeStep();
                                  return valeurs::texte(q, 0);
                              })
                              .result();
    // Resynchronising the catalogue never rewrites the acts stored in an existing quote.
    QCOMPARE(actes, QStringLiteral("Implant;Sutures"));
}

void TestActes::nettoyer_compteChaqueChangement()
{
    BaseDeDonnees base(QStringLiteral(":memory:"));
    executer(base, "INSERT INTO table_patients (nom, prenom) VALUES ('A', 'B');"
                   "INSERT INTO table_devis (patient_id, actes) VALUES (1, 'PLO;Clefs');"   // corrected
                   "INSERT INTO table_devis (patient_id, actes) VALUES (1, 'Facette;Composite');" // re-sorted
                   "INSERT INTO table_devis (patient_id, actes) VALUES (1, 'Composite;Facette');" // unchanged
                   "INSERT INTO table_actes (libelle) VALUES ('Clefs');"                    // deleted
                   "INSERT INTO table_actes (libelle) VALUES ('Clés en silicone');"
                   "INSERT INTO table_actes (libelle) VALUES ('Moack up');"                 // renamed
                   "INSERT INTO table_actes (libelle) VALUES ('Flexite');"                  // withdrawn
                   "INSERT INTO table_actes (libelle) VALUES ('Veneerlay')");
    // The count is 5: one quote corrected, one re-sorted, "Clefs" deleted next to its full form,
    // "Moack up" renamed and "Flexite" withdrawn. The already sorted quote is not counted.
    QCOMPARE(base.nettoyerLibellesActes().result(), 5);
    // The remaining labels keep their id order, with the renamed one in its old position.
    QCOMPARE(libellesCatalogue(base), QStringList({"Clés en silicone", "Mock up", "Veneerlay"}));
    // A second pass has nothing left to do.
    QCOMPARE(base.nettoyerLibellesActes().result(), 0);
}

QTEST_GUILESS_MAIN(TestActes)
#include "tst_actes.moc"
