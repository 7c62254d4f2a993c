/*
 * Checks the application's translation catalogues with Qt Test. Every supported language must
 * carry every key with exactly the plural forms its kind calls for and the same {placeholders} as
 * English. It must also follow its own typography and wording rules. Lookups by locale code must
 * resolve or throw as expected. Helpers in the anonymous namespace flatten a catalogue into
 * per-form lists or (key name, text) pairs; most test slots scan those, collect offenders and
 * report them all in one failure message. The cleanup slot reinstalls English after each test, so
 * tests that call installer or read AppLocalizations::of() start from English.
 */
#include "l10n/app_localizations.h"
#include "l10n/typographie.h"

#include <QApplication>
#include <QEvent>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace {

// Languages whose file still holds the English texts as placeholders; a language leaves this list
// once its file is translated.
const QStringList kNonTraduites = {};

// Keys whose text may equal the English one: proper nouns, words shared by the languages and
// texts made only of their parameters.
const QSet<QString> kIdentiquesPermis = {
    QStringLiteral("titreApplication"),        // Praxelio
    QStringLiteral("provenanceInternet"),      // Internet
    QStringLiteral("tipExtreme"),              // "{1}: {2} {3}"
    QStringLiteral("evolVerdictPhrase"),       // "{1} {2} ({3})."
    QStringLiteral("evolVerdictPhraseSimple"), // "{1} {2}."
    QStringLiteral("patient"),                 // Patient
    QStringLiteral("patients"),                // Patients
    QStringLiteral("nbPatients"),              // "1 patient", "{n} patients"
    QStringLiteral("enteteDate"),              // Date
    QStringLiteral("totalAnnee"),              // "Total {1}"
};

// Gathers one catalogue per supported locale, in the order supportedLocales() gives; two tests
// require that order to be en, es, fr, it, pt. Only addresses are stored and used after the loop,
// so the references returned by lookupAppLocalizations have to stay valid beyond this call.
QList<const AppLocalizations *> catalogues()
{
    QList<const AppLocalizations *> liste;
    for (const QLocale &locale : AppLocalizations::supportedLocales())
        liste.append(&lookupAppLocalizations(locale));
    return liste;
}

// One form of an entry: its form name (general, one or zero), used only in failure messages, and
// its raw UTF-16 text, which may be null.
struct Forme
{
    QString nom;
    const char16_t *texte;
};

// Lists the forms an entry actually has: general first, then one, then zero. A null un or zero
// pointer leaves that form out, so the list size is 1 for plain keys and 2 or 3 for plurals. Tests
// pair English and translated forms by index, which relies on this fixed order.
QList<Forme> formes(const EntreeTexte &e)
{
    QList<Forme> liste = {{QStringLiteral("general"), e.texte}};
    if (e.un)
        liste.append({QStringLiteral("one"), e.un});
    if (e.zero)
        liste.append({QStringLiteral("zero"), e.zero});
    return liste;
}

// A null pointer gives a null QString, which isEmpty() reports as empty, so the checks treat a
// missing form and an empty one alike.
QString texteDe(const char16_t *texte)
{
    return texte ? QString::fromUtf16(texte) : QString();
}

// Collects the {name} placeholders of a text; for example, "Total {1}" gives {"{1}"}. Because the
// result is a set, order and repeats are ignored: a translation may move a placeholder, but not
// drop, add or rename one. Qt-style %1 markers and lone braces are not matched.
QSet<QString> marques(const QString &texte)
{
    static const QRegularExpression marque(QStringLiteral("\\{[A-Za-z0-9]+\\}"));
    QSet<QString> trouvees;
    for (auto it = marque.globalMatch(texte); it.hasNext();)
        trouvees.insert(it.next().captured());
    return trouvees;
}

// The parameter names of each template, as cles.inc declares them.
struct ParametresModele
{
    const char *cle;
    const char *noms;
};

// Built by including cles.inc with TEXTE, PLURIEL and PLURIEL_ZERO expanding to nothing and MODELE
// expanding to one row. Each row holds the key name as a string and its parameter list stringized;
// MODELE(x, sig, a, b) gives {"x", "a, b"}, which is why the names are trimmed after splitting.
// The macros are undefined afterwards so later includes can define them again.
const ParametresModele kParametresModeles[] = {
#define TEXTE(cle)
#define MODELE(cle, signature, ...) {#cle, #__VA_ARGS__},
#define PLURIEL(cle)
#define PLURIEL_ZERO(cle)
#include "l10n/cles.inc"
#undef TEXTE
#undef MODELE
#undef PLURIEL
#undef PLURIEL_ZERO
};

// Names that the templates give to a count of things (quotes, patients, days, periods).
const QSet<QString> kNomsDeCompte = {"n", "nombre", "nombreDevis", "jours", "patients", "devis"};

