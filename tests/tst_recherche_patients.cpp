// Finding a patient by parts of the name, in any order, accents and case ignored: the one rule of
// the patient list, the pickers and the quote lists, tried on a small practice with namesakes.
#include "services/recherche_patients.h"

#include <QtTest>

namespace {

struct Nom
{
    QString nom;
    QString prenom;
};

// Two Zoé Martinez and two Agnès André, as a real practice has; compound names of each kind.
const QList<Nom> &cabinet()
{
    static const QList<Nom> noms = {
        {"MARTINEZ", "Zoé"},
        {"Martinez", "Zoe"},
        {"MARTIN", "Marie"},
        {"ZOLA", "Martine"},
        {"OMAR", "Paul"},
        {"DE LA FONTAINE", "Jean-Pierre"},
        {"D'ARTAGNAN", "Charles"},
        {"ANDRÉ", "Agnès"},
        {"ANDRE", "Agnès"},
        {"Lefèvre", "Émilie"},
    };
    return noms;
}

IndexNoms indexer(const QList<Nom> &noms)
{
    IndexNoms index;
    index.reserver(noms.size());
    for (const Nom &n : noms)
        index.ajouter(n.nom, n.prenom);
    return index;
}

// The practice's full names that the search finds, in the practice's order.
QStringList trouves(const IndexNoms &index, const QString &recherche, bool partout)
{
    const RequeteNom requete(recherche);
    QStringList noms;
    for (qsizetype i = 0; i < index.taille(); ++i) {
        if (partout ? index.contient(i, requete) : index.correspond(i, requete))
            noms << cabinet().at(i).nom + QLatin1Char(' ') + cabinet().at(i).prenom;
    }
    return noms;
}

} // namespace

class TestRecherchePatients : public QObject
{
    Q_OBJECT

private slots:
    void recherche_partiesDuNomDansToutOrdre_data();
    void recherche_partiesDuNomDansToutOrdre();
    void recherche_partoutDansLesMots_data();
    void recherche_partoutDansLesMots();
    void index_reprisEgalAuNeuf();
    void suggestions_ordreChargeEtLimite();
};

void TestRecherchePatients::recherche_partiesDuNomDansToutOrdre_data()
{
    QTest::addColumn<QString>("recherche");
    QTest::addColumn<QStringList>("attendus");
    const QStringList zoes = {"MARTINEZ Zoé", "Martinez Zoe"};
    QStringList tous;
    for (const Nom &n : cabinet())
        tous << n.nom + QLatin1Char(' ') + n.prenom;
    QTest::newRow("vide: tout le monde") << "  " << tous;
    QTest::newRow("rien que des séparateurs") << " - , " << tous;
    QTest::newRow("nom puis prénom") << "martinez zo" << zoes;
    QTest::newRow("prénom puis nom") << "zoe mart" << zoes;
    QTest::newRow("tel qu'écrit") << "MARTINEZ Zoé" << zoes;
    QTest::newRow("espaces en trop") << "  martinez    zoe " << zoes;
    QTest::newRow("accent décomposé") << QStringLiteral("zoe\u0301 martinez") << zoes;
    QTest::newRow("deux débuts, nom et prénom") << "zo mart" << QStringList{"MARTINEZ Zoé", "Martinez Zoe", "ZOLA Martine"};
    // One word: the start of a name, never its middle.
    QTest::newRow("un mot") << "mar" << QStringList{"MARTINEZ Zoé", "Martinez Zoe", "MARTIN Marie", "ZOLA Martine"};
    QTest::newRow("pas au milieu") << "omar" << QStringList{"OMAR Paul"};
    QTest::newRow("milieu seul") << "arti" << QStringList{};
    // Each word of the search takes its own word of the name.
    QTest::newRow("deux fois le même début") << "mar mar" << QStringList{"MARTIN Marie"};
    QTest::newRow("un seul Zoé") << "zoe zoe" << QStringList{};
    QTest::newRow("un mot de trop") << "martinez zoe x" << QStringList{};
    // Namesakes and accents.
    QTest::newRow("homonymes sans accents") << "andre agnes" << QStringList{"ANDRÉ Agnès", "ANDRE Agnès"};
    QTest::newRow("homonymes avec accents") << "Agnès André" << QStringList{"ANDRÉ Agnès", "ANDRE Agnès"};
    QTest::newRow("accent dans le nom") << "emi lef" << QStringList{"Lefèvre Émilie"};
    // Compound names: spaces and hyphens separate words.
    QTest::newRow("dernier mot du nom") << "fontaine" << QStringList{"DE LA FONTAINE Jean-Pierre"};
    QTest::newRow("mots du nom composé") << "la fon jean" << QStringList{"DE LA FONTAINE Jean-Pierre"};
    QTest::newRow("après le trait d'union") << "pierre" << QStringList{"DE LA FONTAINE Jean-Pierre"};
    QTest::newRow("trait d'union tapé") << "jean-pierre de" << QStringList{"DE LA FONTAINE Jean-Pierre"};
    // Apostrophes: the parts, or the whole typed as one.
    QTest::newRow("après l'apostrophe") << "artagnan" << QStringList{"D'ARTAGNAN Charles"};
    QTest::newRow("apostrophe tapée") << "d'art" << QStringList{"D'ARTAGNAN Charles"};
    QTest::newRow("apostrophe omise") << "dartagnan ch" << QStringList{"D'ARTAGNAN Charles"};
    QTest::newRow("apostrophe en espace") << "d artagnan" << QStringList{"D'ARTAGNAN Charles"};
    QTest::newRow("apostrophe typographique") << QStringLiteral("d\u2019art") << QStringList{"D'ARTAGNAN Charles"};
    QTest::newRow("personne") << "x" << QStringList{};
}

