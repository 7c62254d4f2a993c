// The quote form's patient field on its own: suggestions found by parts of the name in any order,
// namesakes told apart by their dates of birth, and a patient proposed by the list that the user
// can still change.
#include "l10n/app_localizations.h"
#include "vues/devis/selecteur_patient.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

// Registers std::optional<Provenance> with Qt's meta-type system so that QSignalSpy can record the
// origineProposee argument and value<>() can read it back.
Q_DECLARE_METATYPE(std::optional<Provenance>)

namespace {

// Builds a Patient with only the fields the selector uses here; without a birth date,
// dateNaissance is left as it is, and the date-less namesake (id 4) relies on that.
Patient patient(qint64 id, const QString &nom, const QString &prenom, std::optional<QDate> naissance = std::nullopt,
                std::optional<QString> provenance = std::nullopt)
{
    Patient p;
    p.id = id;
    p.nom = nom;
    p.prenom = prenom;
    if (naissance)
        p.dateNaissance = naissance->startOfDay();
    p.provenance = provenance;
    return p;
}

// Loaded in this order, as the form reads them: by family name, then given name.
QList<Patient> cabinet()
{
    // Ids 1 and 2 differ only by an accent in the family name and by birth date. Ids 3 and 4
    // differ by case and accent, and 4 has no birth date. Id 5 has the given name "Martine", so a
    // "mar" prefix reaches it through its given name.
    return {patient(1, "ANDRE", "Agnès", QDate(1970, 2, 1)), patient(2, "ANDRÉ", "Agnès", QDate(1982, 9, 30)),
            patient(3, "MARTINEZ", "Zoé", QDate(1985, 3, 12), QStringLiteral("doctolib")),
            patient(4, "Martinez", "Zoe"), patient(5, "ZOLA", "Martine")};
}

// Focuses the field, then sends one key event per character, so the selector reacts as it would to
// typing rather than to a setText call.
void taper(QLineEdit *champ, const QString &texte)
{
    champ->setFocus();
    for (QChar c : texte)
        QTest::sendKeyEvent(QTest::Click, champ, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Reduces patients to their ids in order, so suggestion lists compare as plain ordered lists.
QList<qint64> ids(const QList<Patient> &patients)
{
    QList<qint64> liste;
    for (const Patient &p : patients)
        liste.append(p.id);
    return liste;
}

} // namespace

class TestSelecteurPatient : public QObject
{
    Q_OBJECT

private slots:
    // Test mode keeps QStandardPaths away from the user's real folders, and English is installed
    // so that the localized strings below are compared in one language.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        AppLocalizations::installer(QStringLiteral("en"));
    }
    void suggestions_partiesDuNomDansToutOrdre_data();
    void suggestions_partiesDuNomDansToutOrdre();
    void suggestions_homonymesAvecLeurDateDeNaissance();
    void patientPropose_choisiMaisModifiable();
};

void TestSelecteurPatient::suggestions_partiesDuNomDansToutOrdre_data()
{
    QTest::addColumn<QString>("tape");
    QTest::addColumn<QList<qint64>>("suggeres");
    QTest::addColumn<bool>("creation");
    // Each row gives the typed text, the expected suggestion ids in order, and whether the offer
    // to create a patient shows. Given name then partial family name finds both Martinez entries,
    // whatever their case or accents.
    QTest::newRow("prénom puis nom") << "zoe mart" << QList<qint64>{3, 4} << false;
    QTest::newRow("nom puis prénom") << "martinez zo" << QList<qint64>{3, 4} << false;
    QTest::newRow("tel qu'écrit") << "MARTINEZ Zoé" << QList<qint64>{3, 4} << false;
    // Patient 5 matches too: "ZOLA" starts with "zo" and "Martine" starts with "mar", so each
    // typed part only has to begin some part of the name.
    QTest::newRow("deux débuts") << "zo mar" << QList<qint64>{3, 4, 5} << false;
    // "andre" matches both ANDRE and ANDRÉ, so the accent is ignored when matching.
    QTest::newRow("homonymes") << "agnes andre" << QList<qint64>{1, 2} << false;
    // Nobody: the offer to create the patient.
    QTest::newRow("personne") << "zoe zola" << QList<qint64>{} << true;
}

void TestSelecteurPatient::suggestions_partiesDuNomDansToutOrdre()
{
    QFETCH(QString, tape);
    QFETCH(QList<qint64>, suggeres);
    QFETCH(bool, creation);
    QWidget fenetre;
    // The window owns the selector through the parent pointer. The first argument, std::nullopt
    // here, is the imposed patient id, as the last case of patientPropose_choisiMaisModifiable
    // shows with 1.
    auto *selecteur = new SelecteurPatient(std::nullopt, &fenetre);
    selecteur->definirPatients(cabinet());
    fenetre.resize(480, 300);
    // The window is shown before typing so that the field can take focus.
    fenetre.show();
    taper(selecteur->champRecherche(), tape);
    // QCOMPARE on lists checks order as well, so suggestions must come in the order cabinet()
    // loaded them.
    QCOMPARE(ids(selecteur->suggestions()), suggeres);
    QCOMPARE(selecteur->propositionCreationVisible(), creation);
}

void TestSelecteurPatient::suggestions_homonymesAvecLeurDateDeNaissance()
{
    QWidget fenetre;
    auto *selecteur = new SelecteurPatient(std::nullopt, &fenetre);
    selecteur->definirPatients(cabinet());
    fenetre.resize(480, 300);
    fenetre.show();
    taper(selecteur->champRecherche(), QStringLiteral("zoe mart"));
    // The popup belongs to the selector's completer, and QTRY_VERIFY polls because it opens only
    // once events have been processed.
    QAbstractItemView *popup = selecteur->completeur()->popup();
    QTRY_VERIFY(popup->isVisible());
    const QAbstractItemModel *m = popup->model();
    // Only ids 3 and 4 contain both "zoe" and "mart"; id 5 has no "zoe", so there are two rows.
    QCOMPARE(m->rowCount(), 2);
    const AppLocalizations &l = AppLocalizations::of();
    // The display text is the family name then the given name, as stored. The accessible text adds
    // the localized birth-date phrase with the date as dd/MM/yyyy.
    QCOMPARE(m->index(0, 0).data().toString(), QStringLiteral("MARTINEZ Zoé"));
    QCOMPARE(m->index(0, 0).data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("MARTINEZ Zoé, ") + l.neLe(QStringLiteral("12/03/1985")));
    // Unknown date: the name alone.
    QCOMPARE(m->index(1, 0).data(Qt::AccessibleTextRole).toString(), QString());
    // The second one, chosen from the keyboard.
    QTest::keyClick(popup, Qt::Key_Down);
    // The test expects two Down presses on the popup to land on the second row, which is patient
    // 4, and Return to choose it.
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    // patientChoisi gives the id of the current choice, or nullopt when there is none.
    QCOMPARE(selecteur->patientChoisi(), std::optional<qint64>(4));
}

void TestSelecteurPatient::patientPropose_choisiMaisModifiable()
{
    QWidget fenetre;
    auto *selecteur = new SelecteurPatient(std::nullopt, &fenetre);
    // Records every emission of origineProposee, so the test can check that proposing a patient
    // sends its origin exactly once.
    QSignalSpy origines(selecteur, &SelecteurPatient::origineProposee);
    // Proposed before the patients have arrived, as the form does.
    selecteur->proposerPatient(3);
    // A proposal made before any patient is loaded chooses nothing yet; id 3 is taken up only once
    // definirPatients brings it.
    QCOMPARE(selecteur->patientChoisi(), std::nullopt);
    selecteur->definirPatients(cabinet());
    fenetre.show();
    QCOMPARE(selecteur->patientChoisi(), std::optional<qint64>(3));
    // Once the proposal is applied, the selector is in selection mode and the field shows the
    // patient's display name.
    QCOMPARE(selecteur->mode(), SelecteurPatient::Mode::selection);
    QCOMPARE(selecteur->champRecherche()->text(), QStringLiteral("MARTINEZ Zoé"));
    // There is a single emission, and it carries Provenance::doctolib, parsed from patient 3's
    // "doctolib" code.
    QCOMPARE(origines.size(), 1);
    QCOMPARE(origines.at(0).at(0).value<std::optional<Provenance>>(), std::optional(Provenance::doctolib));
    // valider succeeds as soon as a proposed patient has been chosen.
    QVERIFY(selecteur->valider());

    // Still a search field: emptied, then another patient chosen.
    selecteur->champRecherche()->selectAll();
    // Selecting all and erasing clears the choice back to nullopt, so a proposed patient does not
    // lock the field.
    QTest::keyClick(selecteur->champRecherche(), Qt::Key_Backspace);
    QCOMPARE(selecteur->patientChoisi(), std::nullopt);
    taper(selecteur->champRecherche(), QStringLiteral("zola"));
    QCOMPARE(ids(selecteur->suggestions()), QList<qint64>{5});
    // choisirPatient chooses by id directly, without going through the popup.
    selecteur->choisirPatient(5);
    QCOMPARE(selecteur->patientChoisi(), std::optional<qint64>(5));

    // A patient no longer there is not proposed; an imposed patient stays.
    auto *autre = new SelecteurPatient(std::nullopt, &fenetre);
    // Id 99 is not in cabinet(), so once the list arrives nothing is chosen.
    autre->proposerPatient(99);
    autre->definirPatients(cabinet());
    QCOMPARE(autre->patientChoisi(), std::nullopt);
    // An id given to the constructor is imposed: the later proposal of 3 leaves patient 1 chosen.
    auto *fixe = new SelecteurPatient(1, &fenetre);
    fixe->definirPatients(cabinet());
    fixe->proposerPatient(3);
    QCOMPARE(fixe->patientChoisi(), std::optional<qint64>(1));
}

// QTEST_MAIN creates a full QApplication, which these widget tests need.
QTEST_MAIN(TestSelecteurPatient)
#include "tst_selecteur_patient.moc"
