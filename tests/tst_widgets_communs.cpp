// The controls that forms and tables share: amount typing, date and origin fields, status badges,
// header cells, the deletion confirmation and the form frame.
#include "fuseau_temporaire.h"
#include "l10n/app_localizations.h"
#include "vues/communs/dialogues.h"
#include "vues/communs/interface_dialogues.h"
#include "vues/theme/theme.h"
#include "vues/communs/widgets_communs.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <QtTest>

// Registers StatutDevis with Qt's meta-type system, which QTest::addColumn<StatutDevis> in
// infoStatut_data needs before a data table can hold the enum; Provenance is registered the same
// way.
Q_DECLARE_METATYPE(StatutDevis)
Q_DECLARE_METATYPE(Provenance)

namespace {

// Answers questions from a script and remembers what was asked.
class DialoguesScriptes : public InterfaceDialogues
{
public:
    // Every Question handed to demander, in the order asked; confirmerSuppression clears it before
    // each data row and then expects exactly one entry.
    QList<Question> posees;
    // Returned unchanged for every question; each confirmerSuppression row sets it before
    // installing this object with definirDialogues.
    ReponseQuestion reponse;

    // Both file choosers answer std::nullopt, as a cancelled chooser would; no test in this file
    // asks for a file.
    std::optional<QString> choisirFichierAEnregistrer(QWidget *, const QString &, const QString &,
                                                      const QString &) override
    {
        return std::nullopt;
    }
    std::optional<QString> choisirFichierAOuvrir(QWidget *, const QString &, const QStringList &) override
    {
        return std::nullopt;
    }
    // Records the question and answers from the script without showing any widget, so
    // confirmerSuppression returns at once with no modal loop.
    ReponseQuestion demander(QWidget *, const Question &q) override
    {
        posees.append(q);
        return reponse;
    }
};

// The caret position in the tables: "|" marks it.
SaisieMontant avecCurseur(const QString &texte)
{
    // The index of the first '|' equals the caret position in the text without the mark, since
    // everything before it is unchanged: "19| 234" gives curseur 2 and texte "19 234".
    SaisieMontant s;
    s.curseur = int(texte.indexOf(QLatin1Char('|')));
    s.texte = texte;
    s.texte.remove(QLatin1Char('|'));
    // No mark means the caret sits at the end, so "1234" gives curseur 4.
    if (s.curseur < 0)
        s.curseur = int(s.texte.size());
    return s;
}

// Inverse of avecCurseur: puts '|' back at curseur so text and caret compare as one string;
// curseur is expected to lie within the text.
QString marque(const SaisieMontant &s)
{
    QString t = s.texte;
    t.insert(s.curseur, QLatin1Char('|'));
    return t;
}

// Runs `action` once the next modal loop is running.
void pendantLaBoucle(std::function<void()> action)
{
    // A zero-delay timer only fires once an event loop runs; the caller then blocks in a modal
    // call (demander, executer), so the action runs inside that dialog's own loop and can inspect,
    // drive and close it.
    QTimer::singleShot(0, std::move(action));
}

} // namespace

// Each private slot is one Qt Test case; a slot ending in _data fills the rows that the slot of
// the same name then runs once per row, and initTestCase runs once before all of them.
class TestWidgetsCommuns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void grouperMilliers_data();
    void grouperMilliers();
    void saisieMontant_data();
    void saisieMontant();
    void saisieMontant_frappeDansUnChamp_data();
    void saisieMontant_frappeDansUnChamp();
    void saisieMontant_insertionAuMilieu();
    void texteChampMontant_data();
    void texteChampMontant();

    void champDate_effacer_rendLeMessageEtSignaleAucuneDate();
    void champDate_jourOuverture();
    void champDate_calendrier_bornesEtChoix();
    void champDate_calendrierFermeSansChoix_neChangeRien();
    void champDate_jourSansMinuit();
    void champDate_saisie_data();
    void champDate_saisie();
    void champDate_toucheDansLeCalendrier_vaDansLaBoite();
    void champDate_boutonsHorsTabulation();

    void champProvenance_entreesEtChoix();
    void infoStatut_data();
    void infoStatut();

    void infobulleEntete_data();
    void infobulleEntete();
    void enteteCellule_troncatureSurDeuxLignes();
    void avecEspacesColonnes();

    void confirmerSuppression_data();
    void confirmerSuppression();
    void dialogueReel_clicDehors_data();
    void dialogueReel_clicDehors();
    void dialogueReel_tabResteDansLeDialogue();
    void dialogueReel_sansFenetre_ouvreUneFenetre();

    void cadreFormulaire_dimensionsEtBoutons();
    void cadreFormulaire_enregistrerParEntree();
    void cadreFormulaire_chargement();
    void cadreFormulaire_fermerOuEchap_data();
    void cadreFormulaire_fermerOuEchap();

private:
    // Installed only for the length of one confirmerSuppression call; the dialogueReel tests
    // expect real FeuilleModale sheets from dialogues(), so the scripted object must not stay
    // installed.
    DialoguesScriptes m_dialogues;
};

void TestWidgetsCommuns::initTestCase()
{
    // Qt's test mode points standard locations at test directories, so nothing here reads or
    // writes the user's own files.
    QStandardPaths::setTestModeEnabled(true);
    // A fixed default locale keeps any locale-dependent output the same on every machine, such as
    // the dd/MM/yyyy text the date fields show.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // The theme supplies the fonts; enteteCellule_troncatureSurDeuxLignes measures header lines
    // with Theme::police, so the theme must be applied first.
    Theme::appliquer(*qApp);
    // English strings are installed; expectations either call the AppLocalizations getters or use
    // English literals, as the header tooltips do.
    AppLocalizations::installer(QStringLiteral("en"));
}

