/*
 * Implements the four chart widgets and the legend on top of the geometry functions. Each chart
 * keeps its input data and recomputes the geometry from its current size every time it paints or
 * answers a tooltip, then draws only what that geometry describes. The grouped-bar chart is split
 * into a fixed value axis and a plot inside a horizontal scroll area. Both ask the owning chart
 * for the same geometry, so their graduation heights match. Data setters call donneesChangees to
 * refresh the accessibility text, the layout and the painting. The legend flows swatches and
 * labels into rows and reports its height for a given width.
 */
#include "vues/graphiques/graphiques.h"

#include "l10n/app_localizations.h"
#include "l10n/typographie.h"
#include "services/format.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/couleurs_graphiques.h"
#include "vues/theme/theme.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>

#include <cmath>

namespace {

QColor couleurGrille()
{
    return Couleurs::couleur(Couleurs::outlineVariant, 0.6);
}

QColor couleurTexteMuet()
{
    return Couleurs::couleur(Couleurs::onSurfaceVariant);
}

QFont policeAxe()
{
    return Theme::police(Theme::Texte::corpsPetit);
}

} // namespace

// --- Grouped bars ---

class AxeBarres : public QWidget
{
public:
    // A child of the chart, fixed at kLargeurAxe pixels wide, placed left of the scroll area by
    // the chart's layout.
    explicit AxeBarres(GraphiqueBarresGroupees *graphique) : QWidget(graphique), m_graphique(graphique)
    {
        setFixedWidth(barres_groupees::kLargeurAxe);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter peintre(this);
        peintre.setRenderHint(QPainter::TextAntialiasing);
        peintre.setFont(policeAxe());
        peintre.setPen(couleurTexteMuet());
        const GeometrieBarresGroupees g = m_graphique->geometrie();
        // Each label is a 20-pixel box centred on its graduation's y, right-aligned 6 pixels short
        // of the plot.
        for (const Graduation &gr : g.graduations)
            peintre.drawText(QRectF(0, gr.y - 10, width() - 6, 20), Qt::AlignRight | Qt::AlignVCenter, gr.texte);
    }

private:
    GraphiqueBarresGroupees *m_graphique;
};

class TraceBarres : public QWidget
{
public:
    // Created without a parent. setWidget on the scroll area later takes ownership of it.
    explicit TraceBarres(GraphiqueBarresGroupees *graphique) : QWidget(nullptr), m_graphique(graphique) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter peintre(this);
        peintre.setRenderHint(QPainter::Antialiasing);
        peintre.setRenderHint(QPainter::TextAntialiasing);
        const GeometrieBarresGroupees g = m_graphique->geometrie();
        peintre.setPen(QPen(couleurGrille(), 1));
        // Each y is rounded and then offset by half a pixel, so the 1-pixel grid lines fall on a
        // single pixel row and stay sharp under antialiasing.
        for (const Graduation &gr : g.graduations)
            peintre.drawLine(QPointF(0, std::round(gr.y) + 0.5), QPointF(width(), std::round(gr.y) + 0.5));
        const QList<SerieBarres> &series = m_graphique->donnees().series;
        peintre.setPen(Qt::NoPen);
        for (const BarreGeo &b : g.barres) {
            // Bars of zero height, from zero or missing values, draw nothing.
            if (b.rect.height() <= 0)
                continue;
            // QList::value gives a default colour when a bar's series index has no entry.
            peintre.setBrush(series.value(b.serie).couleur);
            // Rounded at the top only: the bottom stands square on the axis.
            QPainterPath chemin;
            chemin.setFillRule(Qt::WindingFill);
            // The corner radius is 3 at most, and half the height for bars under 6 pixels so the
            // corners do not overlap. The plain rectangle from r down squares the lower corners,
            // and WindingFill fills the overlap instead of cancelling it.
            const qreal r = std::min<qreal>(3, b.rect.height() / 2);
            chemin.addRoundedRect(b.rect, r, r);
            chemin.addRect(b.rect.adjusted(0, r, 0, 0));
            peintre.drawPath(chemin);
        }
        peintre.setFont(policeAxe());
        peintre.setPen(couleurTexteMuet());
        for (const auto &[x, texte] : g.libellesX) {
            // The labels at both ends stay whole inside the plot.
            const double demi = QFontMetricsF(policeAxe()).horizontalAdvance(texte) / 2 + 1;
            // With a label half-width of 15 on a 220-pixel plot, the centre is clamped to 15..205.
            // std::max keeps the range valid when the plot is narrower than the label.
            const double centre = std::clamp(x, demi, std::max(demi, width() - demi));
            // The text box is a fixed 72 pixels, one group slot, around the clamped centre.
            peintre.drawText(QRectF(centre - 36, g.zoneTrace.bottom() + 2, 72, barres_groupees::kBandeLibelles - 2),
                             Qt::AlignHCenter | Qt::AlignVCenter, texte);
        }
    }

