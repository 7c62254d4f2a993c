// The "Analysis & trends" view: the empty file, the period chips and line, the synthesis box, the
// observation cards grouped by category, the trend cards with their series, and a live redraw.
#include "tst_operations_outils.h"

#include "l10n/app_localizations.h"
#include "services/format.h"
#include "vues/conseils/vue_conseils.h"

#include <QAbstractButton>
#include <QLabel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// When an accepted amount is given, the agreement date is set ten days after the appointment; with
// nullopt the quote has none. attendre waits for the asynchronous insert and returns the new id.
qint64 ajouterDevis(BaseDeDonnees &base, qint64 patient, const QDateTime &rdv, Centimes montant,
                    std::optional<Centimes> accepte)
{
    TableDevisCompanion d;
    d.patientId = patient;
    d.dateRdv = rdv;
    d.montantDevis = montant;
    d.montantAccepte = accepte;
    if (accepte)
        d.dateAccord = rdv.addDays(10);
    d.actes = QStringLiteral("Couronne");
    return attendre(base.creerDevis(d));
}

// Collects, in findChildren order, each label carrying a "repere" property as "text/marker";
// labels without it are skipped. The search is recursive, so a container yields the series of
// everything inside it.
QStringList textesSerie(const QWidget *carte)
{
    QStringList t;
    for (const QLabel *l : carte->findChildren<QLabel *>()) {
        if (l->property("repere").isValid())
            t << l->text() + QLatin1Char('/') + QString::number(l->property("repere").toInt());
    }
    return t;
}

} // namespace

class TestVueConseils : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        AppLocalizations::installer(QStringLiteral("en"));
    }

    void baseVide_bandeauPucesPeriodeEtTexteVide();
    void devis_syntheseCartesEtTendances();
};

// The fixed clock of 31 March 2025 at 10:00 makes the period texts predictable. With an empty
// database the view must show its empty state, no synthesis, no cards and the privacy banner.
void TestVueConseils::baseVide_bandeauPucesPeriodeEtTexteVide()
{
    QTemporaryDir dossier;
    BaseDeDonnees base(dossier.filePath(QStringLiteral("conseils.sqlite")));
    auto vue = std::make_unique<VueConseils>(base);
    vue->definirHorloge([] { return dateLocale(2025, 3, 31, 10); });
    vue->resize(1000, 800);
    vue->show();
    QTRY_VERIFY(vue->contenuPret());
    QVERIFY(!vue->enChargement());
    const AppLocalizations &l = AppLocalizations::of();
    QCOMPARE(vue->fenetre(), FenetreAnalyse::douzeMois);
    QVERIFY(vue->puce(FenetreAnalyse::douzeMois)->isChecked());
    QCOMPARE(vue->puce(FenetreAnalyse::unMois)->text(), l.analyse1Mois());
    QCOMPARE(vue->textePeriode(), l.analysePeriode(QStringLiteral("31/03/2024"), QStringLiteral("31/03/2025")));
    QVERIFY(vue->texteSynthese().isEmpty());
    QVERIFY(vue->videAffiche());
    QVERIFY(vue->titresCartes().isEmpty());
    bool banniere = false;
    // The banner is recognised only by a visible label carrying the privacy text.
    for (const QLabel *label : vue->findChildren<QLabel *>())
        banniere = banniere || (label->isVisible() && label->text() == l.analyseConfidentialite());
    QVERIFY(banniere);

    // One month on 31 March: from 3 March.
    vue->puce(FenetreAnalyse::unMois)->click();
    QCOMPARE(vue->fenetre(), FenetreAnalyse::unMois);
    // QTRY is needed because the period text is recomputed after the click rather than within it.
    QTRY_COMPARE(vue->textePeriode(), l.analysePeriode(QStringLiteral("03/03/2025"), QStringLiteral("31/03/2025")));
}