// Digits are grouped in threes from the right with a space, and leading zeros are dropped unless
// nothing else is left: "0001000" loses its zeros to "1000" and becomes "1 000", while "000" keeps
// a single "0".
void TestWidgetsCommuns::grouperMilliers_data()
{
    QTest::addColumn<QString>("chiffres");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("vide") << "" << "";
    QTest::newRow("un chiffre") << "5" << "5";
    QTest::newRow("trois") << "123" << "123";
    QTest::newRow("quatre") << "1234" << "1 234";
    QTest::newRow("sept") << "1234567" << "1 234 567";
    QTest::newRow("zéros de tête") << "007" << "7";
    QTest::newRow("que des zéros") << "000" << "0";
    QTest::newRow("zéros puis groupe") << "0001000" << "1 000";
}

void TestWidgetsCommuns::grouperMilliers()
{
    QFETCH(QString, chiffres);
    QFETCH(QString, attendu);
    // The leading :: reaches the free function, because the slot's own name would otherwise hide
    // it; the same holds for the other slots named after the function they test.
    QCOMPARE(::grouperMilliers(chiffres), attendu);
}

void TestWidgetsCommuns::saisieMontant_data()
{
    // The text after one edit, caret marked "|", and what the field then shows.
    QTest::addColumn<QString>("edition");
    // Each row is one raw edit as the field would receive it; the expected caret shows where the
    // formatter leaves it after regrouping.
    QTest::addColumn<QString>("attendu");
    QTest::newRow("vide reste vide") << "|" << "|";
    QTest::newRow("groupes") << "1234|" << "1 234|";
    // A third decimal is dropped and the caret stays at the end: "12345,678" becomes "12 345,67".
    QTest::newRow("trois décimales") << "12345,678|" << "12 345,67|";
    QTest::newRow("point comme virgule") << "12.5|" << "12,5|";
    QTest::newRow("insertion au milieu") << "19| 234" << "19| 234";
    QTest::newRow("zéros de tête") << "0012|" << "12|";
    QTest::newRow("zéro seul") << "0|" << "0|";
    QTest::newRow("lettres retirées") << "1a2b|" << "12|";
    QTest::newRow("que des lettres") << "abc|" << "|";
    QTest::newRow("séparateur en premier") << ",|" << ",|";
    QTest::newRow("séparateur puis chiffre") << ",5|" << ",5|";
    QTest::newRow("virgule tapée après des chiffres") << "12,|" << "12,|";
    // Only the first separator is kept and the digits after the second join the decimals: "12,3,4"
    // becomes "12,34".
    QTest::newRow("second séparateur disparaît") << "12,3,4|" << "12,34|";
    // Deleting a group space alone regroups the same digits, and the caret stays after the same
    // digit, the "1".
    QTest::newRow("espace supprimée") << "1|234" << "1| 234";
    QTest::newRow("caret au début") << "|1234" << "|1 234";
    QTest::newRow("virgule supprimée") << "12|5" << "12|5";
    // A row without a mark; the test slot then moves the caret far past the end of the text.
    QTest::newRow("caret au-delà du texte") << "1234" << "1 234|";
}

void TestWidgetsCommuns::saisieMontant()
{
    QFETCH(QString, edition);
    QFETCH(QString, attendu);
    SaisieMontant e = avecCurseur(edition);
    // The caret is pushed to 99, past the text, to check that the formatter clamps it: "1234"
    // comes back as "1 234" with the caret at 5.
    if (!edition.contains(QLatin1Char('|')))
        e.curseur = 99;
    QCOMPARE(marque(formaterSaisieMontant(e)), attendu);
}

void TestWidgetsCommuns::saisieMontant_frappeDansUnChamp_data()
{
    QTest::addColumn<QString>("frappe");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("entier") << "1234567" << "1 234 567|";
    QTest::newRow("décimales") << "12345,678" << "12 345,67|";
    QTest::newRow("point") << "12.5" << "12,5|";
    QTest::newRow("virgule d'abord") << ",75" << ",75|";
    QTest::newRow("zéros") << "0012" << "12|";
}

// Typed key by key through the validator rather than passed to formaterSaisieMontant in one go, so
// each keystroke goes through the field's own validation and the final text and caret must match
// what the formatter gives for the whole edit.
void TestWidgetsCommuns::saisieMontant_frappeDansUnChamp()
{
    QFETCH(QString, frappe);
    QFETCH(QString, attendu);
    QLineEdit champ;
    // The validator is parented to the field, so it is deleted with it.
    champ.setValidator(new MontantAvecEspaces(&champ));
    QTest::keyClicks(&champ, frappe);
    // The braces build a SaisieMontant from the field's text and caret, so the check uses the same
    // "|" notation as the formatter rows.
    QCOMPARE(marque({champ.text(), champ.cursorPosition()}), attendu);
    // Rewriting the text must not leave any part of it selected, or the next keystroke would
    // replace that selection.
    QVERIFY(!champ.hasSelectedText());

    // Clearing leaves it empty: no zero is put in.
    champ.selectAll();
    QTest::keyClick(&champ, Qt::Key_Backspace);
    QCOMPARE(champ.text(), QString());
}

// With the caret between "1" and the space, typing 9 gives the digits "19234", regrouped as "19
// 234" with the caret after the 9 at position 2.
void TestWidgetsCommuns::saisieMontant_insertionAuMilieu()
{
    QLineEdit champ;
    champ.setValidator(new MontantAvecEspaces(&champ));
    champ.setText(QStringLiteral("1 234"));
    champ.setCursorPosition(1);
    QTest::keyClick(&champ, Qt::Key_9);
    QCOMPARE(marque({champ.text(), champ.cursorPosition()}), QStringLiteral("19| 234"));
    // Deleting the digit before a space keeps the caret next to the digits.
    champ.setCursorPosition(2);
    // Backspace at position 2 removes the 9; the digits "1234" regroup as "1 234" and the caret
    // stays at 1, before the space.
    QTest::keyClick(&champ, Qt::Key_Backspace);
    QCOMPARE(marque({champ.text(), champ.cursorPosition()}), QStringLiteral("1| 234"));
}