private:
    GraphiqueBarresGroupees *m_graphique;
};

GraphiqueBarresGroupees::GraphiqueBarresGroupees(QWidget *parent) : Graphique(parent)
{
    auto *disposition = new QHBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(0);
    m_axe = new AxeBarres(this);
    disposition->addWidget(m_axe);
    m_defilement = new QScrollArea(this);
    m_defilement->setFrameShape(QFrame::NoFrame);
    // The vertical bar is off because the plot is sized to the height left after the horizontal
    // bar.
    m_defilement->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not resizable, so the plot keeps its computed width and scrolls when it is wider than the
    // view.
    m_defilement->setWidgetResizable(false);
    // The plot lies on its card, like the fixed axis beside it.
    m_defilement->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    m_trace = new TraceBarres(this);
    m_trace->setAutoFillBackground(false);
    m_defilement->setWidget(m_trace);
    disposition->addWidget(m_defilement, 1);
    // Sizes the plot once at construction, so an empty chart starts with its children hidden.
    disposer();
}

GeometrieBarresGroupees GraphiqueBarresGroupees::geometrie() const
{
    // The plot keeps room for the horizontal scroll bar under it.
    const int barre = m_defilement->horizontalScrollBar()->sizeHint().height();
    // The height has a 60-pixel floor. The room for a group label is the text "00/00" in the axis
    // font plus 8 pixels.
    return geometrieBarresGroupees(m_donnees, std::max(60, height() - barre),
                                   QFontMetricsF(policeAxe()).horizontalAdvance(QStringLiteral("00/00")) + 8);
}

void GraphiqueBarresGroupees::definirDonnees(DonneesBarresGroupees donnees)
{
    m_donnees = std::move(donnees);
    disposer();
    donneesChangees();
    // Opens on the latest months.
    QTimer::singleShot(0, this, [this] {
        m_defilement->horizontalScrollBar()->setValue(m_defilement->horizontalScrollBar()->maximum());
    });
}

void GraphiqueBarresGroupees::disposer()
{
    // Without data, the axis and scroll area are hidden, so the base's placeholder painted on the
    // chart itself shows through. The plot is then resized to the geometry's width and to the same
    // height that geometrie used.
    const bool donnees = aDesDonnees();
    m_axe->setVisible(donnees);
    m_defilement->setVisible(donnees);
    const GeometrieBarresGroupees g = geometrie();
    const int barre = m_defilement->horizontalScrollBar()->sizeHint().height();
    m_trace->resize(g.largeur, std::max(60, height() - barre));
    m_axe->update();
    m_trace->update();
}

void GraphiqueBarresGroupees::resizeEvent(QResizeEvent *event)
{
    Graphique::resizeEvent(event);
    // Checked before disposer changes the range: a view at its right end stays pinned to the
    // latest months, and a view scrolled elsewhere keeps its position.
    const bool aDroite = m_defilement->horizontalScrollBar()->value() == m_defilement->horizontalScrollBar()->maximum();
    disposer();
    if (aDroite)
        m_defilement->horizontalScrollBar()->setValue(m_defilement->horizontalScrollBar()->maximum());
}

