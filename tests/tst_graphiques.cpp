// The charts' geometry, checked on the structures that the painters draw from, and what every
// chart does without data and when saved as a picture.
#include "tst_gestion_outils.h"

#include "l10n/app_localizations.h"
#include "vues/graphiques/graphiques.h"

#include <QImage>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Answers the file chooser with a preset path.
class DialoguesFichier : public DialoguesScriptes
{
public:
    // Left empty, the chooser reads as cancelled; each call gives back whatever was set last, so
    // the test changes it between calls.
    std::optional<QString> chemin;
    std::optional<QString> choisirFichierAEnregistrer(QWidget *, const QString &, const QString &, const QString &) override
    {
        return chemin;
    }
};

// Angle of p around centre in degrees, counted counter-clockwise from three o'clock like the
// ring's angles. The y difference is negated because screen y grows downwards, so a point straight
// above the centre gives atan2(10, 0) = 90.
double angleDe(const QPointF &centre, const QPointF &p)
{
    double a = qRadiansToDegrees(std::atan2(-(p.y() - centre.y()), p.x() - centre.x()));
    // atan2 gives (-180, 180]. Negative angles are lifted by a turn into [0, 360), so a point down
    // and to the right at 45 degrees reads 315 rather than -45.
    return a < 0 ? a + 360 : a;
}

} // namespace

class TestGraphiques : public QObject
{
    Q_OBJECT

private slots:
    // Test mode sends QStandardPaths to test-only locations. English labels make the texts
    // compared below, such as "No data", fixed.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        AppLocalizations::installer(QStringLiteral("en"));
    }
    void echelle_data();
    void echelle();
    void libelleCompact_data();
    void libelleCompact();
    void barresGroupees_largeurBornee_data();
    void barresGroupees_largeurBornee();
    void barresGroupees_paireCentreeEtHauteurs();
    void barresGroupees_ouvreSurLaDroite();
    void anneau_rayonsAnglesEtLibelles();
    void anneau_ecartEntreSections();
    void barresH_longueursBornees();
    void synthese_traitsPleinsPuisTiretes();
    void synthese_survolParAnnee();
    void sansDonnees_graphVideEtDescription();
    void enregistrerImage_ecritUnPng();
};

// Rows expect the top to be the first multiple of the step at or above the maximum: 2500 by 1000
// rises to 3000, 4000 stays 4000, and 12345 by 5000 rises to 15000. A zero maximum still gets a
// top of 1, so the scale never has zero height.
void TestGraphiques::echelle_data()
{
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("pas");
    QTest::addColumn<double>("sommet");
    QTest::newRow("rien") << 0.0 << 1.0 << 1.0;
    QTest::newRow("2 500") << 2500.0 << 1000.0 << 3000.0;
    QTest::newRow("4 000") << 4000.0 << 1000.0 << 4000.0;
    QTest::newRow("3") << 3.0 << 1.0 << 3.0;
    QTest::newRow("12 345") << 12345.0 << 5000.0 << 15000.0;
}

void TestGraphiques::echelle()
{
    QFETCH(double, maximum);
    QFETCH(double, pas);
    QFETCH(double, sommet);
    const EchelleBarres e = echelleBarres(maximum);
    QCOMPARE(e.pas, pas);
    QCOMPARE(e.sommet, sommet);
}

void TestGraphiques::libelleCompact_data()
{
    QTest::addColumn<double>("valeur");
    QTest::addColumn<QString>("texte");
    QTest::newRow("0") << 0.0 << "0";
    QTest::newRow("999") << 999.0 << "999";
    QTest::newRow("1000") << 1000.0 << "1,0k";
    QTest::newRow("2500") << 2500.0 << "2,5k";
    QTest::newRow("15000") << 15000.0 << "15,0k";
}

void TestGraphiques::libelleCompact()
{
    QFETCH(double, valeur);
    QFETCH(QString, texte);
    QCOMPARE(::libelleCompact(valeur), texte);
}

void TestGraphiques::barresGroupees_largeurBornee_data()
{
    QTest::addColumn<int>("groupes");
    QTest::addColumn<int>("largeur");
    // Ten groups take 72 pixels each, 720 in all. A hundred are held to 3600, so 36 each. A single
    // group still gets 220.
    QTest::newRow("1 mois") << 1 << 220;
    QTest::newRow("10 mois") << 10 << 720;
    QTest::newRow("100 mois") << 100 << 3600;
}

