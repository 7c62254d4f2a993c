/*
 * Computes where each mark of the grouped-bar, doughnut, horizontal-bar and multi-year synthesis
 * charts goes, from plain data and sizes, and returns plain structs that the painting widgets only
 * read. Each geometrie function takes the data plus the available size or height and the room a
 * label needs, and returns rectangles, angles, points and graduation labels. The bar charts share
 * echelleBarres and libelleCompact for their value axis. cheminSection turns one section produced
 * by geometrieAnneau into a painter path, and rangSousPointeur maps a pointer x back to a year of
 * a geometrieSynthese result.
 */
#include "vues/graphiques/geometrie.h"

#include "vues/communs/texte_coupe.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

EchelleBarres echelleBarres(double maximum)
{
    // A maximum of zero or below (no data, or only zero or negative values) falls back to a 1-by-1
    // scale, so dividing by sommet stays finite.
    if (maximum <= 0)
        return {1, 1};
    const double pas = pasAgreable(maximum / 4);
    // The top is the maximum rounded up to a whole number of steps. The 1e-9 stops floating error
    // from adding a step: a quotient of 4.0000000001 stays 4 instead of becoming 5.
    return {pas, std::ceil(maximum / pas - 1e-9) * pas};
}

QString libelleCompact(double valeur)
{
    // Uses the absolute value so negative thousands are shortened too: 2500 gives "2,5k", -1500
    // gives "-1,5k", 1000 gives "1,0k". Below 1000 the value is rounded to the nearest whole
    // number.
    if (std::abs(valeur) >= 1000) {
        QString t = QString::number(valeur / 1000, 'f', 1);
        t.replace(QLatin1Char('.'), QLatin1Char(','));
        return t + QLatin1Char('k');
    }
    return QString::number(qint64(std::llround(valeur)));
}

GeometrieBarresGroupees geometrieBarresGroupees(const DonneesBarresGroupees &donnees, int hauteur, double largeurLibelle)
{
    using namespace barres_groupees;
    GeometrieBarresGroupees g;
    const int n = int(donnees.groupes.size());
    // Each group gets kLargeurGroupe pixels, held between the limits: 3 groups give 216, raised to
    // 220, and 100 groups give 7200, cut to 3600.
    g.largeur = std::clamp(n * kLargeurGroupe, kLargeurMin, kLargeurMax);
    // The height is floored at 1, so echelleY never becomes zero or negative on a very short
    // widget.
    g.zoneTrace = QRectF(0, kMargeHaut, g.largeur, std::max(1, hauteur - kMargeHaut - kBandeLibelles));
    // The maximum starts at 0, so negative values never lower the scale below zero.
    double maximum = 0;
    for (const GroupeBarres &groupe : donnees.groupes) {
        for (double v : groupe.valeurs)
            maximum = std::max(maximum, v);
    }
    g.echelle = echelleBarres(maximum);
    const double bas = g.zoneTrace.bottom();
    const double echelleY = g.zoneTrace.height() / g.echelle.sommet;
    // sommet is a whole number of pas, so the rounding only strips floating error. The loop runs
    // from 0 to sommet inclusive, giving paliers + 1 graduations, each converted to a y in plot
    // coordinates.
    const int paliers = int(std::llround(g.echelle.sommet / g.echelle.pas));
    for (int i = 0; i <= paliers; ++i) {
        const double v = i * g.echelle.pas;
        g.graduations.append({v, bas - v * echelleY, libelleCompact(v)});
    }
    // With no group, the axis and its graduations are still returned. Bars and labels need n > 0
    // because pasGroupe divides by n.
    if (n == 0)
        return g;
    const double pasGroupe = double(g.largeur) / n;
    const int nbSeries = int(donnees.series.size());
    // The width of one group's cluster of bars, centred in its slot: 3 series give 3 × 10 + 2 × 4
    // = 38 pixels.
    const double largeurBarres = nbSeries * kLargeurBarre + std::max(0, nbSeries - 1) * kEcartBarres;
    // Counted from the latest group, which the chart opens on.
    const int saut = std::max(1, int(std::ceil(largeurLibelle / pasGroupe)));
    for (int i = 0; i < n; ++i) {
        const double centre = pasGroupe * (i + 0.5);
        // A group keeps its label when its distance from the last group is a multiple of saut, so
        // the last group always has one: with n = 5 and saut = 2, groups 4, 2 and 0 are labelled.
        if ((n - 1 - i) % saut == 0)
            g.libellesX.append({centre, donnees.groupes.at(i).libelle});
        double x = centre - largeurBarres / 2;
        const QList<double> &valeurs = donnees.groupes.at(i).valeurs;
        for (int s = 0; s < nbSeries; ++s) {
            // A missing value is drawn as 0 and a negative value is clamped to 0. Each group
            // therefore gets exactly nbSeries bars, none of negative height, and s stays the
            // series index used for the colour.
            const double v = s < valeurs.size() ? std::max(0.0, valeurs.at(s)) : 0;
            const double h = v * echelleY;
            g.barres.append({QRectF(x, bas - h, kLargeurBarre, h), i, s});
            x += kLargeurBarre + kEcartBarres;
        }
    }
    return g;
}