// Templates whose count is never 0 or 1 by construction, so the plural always fits.
const QSet<QString> kComptesToujoursPluriels = {
    QStringLiteral("evolMeilleur"),           // at least three periods compared
    QStringLiteral("evolPire"),               // idem
    QStringLiteral("evolRang"),               // idem
    QStringLiteral("raisonMeilleur"),         // idem
    QStringLiteral("raisonPire"),             // idem
    QStringLiteral("constatMoyennePeriodes"), // two periods or more; one has its own text
    QStringLiteral("conseilDelaiLong"),       // only above 21 days
};

// Linear scan of infosCles, relying on entry i describing enum value i. An unknown name ends the
// whole run through qFatal instead of failing a single test.
Cle cleNommee(const QString &nom)
{
    for (std::size_t i = 0; i < nombreCles; ++i) {
        if (nom == QLatin1String(infosCles[i].nom))
            return static_cast<Cle>(i);
    }
    qFatal("unknown key");
}

// Every text of a language, with the name of its key.
QList<QPair<QString, QString>> textesDe(const AppLocalizations &l)
{
    // A plural key adds one pair per form, so the same key name can appear two or three times.
    // typographie_uneParLangue removes duplicate reports afterwards; the other checks list every
    // report as it comes.
    QList<QPair<QString, QString>> liste;
    for (std::size_t i = 0; i < nombreCles; ++i) {
        const Cle cle = static_cast<Cle>(i);
        for (const Forme &forme : formes(l.entree(cle)))
            liste.append({QLatin1String(infoCle(cle).nom), texteDe(forme.texte)});
    }
    return liste;
}

// Counts the LanguageChange events that Qt sends when a translator comes or goes.
class Temoin : public QWidget
{
public:
    // Raised by changeEvent; tests read it after processEvents to see whether a LanguageChange
    // reached this widget.
    int changements = 0;

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            ++changements;
        // Passing the event on keeps QWidget's own handling of it.
        QWidget::changeEvent(event);
    }
};

} // namespace

// Each private slot is a test function. A slot ending in _data fills the rows for the slot of the
// same name without that suffix, and cleanup runs after each test.
class TestL10n : public QObject
{
    Q_OBJECT

private slots:
    // Restores English after each test, so a test that switched language, even one that failed,
    // cannot leave it in force for the next. installer_changeLeCatalogueEnVigueurEtPrevient
    // asserts English at its start.
    void cleanup() { AppLocalizations::installer(QStringLiteral("en")); }

    void chaqueLangue_aToutesLesClesEtToutesLeursFormes();
    void marques_identiquesAAnglaisDansChaqueForme();
    void pluriels_choisissentLaForme_data();
    void pluriels_choisissentLaForme();
    void modeles_placentLesArgumentsSelonLaLangue();
    void nombres_sansSeparateurDeMilliers();
    void textes_inseresTelsQuels();
    void resolution_parCodeDeLangue_data();
    void resolution_parCodeDeLangue();
    void localeNonSupportee_echoueAvecLeMessage();
    void installer_changeLeCatalogueEnVigueurEtPrevient();
    void installer_traduitLesTextesDeQt_data();
    void installer_traduitLesTextesDeQt();
    void traductions_differentDeLAnglais_data();
    void traductions_differentDeLAnglais();
    void francais_typographie();
    void comptes_sansAccordAFaire();
    void typographie_uneParLangue_data();
    void typographie_uneParLangue();
    void titres_sansMotAnglais_data();
    void titres_sansMotAnglais();
    void analyseObjectif_nommeLeTauxDAcceptation_data();
    void analyseObjectif_nommeLeTauxDAcceptation();
    void taux_uneDefinitionUnNom_data();
    void taux_uneDefinitionUnNom();
};

void TestL10n::chaqueLangue_aToutesLesClesEtToutesLeursFormes()
{
    QStringList codes;
    for (const AppLocalizations *l : catalogues()) {
        codes.append(l->localeName());
        for (std::size_t i = 0; i < nombreCles; ++i) {
            const Cle cle = static_cast<Cle>(i);
            const InfoCle &info = infoCle(cle);
            const EntreeTexte &e = l->entree(cle);
            const QString ou = l->localeName() + QLatin1Char(' ') + QLatin1String(info.nom);
            // The entry at index i must carry key i, so each catalogue's array has to follow enum
            // order.
            QVERIFY2(e.cle == cle, qPrintable(ou));
            QVERIFY2(!texteDe(e.texte).isEmpty(), qPrintable(ou));
            // Both plural kinds need a one form, and only plurielZero needs a zero form. Plain
            // keys must have neither, so an extra form fails just as a missing one does.
            const bool pluriel = info.genre == GenreCle::pluriel || info.genre == GenreCle::plurielZero;
            QVERIFY2(pluriel == !texteDe(e.un).isEmpty(), qPrintable(ou + QStringLiteral(": one form")));
            QVERIFY2((info.genre == GenreCle::plurielZero) == !texteDe(e.zero).isEmpty(),
                     qPrintable(ou + QStringLiteral(": zero form")));
        }
    }
    // Also fixes the catalogue order, which localeNonSupportee_echoueAvecLeMessage checks again
    // through supportedLocales().
    QCOMPARE(codes, (QStringList{"en", "es", "fr", "it", "pt"}));
    // Keys are added as the program grows; none of these may go.
    QVERIFY2(nombreCles >= std::size_t(681), qPrintable(QString::number(nombreCles)));
}