void TestGraphiques::barresGroupees_largeurBornee()
{
    QFETCH(int, groupes);
    QFETCH(int, largeur);
    DonneesBarresGroupees d;
    d.series = {{QStringLiteral("a"), Qt::blue}, {QStringLiteral("b"), Qt::green}};
    for (int i = 0; i < groupes; ++i)
        d.groupes.append({QString::number(i), {10, 5}});
    const GeometrieBarresGroupees g = geometrieBarresGroupees(d, 240, 40);
    QCOMPARE(g.largeur, largeur);
    // Narrow slots keep every other label, the latest month always among them.
    QCOMPARE(g.libellesX.size(), largeur / groupes >= 40 ? groupes : (groupes + 1) / 2);
    // With 100 groups at 36 pixels, under 40, half the labels stay, (100 + 1) / 2 = 50. The kept
    // set still ends on group 99.
    QCOMPARE(g.libellesX.constLast().second, QString::number(groupes - 1));
}

void TestGraphiques::barresGroupees_paireCentreeEtHauteurs()
{
    DonneesBarresGroupees d;
    d.series = {{QStringLiteral("Quoted"), Qt::blue}, {QStringLiteral("Accepted"), Qt::green}};
    d.groupes = {{QStringLiteral("01/23"), {2500, 1000}}, {QStringLiteral("02/23"), {0, 2000}},
                 {QStringLiteral("03/23"), {1500, 1500}}, {QStringLiteral("04/23"), {500, 0}}};
    const GeometrieBarresGroupees g = geometrieBarresGroupees(d, 240);
    // Four slots of 72 give 288. x runs from the first slot's left edge, so slot i is centred at
    // 72 i + 36, and the second label sits at 108.
    QCOMPARE(g.largeur, 288);
    QCOMPARE(g.barres.size(), 8);
    // Scale: top 3000 by 1000, four grid lines and labels from 0 up.
    QCOMPARE(g.echelle.sommet, 3000.0);
    QCOMPARE(g.graduations.size(), 4);
    QCOMPARE(g.graduations.at(3).texte, QStringLiteral("3,0k"));
    QCOMPARE(g.graduations.at(0).y, g.zoneTrace.bottom());
    QCOMPARE(g.graduations.at(3).y, g.zoneTrace.top());
    // First pair: 10-pixel bars 4 apart, centred in its 72-pixel slot.
    const QRectF a = g.barres.at(0).rect;
    const QRectF b = g.barres.at(1).rect;
    QCOMPARE(a.width(), 10.0);
    QCOMPARE(b.left() - a.right(), 4.0);
    // Worked: 10 + 4 + 10 = 24 pixels centred at 36, so the first bar spans 24 to 34 and the
    // second 38 to 48, whose midpoint is 36.
    QCOMPARE((a.left() + b.right()) / 2, 36.0);
    QCOMPARE(a.bottom(), g.zoneTrace.bottom());
    // A height is the value's share of the scale's top, here 2500 of 3000, measured up from the
    // plot's bottom.
    QCOMPARE(a.height(), g.zoneTrace.height() * 2500 / 3000);
    QCOMPARE(b.height(), g.zoneTrace.height() * 1000 / 3000);
    // The third bar is Quoted for 02/23. Its value 0 keeps a bar of no height rather than being
    // dropped, so there are still eight bars.
    QCOMPARE(g.barres.at(2).rect.height(), 0.0);
    QCOMPARE(g.libellesX.at(1), (QPair<double, QString>(108.0, QStringLiteral("02/23"))));
}

void TestGraphiques::barresGroupees_ouvreSurLaDroite()
{
    GraphiqueBarresGroupees graphique;
    graphique.resize(400, 240);
    graphique.show();
    DonneesBarresGroupees d;
    d.series = {{QStringLiteral("a"), Qt::blue}};
    for (int i = 0; i < 30; ++i)
        d.groupes.append({QString::number(i), {double(i)}});
    graphique.definirDonnees(d);
    QCoreApplication::processEvents();
    QScrollBar *barre = graphique.zoneDefilante()->horizontalScrollBar();
    QVERIFY(barre->maximum() > 0);
    // QTRY_COMPARE polls until the bar reaches its end or the wait runs out, since the scroll may
    // come with later events; the latest months are then in view.
    QTRY_COMPARE(barre->value(), barre->maximum());
}