QString GraphiqueBarresGroupees::description() const
{
    QStringList parties;
    for (const GroupeBarres &g : m_donnees.groupes) {
        QStringList valeurs;
        // Pairs series names with values up to the shorter of the two lists, with values rounded
        // to whole numbers, for example "label: A 12, B 30".
        for (int s = 0; s < m_donnees.series.size() && s < g.valeurs.size(); ++s)
            valeurs << m_donnees.series.at(s).nom + QStringLiteral(" ") + QString::number(qint64(std::llround(g.valeurs.at(s))));
        parties << g.libelle + QStringLiteral(": ") + valeurs.join(QStringLiteral(", "));
    }
    return parties.join(QStringLiteral("; "));
}

QImage GraphiqueBarresGroupees::image(qreal echelle) const
{
    // The whole plot, not only the part scrolled into view.
    const QSize taille(m_axe->width() + m_trace->width(), m_trace->height());
    QImage img(taille * echelle, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(echelle);
    img.fill(Couleurs::couleur(Couleurs::surfaceContainerLowest));
    // Axis and plot are rendered side by side at their own sizes, and the height is the plot's.
    m_axe->render(&img, QPoint(0, 0), QRegion(), QWidget::DrawChildren);
    m_trace->render(&img, QPoint(m_axe->width(), 0), QRegion(), QWidget::DrawChildren);
    return img;
}

// --- Doughnut ---

GraphiqueAnneau::GraphiqueAnneau(QWidget *parent) : Graphique(parent)
{
    // Keeps room for a visible ring and its labels.
    setMinimumSize(120, 120);
}

void GraphiqueAnneau::definirSections(QList<SectionAnneau> sections)
{
    m_sections = std::move(sections);
    donneesChangees();
}

void GraphiqueAnneau::definirTaillePolice(int points)
{
    // Changes only the label font. geometrie measures labels in this size, so the visibility
    // threshold follows it.
    m_taillePolice = points;
    update();
}

GeometrieAnneau GraphiqueAnneau::geometrie() const
{
    QFont police = Theme::police(Theme::Texte::corps);
    police.setPointSize(m_taillePolice);
    double largeur = 0;
    // The widest label plus 4 pixels becomes the threshold for every section, so all sections face
    // the same test.
    for (const SectionAnneau &s : m_sections)
        largeur = std::max(largeur, QFontMetricsF(police).horizontalAdvance(s.libelle));
    return geometrieAnneau(m_sections, size(), largeur + 4);
}

bool GraphiqueAnneau::aDesDonnees() const
{
    // Data exists only when at least one value is positive, matching geometrieAnneau, which draws
    // only positive sections.
    for (const SectionAnneau &s : m_sections) {
        if (s.valeur > 0)
            return true;
    }
    return false;
}

QString GraphiqueAnneau::description() const
{
    QStringList parties;
    // Lists the labels of positive sections only, without their values.
    for (const SectionAnneau &s : m_sections) {
        if (s.valeur > 0)
            parties << s.libelle;
    }
    return parties.join(QStringLiteral(", "));
}

void GraphiqueAnneau::peindre(QPainter &peintre)
{
    const GeometrieAnneau g = geometrie();
    peintre.setPen(Qt::NoPen);
    // All sections are drawn first, then all labels, so no section covers a label.
    for (const SectionAnneauGeo &s : g.sections) {
        peintre.setBrush(s.couleur);
        peintre.drawPath(cheminSection(g, s));
    }
    QFont police = Theme::police(Theme::Texte::corps);
    police.setPointSize(m_taillePolice);
    police.setWeight(QFont::Medium);
    peintre.setFont(police);
    peintre.setPen(Couleurs::couleur(CouleursGraphiques::kTexteSurCouleur));
    for (const SectionAnneauGeo &s : g.sections) {
        if (!s.libelleVisible)
            continue;
        const QRectF zone(s.centreLibelle.x() - 40, s.centreLibelle.y() - 12, 80, 24);
        peintre.drawText(zone, Qt::AlignCenter, s.libelle);
    }
}

// --- Horizontal bars ---

GraphiqueBarresH::GraphiqueBarresH(int maxLignesLibelle, bool zeroSansBarre, QWidget *parent)
    : Graphique(parent), m_maxLignes(maxLignesLibelle), m_zeroSansBarre(zeroSansBarre)
{
}

void GraphiqueBarresH::definirLignes(QList<LigneBarreH> lignes)
{
    m_lignes = std::move(lignes);
    donneesChangees();
}

GeometrieBarresH GraphiqueBarresH::geometrie() const
{
    // m_maximum, when set, is the value of a full bar instead of the largest one.
    return geometrieBarresH(m_lignes, size(), policeAxe(), m_maxLignes, m_zeroSansBarre, m_maximum);
}

bool GraphiqueBarresH::aDesDonnees() const
{
    return !m_lignes.isEmpty();
}

QString GraphiqueBarresH::description() const
{
    QStringList parties;
    for (const LigneBarreH &l : m_lignes)
        parties << l.libelle + QStringLiteral(": ") + l.texteValeur;
    return parties.join(QStringLiteral("; "));
}

void GraphiqueBarresH::peindre(QPainter &peintre)
{
    const GeometrieBarresH g = geometrie();
    const QFont police = policeAxe();
    const QFontMetricsF m(police);
    peintre.setFont(police);
    for (int i = 0; i < g.lignes.size(); ++i) {
        const LigneBarreHGeo &geo = g.lignes.at(i);
        peintre.setPen(palette().color(QPalette::WindowText));
        // A label's lines are stacked and the block is centred in its row: 2 lines of 16 pixels in
        // a 56-pixel row start 12 pixels below the row's top.
        const double hauteurTexte = m.lineSpacing() * geo.lignesLibelle.size();
        double y = geo.zoneLibelle.center().y() - hauteurTexte / 2;
        for (const QString &ligne : geo.lignesLibelle) {
            peintre.drawText(QRectF(geo.zoneLibelle.left(), y, geo.zoneLibelle.width(), m.lineSpacing()),
                             Qt::AlignLeft | Qt::AlignVCenter, ligne);
            y += m.lineSpacing();
        }
        // An empty rectangle means a bar of zero length, which zeroSansBarre produces for values
        // of 0 or less.
        if (!geo.barre.isEmpty()) {
            peintre.setPen(Qt::NoPen);
            peintre.setBrush(m_lignes.at(i).couleur);
            peintre.drawRoundedRect(geo.barre, 3, 3);
        }
        peintre.setPen(couleurTexteMuet());
        // Row i of the geometry matches m_lignes at i, because geometrieBarresH emits one row per
        // input line, in order.
        peintre.drawText(geo.zoneValeur, Qt::AlignLeft | Qt::AlignVCenter, m_lignes.at(i).texteValeur);
    }
}

bool GraphiqueBarresH::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && aDesDonnees()) {
        auto *aide = static_cast<QHelpEvent *>(event);
        const GeometrieBarresH g = geometrie();
        for (int i = 0; i < g.lignes.size(); ++i) {
            const LigneBarreHGeo &geo = g.lignes.at(i);
            // Only y is tested, so pointing anywhere across a row, including its bar and value,
            // shows that row's tooltip.
            if (aide->pos().y() >= geo.zoneLibelle.top() && aide->pos().y() < geo.zoneLibelle.bottom()) {
                QToolTip::showText(aide->globalPos(), m_lignes.at(i).libelle + typographie::deuxPoints(AppLocalizations::of()) + m_lignes.at(i).texteValeur,
                                   this);
                return true;
            }
        }
        // Below the last row, any tooltip is hidden. The event is consumed either way.
        QToolTip::hideText();
        return true;
    }
    return Graphique::event(event);
}