void TestVueConseils::devis_syntheseCartesEtTendances()
{
    QTemporaryDir dossier;
    BaseDeDonnees base(dossier.filePath(QStringLiteral("conseils.sqlite")));
    const qint64 p = attendre(base.creerPatient(QStringLiteral("DUPONT"), QStringLiteral("Jean")));
    // One-month periods on 15 June: 1 000, 1 200, 1 100 then 1 500 € accepted.
    const QList<int> montants{1000, 1200, 1100, 1500};
    // Months 2 to 5 give one fully accepted quote on the 20th of February to May: 1 000 € is
    // 100000 cents on 20 February, up to 1 500 € on 20 May.
    for (int i = 0; i < 4; ++i)
        ajouterDevis(base, p, dateLocale(2025, 2 + i, 20, 10), montants.at(i) * 100, montants.at(i) * 100);
    auto vue = std::make_unique<VueConseils>(base);
    // A clock of 15 June 2025 puts only the 20 May quote inside the one-month period of 15/05 to
    // 15/06.
    vue->definirHorloge([] { return dateLocale(2025, 6, 15, 12); });
    vue->resize(1000, 800);
    vue->show();
    QTRY_VERIFY(vue->contenuPret());
    const AppLocalizations &l = AppLocalizations::of();
    // Over 12 months every quote is in the current period: nothing to compare, no series.
    const auto compterPasAssez = [&vue, &l] {
        int n = 0;
        for (const QLabel *label : vue->findChildren<QLabel *>())
            n += label->isVisible() && label->text() == l.trendPasAssez() ? 1 : 0;
        return n;
    };
    // The four trend cards are present under twelve months, but each shows the not-enough-data
    // text, since there is no earlier period to compare with.
    QCOMPARE(vue->titresTendances().size(), 4);
    QCOMPARE(compterPasAssez(), 4);
    // choisirFenetre switches the period the same way a click on the chip does, and the period
    // text follows once recomputed.
    vue->choisirFenetre(FenetreAnalyse::unMois);
    QTRY_COMPARE(vue->textePeriode(), l.analysePeriode(QStringLiteral("15/05/2025"), QStringLiteral("15/06/2025")));

    QCOMPARE(vue->texteSynthese(), *vue->analyse().synthese);
    // The count of 1 is the single 20 May quote of 1 500 €, fully accepted, hence the 100 at the
    // end.
    QVERIFY(vue->texteSynthese().startsWith(l.syntheseActivite(1, formaterCentimesEntier(150000),
                                                               formaterCentimesEntier(0), 100)));
    QVERIFY(!vue->videAffiche());
    // Consecutive observations of a category share one card; the patient lacks a birth date.
    QCOMPARE(vue->titresCartes(),
             (QStringList{l.catCA(), l.catTaux(), l.catDelai(), l.catRentabilite(), l.catActes(), l.catSuivi()}));
    // The trends come in their own order, which differs from the order of the observation cards.
    QCOMPARE(vue->titresTendances(), (QStringList{l.catCA(), l.catTaux(), l.catRentabilite(), l.catDelai()}));
    // With one-month periods, the earlier months give points to compare, so no not-enough-data
    // text remains visible.
    QTRY_COMPARE(compterPasAssez(), 0);

    // The revenue card: verdict first, then its series with the best and worst marked.
    const QList<QWidget *> cartes = vue->findChildren<QWidget *>();
    QWidget *carteCA = nullptr;
    for (QWidget *w : cartes) {
        // The first widget whose collected series has four entries starting at 1 000 € is kept.
        // Because collection is recursive, this may be a container holding only that card.
        if (textesSerie(w).size() == 4 && !carteCA) {
            const QStringList s = textesSerie(w);
            if (s.first().startsWith(formaterCentimesEntier(100000)))
                carteCA = w;
        }
    }
    QVERIFY(carteCA);
    // The series runs from February to May; the marker is -1 on the lowest amount (1 000 €), 1 on
    // the highest (1 500 €) and 0 elsewhere.
    QCOMPARE(textesSerie(carteCA),
             (QStringList{formaterCentimesEntier(100000) + "/-1", formaterCentimesEntier(120000) + "/0",
                          formaterCentimesEntier(110000) + "/0", formaterCentimesEntier(150000) + "/1"}));

    // A write anywhere redraws: a refused quote this month brings the rate down to 50 %.
    const int avant = vue->nombreActualisations();
    // This 800 € quote, accepted at 0, joins the 20 May quote in the period. One accepted quote
    // out of two gives 50%.
    ajouterDevis(base, p, dateLocale(2025, 6, 1, 10), 80000, Centimes(0));
    QTRY_VERIFY(vue->nombreActualisations() > avant);
    QTRY_VERIFY(vue->texteSynthese().contains(QStringLiteral("is 50%")));

    // Leaving the period and the language: the chosen period stays, the sentences follow.
    AppLocalizations::installer(QStringLiteral("fr"));
    // QTRY waits for the view to rebuild its sentences in French after the language change.
    QTRY_VERIFY(vue->texteSynthese().startsWith(QStringLiteral("Devis émis sur la période")));
    QCOMPARE(vue->fenetre(), FenetreAnalyse::unMois);
    QCOMPARE(vue->puce(FenetreAnalyse::unMois)->text(), AppLocalizations::of().analyse1Mois());
    // English is restored so later tests in the run read English texts.
    AppLocalizations::installer(QStringLiteral("en"));
}

QTEST_MAIN(TestVueConseils)
#include "tst_vue_conseils.moc"