void TestGraphiques::anneau_rayonsAnglesEtLibelles()
{
    const QList<SectionAnneau> sections = {{3, Qt::red, QStringLiteral("3")},
                                           {0, Qt::green, QStringLiteral("0")},
                                           {1, Qt::blue, QStringLiteral("1")}};
    const GeometrieAnneau g = geometrieAnneau(sections, QSizeF(400, 300));
    QCOMPARE(g.centre, QPointF(200, 150));
    // The radius sits four pixels inside half the smaller side: 300 / 2 - 4 = 146. The hole is 0.3
    // of it.
    QCOMPARE(g.rayon, 146.0);
    QCOMPARE(g.rayonTrou, 0.3 * 146.0);
    // The empty section has no place; the others share the turn clockwise from twelve o'clock.
    QCOMPARE(g.sections.size(), 2);
    QCOMPARE(g.sections.at(0).debutDeg, 90.0);
    // Angles follow Qt's convention, counter-clockwise positive with 90 at twelve o'clock. The
    // first section, 3 of a total of 4, sweeps -270 degrees: three quarters of the turn,
    // clockwise.
    QCOMPARE(g.sections.at(0).etendueDeg, -270.0);
    // source keeps the index in the input list. The zero section at index 1 is skipped, so the
    // second drawn section points back to index 2 and closes the turn at -270.
    QCOMPARE(g.sections.at(1).source, 2);
    QCOMPARE(g.sections.at(1).debutDeg + g.sections.at(1).etendueDeg, 90.0 - 360.0);
    // Labels in the middle of the ring, at the middle of their section.
    for (const SectionAnneauGeo &s : g.sections) {
        const QPointF d = s.centreLibelle - g.centre;
        QCOMPARE(std::hypot(d.x(), d.y()), (g.rayon + g.rayonTrou) / 2);
    }
    // The first section runs from 90 to -180 and its middle lies at -45, which angleDe reads as
    // 315.
    QCOMPARE(angleDe(g.centre, g.sections.at(0).centreLibelle), 315.0);
    QVERIFY(g.sections.at(1).libelleVisible);
    // A sliver too thin for its label keeps its place but not its label.
    const GeometrieAnneau fine = geometrieAnneau({{999, Qt::red, {}}, {1, Qt::blue, QStringLiteral("1")}}, QSizeF(300, 300), 24);
    QCOMPARE(fine.sections.size(), 2);
    // Out of 1000, the section of 1 is well under a degree wide. Unlike a zero section it keeps
    // its place in the list, but its label is hidden.
    QVERIFY(fine.sections.at(0).libelleVisible);
    QVERIFY(!fine.sections.at(1).libelleVisible);
}

void TestGraphiques::anneau_ecartEntreSections()
{
    const GeometrieAnneau g = geometrieAnneau({{1, Qt::red, {}}, {1, Qt::blue, {}}}, QSizeF(200, 200));
    const QPainterPath premiere = cheminSection(g, g.sections.at(0));
    const double milieu = (g.rayon + g.rayonTrou) / 2;
    // The boundary at six o'clock: nothing within a pixel of it, the ring just beyond.
    QVERIFY(!premiere.contains(g.centre + QPointF(0.5, milieu)));
    QVERIFY(!premiere.contains(g.centre + QPointF(-0.5, milieu)));
    QVERIFY(premiere.contains(g.centre + QPointF(2, milieu)));
    QVERIFY(!premiere.contains(g.centre)); // the hole
    // A single full section is a whole ring without gap.
    const GeometrieAnneau seule = geometrieAnneau({{5, Qt::red, {}}}, QSizeF(200, 200));
    const QPainterPath anneau = cheminSection(seule, seule.sections.at(0));
    QVERIFY(anneau.contains(seule.centre + QPointF(0, -milieu)));
    QVERIFY(!anneau.contains(seule.centre));
}