void TestL10n::marques_identiquesAAnglaisDansChaqueForme()
{
    const AppLocalizations &en = lookupAppLocalizations(QStringLiteral("en"));
    for (const AppLocalizations *l : catalogues()) {
        for (std::size_t i = 0; i < nombreCles; ++i) {
            const Cle cle = static_cast<Cle>(i);
            const QList<Forme> anglais = formes(en.entree(cle));
            const QList<Forme> traduit = formes(l->entree(cle));
            // Comparing form counts first catches a translation whose forms differ from English
            // before the forms are paired by index below.
            QCOMPARE(traduit.size(), anglais.size());
            for (qsizetype f = 0; f < anglais.size(); ++f) {
                const QString ou = l->localeName() + QLatin1Char(' ') + QLatin1String(infoCle(cle).nom)
                                   + QLatin1Char(' ') + anglais[f].nom;
                QVERIFY2(marques(texteDe(traduit[f].texte)) == marques(texteDe(anglais[f].texte)), qPrintable(ou));
            }
        }
    }
}

// Each row calls the catalogue while the data is built, so pluriels_choisissentLaForme only
// compares the resulting strings.
void TestL10n::pluriels_choisissentLaForme_data()
{
    QTest::addColumn<QString>("langue");
    QTest::addColumn<QString>("obtenu");
    QTest::addColumn<QString>("attendu");
    const AppLocalizations &en = lookupAppLocalizations(QStringLiteral("en"));
    const AppLocalizations &fr = lookupAppLocalizations(QStringLiteral("fr"));
    // No zero form: 0 takes the general form.
    QTest::newRow("ageAns 0") << "en" << en.ageAns(0) << "0 years";
    QTest::newRow("ageAns 1") << "en" << en.ageAns(1) << "1 year";
    QTest::newRow("ageAns 2") << "en" << en.ageAns(2) << "2 years";
    // -1 is neither 1 nor 0, so it takes the general form.
    QTest::newRow("ageAns -1") << "en" << en.ageAns(-1) << "-1 years";
    // nbResultats has a zero form, so 0 gives its own wording instead of "0 quotes".
    QTest::newRow("nbResultats 0") << "en" << en.nbResultats(0) << "no quotes";
    QTest::newRow("nbResultats 1") << "en" << en.nbResultats(1) << "1 quote";
    QTest::newRow("nbResultats 12") << "en" << en.nbResultats(12) << "12 quotes";
    // The text of acteUtilise does not show the count, so the row only checks which form 0
    // selects.
    QTest::newRow("acteUtilise 0") << "en" << en.acteUtilise(0) << "Remove this procedure from the list?";
    QTest::newRow("importVerifTotal 0") << "en" << en.importVerifTotal(0) << "0 rows in total.";
    QTest::newRow("evolRemontee 3") << "en" << en.evolRemontee(3) << "Fine recovery after 3 tougher periods.";
    QTest::newRow("evolRemontee 1") << "en" << en.evolRemontee(1) << "Fine recovery after a tougher period.";
    QTest::newRow("fr nbResultats 0") << "fr" << fr.nbResultats(0) << "aucun devis";
    QTest::newRow("fr nbDevis 2") << "fr" << fr.nbDevis(2) << "2 devis";
    QTest::newRow("fr ageAns 1") << "fr" << fr.ageAns(1) << "1 an";
    // Like the English ageAns row, 0 takes the general form, "0 ans", because ageAns has no zero
    // form.
    QTest::newRow("fr ageAns 0") << "fr" << fr.ageAns(0) << "0 ans";
    QTest::newRow("fr importDoublonsIgnores 4") << "fr" << fr.importDoublonsIgnores(4) << "4 doublons ignorés.";
    QTest::newRow("fr acteUtilise 0") << "fr" << fr.acteUtilise(0) << "Retirer cet acte de la liste\u202F?";
    QTest::newRow("fr constatFenetreActuelle 3") << "fr" << fr.constatFenetreActuelle(3) << "3 derniers mois";
}

void TestL10n::pluriels_choisissentLaForme()
{
    QFETCH(QString, langue);
    QFETCH(QString, obtenu);
    QFETCH(QString, attendu);
    // Languages listed in kNonTraduites still hold English texts, so their rows are skipped rather
    // than failed. The list is currently empty, so every row runs.
    if (kNonTraduites.contains(langue))
        QSKIP("not translated yet");
    QCOMPARE(obtenu, attendu);
}