// --- Synthesis ---

GraphiqueSynthese::GraphiqueSynthese(QWidget *parent) : Graphique(parent)
{
    setMouseTracking(true);
}

void GraphiqueSynthese::definirSynthese(Synthese synthese)
{
    m_synthese = std::move(synthese);
    donneesChangees();
}

QString GraphiqueSynthese::texteSurvol(int rang) const
{
    // An out-of-range rank gives an empty string. Otherwise the text gives the year, the turnover,
    // the hourly profitability unless it is masked, and the acceptance rate, one per line, with an
    // em dash for each missing value.
    if (rang < 0 || rang >= m_synthese.suite.size())
        return {};
    const AppLocalizations &l = AppLocalizations::of();
    const PointSynth &p = m_synthese.suite.at(rang);
    const QString tiret = QStringLiteral("—");
    QStringList lignes{QString::number(p.annee)};
    const QString deux = typographie::deuxPoints(l);
    lignes << l.catCA() + deux + formaterCentimesEntier(p.ca);
    if (!m_synthese.rentaMasquee)
        lignes << l.rentabilite() + deux
                      + (p.rentaHeure ? QString::number(qint64(std::llround(*p.rentaHeure))) + QStringLiteral(" €/h") : tiret);
    // The rate is multiplied by 100 and rounded before formatting: a taux of 0.734 gives 73.
    lignes << l.tauxAcceptationMontant() + deux + (p.taux ? typographie::pourcent(l, qint64(std::llround(*p.taux * 100))) : tiret);
    return lignes.join(QLatin1Char('\n'));
}