void TestWidgetsCommuns::texteChampMontant_data()
{
    QTest::addColumn<qint64>("centimes");
    QTest::addColumn<QString>("attendu");
    // Centimes are split into units and two decimals, so 5 gives "0,05" and 1234567 gives "12
    // 345,67"; the leading zero stays, unlike typed input where leading zeros are removed.
    QTest::newRow("zéro") << qint64(0) << "0,00";
    QTest::newRow("centimes seuls") << qint64(5) << "0,05";
    QTest::newRow("groupes") << qint64(1234567) << "12 345,67";
    QTest::newRow("millions") << qint64(100000000) << "1 000 000,00";
}

void TestWidgetsCommuns::texteChampMontant()
{
    QFETCH(qint64, centimes);
    QFETCH(QString, attendu);
    QCOMPARE(::texteChampMontant(centimes), attendu);
    // What the form writes reads back through the field's own formatter unchanged.
    QCOMPARE(formaterSaisieMontant({attendu, int(attendu.size())}).texte, attendu);
}

void TestWidgetsCommuns::champDate_effacer_rendLeMessageEtSignaleAucuneDate()
{
    QList<std::optional<QDateTime>> recues;
    // Starts with a date, so the clear button is shown; the callback records each value the field
    // reports.
    ChampDate champ(QStringLiteral("Date"), QDateTime(QDate(2024, 3, 5), QTime(0, 0)),
                    [&recues](std::optional<QDateTime> d) { recues.append(d); });
    // A size and show() are needed because isVisible() is false for any widget whose window has
    // never been shown.
    champ.resize(300, champ.sizeHint().height());
    champ.show();
    QCOMPARE(champ.texteAffiche(), QStringLiteral("05/03/2024"));
    QVERIFY(champ.boutonEffacer()->isVisible());
    QCOMPARE(champ.boutonEffacer()->toolTip(), AppLocalizations::of().effacer());

    // One click reports std::nullopt exactly once, brings back the typing hint text and hides the
    // clear button, since there is nothing left to clear.
    QTest::mouseClick(champ.boutonEffacer(), Qt::LeftButton);
    QCOMPARE(recues.size(), 1);
    QVERIFY(!recues.constFirst().has_value());
    QVERIFY(!champ.date().has_value());
    QCOMPARE(champ.texteAffiche(), AppLocalizations::of().formatDateSaisie());
    QVERIFY(!champ.boutonEffacer()->isVisible());
    QVERIFY(!champ.calendrierOuvert());
}

// The calendar opens on the field's date if set, otherwise on the fallback given as the fourth
// argument, otherwise on today; the date is then clamped to the lower bound, so 1850 opens on 1
// January 1900.
void TestWidgetsCommuns::champDate_jourOuverture()
{
    const QDateTime repli(QDate(2007, 6, 15), QTime(0, 0));
    ChampDate avecDate(QString(), QDateTime(QDate(2020, 1, 2), QTime(0, 0)), {}, repli);
    QCOMPARE(avecDate.jourOuverture(), QDate(2020, 1, 2));
    ChampDate sansDate(QString(), std::nullopt, {}, repli);
    QCOMPARE(sansDate.jourOuverture(), QDate(2007, 6, 15));
    ChampDate rien(QString(), std::nullopt);
    QCOMPARE(rien.jourOuverture(), QDate::currentDate());
    ChampDate horsBornes(QString(), QDateTime(QDate(1850, 1, 1), QTime(0, 0)));
    QCOMPARE(horsBornes.jourOuverture(), QDate(1900, 1, 1));
}

void TestWidgetsCommuns::champDate_calendrier_bornesEtChoix()
{
    std::optional<QDateTime> recue;
    int appels = 0;
    ChampDate champ(QStringLiteral("Date"), std::nullopt, [&](std::optional<QDateTime> d) {
        recue = d;
        ++appels;
    }, QDateTime(QDate(2007, 6, 15), QTime(0, 0)));
    // The field must be mapped on screen before its calendar popup can open and take keys.
    champ.resize(300, champ.sizeHint().height());
    champ.show();
    QVERIFY(QTest::qWaitForWindowExposed(&champ));

    // F4 in the text box opens the calendar; with no date it is preselected on the fallback, 15
    // June 2007.
    QTest::keyClick(champ.edition(), Qt::Key_F4);
    QVERIFY(champ.calendrierOuvert());
    QCalendarWidget *calendrier = champ.calendrier();
    QCOMPARE(calendrier->minimumDate(), QDate(1900, 1, 1));
    QCOMPARE(calendrier->maximumDate(), QDate(2100, 1, 1));
    QCOMPARE(calendrier->selectedDate(), QDate(2007, 6, 15));

    // The next day, chosen with the keyboard.
    auto *grille = calendrier->findChild<QTableView *>();
    QVERIFY(grille);
    // Right moves the grid to the 16th, and Return chooses it: one callback with that day at local
    // midnight, and the box shows "16/06/2007".
    QTest::keyClick(grille, Qt::Key_Right);
    QTest::keyClick(grille, Qt::Key_Return);
    QCOMPARE(appels, 1);
    QVERIFY(recue.has_value());
    QCOMPARE(*recue, QDateTime(QDate(2007, 6, 16), QTime(0, 0)));
    // The reported date-time must be local time, not UTC, so it matches the day the user picked.
    QCOMPARE(recue->timeSpec(), Qt::LocalTime);
    QCOMPARE(champ.texteAffiche(), QStringLiteral("16/06/2007"));
    // The popup may close after the key event has returned, so the check polls instead of testing
    // once.
    QTRY_VERIFY(!champ.calendrierOuvert());
}

void TestWidgetsCommuns::champDate_calendrierFermeSansChoix_neChangeRien()
{
    int appels = 0;
    const QDateTime date(QDate(2024, 3, 5), QTime(0, 0));
    ChampDate champ(QStringLiteral("Date"), date, [&](std::optional<QDateTime>) { ++appels; });
    champ.resize(300, champ.sizeHint().height());
    champ.show();
    QVERIFY(QTest::qWaitForWindowExposed(&champ));
    champ.ouvrirCalendrier();
    QVERIFY(champ.calendrierOuvert());
    auto *grille = champ.calendrier()->findChild<QTableView *>();
    // Moving in the grid is not a choice: after Escape no callback has run and the date is still 5
    // March 2024.
    QTest::keyClick(grille, Qt::Key_Right);
    QTest::keyClick(grille, Qt::Key_Escape);
    QTRY_VERIFY(!champ.calendrierOuvert());
    QCOMPARE(appels, 0);
    QCOMPARE(champ.date(), std::optional<QDateTime>(date));
}

