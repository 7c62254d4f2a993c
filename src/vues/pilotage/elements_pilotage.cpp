/*
 * Builds the widgets of the steering view from figures computed elsewhere: tone-tinted figure
 * cards, a two-segment progress bar, amber comment boxes, the analysis panel and an orange warning
 * line. The two tone functions turn a lead over the year's progress, or a gap against the
 * objective, into a Ton. CarteChiffre turns that Ton into a green or blue tint. Helpers in the
 * anonymous namespace make the word-wrapped labels, icon labels and palette colours the builders
 * share. Some labels get object names so the view can read their text back after building.
 */
#include "vues/pilotage/elements_pilotage.h"

#include "l10n/app_localizations.h"
#include "services/format.h"
#include "vues/communs/texte_coupe.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/couleurs_graphiques.h"
#include "vues/theme/icones.h"
#include "vues/theme/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace elements_pilotage {

namespace {

// Scales each channel towards black by `part`: with part 0.35, a channel of 200 becomes lround(200
// × 0.65) = 130. The result is opaque whatever the input's alpha.
QColor assombrie(QRgb rgb, double part)
{
    const auto canal = [part](int v) { return int(std::lround(v * (1 - part))); };
    return QColor(canal(qRed(rgb)), canal(qGreen(rgb)), canal(qBlue(rgb)));
}

// Plain-text format keeps markup-like characters in the content from being read as rich text.
QLabel *texte(const QString &contenu, QWidget *parent, bool gras = false, bool italique = false)
{
    auto *etiquette = new QLabel(contenu, parent);
    etiquette->setWordWrap(true);
    etiquette->setTextFormat(Qt::PlainText);
    QFont police = Theme::police(Theme::Texte::corps);
    police.setBold(gras);
    police.setItalic(italique);
    etiquette->setFont(police);
    return etiquette;
}

// The icon is drawn at taille × taille pixels in `couleur`, and the label is fixed at taille + 2
// pixels wide so a row layout cannot stretch it.
QLabel *icone(const char *nom, const QColor &couleur, int taille, QWidget *parent)
{
    auto *i = new QLabel(parent);
    i->setPixmap(iconeMaterial(nom, couleur).pixmap(taille, taille));
    i->setFixedWidth(taille + 2);
    return i;
}

void colorer(QLabel *etiquette, const QColor &couleur)
{
    QPalette p = etiquette->palette();
    p.setColor(QPalette::WindowText, couleur);
    etiquette->setPalette(p);
}

} // namespace

Ton tonParTemps(double avancement, double avancementAnnee)
{
    // Compared in whole hundredths of a percent so that "exactly 0.1 ahead" is ahead.
    const double ecart = std::round((avancement - avancementAnnee) * 1e6) / 1e6;
    // Rounding to six decimals absorbs floating-point error: 0.6 − 0.5 evaluates just under 0.1,
    // yet it rounds to 0.1 and counts as positive. Anything strictly between −0.1 and 0.1 is
    // neutral.
    if (ecart >= 0.1)
        return Ton::positif;
    if (ecart <= -0.1)
        return Ton::negatif;
    return Ton::aucun;
}

Ton tonParEcart(Centimes ecart, Centimes objectif)
{
    // A zero or negative objective gives no tone, so the threshold below is always positive.
    if (objectif <= 0)
        return Ton::aucun;
    // 5 % of the objective, compared exactly: ecart × 20 against the objective.
    const __int128 vingtFois = __int128(ecart) * 20;
    // With an objective of 100 000 centimes, an ecart of 5 000 gives 100 000 and is positive,
    // while 4 999 gives 99 980 and stays neutral. The product is taken in 128 bits so multiplying
    // by 20 cannot wrap.
    if (vingtFois >= objectif)
        return Ton::positif;
    if (vingtFois <= -__int128(objectif))
        return Ton::negatif;
    return Ton::aucun;
}