QString GraphiqueSynthese::description() const
{
    QStringList parties;
    // The description reuses the tooltip text, with commas in place of line breaks.
    for (int i = 0; i < m_synthese.suite.size(); ++i)
        parties << texteSurvol(i).replace(QLatin1Char('\n'), QStringLiteral(", "));
    return parties.join(QStringLiteral("; "));
}

void GraphiqueSynthese::peindre(QPainter &peintre)
{
    const GeometrieSynthese g = geometrie();
    peintre.setFont(policeAxe());
    // Each grid line spans the plot. Its label is right-aligned 6 pixels left of the plot's edge.
    for (const Graduation &gr : g.graduations) {
        peintre.setPen(QPen(couleurGrille(), 1));
        peintre.drawLine(QPointF(g.zoneTrace.left(), gr.y), QPointF(g.zoneTrace.right(), gr.y));
        peintre.setPen(couleurTexteMuet());
        peintre.drawText(QRectF(0, gr.y - 10, synthese_geo::kLargeurAxe - 6, 20), Qt::AlignRight | Qt::AlignVCenter, gr.texte);
    }
    QPen reference(Couleurs::couleur(Couleurs::outline), 1, Qt::DashLine);
    peintre.setPen(reference);
    peintre.drawLine(QPointF(g.zoneTrace.left(), g.yReference), QPointF(g.zoneTrace.right(), g.yReference));
    for (const SegmentSynth &s : g.segments) {
        QPen trait(Couleurs::couleur(CouleursGraphiques::kSeriesSynthese[size_t(s.serie)]), 2.5);
        trait.setCapStyle(Qt::RoundCap);
        if (s.tirete) {
            // 5 on, 4 off, in pixels: Qt counts dash lengths in pen widths.
            trait.setDashPattern({5 / 2.5, 4 / 2.5});
            // Flat caps, because round caps would extend each dash by half the pen width and fill
            // the gaps.
            trait.setCapStyle(Qt::FlatCap);
        }
        peintre.setPen(trait);
        peintre.drawLine(s.a, s.b);
    }
    peintre.setPen(Qt::NoPen);
    // Points are drawn after all the segments, so they sit on top of the lines.
    for (const PointSynthGeo &p : g.points) {
        peintre.setBrush(Couleurs::couleur(CouleursGraphiques::kSeriesSynthese[size_t(p.serie)]));
        peintre.drawEllipse(p.position, 4, 4);
    }
    peintre.setPen(couleurTexteMuet());
    for (const auto &[x, texte] : g.annees)
        peintre.drawText(QRectF(x - 30, g.zoneTrace.bottom() + 4, 60, synthese_geo::kBandeAnnees - 4), Qt::AlignCenter, texte);
}