// Where the clock skips midnight, the chosen day starts at 01:00; 00:00 would be an invalid
// date-time that the field shows as nothing at all.
void TestWidgetsCommuns::champDate_jourSansMinuit()
{
    // Kept alive until the function returns, so whatever it sets up stays in force while the
    // calendar is used.
    const FuseauTemporaire fuseau("America/Sao_Paulo");
    std::optional<QDateTime> recue;
    ChampDate champ(QStringLiteral("Date"), std::nullopt, [&](std::optional<QDateTime> d) { recue = d; },
                    QDateTime(QDate(2017, 10, 14), QTime(12, 0)));
    champ.resize(300, champ.sizeHint().height());
    champ.show();
    QVERIFY(QTest::qWaitForWindowExposed(&champ));
    champ.ouvrirCalendrier();
    auto *grille = champ.calendrier()->findChild<QTableView *>();
    QVERIFY(grille);
    QTest::keyClick(grille, Qt::Key_Right);
    QTest::keyClick(grille, Qt::Key_Return);
    // has_value() alone is not enough, since an invalid QDateTime would still be present;
    // isValid() is what shows that 00:00 was not used.
    QVERIFY(recue && recue->isValid());
    QCOMPARE(recue->date(), QDate(2017, 10, 15));
    QCOMPARE(champ.texteAffiche(), QStringLiteral("15/10/2017"));
}

void TestWidgetsCommuns::champDate_saisie_data()
{
    QTest::addColumn<QString>("texte");
    // When true, the field is switched to the birth-date kind, which changes how two-digit years
    // are read and rejects future dates.
    QTest::addColumn<bool>("naissance");
    QTest::addColumn<QDate>("attendue");
    QTest::addColumn<QString>("message");

    const AppLocalizations &l = AppLocalizations::of();
    // Rows are built from the current year so they stay true: with current year Y, "yy" for Y+1
    // means Y+1−100 for a birth date and Y+1 otherwise.
    const int an = QDate::currentDate().year();
    QTest::newRow("ddmmyyyy") << "15061990" << true << QDate(1990, 6, 15) << QString();
    QTest::newRow("dd/mm/yyyy") << "15/06/1990" << false << QDate(1990, 6, 15) << QString();
    // Single-digit day and month and dots as separators are accepted: "5.6.90" reads as 5 June
    // 1990.
    QTest::newRow("dd.mm.yy") << "5.6.90" << false << QDate(1990, 6, 5) << QString();
    QTest::newRow("yy de naissance au passé") << "15/06/" + QString::number(an + 1).right(2) << true
                                              << QDate(an + 1 - 100, 6, 15) << QString();
    QTest::newRow("yy ordinaire l'an prochain") << "15/06/" + QString::number(an + 1).right(2) << false
                                                << QDate(an + 1, 6, 15) << QString();
    // An invalid QDate in the expected column means the text must be rejected with the message in
    // the last column.
    QTest::newRow("inachevée") << "15/06" << true << QDate() << l.dateIncomplete();
    QTest::newRow("impossible") << "31/02/2024" << false << QDate() << l.dateImpossible();
    // A four-digit year two years ahead is a valid date but cannot be a birth date, so only the
    // birth field refuses it.
    QTest::newRow("naissance future") << "15/06/" + QString::number(an + 2) << true << QDate()
                                      << l.dateNaissanceFuture();
    QTest::newRow("texte") << "demain" << false << QDate() << l.dateIllisible();
    // 1 January 1899 is read, then refused because it is before 1900, the calendar's lower bound.
    QTest::newRow("avant 1900") << "01011899" << true << QDate() << l.dateHorsBornes();
}

// Typed into the real field, then Tab: a date is shown as every date is and reported; anything
// else shows the field's message and is never taken for a date.
void TestWidgetsCommuns::champDate_saisie()
{
    QFETCH(QString, texte);
    QFETCH(bool, naissance);
    QFETCH(QDate, attendue);
    QFETCH(QString, message);

    QWidget fenetre;
    // The second line edit gives Tab somewhere to go, so leaving the date field can be checked.
    auto *colonne = new QVBoxLayout(&fenetre);
    QList<std::optional<QDateTime>> recues;
    auto *champ = new ChampDate(QStringLiteral("Date"), std::nullopt,
                                [&recues](std::optional<QDateTime> d) { recues.append(d); }, std::nullopt, &fenetre);
    if (naissance)
        champ->definirGenre(GenreDate::naissance);
    auto *suivant = new QLineEdit(&fenetre);
    colonne->addWidget(champ);
    colonne->addWidget(suivant);
    fenetre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
    // Focus given to the composite field must end up in its inner text box, where the keystrokes
    // are sent.
    champ->setFocus(Qt::TabFocusReason);
    QVERIFY(champ->edition()->hasFocus());

    QTest::keyClicks(champ->edition(), texte);
    // Nothing is said while the date is being typed.
    QVERIFY(champ->erreur().isEmpty());
    // Leaving with Tab is what turns the typed text into a date or a message.
    QTest::keyClick(champ->edition(), Qt::Key_Tab);
    QVERIFY(suivant->hasFocus());

    QCOMPARE(champ->erreur(), message);
    QCOMPARE(champ->saisieValide(), message.isEmpty());
    // The edit's "erreur" property, read as a bool, is true exactly when a message is shown.
    QCOMPARE(champ->edition()->property("erreur").toBool(), !message.isEmpty());
    if (attendue.isValid()) {
        QCOMPARE(champ->date(), std::optional<QDateTime>(attendue.startOfDay()));
        // However the date was typed, the box then shows it as dd/MM/yyyy.
        QCOMPARE(champ->edition()->text(), attendue.toString(QStringLiteral("dd/MM/yyyy")));
        // One report only: a date already reported while being typed is not reported again on Tab.
        QCOMPARE(recues.size(), 1);
        QCOMPARE(recues.constFirst(), std::optional<QDateTime>(attendue.startOfDay()));
    } else {
        QVERIFY(!champ->date());
        QVERIFY(recues.isEmpty());
        // What was typed stays for the user to mend; mended, the message goes at once.
        QCOMPARE(champ->edition()->text(), texte);
        champ->edition()->setFocus();
        champ->edition()->selectAll();
        // Typing over the selection replaces the bad text; the complete date is taken and reported
        // before the field is left.
        QTest::keyClicks(champ->edition(), QStringLiteral("01/02/2003"));
        QVERIFY(champ->erreur().isEmpty());
        QCOMPARE(champ->date(), std::optional<QDateTime>(QDate(2003, 2, 1).startOfDay()));
        QCOMPARE(recues.size(), 1);
    }
}