CarteChiffre::CarteChiffre(const QString &libelle, const QString &valeur, const QString &aide, Ton ton, QWidget *parent)
    : QFrame(parent), m_libelle(libelle), m_valeur(valeur), m_aide(aide), m_ton(ton)
{
    setObjectName(QStringLiteral("carteChiffre"));
    auto *d = new QVBoxLayout(this);
    d->setContentsMargins(12, 12, 12, 12);
    d->setSpacing(6);
    m_etiquette = new QLabel(this);
    m_etiquette->setFont(Theme::police(Theme::Texte::titrePetit));
    m_chiffre = new QLabel(this);
    QFont grande = Theme::police(Theme::Texte::titreGrand);
    grande.setPixelSize(20);
    m_chiffre->setFont(grande);
    m_explication = new QLabel(this);
    m_explication->setFont(Theme::police(Theme::Texte::corpsPetit));
    colorer(m_explication, Couleurs::couleur(Couleurs::onSurfaceVariant));
    d->addWidget(m_etiquette);
    d->addWidget(m_chiffre);
    d->addWidget(m_explication);
    d->addStretch(1);
    m_chiffre->setAccessibleName(libelle);
    // The explanation may be cut on a narrow card: the whole of it on hover.
    setToolTip(aide);

    // Neutral cards take the theme's ordinary card look. Toned cards get their own style sheet,
    // scoped by the object name to this frame, built from the chosen tint and opacity.
    if (ton == Ton::aucun) {
        Theme::definirCarte(this);
    } else {
        const QRgb couleurTon = ton == Ton::positif ? Couleurs::vert800 : Couleurs::rouge700;
        // A tone whose green is at least its red reads as good news: green tint; otherwise a quiet blue.
        const bool vert = qGreen(couleurTon) >= qRed(couleurTon);
        const QString teinte = vert ? QStringLiteral("vertSuggestion") : QStringLiteral("bleuTeinteCarte");
        const QString opacite = vert ? QStringLiteral("0.5") : QStringLiteral("0.3");
        setStyleSheet(Theme::feuille(QStringLiteral("#carteChiffre { background: $%1:%2; border: 1px solid $%1:0.3; "
                                                    "border-radius: 12px; }")
                                         .arg(teinte, opacite)));
        // The figure takes the card's own tint, darkened by 35 % on green or 55 % on blue.
        colorer(m_chiffre, vert ? assombrie(Couleurs::vertSuggestion, 0.35) : assombrie(Couleurs::bleuTeinteCarte, 0.55));
    }
    // The texts are cut once at the construction width. resizeEvent cuts them again whenever the
    // width changes.
    couper();
}

void CarteChiffre::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    couper();
}

void CarteChiffre::couper()
{
    // Subtracting 24 removes the layout's 12-pixel margins on both sides, and the floor of 40
    // keeps the cut working on a card not yet laid out. Each cut starts from the stored full
    // strings, never from a label's already shortened text.
    const int largeur = std::max(40, width() - 24);
    m_etiquette->setText(lignesCoupees(m_libelle, m_etiquette->font(), largeur, 2).join(QLatin1Char('\n')));
    // The value is held to one line, so its pieces are joined with nothing instead of a newline.
    m_chiffre->setText(lignesCoupees(m_valeur, m_chiffre->font(), largeur, 1).join(QString()));
    m_explication->setText(lignesCoupees(m_aide, m_explication->font(), largeur, 5).join(QLatin1Char('\n')));
}

BarreProgression::BarreProgression(Centimes realise, Centimes realiseEtAttendu, Centimes objectif, QWidget *parent)
    : QWidget(parent), m_texteSombre(formaterCentimesEntier(realise)), m_texteClair(formaterCentimesEntier(realiseEtAttendu))
{
    // Both fractions are clamped to [0, 1], so a result past the objective fills the bar and a
    // negative one shows nothing. Without a positive objective both stay 0 and the bar is empty.
    // With 30 000 achieved of 100 000, the dark segment covers 0.3 of the width.
    if (objectif > 0) {
        m_sombre = std::clamp(double(realise) / double(objectif), 0.0, 1.0);
        m_clair = std::clamp(double(realiseEtAttendu) / double(objectif), 0.0, 1.0);
    }
    setMinimumHeight(44);
}