GeometrieAnneau geometrieAnneau(const QList<SectionAnneau> &sections, const QSizeF &taille, double largeurLibelle)
{
    GeometrieAnneau g;
    // The ring fits the smaller side, centred, with 4 pixels of margin. The hole is 30 % of the
    // radius.
    const double cote = std::min(taille.width(), taille.height());
    g.centre = QPointF(taille.width() / 2, taille.height() / 2);
    g.rayon = std::max(0.0, cote / 2 - 4);
    g.rayonTrou = 0.3 * g.rayon;
    double total = 0;
    // Only positive values count toward the total. When none is positive, the sections list stays
    // empty.
    for (const SectionAnneau &s : sections)
        total += std::max(0.0, s.valeur);
    if (total <= 0)
        return g;
    // Starts at 90 degrees, twelve o'clock in Qt angles. Each extent is negative, so the sections
    // follow each other clockwise in input order.
    double angle = 90;
    const double rayonLibelle = (g.rayon + g.rayonTrou) / 2;
    for (int i = 0; i < sections.size(); ++i) {
        const SectionAnneau &s = sections.at(i);
        // Skipped inputs still advance i, so source keeps pointing at the input index of each
        // drawn section.
        if (s.valeur <= 0)
            continue;
        SectionAnneauGeo geo;
        geo.debutDeg = angle;
        // A value of 25 out of a total of 100 spans -90 degrees, so a first section like that runs
        // from 90 down to 0, three o'clock.
        geo.etendueDeg = -360.0 * s.valeur / total;
        const double milieu = qDegreesToRadians(angle + geo.etendueDeg / 2);
        // The label sits halfway between the hole and the outer edge, at the middle angle. Its y
        // is negated because screen y grows downward while Qt angles grow counter-clockwise.
        geo.centreLibelle = g.centre + QPointF(std::cos(milieu) * rayonLibelle, -std::sin(milieu) * rayonLibelle);
        geo.libelle = s.libelle;
        // The label is shown only when the arc at the label radius is at least largeurLibelle
        // long: at radius 50, a 30-degree section gives 0.524 × 50 ≈ 26 pixels, enough for 24.
        geo.libelleVisible = qDegreesToRadians(std::abs(geo.etendueDeg)) * rayonLibelle >= largeurLibelle;
        geo.couleur = s.couleur;
        geo.source = i;
        g.sections.append(geo);
        angle += geo.etendueDeg;
    }
    return g;
}

namespace {

// A strip of the gap's width along the ray at `angleDeg`, from the centre past the ring.
QPainterPath bandeEcart(const GeometrieAnneau &g, double angleDeg)
{
    const double a = qDegreesToRadians(angleDeg);
    const QPointF direction(std::cos(a), -std::sin(a));
    // The normal is the direction turned 90 degrees, so the strip is a rectangle kEcartSections
    // wide, centred on the ray.
    const QPointF normale(-direction.y(), direction.x());
    const double demi = kEcartSections / 2;
    // Two pixels past the outer radius, so the strip reaches beyond the ring's outer edge.
    const double longueur = g.rayon + 2;
    QPainterPath p;
    p.moveTo(g.centre + normale * demi);
    p.lineTo(g.centre + normale * demi + direction * longueur);
    p.lineTo(g.centre - normale * demi + direction * longueur);
    p.lineTo(g.centre - normale * demi);
    p.closeSubpath();
    return p;
}

} // namespace