// Digits typed while the calendar is open once made Qt's own editor show "15/-2147483648/0", and
// Enter then stored 01/01/1900. They go into the box instead.
void TestWidgetsCommuns::champDate_toucheDansLeCalendrier_vaDansLaBoite()
{
    std::optional<QDateTime> recue;
    ChampDate champ(QStringLiteral("Date"), std::nullopt, [&](std::optional<QDateTime> d) { recue = d; });
    champ.definirGenre(GenreDate::naissance);
    champ.resize(300, champ.sizeHint().height());
    champ.show();
    QVERIFY(QTest::qWaitForWindowExposed(&champ));
    champ.ouvrirCalendrier();
    QVERIFY(champ.calendrierOuvert());
    auto *grille = champ.calendrier()->findChild<QTableView *>();
    QVERIFY(grille);
    // A digit pressed in the grid closes the calendar and puts that digit into the text box, which
    // keeps focus.
    QTest::keyClick(grille, Qt::Key_1);
    QTRY_VERIFY(!champ.calendrierOuvert());
    QVERIFY(champ.edition()->hasFocus());
    // "1" followed by "5061990" makes "15061990", which reads as 15 June 1990 once Return is
    // pressed.
    QTest::keyClicks(champ.edition(), QStringLiteral("5061990"));
    QTest::keyClick(champ.edition(), Qt::Key_Return);
    QCOMPARE(champ.edition()->text(), QStringLiteral("15/06/1990"));
    QCOMPARE(recue, std::optional<QDateTime>(QDate(1990, 6, 15).startOfDay()));
}

// The clear and calendar buttons are not Tab stops: Tab goes from one box to the next.
void TestWidgetsCommuns::champDate_boutonsHorsTabulation()
{
    QWidget fenetre;
    auto *colonne = new QVBoxLayout(&fenetre);
    auto *avant = new QLineEdit(&fenetre);
    auto *champ = new ChampDate(QStringLiteral("Date"), QDate(2024, 3, 5).startOfDay(), {}, std::nullopt, &fenetre);
    auto *apres = new QLineEdit(&fenetre);
    colonne->addWidget(avant);
    colonne->addWidget(champ);
    colonne->addWidget(apres);
    fenetre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
    QVERIFY(champ->boutonEffacer()->isVisible());
    // Both buttons have Qt::NoFocus, so Tab and Backtab skip them and move only between the text
    // boxes.
    QCOMPARE(champ->boutonEffacer()->focusPolicy(), Qt::NoFocus);
    QCOMPARE(champ->boutonCalendrier()->focusPolicy(), Qt::NoFocus);
    avant->setFocus(Qt::TabFocusReason);
    QTest::keyClick(avant, Qt::Key_Tab);
    QVERIFY(champ->edition()->hasFocus());
    QTest::keyClick(champ->edition(), Qt::Key_Tab);
    QVERIFY(apres->hasFocus());
    QTest::keyClick(apres, Qt::Key_Backtab);
    QVERIFY(champ->edition()->hasFocus());
}

void TestWidgetsCommuns::champProvenance_entreesEtChoix()
{
    const AppLocalizations &l = AppLocalizations::of();
    QList<std::optional<Provenance>> recues;
    ChampProvenance champ(Provenance::internet, [&](std::optional<Provenance> p) { recues.append(p); });
    QComboBox *liste = champ.liste();
    // Seven entries in this order: the "not filled" entry first, then one per Provenance value.
    const QStringList attendues = {l.provenanceNonRenseignee(), l.provenanceDoctolib(), l.provenanceRecommandation(),
                                   l.provenanceCorrespondant(), l.provenanceInternet(), l.provenanceSiteWeb(),
                                   l.provenanceAutre()};
    QStringList lues;
    for (int i = 0; i < liste->count(); ++i)
        lues.append(liste->itemText(i));
    QCOMPARE(lues, attendues);
    QCOMPARE(champ.valeur(), std::optional<Provenance>(Provenance::internet));
    QCOMPARE(liste->accessibleName(), l.provenance());

    champ.show();
    liste->setFocus();
    // Home selects the first entry, which reports std::nullopt rather than a Provenance value.
    QTest::keyClick(liste, Qt::Key_Home);
    QCOMPARE(recues.size(), 1);
    QVERIFY(!recues.constLast().has_value());
    // Each Down calls back once: after indexes 1, 2 and 3 there are four reports in all, the last
    // being correspondant.
    QTest::keyClick(liste, Qt::Key_Down);
    QTest::keyClick(liste, Qt::Key_Down);
    QTest::keyClick(liste, Qt::Key_Down);
    QCOMPARE(recues.constLast(), std::optional<Provenance>(Provenance::correspondant));

    // Setting the value from the form does not call back.
    champ.definirValeur(Provenance::autre);
    QCOMPARE(recues.size(), 4);
    QCOMPARE(liste->currentText(), l.provenanceAutre());
}