void TestL10n::modeles_placentLesArgumentsSelonLaLangue()
{
    const AppLocalizations &en = lookupAppLocalizations(QStringLiteral("en"));
    // The English template receives year, amount, year, amount and percent, and uses them in that
    // same order.
    QCOMPARE(en.objComparaisonHausse3(2024, QStringLiteral("100 €"), 2025, QStringLiteral("120 €"), 20),
             QStringLiteral("Going from 100 € in 2024 to 120 € in 2025 means aiming for 20% growth."));
    QCOMPARE(en.deplacerDevisConfirmer(QStringLiteral("DUPONT Jean"), QStringLiteral("MARTIN Luc")),
             QStringLiteral("Move this quote from DUPONT Jean to MARTIN Luc?"));
    QCOMPARE(en.importDoublonMessage(QStringLiteral("DUPONT Jean")),
             QStringLiteral("\u201CDUPONT Jean\u201D already exists with exactly the same data (patient and quote). "
                            "Add it anyway?"));
    // Each language places the arguments where its wording needs them.
    const AppLocalizations &fr = lookupAppLocalizations(QStringLiteral("fr"));
    // The French wording puts a no-break space before %, while the arguments themselves are
    // inserted unchanged.
    QCOMPARE(fr.objComparaisonHausse3(2024, QStringLiteral("100 €"), 2025, QStringLiteral("120 €"), 20),
             QStringLiteral("Passer de 100 € en 2024 à 120 € en 2025, c'est viser une croissance de 20\u00A0%."));
    QCOMPARE(fr.constatComparaison(QStringLiteral("Mois précédent"), QStringLiteral("10 %"),
                                   QStringLiteral("dernier mois"), QStringLiteral("12 %"), QStringLiteral("+2 pts")),
             QStringLiteral("Mois précédent\u00A0: 10 % → dernier mois\u00A0: 12 % (+2 pts)"));
}

void TestL10n::nombres_sansSeparateurDeMilliers()
{
    // Saves the default locale so it can be restored later. With French as the default, digits
    // grouped by the locale would not read 12345, so these checks show the catalogues insert plain
    // digits whatever the default locale is.
    const QLocale avant;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    for (const AppLocalizations *l : catalogues()) {
        QVERIFY2(l->objComboTaux(12345, 67890, -5).contains(u"12345"), qPrintable(l->localeName()));
        QVERIFY2(l->objComboTaux(12345, 67890, -5).contains(u"67890"), qPrintable(l->localeName()));
        QVERIFY2(l->objComboTaux(12345, 67890, -5).contains(u"-5"), qPrintable(l->localeName()));
        QVERIFY2(l->nbResultats(1234567).contains(u"1234567"), qPrintable(l->localeName()));
        QVERIFY2(l->totalAnnee(2025).contains(u"2025"), qPrintable(l->localeName()));
    }
    // Puts back the saved default locale so later tests format numbers as before.
    QLocale::setDefault(avant);
}

void TestL10n::textes_inseresTelsQuels()
{
    const AppLocalizations &en = lookupAppLocalizations(QStringLiteral("en"));
    // A name holding what looks like placeholders stays as typed, and the other argument is not
    // inserted into it.
    QCOMPARE(en.deplacerDevisConfirmer(QStringLiteral("%1 {2} %2"), QStringLiteral("{1}")),
             QStringLiteral("Move this quote from %1 {2} %2 to {1}?"));
    QCOMPARE(en.supprimerPatientMsg(QStringLiteral("{n} 100%")),
             QStringLiteral("Delete {n} 100% and all their quotes? This action cannot be undone."));
    // An empty name still gets the template's quotes, with nothing between them.
    QCOMPARE(en.aucunPatientTrouve(QString()), QStringLiteral("No patient matches \u201C\u201D."));
    // Straight quotes inside the argument are kept as typed; only the template adds the curly
    // ones.
    QCOMPARE(en.ajouterActeTexte(QStringLiteral("Inlay \"X\"")),
             QStringLiteral("Add \u201CInlay \"X\"\u201D to the procedure list"));
}

void TestL10n::resolution_parCodeDeLangue_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<bool>("prise");
    QTest::addColumn<QString>("langue");
    QTest::newRow("fr_FR") << "fr_FR" << true << "fr";
    QTest::newRow("fr_CA") << "fr_CA" << true << "fr";
    QTest::newRow("fr_BE") << "fr_BE" << true << "fr";
    QTest::newRow("pt_BR") << "pt_BR" << true << "pt";
    QTest::newRow("pt_PT") << "pt_PT" << true << "pt";
    QTest::newRow("es_MX") << "es_MX" << true << "es";
    QTest::newRow("it_CH") << "it_CH" << true << "it";
    QTest::newRow("en_GB") << "en_GB" << true << "en";
    // German has no catalogue, so it is reported as unsupported and langueInterface falls back to
    // en.
    QTest::newRow("de_DE") << "de_DE" << false << "en";
    // iw and he must behave identically: neither is supported, and both fall back to en.
    QTest::newRow("iw") << "iw" << false << "en";
    QTest::newRow("he") << "he" << false << "en";
}