bool GraphiqueSynthese::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && aDesDonnees()) {
        auto *aide = static_cast<QHelpEvent *>(event);
        // Only x is used, so pointing anywhere in a year's column shows that year.
        const int rang = rangSousPointeur(geometrie(), aide->pos().x());
        if (rang >= 0)
            QToolTip::showText(aide->globalPos(), texteSurvol(rang), this);
        else
            QToolTip::hideText();
        return true;
    }
    return Graphique::event(event);
}

// --- Legend ---

namespace {
constexpr int kCarre = 12;
constexpr int kEcartEntrees = 16;
constexpr int kHauteurEntree = 20;
} // namespace

Legende::Legende(QWidget *parent) : QWidget(parent)
{
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // heightForWidth lets layouts give the legend the height its wrapped rows need at the width
    // offered.
    p.setHeightForWidth(true);
    setSizePolicy(p);
}

void Legende::definirEntrees(QList<QPair<QColor, QString>> entrees)
{
    m_entrees = std::move(entrees);
    QStringList textes;
    for (const auto &e : m_entrees)
        textes << e.second;
    setAccessibleDescription(textes.join(QStringLiteral(", ")));
    updateGeometry();
    update();
}

QList<QPointF> Legende::positions(int largeur, int *hauteur) const
{
    const QFontMetrics m(policeAxe());
    QList<QPointF> resultat;
    int x = 0;
    int y = 0;
    for (const auto &e : m_entrees) {
        const int l = kCarre + 6 + m.horizontalAdvance(e.second);
        // An entry moves to a new row when it would pass the width, unless it is first on its row.
        // An entry wider than the widget therefore still gets a row of its own. Each entry is a
        // 12-pixel swatch, 6 pixels, then its text, with 16 pixels between entries and rows 24
        // pixels apart.
        if (x > 0 && x + l > largeur) {
            x = 0;
            y += kHauteurEntree + 4;
        }
        resultat.append(QPointF(x, y));
        x += l + kEcartEntrees;
    }
    // The height is 0 with no entries. Otherwise it is the top of the last row plus one entry's 20
    // pixels.
    if (hauteur)
        *hauteur = m_entrees.isEmpty() ? 0 : y + kHauteurEntree;
    return resultat;
}

int Legende::heightForWidth(int largeur) const
{
    int h = 0;
    positions(largeur, &h);
    return h;
}

QSize Legende::sizeHint() const
{
    // Uses the current width once the widget has one, and 400 pixels before that.
    return {200, heightForWidth(width() > 0 ? width() : 400)};
}

void Legende::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setFont(policeAxe());
    const QList<QPointF> pos = positions(width(), nullptr);
    for (int i = 0; i < m_entrees.size(); ++i) {
        const QPointF p = pos.at(i);
        peintre.setPen(Qt::NoPen);
        peintre.setBrush(m_entrees.at(i).first);
        peintre.drawRoundedRect(QRectF(p.x(), p.y() + (kHauteurEntree - kCarre) / 2.0, kCarre, kCarre), 2, 2);
        peintre.setPen(palette().color(QPalette::WindowText));
        // The text box reaches the right edge of the widget.
        peintre.drawText(QRectF(p.x() + kCarre + 6, p.y(), width() - p.x(), kHauteurEntree), Qt::AlignLeft | Qt::AlignVCenter,
                         m_entrees.at(i).second);
    }
}