std::pair<double, double> BarreProgression::positionsEtiquettes(double fraction1, int largeur1, double fraction2,
                                                                int largeur2, double largeur)
{
    // Keeps a label of width l inside [0, largeur − l]. A label wider than the bar gets a negative
    // upper bound and is pinned at 0.
    const auto borner = [largeur](double x, int l) { return std::max(0.0, std::min(x, largeur - l)); };
    double x1 = borner(fraction1 * largeur - largeur1 / 2.0, largeur1);
    double x2 = borner(fraction2 * largeur - largeur2 / 2.0, largeur2);
    // Labels closer than 8 pixels are separated. With largeur 400, both fractions 1 and both
    // widths 50, x1 = x2 = 350. x2 is pushed to 408 and clamped back to 350, so x1 is pulled left
    // to 350 − 58 = 292.
    if (x2 < x1 + largeur1 + 8) {
        x2 = borner(x1 + largeur1 + 8, largeur2);
        // Both at the right end (an objective passed): no room after the first, so it moves left.
        x1 = std::max(0.0, std::min(x1, x2 - largeur1 - 8));
    }
    return {x1, x2};
}

void BarreProgression::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const QColor primaire = Couleurs::couleur(Couleurs::primary);
    // The amounts, each centred over the end of its segment.
    const auto largeurEstimee = [](const QString &t) { return int(std::lround(6.5 * t.size() + 4)); };
    const int l1 = largeurEstimee(m_texteSombre);
    const int l2 = largeurEstimee(m_texteClair);
    const auto [x1, x2] = positionsEtiquettes(m_sombre, l1, m_clair, l2, w);
    QFont gras = Theme::police(Theme::Texte::corpsPetit);
    gras.setBold(true);
    p.setFont(gras);
    p.setPen(primaire);
    p.drawText(QRectF(x1, 0, l1 + 40, 18), Qt::AlignLeft | Qt::AlignVCenter, m_texteSombre);
    p.drawText(QRectF(x2, 0, l2 + 40, 18), Qt::AlignLeft | Qt::AlignVCenter, m_texteClair);

    // The half-pixel offsets put the 1-pixel outline on whole pixels. The bar sits below the
    // 18-pixel strip of amounts and ends at 40.5, inside the widget's 44-pixel minimum height.
    const QRectF barre(0.5, 22.5, w - 1, 18);
    QPainterPath forme;
    forme.addRoundedRect(barre, 6, 6);
    p.setPen(QPen(Couleurs::couleur(Couleurs::outlineVariant), 1));
    p.setBrush(Couleurs::couleur(Couleurs::surfaceContainerHighest));
    p.drawPath(forme);
    p.save();
    // Clipping to the rounded shape makes the plain rectangles follow its corners. The light
    // segment is drawn first so the dark one, normally the shorter, stays visible on top. save and
    // restore drop the clip afterwards.
    p.setClipPath(forme);
    p.setPen(Qt::NoPen);
    p.setBrush(Couleurs::couleur(Couleurs::primary, 0.35));
    p.drawRect(QRectF(barre.left(), barre.top(), barre.width() * m_clair, barre.height()));
    p.setBrush(primaire);
    p.drawRect(QRectF(barre.left(), barre.top(), barre.width() * m_sombre, barre.height()));
    p.restore();
}

QFrame *boiteCommentaire(const QString &contenu, QWidget *parent)
{
    auto *boite = new QFrame(parent);
    boite->setObjectName(QStringLiteral("commentairePilotage"));
    boite->setStyleSheet(Theme::feuille(
        u"#commentairePilotage { background: $ambre700:0.10; border: 1px solid $ambre700:0.6; border-radius: 18px; }"));
    auto *d = new QHBoxLayout(boite);
    d->setContentsMargins(16, 12, 16, 12);
    d->setSpacing(10);
    d->addWidget(icone("auto_awesome", Couleurs::couleur(Couleurs::ambre700), 20, boite), 0, Qt::AlignTop);
    QLabel *t = texte(contenu, boite, false, true);
    // VuePilotage::commentaires finds the comment texts by this object name.
    t->setObjectName(QStringLiteral("texteCommentaire"));
    d->addWidget(t, 1);
    return boite;
}

