// The look: every icon the program names exists in the icon font and is drawn as a glyph, the
// typeface is Roboto, the logo ships with the program, and style sheets take their colours from
// the table.
#include "vues/communs/champ_date.h"
#include "vues/fenetre/barre_notices.h"
#include "vues/fenetre/element_barre.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/glyphes.h"
#include "vues/theme/icones.h"
#include "vues/theme/theme.h"

#include <QApplication>
#include <QFontInfo>
#include <QFrame>
#include <QImage>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

// Pixels that are neither transparent nor the given colour, and pixels of the colour.
struct Encre {
    int coloree = 0;
    int autre = 0;
};

Encre encre(const QImage &image, QColor couleur)
{
    Encre e;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Pixels with alpha under 200 are skipped, so the faint antialiased rim where a glyph
            // blends into the transparent background is never counted as a foreign colour.
            if (c.alpha() < 200)
                continue;
            // Each channel must lie within 7 of the target. Against a target of (100, 50, 20), a
            // pixel of (105, 50, 20) counts as coloured and one of (110, 50, 20) counts as other.
            if (qAbs(c.red() - couleur.red()) < 8 && qAbs(c.green() - couleur.green()) < 8 &&
                qAbs(c.blue() - couleur.blue()) < 8)
                ++e.coloree;
            else
                ++e.autre;
        }
    }
    return e;
}

// The style sheets of a widget and of everything inside it.
QStringList feuilles(const QWidget &widget)
{
    QStringList resultat;
    if (!widget.styleSheet().isEmpty())
        resultat << widget.styleSheet();
    // findChildren searches recursively, so sheets on nested descendants are collected too. Empty
    // sheets are dropped, so a tree with no sheet at all yields an empty list.
    for (const QWidget *enfant : widget.findChildren<QWidget *>()) {
        if (!enfant->styleSheet().isEmpty())
            resultat << enfant->styleSheet();
    }
    return resultat;
}

// The colours a sheet may spell: the table's, at any opacity, and the state layers flattened
// from any two of them.
bool couleurPermise(const QString &litteral)
{
    // Built once, on the first call. It holds every role colour, plus what etat gives for each
    // ordered pair of roles at the hover and press opacities: up to n + 2·n² entries for n roles,
    // since duplicates collapse in the set.
    static const QSet<QRgb> opaques = [] {
        QSet<QRgb> s;
        for (const Couleurs::Role &fond : Couleurs::kRoles) {
            s.insert(fond.rgb);
            for (const Couleurs::Role &dessus : Couleurs::kRoles) {
                for (qreal o : {Couleurs::survol, Couleurs::pression})
                    s.insert(Couleurs::etat(fond.rgb, dessus.rgb, o));
            }
        }
        return s;
    }();
    // Only the plain role colours. An rgb()/rgba() literal must name one of these exactly, with
    // any transparency carried by its alpha rather than flattened into the channels.
    static const QSet<QRgb> roles = [] {
        QSet<QRgb> s;
        for (const Couleurs::Role &r : Couleurs::kRoles)
            s.insert(r.rgb);
        return s;
    }();
    // Only six-digit hex is accepted as hex. Three- or eight-digit forms fall through to the
    // function pattern, fail it, and are refused.
    static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    // Accepts rgb( or rgba( with three integer channels and an optional decimal alpha; capture 4
    // exists only when an alpha is written.
    static const QRegularExpression fonction(
        QStringLiteral(R"(^rgba?\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*(?:,\s*([0-9.]+)\s*)?\)$)"));
    if (hex.match(litteral).hasMatch())
        return opaques.contains(QColor(litteral).rgb());
    const QRegularExpressionMatch m = fonction.match(litteral);
    if (!m.hasMatch())
        return false;
    // qRgb builds an opaque value from the three channels, so membership in the role set ignores
    // the literal's alpha, which is tested on its own below.
    const QRgb rgb = qRgb(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const qreal alpha = m.hasCaptured(4) ? m.captured(4).toDouble() : 1.0;
    return roles.contains(rgb) && alpha > 0 && alpha <= 1;
}

} // namespace

class TestTheme : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void glyphes_presentsDansLaPolice();
    void icone_dessineeDansSaCouleur_data();
    void icone_dessineeDansSaCouleur();
    void icone_nomInconnu_estNulle();
    void police_estRoboto();
    void logo_livreAvecLeProgramme();
    void feuille_nommeLesCouleurs_data();
    void feuille_nommeLesCouleurs();
    void feuilles_seulementDesCouleursDeLaTable();
};

// Runs once before any test slot. The font, palette and application style sheet checked below are
// the ones this call installs.
void TestTheme::initTestCase()
{
    Theme::appliquer(*qApp);
}