void TestWidgetsCommuns::infoStatut_data()
{
    const AppLocalizations &l = AppLocalizations::of();
    QTest::addColumn<StatutDevis>("statut");
    QTest::addColumn<QRgb>("couleur");
    QTest::addColumn<QString>("libelle");
    // Colours are compared as full ARGB values, alpha included, so the rows also require the
    // colours to be opaque.
    QTest::newRow("en attente") << StatutDevis::enAttente << QRgb(0xFFFF9800) << l.statutEnAttente();
    QTest::newRow("accepté") << StatutDevis::accepte << QRgb(0xFF4CAF50) << l.statutAccepte();
    QTest::newRow("partiel") << StatutDevis::partiel << QRgb(0xFF2196F3) << l.statutPartiel();
    QTest::newRow("refusé") << StatutDevis::refuse << QRgb(0xFFF44336) << l.statutRefuse();
}

void TestWidgetsCommuns::infoStatut()
{
    QFETCH(StatutDevis, statut);
    QFETCH(QRgb, couleur);
    QFETCH(QString, libelle);
    const InfoStatut info = ::infoStatut(statut);
    QCOMPARE(info.couleur.rgba(), couleur);
    QCOMPARE(info.libelle, libelle);
    PastilleStatut pastille(statut);
    // The badge shows the same label as infoStatut and gives it as its accessible name.
    QCOMPARE(pastille.texte(), libelle);
    QCOMPARE(pastille.accessibleName(), libelle);
}

void TestWidgetsCommuns::infobulleEntete_data()
{
    QTest::addColumn<QString>("libelle");
    QTest::addColumn<QString>("aide");
    QTest::addColumn<QString>("attendu");
    // A label alone is its own tooltip; with help text, the label, a blank line and the help
    // follow each other; a blank label gives no tooltip even when there is help.
    QTest::newRow("libellé seul") << "Quoted amount (€)" << "" << "Quoted amount (€)";
    QTest::newRow("avec aide") << "Margin" << "What is left." << "Margin\n\nWhat is left.";
    QTest::newRow("libellé blanc") << "  " << "What is left." << "";
}

void TestWidgetsCommuns::infobulleEntete()
{
    QFETCH(QString, libelle);
    QFETCH(QString, aide);
    QFETCH(QString, attendu);
    QCOMPARE(::infobulleEntete(libelle, aide), attendu);
    // The header cell sets its tooltip through the same rule as the free function.
    CelluleEntete cellule(libelle, 100, aide);
    QCOMPARE(cellule.toolTip(), attendu);
}

void TestWidgetsCommuns::enteteCellule_troncatureSurDeuxLignes()
{
    CelluleEntete large(QStringLiteral("Quoted amount (€)"), 200);
    // At 200 pixels the heading takes two lines, the last words joined by a non-breaking space,
    // and the cell keeps exactly the width it was given.
    QCOMPARE(large.lignes(), QStringList({QStringLiteral("Quoted"), QStringLiteral("amount\u00A0(€)")}));
    QCOMPARE(large.width(), 200);

    // Too long for 60 pixels: still two lines, the second cut with an ellipsis.
    CelluleEntete etroite(QStringLiteral("Extraordinarily long heading words here"), 60);
    const QStringList lignes = etroite.lignes();
    QCOMPARE(lignes.size(), 2);
    QVERIFY(lignes.constLast().endsWith(QChar(0x2026)));
    const QFontMetrics m(QFont(Theme::police(Theme::Texte::corpsPetit)));
    // Each line is measured in the small body font and must fit within 66 pixels.
    for (const QString &ligne : lignes)
        QVERIFY2(m.horizontalAdvance(ligne) <= 66, qPrintable(ligne));
}

void TestWidgetsCommuns::avecEspacesColonnes()
{
    QWidget parent;
    // Empty input gives an empty list, and a single widget comes back alone with no spacer.
    QCOMPARE(::avecEspacesColonnes({}).size(), 0);
    auto *a = new QWidget(&parent);
    QCOMPARE(::avecEspacesColonnes({a}), QList<QWidget *>({a}));
    auto *b = new QWidget(&parent);
    auto *c = new QWidget(&parent);
    // Spacers go only between widgets, so three widgets become five entries at the even indexes
    // with spacers at 1 and 3.
    const QList<QWidget *> cellules = ::avecEspacesColonnes({a, b, c});
    QCOMPARE(cellules.size(), 5);
    QCOMPARE(cellules.at(0), a);
    QCOMPARE(cellules.at(2), b);
    QCOMPARE(cellules.at(4), c);
    // The first spacer's maximum width and the second's minimum width are both 16.
    QCOMPARE(cellules.at(1)->maximumWidth(), 16);
    QCOMPARE(cellules.at(3)->minimumWidth(), 16);
}

void TestWidgetsCommuns::confirmerSuppression_data()
{
    QTest::addColumn<std::optional<QString>>("choix");
    QTest::addColumn<bool>("attendu");
    // The choice is the answering button's id; only "supprimer" confirms, while "annuler" and an
    // outside click (std::nullopt) both give false.
    QTest::newRow("supprimer") << std::optional<QString>(QStringLiteral("supprimer")) << true;
    QTest::newRow("annuler") << std::optional<QString>(QStringLiteral("annuler")) << false;
    QTest::newRow("clic dehors") << std::optional<QString>() << false;
}

void TestWidgetsCommuns::confirmerSuppression()
{
    QFETCH(std::optional<QString>, choix);
    QFETCH(bool, attendu);
    m_dialogues.posees.clear();
    m_dialogues.reponse = {choix, false};
    // The scripted dialogs are installed just for this call and removed before any comparison,
    // since a failing QCOMPARE returns from the slot and would otherwise leave them installed for
    // later tests.
    definirDialogues(&m_dialogues);
    const bool resultat = ::confirmerSuppression(nullptr, QStringLiteral("Delete Martin Luc?"));
    definirDialogues(nullptr);
    QCOMPARE(resultat, attendu);

    // The question must have the confirmation title, the caller's text unchanged, Cancel then a
    // filled Delete button, and allow closing by a click outside.
    QCOMPARE(m_dialogues.posees.size(), 1);
    const Question &q = m_dialogues.posees.constFirst();
    const AppLocalizations &l = AppLocalizations::of();
    QCOMPARE(q.titre, l.confirmerSuppression());
    QCOMPARE(q.texte, QStringLiteral("Delete Martin Luc?"));
    QCOMPARE(q.boutons.size(), 2);
    QCOMPARE(q.boutons.at(0).texte, l.annuler());
    QCOMPARE(q.boutons.at(1).texte, l.supprimer());
    QCOMPARE(q.boutons.at(1).style, BoutonQuestion::Style::rempli);
    QVERIFY(q.fermableDehors);
}