QFrame *panneauAnalyse(const QList<ElementAnalyse> &elements, QWidget *parent)
{
    using G = GenreElementAnalyse;
    auto *panneau = new QFrame(parent);
    panneau->setObjectName(QStringLiteral("panneauAnalyse"));
    // A lone information item gets a plain grey panel. Otherwise any alert turns the panel amber,
    // and only a panel with neither is green.
    const bool information = elements.size() == 1 && elements.first().genre == G::information;
    // An objective the analysis warns about is not shown in the green of a good outcome.
    const bool avertissement = std::any_of(elements.begin(), elements.end(),
                                           [](const ElementAnalyse &e) { return e.genre == G::alerte; });
    panneau->setStyleSheet(Theme::feuille(
        information     ? u"#panneauAnalyse { background: $surfaceContainerHigh; border-radius: 12px; }"
        : avertissement ? u"#panneauAnalyse { background: $ambre700:0.08; border: 1px solid $ambre700:0.7; "
                          u"border-radius: 12px; }"
                        : u"#panneauAnalyse { background: $vert500:0.08; border: 1px solid $vert500:0.7; "
                          u"border-radius: 12px; }"));
    auto *d = new QVBoxLayout(panneau);
    d->setContentsMargins(16, 14, 16, 14);
    d->setSpacing(6);
    const QColor vert = Couleurs::couleur(Couleurs::vert800);
    const QColor ambre = Couleurs::couleur(CouleursGraphiques::kAvertissement);
    for (const ElementAnalyse &e : elements) {
        const QString contenu = e.texte();
        switch (e.genre) {
        case G::espace:
            d->addSpacing(e.espace);
            break;
        case G::titre:
        case G::total:
            d->addWidget(texte(contenu, panneau, true));
            break;
        case G::paragraphe:
            d->addWidget(texte(contenu, panneau));
            break;
        case G::italique:
            d->addWidget(texte(contenu, panneau, false, true));
            break;
        // Notes are indented 26 pixels. The smaller italic body font set here replaces the font
        // that texte chose.
        case G::note: {
            auto *ligne = new QHBoxLayout;
            ligne->setContentsMargins(26, 0, 0, 0);
            QLabel *t = texte(contenu, panneau, false, true);
            t->setFont([&] {
                QFont f = Theme::police(Theme::Texte::corpsPetit);
                f.setItalic(true);
                return f;
            }());
            ligne->addWidget(t, 1);
            d->addLayout(ligne);
            break;
        }
        case G::verdict:
        case G::puce:
        case G::alerte:
        case G::information: {
            auto *ligne = new QHBoxLayout;
            ligne->setSpacing(8);
            // Each of these four kinds gets its own icon. Alerts are amber, information is muted,
            // and verdicts and bullets are green. Verdict and alert text is bold.
            const char *nom = e.genre == G::verdict ? "flag"
                              : e.genre == G::puce  ? "arrow_forward"
                              : e.genre == G::alerte ? "warning_amber"
                                                     : "info_outline";
            const QColor couleur = e.genre == G::alerte         ? ambre
                                   : e.genre == G::information ? Couleurs::couleur(Couleurs::onSurfaceVariant)
                                                               : vert;
            ligne->addWidget(icone(nom, couleur, 18, panneau), 0, Qt::AlignTop);
            QLabel *t = texte(contenu, panneau, e.genre == G::verdict || e.genre == G::alerte);
            if (e.genre == G::alerte)
                colorer(t, ambre);
            ligne->addWidget(t, 1);
            d->addLayout(ligne);
            break;
        }
        }
    }
    return panneau;
}

QWidget *ligneAvertissementOrange(const QString &contenu, QWidget *parent)
{
    auto *ligne = new QWidget(parent);
    auto *d = new QHBoxLayout(ligne);
    d->setContentsMargins(0, 0, 0, 0);
    d->setSpacing(8);
    const QColor orange = Couleurs::couleur(Couleurs::orange800);
    d->addWidget(icone("warning_amber", orange, 18, ligne), 0, Qt::AlignTop);
    QLabel *t = texte(contenu, ligne);
    // VuePilotage::avertissementHorizon reads this text back by its object name.
    t->setObjectName(QStringLiteral("avertissementHorizon"));
    colorer(t, orange);
    d->addWidget(t, 1);
    return ligne;
}

} // namespace elements_pilotage