void TestTheme::glyphes_presentsDansLaPolice()
{
    // QRawFont reflects the font the database actually resolved, so a silent fallback to another
    // family shows up in the family name check.
    const QRawFont police = QRawFont::fromFont(policeIcones(24));
    QVERIFY(police.isValid());
    QCOMPARE(police.familyName(), QStringLiteral("Material Icons"));
    // Each table entry must be a character the font supports, and codeGlyphe must map its name
    // back to the same code, so the table and the lookup cannot drift apart.
    for (const GlypheMaterial &g : kGlyphesMaterial) {
        // The name is built from an explicit pointer and length rather than relying on a
        // terminating zero, and serves only as the failure message.
        const QString nom = QString::fromLatin1(g.nom.data(), qsizetype(g.nom.size()));
        QVERIFY2(police.supportsCharacter(QChar(g.code)), qPrintable(nom));
        QCOMPARE(codeGlyphe(g.nom), std::optional<char16_t>(g.code));
    }
}

void TestTheme::icone_dessineeDansSaCouleur_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QRgb>("couleur");
    QTest::addColumn<int>("mode");
    QTest::newRow("fixe, ambre") << "auto_awesome" << Couleurs::ambre700 << int(QIcon::Normal);
    QTest::newRow("palette, normale") << "people_outline" << Couleurs::onSurfaceVariant << int(QIcon::Normal);
    QTest::newRow("palette, choisie") << "settings" << Couleurs::onSecondaryContainer << int(QIcon::Selected);
}

void TestTheme::icone_dessineeDansSaCouleur()
{
    QFETCH(QString, nom);
    QFETCH(QRgb, couleur);
    QFETCH(int, mode);
    // Only the auto_awesome row passes its colour explicitly. The other rows rely on the default
    // colouring of iconeMaterial, which must pick the expected colour for the requested mode.
    const bool fixe = nom == QLatin1String("auto_awesome");
    const QIcon icone = fixe ? iconeMaterial(nom, Couleurs::couleur(couleur)) : iconeMaterial(nom);
    // A device pixel ratio of 1.0 makes the pixmap exactly 48×48 whatever the screen scaling,
    // which the size check relies on.
    const QImage image = icone.pixmap(QSize(48, 48), 1.0, QIcon::Mode(mode)).toImage();
    QCOMPARE(image.size(), QSize(48, 48));
    // The top-left corner must stay transparent: the icon paints only its glyph, never a filled
    // background.
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    // The coverage threshold below works out to 48·48/10 = 230 opaque pixels in the expected
    // colour.
    const Encre e = encre(image, Couleurs::couleur(couleur));
    // A glyph covers a fair part of its square, all of it in the one colour; a missing glyph would
    // draw nothing or a box outline.
    QVERIFY2(e.coloree > 48 * 48 / 10, qPrintable(QString::number(e.coloree)));
    // No pixel drawn at alpha 200 or more may be off-colour. Edges may fade in alpha but must not
    // shift in hue.
    QCOMPARE(e.autre, 0);
}

// The known name checks that null results come from the lookup and not from a font that failed to
// load.
void TestTheme::icone_nomInconnu_estNulle()
{
    QVERIFY(iconeMaterial("pas_une_icone").isNull());
    QVERIFY(iconeMaterial(QStringLiteral("")).isNull());
    QVERIFY(!iconeMaterial(QStringLiteral("save")).isNull());
}

void TestTheme::police_estRoboto()
{
    // QFontInfo reports the family actually matched, so a substitute for Roboto fails here. The
    // palette check ties the window colour to the surface role.
    QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("Roboto"));
    QCOMPARE(QFontInfo(Theme::police(Theme::Texte::titreGrand)).family(), QStringLiteral("Roboto"));
    QCOMPARE(QApplication::palette().color(QPalette::Window), Couleurs::couleur(Couleurs::surface));
}

void TestTheme::logo_livreAvecLeProgramme()
{
    // The ":/" prefix reads from resources compiled into the program, not from the disk.
    const QImage logo(QStringLiteral(":/images/praxelio_logo.png"));
    QVERIFY(!logo.isNull());
    // Sharp at twice the 34-pixel height of the sidebar and the 260-pixel width of the welcome page.
    QVERIFY(logo.height() >= 68);
    QVERIFY(logo.width() >= 520);
    // QImage reads SVG only through Qt's SVG image-format plugin, so the arrow check also requires
    // that plugin to be deployed.
    QVERIFY(!QImage(QStringLiteral(":/images/praxelio_icone.png")).isNull());
    QVERIFY(!QImage(QStringLiteral(":/images/fleche_bas.svg")).isNull());
}