void TestL10n::resolution_parCodeDeLangue()
{
    QFETCH(QString, nom);
    QFETCH(bool, prise);
    QFETCH(QString, langue);
    const QLocale locale(nom);
    // Support is checked from a QLocale and from the raw code string; both paths must agree.
    QCOMPARE(AppLocalizations::isSupported(locale), prise);
    QCOMPARE(AppLocalizations::isSupported(nom), prise);
    QCOMPARE(AppLocalizations::langueInterface(nom), langue);
    // Lookup is only tried for supported codes, because the unsupported ones throw
    // LocaleNonSupportee, as the next test shows.
    if (prise) {
        QCOMPARE(lookupAppLocalizations(locale).localeName(), langue);
        QCOMPARE(lookupAppLocalizations(nom).localeName(), langue);
    }
}

void TestL10n::localeNonSupportee_echoueAvecLeMessage()
{
    // The whole message is compared exactly. The same text is expected for iw and he, so the
    // quoted code in the message shows the normalised code he rather than the code passed in.
    const QString attendu = QStringLiteral(
        "AppLocalizations.delegate failed to load unsupported locale \"he\". This is likely an issue with the "
        "localizations generation tool. Please file an issue on GitHub with a reproducible sample app and the "
        "gen-l10n configuration that was used.");
    // The deprecated code for Hebrew is read as Hebrew, which has no catalogue.
    for (const QString &code : {QStringLiteral("iw"), QStringLiteral("he")}) {
        try {
            lookupAppLocalizations(code);
            // Reached only if the lookup returned instead of throwing.
            QFAIL("no failure");
        } catch (const LocaleNonSupportee &erreur) {
            QCOMPARE(QString::fromStdString(erreur.what()), attendu);
        }
    }
    // Passing a QLocale instead of a code string fails the same way.
    QVERIFY_THROWS_EXCEPTION(LocaleNonSupportee, lookupAppLocalizations(QLocale(QLocale::Hebrew)));
    QStringList ordre;
    for (const QLocale &locale : AppLocalizations::supportedLocales())
        ordre.append(lookupAppLocalizations(locale).localeName());
    QCOMPARE(ordre, (QStringList{"en", "es", "fr", "it", "pt"}));
}

void TestL10n::installer_changeLeCatalogueEnVigueurEtPrevient()
{
    // English must already be in force here, either by default or because cleanup reinstalled it.
    QCOMPARE(AppLocalizations::of().localeName(), QStringLiteral("en"));
    QCOMPARE(AppLocalizations::of().annuler(), QStringLiteral("Cancel"));
    // Widgets hear of it through the language change event, and read the new catalogue then.
    class Lecteur : public QWidget
    {
    public:
        QStringList lus;

    protected:
        void changeEvent(QEvent *event) override
        {
            if (event->type() == QEvent::LanguageChange)
                lus.append(AppLocalizations::of().localeName());
            QWidget::changeEvent(event);
        }
    } lecteur;
    // LanguageChange events are posted rather than sent, so they reach the widget only when posted
    // events are delivered. livrer delivers only events of that type, without running the rest of
    // the event loop.
    const auto livrer = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange); };

    AppLocalizations::installer(QStringLiteral("fr"));
    QCOMPARE(AppLocalizations::of().localeName(), QStringLiteral("fr"));
    livrer();
    // The widget read fr while it handled the event, so the new catalogue is in force before
    // widgets are told.
    QCOMPARE(lecteur.lus, QStringList{QStringLiteral("fr")});

    // The same language again changes nothing and says nothing.
    AppLocalizations::installer(QStringLiteral("fr_CA"));
    livrer();
    // fr_CA resolves to fr, which is already installed, so no event was posted and lus still holds
    // one entry.
    QCOMPARE(lecteur.lus.size(), 1);

    // A language without a catalogue gives English, which has no Qt translation: told all the same.
    AppLocalizations::installer(QStringLiteral("de"));
    QCOMPARE(AppLocalizations::of().localeName(), QStringLiteral("en"));
    livrer();
    QCOMPARE(lecteur.lus, (QStringList{QStringLiteral("fr"), QStringLiteral("en")}));
}

void TestL10n::installer_traduitLesTextesDeQt_data()
{
    QTest::addColumn<QString>("langue");
    QTest::addColumn<QString>("annuler");
    QTest::newRow("fr") << "fr" << "Annuler";
    QTest::newRow("es") << "es" << "Cancelar";
    QTest::newRow("it") << "it" << "Annulla";
    // Only the Brazilian file is shipped for Portuguese.
    QTest::newRow("pt") << "pt" << "Cancelar";
}