QPainterPath cheminSection(const GeometrieAnneau &g, const SectionAnneauGeo &s)
{
    const QRectF exterieur(g.centre.x() - g.rayon, g.centre.y() - g.rayon, 2 * g.rayon, 2 * g.rayon);
    const QRectF interieur(g.centre.x() - g.rayonTrou, g.centre.y() - g.rayonTrou, 2 * g.rayonTrou, 2 * g.rayonTrou);
    QPainterPath p;
    // A section spanning the whole circle (a single positive value) becomes two ellipses. Under
    // QPainterPath's default odd-even fill, the inner one leaves the hole. No gap is cut, because
    // the ring has no boundary.
    if (std::abs(s.etendueDeg) >= 359.999) {
        p.addEllipse(exterieur);
        p.addEllipse(interieur);
        return p;
    }
    // Outer arc along the extent, then the inner arc back the other way, then closed: an annular
    // wedge.
    p.arcMoveTo(exterieur, s.debutDeg);
    p.arcTo(exterieur, s.debutDeg, s.etendueDeg);
    p.arcTo(interieur, s.debutDeg + s.etendueDeg, -s.etendueDeg);
    p.closeSubpath();
    // Both neighbours subtract the same strip centred on their shared boundary ray, so the gap
    // between them is kEcartSections wide in total.
    QPainterPath ecarts = bandeEcart(g, s.debutDeg);
    ecarts.addPath(bandeEcart(g, s.debutDeg + s.etendueDeg));
    return p.subtracted(ecarts.simplified());
}

GeometrieBarresH geometrieBarresH(const QList<LigneBarreH> &lignes, const QSizeF &taille, const QFont &police,
                                  int maxLignesLibelle, bool zeroSansBarre, std::optional<double> maximumFixe)
{
    GeometrieBarresH g;
    // Empty input gives no rows.
    if (lignes.isEmpty())
        return g;
    const QFontMetricsF metriques(police);
    double maximum = 0;
    double largeurValeurs = 0;
    // Finds the largest value, floored at 0, and the widest value text. That width reserves a
    // column after the longest bar.
    for (const LigneBarreH &l : lignes) {
        maximum = std::max(maximum, l.valeur);
        largeurValeurs = std::max(largeurValeurs, metriques.horizontalAdvance(l.texteValeur));
    }
    // A fixed maximum replaces the largest value, so a rate can be drawn against its own 100 %
    // rather than against the best row.
    if (maximumFixe)
        maximum = *maximumFixe;
    // Rows are 56 pixels when labels may wrap and 28 otherwise, shrunk to share the height equally
    // when they do not fit: 10 rows in 200 pixels get 20 each.
    const double hauteurLigne = std::min(maxLignesLibelle > 1 ? 56.0 : 28.0, taille.height() / lignes.size());
    // The label column is 220 pixels at most, or 36 % of the width when that is smaller.
    const double largeurLibelles = std::min(220.0, taille.width() * 0.36);
    const double ecart = 8;
    const double debutBarres = largeurLibelles + ecart;
    // Bars get what is left after the labels, two 8-pixel gaps and the value column, and never a
    // negative length.
    const double largeurBarres = std::max(0.0, taille.width() - debutBarres - ecart - largeurValeurs);
    const double epaisseur = std::min(16.0, hauteurLigne * 0.6);
    for (int i = 0; i < lignes.size(); ++i) {
        const LigneBarreH &l = lignes.at(i);
        LigneBarreHGeo geo;
        const double y = i * hauteurLigne;
        geo.zoneLibelle = QRectF(0, y, largeurLibelles, hauteurLigne);
        geo.lignesLibelle = lignesCoupees(l.libelle, police, int(largeurLibelles), maxLignesLibelle);
        double fraction = maximum > 0 ? l.valeur / maximum : 0;
        // The fraction is clamped to 2 %–100 %. Small, zero and negative values therefore still
        // show a stub, and values above maximumFixe do not overrun. zeroSansBarre then removes the
        // bar for values of 0 or less.
        fraction = std::clamp(fraction, 0.02, 1.0);
        if (zeroSansBarre && l.valeur <= 0)
            fraction = 0;
        geo.fraction = fraction;
        const double longueur = largeurBarres * fraction;
        // A zero length also gets zero height, so the rectangle is empty and the painter skips it.
        geo.barre = QRectF(debutBarres, y + (hauteurLigne - epaisseur) / 2, longueur, longueur > 0 ? epaisseur : 0);
        // The value text follows the end of its own bar, so its x differs from row to row.
        geo.zoneValeur = QRectF(debutBarres + longueur + ecart, y, largeurValeurs, hauteurLigne);
        g.lignes.append(geo);
    }
    return g;
}