void TestTheme::feuille_nommeLesCouleurs_data()
{
    // Each row is a template using the $ forms (a role, a role with an opacity or named state, or
    // two roles flattened at a state) and its expected expansion. Forms that cannot be resolved
    // stay verbatim.
    QTest::addColumn<QString>("modele");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("rôle") << "a { color: $primary; }" << "a { color: #006A60; }";
    QTest::newRow("rôle à une opacité") << "$onSurface:0.38" << "rgba(22, 29, 28, 0.38)";
    QTest::newRow("opacité d'état nommée") << "$primary:survol" << "rgba(0, 106, 96, 0.08)";
    // 204·0.92 + 51·0.08 = 191.76, 232·0.92 + 75·0.08 = 219.44, 226·0.92 + 71·0.08 = 213.6
    QTest::newRow("calque aplati, survol") << "$secondaryContainer+onSecondaryContainer:survol" << "#C0DBD6";
    // 255·0.14 = 35.7, 106 + 149·0.14 = 126.86, 96 + 159·0.14 = 118.26
    QTest::newRow("calque aplati, pression") << "$primary+onPrimary:pression" << "#247F76";
    // A leading # belongs to an object-name selector here. Only $-prefixed tokens may be
    // rewritten.
    QTest::newRow("sélecteur par nom intact") << "#calendrierDate { background: $surfaceContainerHigh; }"
                                              << "#calendrierDate { background: #E3EAE7; }";
    QTest::newRow("rôle inconnu laissé") << "a { color: $primaire; }" << "a { color: $primaire; }";
    QTest::newRow("calque sans opacité laissé") << "$primary+onPrimary" << "$primary+onPrimary";
    QTest::newRow("opacité inconnue laissée") << "$primary:appui" << "$primary:appui";
}

void TestTheme::feuille_nommeLesCouleurs()
{
    QFETCH(QString, modele);
    QFETCH(QString, attendu);
    // Rows whose expected output keeps a $ are the unresolved ones. For these, feuille must emit a
    // warning matching "unknown colour"; ignoreMessage silences it and fails the test if it never
    // arrives.
    if (attendu.contains(u'$'))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("unknown colour")));
    QCOMPARE(Theme::feuille(modele), attendu);
}

// Every sheet the application and these widgets carry must be fully expanded and may spell only
// colours that couleurPermise accepts.
void TestTheme::feuilles_seulementDesCouleursDeLaTable()
{
    // The application sheet is the one installed by Theme::appliquer in initTestCase.
    QStringList aVerifier{qApp->styleSheet()};
    EnteteBarre entete(QStringLiteral("Patients"));
    aVerifier << feuilles(entete);
    QWidget zone;
    zone.resize(800, 600);
    BarreNotices barre(&zone);
    aVerifier << feuilles(barre);
    ChampDate champ(QStringLiteral("Date"), std::nullopt);
    // The calendar frame is looked up among the field's children after opening, so opening must
    // leave it there under that object name.
    champ.ouvrirCalendrier();
    QVERIFY(champ.calendrierOuvert());
    auto *calendrier = champ.findChild<QFrame *>(QStringLiteral("calendrierDate"));
    QVERIFY(calendrier);
    aVerifier << feuilles(*calendrier);
    // Closing the popup keeps it from lingering on screen after the test.
    calendrier->close();

    // Wider than the patterns in couleurPermise: hex of 3 to 8 digits and any rgb()/rgba() call
    // are caught here, then refused there unless they have an accepted form.
    static const QRegularExpression litteral(QStringLiteral(R"(#[0-9A-Fa-f]{3,8}\b|rgba?\([^)]*\))"));
    // At least five sheets are required, so the loop below cannot pass by checking next to
    // nothing.
    QVERIFY(aVerifier.size() >= 5);
    for (const QString &texte : std::as_const(aVerifier)) {
        QVERIFY2(!texte.contains(u'$'), qPrintable(texte));
        int couleurs = 0;
        // The counter advances with each match through the loop's increment step.
        for (auto it = litteral.globalMatch(texte); it.hasNext(); ++couleurs) {
            const QRegularExpressionMatch m = it.next();
            // lastIndexOf gives -1 when no newline precedes the match, so +1 yields 0. When no
            // newline follows, indexOf gives -1 and the negative length makes mid take the rest of
            // the text.
            const qsizetype debut = texte.lastIndexOf(u'\n', m.capturedStart()) + 1;
            const QString ligne = texte.mid(debut, texte.indexOf(u'\n', m.capturedStart()) - debut);
            QVERIFY2(couleurPermise(m.captured(0)), qPrintable(m.captured(0) + QStringLiteral(" in: ") + ligne));
        }
        // Each collected sheet must hold at least one colour literal, so a sheet that drops its
        // colours fails instead of passing silently.
        QVERIFY2(couleurs > 0, qPrintable(texte));
    }
}

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