void TestL10n::installer_traduitLesTextesDeQt()
{
    QFETCH(QString, langue);
    QFETCH(QString, annuler);
    Temoin temoin;
    // Qt's own Cancel label, looked up through QCoreApplication::translate in the QPlatformTheme
    // context, so it changes only if a Qt translation is installed.
    const auto annulerQt = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    // Before installing, English is in force, so Qt returns the source text.
    QCOMPARE(annulerQt(), QStringLiteral("Cancel"));

    AppLocalizations::installer(langue);
    QCOMPARE(annulerQt(), annuler);
    QCoreApplication::processEvents();
    // The check uses at least one instead of exactly one, so the test does not depend on how many
    // events one installation posts.
    QVERIFY(temoin.changements >= 1);

    const int avant = temoin.changements;
    // Going back to English must notify as well and restore Qt's untranslated text.
    AppLocalizations::installer(QStringLiteral("en"));
    QCOMPARE(annulerQt(), QStringLiteral("Cancel"));
    QCoreApplication::processEvents();
    QVERIFY(temoin.changements > avant);
}

// English is left out because it would only be compared with itself.
void TestL10n::traductions_differentDeLAnglais_data()
{
    QTest::addColumn<QString>("langue");
    for (const char *code : {"es", "fr", "it", "pt"})
        QTest::newRow(code) << QString::fromLatin1(code);
}

void TestL10n::traductions_differentDeLAnglais()
{
    QFETCH(QString, langue);
    if (kNonTraduites.contains(langue))
        QSKIP("not translated yet");
    const AppLocalizations &en = lookupAppLocalizations(QStringLiteral("en"));
    const AppLocalizations &l = lookupAppLocalizations(langue);
    QStringList identiques;
    for (std::size_t i = 0; i < nombreCles; ++i) {
        const Cle cle = static_cast<Cle>(i);
        const QString nom = QLatin1String(infoCle(cle).nom);
        const QList<Forme> anglais = formes(en.entree(cle));
        const QList<Forme> traduit = formes(l.entree(cle));
        for (qsizetype f = 0; f < anglais.size(); ++f) {
            // Forms are paired by index: general with general, then one, then zero. Keys in
            // kIdentiquesPermis are exempt in every form.
            if (texteDe(anglais[f].texte) == texteDe(traduit[f].texte) && !kIdentiquesPermis.contains(nom))
                identiques.append(nom + QLatin1Char(' ') + anglais[f].nom);
        }
    }
    QVERIFY2(identiques.isEmpty(), qPrintable(identiques.join(QStringLiteral(", "))));
}

void TestL10n::francais_typographie()
{
    // No ordinary space before : ; ! ? and inside « » ; a no-break space before %.
    static const QRegularExpression fautes(QStringLiteral(" [:;!?%»]|« "));
    const AppLocalizations &fr = lookupAppLocalizations(QStringLiteral("fr"));
    QStringList fautives;
    for (std::size_t i = 0; i < nombreCles; ++i) {
        const Cle cle = static_cast<Cle>(i);
        for (const Forme &forme : formes(fr.entree(cle))) {
            if (texteDe(forme.texte).contains(fautes))
                fautives.append(QLatin1String(infoCle(cle).nom));
        }
    }
    QVERIFY2(fautives.isEmpty(), qPrintable(fautives.join(QStringLiteral(", "))));
}

void TestL10n::comptes_sansAccordAFaire()
{
    // A count inside a template stands after a label and before no word ("Quotes: {1}."), so
    // that nothing has to agree with it; 0 and 1 would otherwise read "1 quotes", "1 días".
    // Plurals have their own entries (P, PZ).
    static const QRegularExpression pseudoPluriel(QStringLiteral("\\w\\((s|es)\\)|\\w/(i|s)\\b"));
    // French "devis" is the same in the singular and the plural.
    const QSet<QString> permis = {QStringLiteral("fr conseilActeFrequent")};
    QStringList fautes;
    for (const AppLocalizations *l : catalogues()) {
        // For each template in cles.inc, a count parameter is found by its position k, so its
        // placeholder in the text is {k+1}.
        for (const ParametresModele &m : kParametresModeles) {
            const QString cle = QLatin1String(m.cle);
            const QStringList noms = QString::fromLatin1(m.noms).split(QLatin1Char(','));
            const QString texte = texteDe(l->entree(cleNommee(cle)).texte);
            for (qsizetype k = 0; k < noms.size(); ++k) {
                // Parameters whose names are not counts are skipped, as are templates whose count
                // is always plural.
                if (!kNomsDeCompte.contains(noms.at(k).trimmed()) || kComptesToujoursPluriels.contains(cle))
                    continue;
                // The count placeholder must follow : or ( with at most one space or no-break
                // space between them, and no letter may follow it after spaces. For example,
                // "Quotes: {1}." passes, while "{1} quotes" fails.
                const QRegularExpression apresEtiquette(
                    QStringLiteral("[:(][ \\x{00A0}]?\\{%1\\}(?![ \\x{00A0}]*\\p{L})").arg(k + 1));
                // A key is reported once for each count parameter that breaks the rule, unless its
                // language and key pair is listed in permis.
                if (!texte.contains(apresEtiquette) && !permis.contains(l->localeName() + QLatin1Char(' ') + cle))
                    fautes.append(l->localeName() + QLatin1Char(' ') + cle);
            }
        }
        // The pseudo-plural scan covers every form of every key, not only the templates.
        for (const auto &[cle, texte] : textesDe(*l)) {
            if (texte.contains(pseudoPluriel))
                fautes.append(l->localeName() + QLatin1Char(' ') + cle + QStringLiteral(" (pseudo-plural)"));
        }
    }
    QVERIFY2(fautes.isEmpty(), qPrintable(fautes.join(QStringLiteral(", "))));
}