void TestWidgetsCommuns::dialogueReel_clicDehors_data()
{
    QTest::addColumn<bool>("fermableDehors");
    QTest::newRow("fermable") << true;
    QTest::newRow("non fermable") << false;
}

void TestWidgetsCommuns::dialogueReel_clicDehors()
{
    QFETCH(bool, fermableDehors);
    QWidget fenetre;
    // A shown 900×700 parent lets the real dialog appear as a sheet laid over that window, which
    // estSuperposee reports.
    fenetre.resize(900, 700);
    fenetre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenetre));

    Question q;
    q.titre = QStringLiteral("Title");
    q.texte = QStringLiteral("Text");
    q.caseACocher = QStringLiteral("Box");
    q.boutons = {{QStringLiteral("No"), QStringLiteral("non")}, {QStringLiteral("Yes"), QStringLiteral("oui"),
                                                                  BoutonQuestion::Style::rempli}};
    q.fermableDehors = fermableDehors;
    bool superposee = false;
    bool ouvertApresClic = false;
    pendantLaBoucle([&] {
        auto *feuille = fenetre.findChild<FeuilleModale *>();
        if (!feuille)
            return;
        superposee = feuille->estSuperposee();
        // The box is ticked before the sheet closes, so the answer must carry the ticked box even
        // when no button was chosen.
        feuille->findChild<QCheckBox *>()->setChecked(true);
        // The click lands at (5, 5), the sheet's top-left corner; it closes the sheet only when
        // fermableDehors is set.
        QTest::mouseClick(feuille, Qt::LeftButton, {}, QPoint(5, 5));
        ouvertApresClic = feuille->isVisible();
        // Escape closes it either way.
        if (feuille->isVisible())
            QTest::keyClick(feuille, Qt::Key_Escape);
    });
    const ReponseQuestion r = dialogues().demander(&fenetre, q);
    QVERIFY(superposee);
    // The sheet stays open after the click exactly when outside clicks are not allowed.
    QCOMPARE(ouvertApresClic, !fermableDehors);
    QVERIFY(!r.choix.has_value());
    QVERIFY(r.caseCochee);
}

void TestWidgetsCommuns::dialogueReel_tabResteDansLeDialogue()
{
    QWidget fenetre;
    auto *dessous = new QLineEdit(&fenetre);
    fenetre.resize(900, 700);
    fenetre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
    // Focus starts in a box under the sheet, so the test can check that Tab never reaches it and
    // that focus comes back after the sheet closes.
    dessous->setFocus();

    Question q;
    q.titre = QStringLiteral("Title");
    q.texte = QStringLiteral("Text");
    q.boutons = {{QStringLiteral("No"), QStringLiteral("non")}, {QStringLiteral("Yes"), QStringLiteral("oui"),
                                                                  BoutonQuestion::Style::rempli}};
    QStringList focus;
    pendantLaBoucle([&] {
        auto *feuille = fenetre.findChild<FeuilleModale *>();
        // Focus starts on the first button, and three Tabs go No, Yes, No, Yes: Tab cycles over
        // the sheet's buttons only.
        for (int i = 0; i < 4; ++i) {
            if (i > 0)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            auto *bouton = qobject_cast<QPushButton *>(QApplication::focusWidget());
            focus.append(bouton ? bouton->text() : QStringLiteral("?"));
        }
        // The fourth focus is on Yes, so Return answers "oui".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // If Return has not closed the sheet, reject() still ends demander, so the comparisons
        // below run instead of the loop waiting forever.
        if (feuille->isVisible())
            feuille->reject();
    });
    const ReponseQuestion r = dialogues().demander(&fenetre, q);
    QCOMPARE(focus, QStringList({"No", "Yes", "No", "Yes"}));
    QCOMPARE(r.choix, std::optional<QString>(QStringLiteral("oui")));
    // Once the sheet is gone, focus is back in the box it started in.
    QVERIFY(dessous->hasFocus());
}

void TestWidgetsCommuns::dialogueReel_sansFenetre_ouvreUneFenetre()
{
    Question q;
    q.titre = QStringLiteral("Title");
    q.texte = QStringLiteral("Text");
    q.boutons = {{QStringLiteral("No"), QStringLiteral("non")}};
    bool fenetreAPart = false;
    pendantLaBoucle([&] {
        // With no parent there is nothing to search under, so the sheet is looked for among the
        // top-level widgets.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *feuille = qobject_cast<FeuilleModale *>(w); feuille && feuille->isVisible()) {
                // Without a parent window the sheet opens as a window of its own instead of being
                // laid over one.
                fenetreAPart = !feuille->estSuperposee() && feuille->isWindow();
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : feuille, Qt::Key_Escape);
                if (feuille->isVisible())
                    feuille->reject();
            }
        }
    });
    const ReponseQuestion r = dialogues().demander(nullptr, q);
    QVERIFY(fenetreAPart);
    QVERIFY(!r.choix.has_value());
}