void TestGraphiques::barresH_longueursBornees()
{
    const QList<LigneBarreH> lignes = {{QStringLiteral("Crown"), 100, QStringLiteral("100"), Qt::blue},
                                       {QStringLiteral("Scaling"), 1, QStringLiteral("1"), Qt::blue},
                                       {QStringLiteral("Nothing"), 0, QStringLiteral("0"), Qt::blue}};
    const QFont police;
    const GeometrieBarresH g = geometrieBarresH(lignes, QSizeF(500, 240), police, 1, false);
    QCOMPARE(g.lignes.size(), 3);
    // Fractions are taken against the largest value, 100. The value 1 would give 0.01 and 0 would
    // give 0, but both are raised to a floor of 0.02 so a bar still shows.
    QCOMPARE(g.lignes.at(0).fraction, 1.0);
    QCOMPARE(g.lignes.at(1).fraction, 0.02);
    QCOMPARE(g.lignes.at(2).fraction, 0.02);
    QCOMPARE(g.lignes.at(1).barre.width(), g.lignes.at(0).barre.width() * 0.02);
    QCOMPARE(g.lignes.at(0).lignesLibelle, QStringList{QStringLiteral("Crown")});
    // Rows stack in order and the value follows its bar.
    QVERIFY(g.lignes.at(1).zoneLibelle.top() >= g.lignes.at(0).zoneLibelle.bottom());
    QVERIFY(g.lignes.at(0).zoneValeur.left() > g.lignes.at(0).barre.right());
    // The origins' revenue: a line without revenue has no bar at all.
    const GeometrieBarresH sansZero = geometrieBarresH(lignes, QSizeF(500, 240), police, 3, true);
    QCOMPARE(sansZero.lignes.at(2).fraction, 0.0);
    QVERIFY(sansZero.lignes.at(2).barre.isEmpty());
}

void TestGraphiques::synthese_traitsPleinsPuisTiretes()
{
    Synthese s;
    s.vide = false;
    s.suite = {{2021, 100, 0.5, 100}, {2022, 110, 0.5, 100}, {2023, 130, 0.6, std::nullopt}};
    s.derniereProjetee = true;
    s.indices[0] = {100.0, 110.0, 130.0};
    s.indices[1] = {100.0, 100.0, std::nullopt};
    s.indices[2] = {100.0, 100.0, 120.0};
    s.axeMin = 90;
    s.axeMax = 140;
    s.pas = 10;
    const GeometrieSynthese g = geometrieSynthese(s, QSizeF(600, 240));
    QCOMPARE(g.annees.size(), 3);
    QCOMPARE(g.annees.at(2).second, QStringLiteral("2023"));
    // From 90 to 140 by 10 makes six graduations, 90 on the bottom edge and 140 on the top.
    QCOMPARE(g.graduations.size(), 6);
    QCOMPARE(g.graduations.constFirst().texte, QStringLiteral("90"));
    QCOMPARE(g.graduations.constFirst().y, g.zoneTrace.bottom());
    QCOMPARE(g.graduations.constLast().y, g.zoneTrace.top());
    // The reference line for 100 sits (100 - 90) / (140 - 90) = 1/5 of the height above the
    // bottom.
    QCOMPARE(g.yReference, g.zoneTrace.bottom() - g.zoneTrace.height() / 5);
    // Revenue and conversion: solid then dashed to the projected year; profitability stops earlier.
    QCOMPARE(g.segments.size(), 5);
    int tiretes = 0;
    for (const SegmentSynth &seg : g.segments) {
        if (seg.tirete) {
            ++tiretes;
            QCOMPARE(seg.b.x(), g.annees.at(2).first);
        }
    }
    QCOMPARE(tiretes, 2);
    // One point per present value: 3 + 2 + 3 = 8.
    QCOMPARE(g.points.size(), 8);

    s.derniereProjetee = false;
    for (const SegmentSynth &seg : geometrieSynthese(s, QSizeF(600, 240)).segments)
        QVERIFY(!seg.tirete);
}