void TestL10n::typographie_uneParLangue_data()
{
    QTest::addColumn<QString>("langue");
    QTest::addColumn<QString>("avantPourcent");
    QTest::addColumn<QString>("guillemets");
    // An empty avantPourcent means nothing may stand between the number and %.
    QTest::newRow("en") << "en" << "" << "\u201C\u201D";
    QTest::newRow("es") << "es" << "\u00A0" << "«»";
    QTest::newRow("fr") << "fr" << "\u00A0" << "«»";
    QTest::newRow("it") << "it" << "" << "«»";
    QTest::newRow("pt") << "pt" << "" << "«»";
}

void TestL10n::typographie_uneParLangue()
{
    QFETCH(QString, langue);
    QFETCH(QString, avantPourcent);
    QFETCH(QString, guillemets);
    // A percentage after a number or a placeholder, with whatever space stands before the sign.
    static const QRegularExpression pourcentage(QStringLiteral("[0-9}]([ \\x{00A0}\\x{202F}]?)%"));
    static const QString marques = QStringLiteral("«»\u201C\u201D\u201E\u2018\u2019\"");
    // American spellings in the British texts.
    static const QRegularExpression americain(
        QStringLiteral("\\b(installments?|colou?r(?<!colour)|center|favor\\w*|analyz\\w*|customiz\\w*|organiz\\w*|"
                       "canceled|behavior|catalog)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    const AppLocalizations &l = lookupAppLocalizations(langue);
    QStringList fautes;
    for (const auto &[cle, texte] : textesDe(l)) {
        for (auto it = pourcentage.globalMatch(texte); it.hasNext();) {
            if (it.next().captured(1) != avantPourcent)
                fautes.append(cle + QStringLiteral(" (%)"));
        }
        // Any quotation mark from marques that is not one of the language's pair is reported,
        // including straight and single curly quotes.
        for (const QChar c : texte) {
            if (marques.contains(c) && !guillemets.contains(c))
                fautes.append(cle + QStringLiteral(" (") + c + QLatin1Char(')'));
        }
        // The spelling check runs only for English. In colou?r, the lookbehind lets "color" match
        // but rejects "colour".
        if (langue == u"en" && texte.contains(americain))
            fautes.append(cle + QStringLiteral(" (spelling)"));
    }
    // Several forms or matches of one key collapse into a single report.
    fautes.removeDuplicates();
    QVERIFY2(fautes.isEmpty(), qPrintable(fautes.join(QStringLiteral(", "))));
    // Figures the views assemble follow the same rule as the catalogue's texts.
    QCOMPARE(typographie::pourcent(l, 12), QStringLiteral("12") + avantPourcent + QLatin1Char('%'));
    const QString deuxPoints = langue == u"fr" ? QStringLiteral("\u00A0: ") : QStringLiteral(": ");
    QCOMPARE(typographie::deuxPoints(l), deuxPoints);
    QCOMPARE(typographie::apresLibelle(l, QStringLiteral("X")), QStringLiteral("X") + deuxPoints.chopped(1));
}

void TestL10n::titres_sansMotAnglais_data()
{
    QTest::addColumn<QString>("langue");
    for (const char *code : {"es", "fr", "it", "pt"})
        QTest::newRow(code) << QString::fromLatin1(code);
}

void TestL10n::titres_sansMotAnglais()
{
    QFETCH(QString, langue);
    // Words of the English titles that no other language borrows (unlike "backup" or "internet").
    static const QSet<QString> anglais = {
        "follow", "up", "reminders", "quotes", "quote", "dashboard", "settings", "revenue", "profitability",
        "trends", "targets", "forecast", "summary", "tracking", "expenses", "records", "birthdays", "help",
        "management", "procedures", "updates", "and", "the", "of", "by"};
    static const QRegularExpression separateurs(QStringLiteral("[^\\p{L}]+"));
    static const QStringList autresTitres = {"tableauBord", "tousLesDevis", "tousLesPatients", "devisARelancer",
                                             "rentabilite",  "recapTitre",   "majSection"};
    const AppLocalizations &l = lookupAppLocalizations(langue);
    QStringList fautes;
    for (const auto &[cle, texte] : textesDe(l)) {
        // Only title-like keys are scanned: names starting with section, titre or cat, plus those
        // in autresTitres.
        if (!cle.startsWith(u"section") && !cle.startsWith(u"titre") && !cle.startsWith(u"cat")
            && !autresTitres.contains(cle))
            continue;
        // Lowercasing before splitting on runs of non-letters makes "Follow-up" yield follow and
        // up, both of which are listed.
        for (const QString &mot : texte.toLower().split(separateurs, Qt::SkipEmptyParts)) {
            if (anglais.contains(mot))
                fautes.append(cle + QStringLiteral(" (") + mot + QLatin1Char(')'));
        }
    }
    QVERIFY2(fautes.isEmpty(), qPrintable(fautes.join(QStringLiteral(", "))));
}

void TestL10n::analyseObjectif_nommeLeTauxDAcceptation_data()
{
    QTest::addColumn<QString>("langue");
    for (const char *code : {"en", "es", "fr", "it", "pt"})
        QTest::newRow(code) << QString::fromLatin1(code);
}

void TestL10n::analyseObjectif_nommeLeTauxDAcceptation()
{
    QFETCH(QString, langue);
    // The dashboard's conversion rate is accepted ÷ proposed amounts; the objective analysis,
    // its comments and the steering figures use won ÷ decided quotes, the acceptance rate. One
    // name per figure: they never borrow the dashboard's name.
    const AppLocalizations &l = lookupAppLocalizations(langue);
    // Both names are lowercased so the searches below ignore case.
    const QString conversion = l.kpiTauxTransfo().toLower();
    const QString acceptation = l.kpiTauxAcceptation().toLower();
    static const QStringList pilotage = {"caAttenduAide", "aideRythmeRealise", "devisAConvertirAide"};
    QStringList fautes;
    int nommes = 0;
    for (const auto &[cle, texte] : textesDe(l)) {
        // Scans the keys starting with obj or com, plus the steering help keys listed in pilotage.
        if (!cle.startsWith(u"obj") && !cle.startsWith(u"com") && !pilotage.contains(cle))
            continue;
        // Any mention of the conversion rate's name in these texts is a failure.
        if (texte.toLower().contains(conversion))
            fautes.append(cle);
        if (texte.toLower().contains(acceptation))
            ++nommes;
    }
    QVERIFY2(fautes.isEmpty(), qPrintable(fautes.join(QStringLiteral(", "))));
    // At least ten scanned texts must name the acceptance rate, so the check cannot pass merely
    // because the texts name neither rate.
    QVERIFY2(nommes >= 10, qPrintable(QString::number(nommes)));
}

void TestL10n::taux_uneDefinitionUnNom_data()
{
    QTest::addColumn<QString>("langue");
    for (const char *code : {"en", "es", "fr", "it", "pt"})
        QTest::newRow(code) << QString::fromLatin1(code);
}

void TestL10n::taux_uneDefinitionUnNom()
{
    QFETCH(QString, langue);
    // Three rates, three names (the terms table of cles.inc): each hover text opens on the name of
    // the rate it defines, and the other places that show a rate use that same name.
    const AppLocalizations &l = lookupAppLocalizations(langue);
    const QString acceptation = l.kpiTauxAcceptation();
    const QString conversion = l.kpiTauxTransfo();
    const QString parMontant = l.tauxAcceptationMontant();
    // The three names must differ even when case is ignored, so each rate is told apart by its own
    // name.
    QCOMPARE(QSet<QString>({acceptation.toLower(), conversion.toLower(), parMontant.toLower()}).size(), 3);
    // True when texte starts with nom and, if pasCeluiCi is given, does not start with pasCeluiCi.
    // This keeps a text that opens on the by-amount name from counting as opening on the
    // acceptance name when one name begins with the other.
    const auto ouvreSur = [](const QString &texte, const QString &nom, const QString &pasCeluiCi = {}) {
        return texte.startsWith(nom) && (pasCeluiCi.isEmpty() || !texte.startsWith(pasCeluiCi));
    };
    QVERIFY(ouvreSur(l.infoTauxAcceptation(), acceptation, parMontant));
    QVERIFY(ouvreSur(l.infoTauxAnalyse(), acceptation, parMontant));
    QVERIFY(ouvreSur(l.infoTauxTransfo(), conversion));
    QVERIFY(ouvreSur(l.aideColPourcentage(), conversion));
    QVERIFY(ouvreSur(l.infoTauxAcceptationMontant(), parMontant));
    QCOMPARE(l.colPourcentage(), conversion);
    // The summary chart's text must name the by-amount rate and never the conversion rate.
    QVERIFY(l.graphSynthese().toLower().contains(parMontant.toLower()));
    QVERIFY(!l.graphSynthese().toLower().contains(conversion.toLower()));
    QVERIFY(l.graphTauxTranche().startsWith(acceptation));
}

// Creates the application object the widget-based tests need and runs the suite. The moc include
// supplies the meta-object for the Q_OBJECT class declared in this .cpp file.
QTEST_MAIN(TestL10n)
#include "tst_l10n.moc"