void TestWidgetsCommuns::cadreFormulaire_dimensionsEtBoutons()
{
    QWidget fenetre;
    fenetre.resize(1200, 600);
    fenetre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
    CadreFormulaireDialogue cadre(QStringLiteral("New quote"), &fenetre);
    // Thirty fields are more than fit in the window, so the card's height must be capped.
    for (int i = 0; i < 30; ++i)
        cadre.ajouterChamp(new QLineEdit(&cadre));
    cadre.open();
    QVERIFY(cadre.estSuperposee());
    // The card is 540 pixels wide, and with 30 fields no taller than 510 in a 600-pixel window.
    QCOMPARE(cadre.carte()->width(), 540);
    QVERIFY(cadre.carte()->height() <= 510);
    const AppLocalizations &l = AppLocalizations::of();
    QCOMPARE(cadre.boutonAnnuler()->text(), l.annuler());
    QCOMPARE(cadre.boutonEnregistrer()->text(), l.enregistrer());
    // The close button has no text; its tooltip and accessible name both use the Cancel string.
    QCOMPARE(cadre.boutonFermer()->toolTip(), l.annuler());
    QCOMPARE(cadre.boutonFermer()->accessibleName(), l.annuler());
    // Save is the default button, which is how Return in a field triggers saving.
    QVERIFY(cadre.boutonEnregistrer()->isDefault());

    // A short form shrinks to its content; a narrow window narrows the card.
    CadreFormulaireDialogue court(QStringLiteral("New patient"), &fenetre);
    court.ajouterChamp(new QLineEdit(&court));
    court.open();
    QVERIFY(court.carte()->height() < 300);
    fenetre.resize(500, 600);
    // Narrowed to 500, the window leaves the card 452 pixels, 48 less than the window; the
    // relayout may come later, hence the polling.
    QTRY_COMPARE(court.carte()->width(), 500 - 48);
    court.reject();
    cadre.reject();
}

void TestWidgetsCommuns::cadreFormulaire_enregistrerParEntree()
{
    QWidget fenetre;
    fenetre.resize(1000, 700);
    fenetre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
    CadreFormulaireDialogue cadre(QStringLiteral("New quote"), &fenetre);
    auto *nom = new QLineEdit(&cadre);
    cadre.ajouterChamp(nom);
    int essais = 0;
    // The save action validates, and closes the dialog itself only when the form is valid.
    cadre.definirActionEnregistrer([&] {
        ++essais;
        if (!nom->text().isEmpty())
            cadre.accept();
    });
    bool focusSurLeChamp = false;
    bool resteOuvert = false;
    pendantLaBoucle([&] {
        // Focus is expected to start in the first field when the frame opens.
        focusSurLeChamp = nom->hasFocus();
        // With the name empty, Return runs the save action, which does not accept, so the frame
        // stays open.
        QTest::keyClick(nom, Qt::Key_Return);
        resteOuvert = cadre.isVisible();
        QTest::keyClicks(nom, QStringLiteral("Martin"));
        // With a name, the second Return accepts, so executer returns true after exactly two
        // tries.
        QTest::keyClick(nom, Qt::Key_Return);
        if (cadre.isVisible())
            cadre.reject();
    });
    QVERIFY(cadre.executer());
    QVERIFY(focusSurLeChamp);
    QVERIFY(resteOuvert);
    QCOMPARE(essais, 2);
}

void TestWidgetsCommuns::cadreFormulaire_chargement()
{
    QWidget fenetre;
    fenetre.resize(1000, 700);
    fenetre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
    CadreFormulaireDialogue cadre(QStringLiteral("New quote"), &fenetre);
    cadre.ajouterChamp(new QLineEdit(&cadre));
    int essais = 0;
    cadre.definirActionEnregistrer([&] { ++essais; });
    // Loading is turned on before opening, so the frame opens in its loading state.
    cadre.definirChargement(true);
    cadre.open();
    // While loading, Save and Close are hidden and the card shrinks to at most 170 pixels.
    QVERIFY(!cadre.boutonEnregistrer()->isVisible());
    QVERIFY(!cadre.boutonFermer()->isVisible());
    QVERIFY(cadre.carte()->height() <= 170);
    // Return during loading must not run the save action.
    QTest::keyClick(&cadre, Qt::Key_Return);
    QCOMPARE(essais, 0);
    cadre.definirChargement(false);
    // Ending the loading shows the buttons again and the card grows back; both may happen after
    // this call returns, so both checks poll.
    QTRY_VERIFY(cadre.boutonEnregistrer()->isVisible());
    QTRY_VERIFY(cadre.carte()->height() > 170);
    cadre.reject();
}

void TestWidgetsCommuns::cadreFormulaire_fermerOuEchap_data()
{
    // Gesture codes: 0 the close button, 1 Cancel, 2 Escape, 3 a click outside followed by Escape.
    QTest::addColumn<int>("geste");
    QTest::newRow("bouton fermer") << 0;
    QTest::newRow("annuler") << 1;
    QTest::newRow("échap") << 2;
    QTest::newRow("clic dehors ignoré puis échap") << 3;
}

void TestWidgetsCommuns::cadreFormulaire_fermerOuEchap()
{
    QFETCH(int, geste);
    QWidget fenetre;
    fenetre.resize(1000, 700);
    fenetre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
    CadreFormulaireDialogue cadre(QStringLiteral("New quote"), &fenetre);
    cadre.ajouterChamp(new QLineEdit(&cadre));
    bool enregistre = false;
    cadre.definirActionEnregistrer([&] { enregistre = true; });
    pendantLaBoucle([&] {
        switch (geste) {
        case 0: QTest::mouseClick(cadre.boutonFermer(), Qt::LeftButton); break;
        case 1: QTest::mouseClick(cadre.boutonAnnuler(), Qt::LeftButton); break;
        case 2: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); break;
        case 3:
            // A click at (3, 3) on the frame, its top-left corner, must not close it; Escape then
            // does.
            QTest::mouseClick(&cadre, Qt::LeftButton, {}, QPoint(3, 3));
            QVERIFY(cadre.isVisible());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            break;
        }
    });
    // Every gesture closes without accepting, so executer returns false and the save action never
    // runs.
    QVERIFY(!cadre.executer());
    QVERIFY(!enregistre);
}

// QTEST_MAIN gives the test a main with a QApplication, which the real widgets need, and runs
// every private slot in declaration order.
QTEST_MAIN(TestWidgetsCommuns)
#include "tst_widgets_communs.moc"