void TestRecherchePatients::recherche_partiesDuNomDansToutOrdre()
{
    QFETCH(QString, recherche);
    QFETCH(QStringList, attendus);
    QCOMPARE(trouves(indexer(cabinet()), recherche, false), attendus);
    // The one-patient form says the same.
    for (const Nom &n : cabinet())
        QCOMPARE(nomCorrespond(n.nom, n.prenom, recherche), attendus.contains(n.nom + QLatin1Char(' ') + n.prenom));
}

void TestRecherchePatients::recherche_partoutDansLesMots_data()
{
    QTest::addColumn<QString>("recherche");
    QTest::addColumn<QStringList>("attendus");
    QTest::newRow("milieu d'un mot") << "arti" << QStringList{"MARTINEZ Zoé", "Martinez Zoe", "MARTIN Marie", "ZOLA Martine"};
    QTest::newRow("milieu de Omar") << "ma" << QStringList{"MARTINEZ Zoé", "Martinez Zoe", "MARTIN Marie", "ZOLA Martine", "OMAR Paul"};
    QTest::newRow("deux morceaux dans tout ordre") << "oe tinez" << QStringList{"MARTINEZ Zoé", "Martinez Zoe"};
    QTest::newRow("chacun son mot") << "ar ar" << QStringList{"MARTIN Marie", "D'ARTAGNAN Charles"};
    QTest::newRow("à cheval sur l'apostrophe") << "dart" << QStringList{"D'ARTAGNAN Charles"};
    QTest::newRow("personne") << "zz" << QStringList{};
}

void TestRecherchePatients::recherche_partoutDansLesMots()
{
    QFETCH(QString, recherche);
    QFETCH(QStringList, attendus);
    QCOMPARE(trouves(indexer(cabinet()), recherche, true), attendus);
}

// An index that takes unchanged patients from the previous delivery is the one made from nothing.
void TestRecherchePatients::index_reprisEgalAuNeuf()
{
    const IndexNoms precedent = indexer(cabinet());
    QList<Nom> apres = cabinet();
    apres.removeAt(1);
    apres.insert(3, {"Nouveau", "Né"});
    IndexNoms repris;
    for (qsizetype i = 0; i < apres.size(); ++i) {
        if (i == 3)
            repris.ajouter(apres.at(i).nom, apres.at(i).prenom);
        else
            repris.reprendre(precedent, i < 3 ? (i == 0 ? 0 : i + 1) : i);
    }
    QVERIFY(repris == indexer(apres));
    QVERIFY(repris.correspond(5, RequeteNom(QStringLiteral("fontaine pierre"))));
}

void TestRecherchePatients::suggestions_ordreChargeEtLimite()
{
    QList<Patient> patients;
    for (const Nom &n : cabinet()) {
        Patient p;
        p.nom = n.nom;
        p.prenom = n.prenom;
        patients.append(p);
    }
    const RecherchePatients recherche(patients);
    QCOMPARE(recherche.suggestions(QStringLiteral("zoe mart")), (QList<int>{0, 1}));
    QCOMPARE(recherche.suggestions(QStringLiteral("mar"), 2), (QList<int>{0, 1}));
    // A blank search suggests nobody, unlike the lists, which then show everyone.
    QCOMPARE(recherche.suggestions(QStringLiteral("  ")), QList<int>{});
    QVERIFY(recherche.trouve(QStringLiteral("agnes")));
    QVERIFY(!recherche.trouve(QStringLiteral("agnes agnes")));
}

QTEST_MAIN(TestRecherchePatients)
#include "tst_recherche_patients.moc"