GeometrieSynthese geometrieSynthese(const Synthese &s, const QSizeF &taille)
{
    using namespace synthese_geo;
    GeometrieSynthese g;
    // An empty synthesis gives default geometry, with no graduations, years or lines.
    if (s.vide)
        return g;
    // The plot leaves kLargeurAxe on the left for graduation labels and kBandeAnnees below for the
    // years. Both sides are at least 1 pixel.
    g.zoneTrace = QRectF(kLargeurAxe, kMargeHaut, std::max(1.0, taille.width() - kLargeurAxe - kMargeDroite),
                         std::max(1.0, taille.height() - kMargeHaut - kBandeAnnees));
    // The range is floored at a tiny positive value, so yDe never divides by zero when axeMin
    // equals axeMax.
    const double etendue = std::max(1e-9, s.axeMax - s.axeMin);
    // Maps axeMin to the plot's bottom edge and axeMax to its top edge.
    const auto yDe = [&](double v) { return g.zoneTrace.bottom() - (v - s.axeMin) / etendue * g.zoneTrace.height(); };
    // Graduations step by s.pas from axeMin: with axeMin 80, axeMax 120 and pas 10, there are five
    // of them, at 80, 90, 100, 110 and 120.
    const int paliers = int(std::llround(etendue / s.pas));
    for (int i = 0; i <= paliers; ++i) {
        const double v = s.axeMin + i * s.pas;
        g.graduations.append({v, yDe(v), QString::number(qint64(std::llround(v)))});
    }
    // The reference line sits at index value 100.
    g.yReference = yDe(100);
    const int n = int(s.suite.size());
    const double marge = 24;
    // Years are spread evenly between 24-pixel insets. A single year sits at left + 24, because
    // pasX is 0.
    const double pasX = n > 1 ? (g.zoneTrace.width() - 2 * marge) / (n - 1) : 0;
    const auto xDe = [&](int rang) { return g.zoneTrace.left() + marge + rang * pasX; };
    for (int i = 0; i < n; ++i)
        g.annees.append({xDe(i), QString::number(s.suite.at(i).annee)});
    // For each series, a point is placed only where an index exists. Each segment joins a point to
    // the previous existing one, so a missing year is bridged rather than breaking the line.
    for (int serie = 0; serie < kNombreSeriesSynth; ++serie) {
        const QList<std::optional<double>> &indices = s.indices[serie];
        int precedent = -1;
        for (int i = 0; i < indices.size(); ++i) {
            if (!indices.at(i))
                continue;
            const QPointF p(xDe(i), yDe(*indices.at(i)));
            g.points.append({p, serie, i});
            if (precedent >= 0) {
                // Only a segment that ends on the last year is dashed, and only when that year is
                // projected.
                const bool tirete = s.derniereProjetee && i == n - 1;
                g.segments.append({QPointF(xDe(precedent), yDe(*indices.at(precedent))), p, serie, tirete});
            }
            precedent = i;
        }
    }
    return g;
}

int rangSousPointeur(const GeometrieSynthese &g, double x)
{
    if (g.annees.isEmpty() || x < g.zoneTrace.left() || x > g.zoneTrace.right())
        return -1;
    // A year catches the pointer within half the spacing between years, or within 40 pixels when
    // there is a single year.
    const double demiPas = g.annees.size() > 1 ? (g.annees.at(1).first - g.annees.at(0).first) / 2 : 40;
    for (int i = 0; i < g.annees.size(); ++i) {
        // The first match wins, so a pointer exactly halfway between two years picks the earlier
        // one.
        if (std::abs(x - g.annees.at(i).first) <= demiPas)
            return i;
    }
    return -1;
}