void TestGraphiques::synthese_survolParAnnee()
{
    Synthese s;
    s.vide = false;
    s.suite = {{2022, 1234500, 0.456, 151.6}, {2023, 2000000, std::nullopt, std::nullopt}};
    s.indices[0] = {100.0, 162.0};
    s.axeMin = 80;
    s.axeMax = 180;
    s.pas = 20;
    GraphiqueSynthese graphique;
    graphique.resize(600, 240);
    graphique.definirSynthese(s);
    const GeometrieSynthese g = graphique.geometrie();
    // rangSousPointeur maps an x to the year drawn near it. A few pixels either side of a year
    // still hits it, while x = 5, left of the first year, hits none.
    QCOMPARE(rangSousPointeur(g, g.annees.at(1).first - 3), 1);
    QCOMPARE(rangSousPointeur(g, g.annees.at(0).first + 2), 0);
    QCOMPARE(rangSousPointeur(g, 5), -1);
    // Revenue 1234500 shows as 12 345 €, with a narrow no-break space between thousands and a
    // no-break space before the sign. Profitability 151.6 rounds to 152, and 0.456 becomes 46%.
    QCOMPARE(graphique.texteSurvol(0), QStringLiteral("2022\nRevenue: 12\u202F345\u00A0€\nProfitability: 152 €/h\n"
                                                      "Acceptance rate by value: 46%"));
    QVERIFY(graphique.texteSurvol(1).endsWith(QStringLiteral("Profitability: —\nAcceptance rate by value: —")));
    s.rentaMasquee = true;
    graphique.definirSynthese(s);
    QVERIFY(!graphique.texteSurvol(0).contains(QStringLiteral("Profitability")));
}

void TestGraphiques::sansDonnees_graphVideEtDescription()
{
    GraphiqueAnneau anneau;
    anneau.definirSections({{0, Qt::red, QStringLiteral("0")}});
    // A ring whose only section is zero counts as no data and says so to accessibility tools. With
    // data, the description lists the labels in order, joined by commas.
    QVERIFY(!anneau.aDesDonnees());
    QCOMPARE(anneau.accessibleDescription(), QStringLiteral("No data"));
    anneau.definirSections({{2, Qt::red, QStringLiteral("2")}, {1, Qt::blue, QStringLiteral("1")}});
    QCOMPARE(anneau.accessibleDescription(), QStringLiteral("2, 1"));

    GraphiqueBarresGroupees barres;
    barres.definirDonnees({});
    QVERIFY(!barres.aDesDonnees());
    QVERIFY(barres.zoneDefilante()->isHidden());
    // The menu is built without a parent, so the caller owns it and deletes it below. With no
    // data, its single save action is greyed out.
    QMenu *menu = barres.creerMenu(nullptr);
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("Save chart as image…"));
    QVERIFY(!menu->actions().at(0)->isEnabled());
    delete menu;

    GraphiqueSynthese synthese;
    QVERIFY(!synthese.aDesDonnees());
    GraphiqueBarresH h;
    h.definirLignes({{QStringLiteral("Crown"), 3, QStringLiteral("3"), Qt::blue}});
    QCOMPARE(h.accessibleDescription(), QStringLiteral("Crown: 3"));
}

void TestGraphiques::enregistrerImage_ecritUnPng()
{
    QTemporaryDir dossier;
    DialoguesFichier dialogues;
    NoticesNotees notices;
    // The fakes are installed for the whole program. They are removed at the end, before these
    // locals go out of scope.
    definirDialogues(&dialogues);
    definirNotices(&notices);
    GraphiqueBarresGroupees graphique;
    graphique.resize(300, 240);
    graphique.show();
    DonneesBarresGroupees d;
    d.series = {{QStringLiteral("a"), Qt::blue}};
    for (int i = 0; i < 20; ++i)
        d.groupes.append({QString::number(i), {double(i)}});
    graphique.definirDonnees(d);
    QCoreApplication::processEvents();

    // Cancelled: nothing written, nothing said.
    graphique.enregistrerImage();
    QVERIFY(notices.textes.isEmpty());

    dialogues.chemin = dossier.filePath(QStringLiteral("mois.png"));
    graphique.enregistrerImage();
    QCOMPARE(notices.textes.size(), 1);
    QImage image(*dialogues.chemin);
    // A 48-pixel axis plus 20 slots of 72 make 1488 pixels, doubled to 2976 in the picture.
    QVERIFY(!image.isNull());
    // The whole plot at twice the size, not only the part in view: axis plus 20 slots of 72.
    QCOMPARE(image.width(), 2 * (48 + 20 * 72));

    // A folder that cannot be written: the failure is told.
    dialogues.chemin = dossier.filePath(QStringLiteral("absent/mois.png"));
    graphique.enregistrerImage();
    QCOMPARE(notices.textes.size(), 2);
    QVERIFY(notices.textes.at(0) != notices.textes.at(1));
    definirDialogues(nullptr);
    definirNotices(nullptr);
}

QTEST_MAIN(TestGraphiques)
#include "tst_graphiques.moc"
