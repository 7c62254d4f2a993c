/*
 * Lays out and paints a read-only table from the column and row descriptions held by TableauPeint.
 * Two lists are recomputed on each call and drive all the geometry: gauchesColonnes gives each
 * column's left edge and then the total width, and hautsLignes gives each row's top and then the
 * total height. sizeHint, both painting paths and the hover lookup all read them, so they always
 * agree. definir replaces the data and fixes the widget to the new size. paintEvent paints only
 * the rows that cross the exposed area, peindre paints a chosen range of rows just under the
 * heading on any painter, and event shows the text that infobulleA finds.
 */
#include "vues/tableaux/tableau_peint.h"

#include "services/format.h"
#include "vues/communs/entete_cellule.h"
#include "vues/communs/texte_coupe.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/theme.h"

#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace {

// Right padding that keeps text off the next column; every column gets it except the first, which
// gets it only when it is the only column.
constexpr int kMargeCellule = 4;
constexpr int kEcartSeparateur = 9; // a divider line with 4 pixels each side

// hauteurEntete and peindreEntete both measure with this font, so the painted heading lines fit
// the height set aside for them.
QFont policeEntete()
{
    QFont f = Theme::police(Theme::Texte::corpsPetit);
    f.setWeight(QFont::Bold);
    return f;
}

} // namespace

TableauPeint::TableauPeint(QWidget *parent) : QWidget(parent)
{
    // The widget never stretches: definir sets its exact size, so a surrounding scroll area
    // scrolls rather than squeezing the table.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TableauPeint::definir(QList<ColonnePeinte> colonnes, QList<LignePeinte> lignes)
{
    m_colonnes = std::move(colonnes);
    m_lignes = std::move(lignes);
    // The fixed size is set before updateGeometry so that the layout reads the new size; update
    // then repaints with the new data.
    setFixedSize(sizeHint());
    updateGeometry();
    update();
}

QList<int> TableauPeint::gauchesColonnes() const
{
    QList<int> gauches;
    int x = 0;
    // Example: columns 100 and 80 wide with a gap of 16 give {0, 116, 196}. With no columns the
    // list is {0}, so constLast stays valid.
    for (int i = 0; i < m_colonnes.size(); ++i) {
        if (i > 0)
            x += m_colonnes.at(i).ecartAvant;
        gauches.append(x);
        x += m_colonnes.at(i).largeur;
    }
    gauches.append(x);
    return gauches;
}

int TableauPeint::largeurTotale() const
{
    return gauchesColonnes().constLast();
}

int TableauPeint::hauteurEntete() const
{
    const QFontMetrics m(policeEntete());
    // Room for two heading lines plus 8 pixels; the lines end 4 pixels above this height, and the
    // divider sits 4.5 pixels below it.
    return 2 * m.lineSpacing() + 8;
}

QList<int> TableauPeint::hautsLignes() const
{
    QList<int> hauts;
    // Rows start after the heading and the gap that holds its divider. Each row adds 32 pixels
    // plus ecartApres, and a row with separateurAvant first adds a further 9 pixels for its own
    // divider.
    int y = hauteurEntete() + kEcartSeparateur;
    for (const LignePeinte &l : m_lignes) {
        if (l.separateurAvant)
            y += kEcartSeparateur;
        hauts.append(y);
        y += kHauteurLigne + l.ecartApres;
    }
    hauts.append(y);
    return hauts;
}

QSize TableauPeint::sizeHint() const
{
    return {largeurTotale(), hautsLignes().constLast()};
}

void TableauPeint::paintEvent(QPaintEvent *event)
{
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setRenderHint(QPainter::TextAntialiasing);
    // In a scroll area only a screenful is exposed: laying out the text of every row of a long
    // recap would hold the interface for tens of milliseconds on each redraw.
    const QRect zone = event->rect();
    const QList<int> hauts = hautsLignes();
    // The heading is painted only when the exposed area reaches above the first row.
    if (zone.top() < hauts.constFirst())
        peindreEntete(peintre);
    // One row more each side: a divider is drawn in the gap above its row.
    const auto premiere = std::upper_bound(hauts.cbegin(), hauts.cend() - 1, zone.top());
    const auto derniere = std::upper_bound(hauts.cbegin(), hauts.cend() - 1, zone.bottom() + kEcartSeparateur);
    // The last element is left out of both searches because it is the total height and not a row
    // top. Example with tops {50, 82, 114} and a total of 146: an exposed top of 90 finds 114 at
    // index 2, so painting starts at row 1, the row that holds 90. An exposed bottom of 100
    // searches for 109, which also gives index 2, so only row 1 is painted.
    const int debut = std::max(0, int(premiere - hauts.cbegin()) - 1);
    peindreLignes(peintre, hauts, debut, int(derniere - hauts.cbegin()), 0, true);
}

void TableauPeint::peindre(QPainter &peintre, int debut, int fin) const
{
    peindreEntete(peintre);
    // Rows moved up so that the first painted row follows the heading.
    const QList<int> hauts = hautsLignes();
    // The shift places row debut where row 0 would stand. With tops {50, 82, 114}, debut 2 gives a
    // shift of 64, so that row is drawn at 50.
    const int decalage = debut < hauts.size() ? hauts.at(debut) - hauts.at(0) : 0;
    peindreLignes(peintre, hauts, debut, fin, decalage, false);
}

void TableauPeint::peindreEntete(QPainter &peintre) const
{
    const QList<int> gauches = gauchesColonnes();
    const int largeur = gauches.constLast();
    const QColor texte = Couleurs::couleur(Couleurs::onSurface);
    const QColor trait = Couleurs::couleur(Couleurs::outlineVariant);
    const QFont fEntete = policeEntete();
    const QFontMetrics mEntete(fEntete);
    peintre.setFont(fEntete);
    peintre.setPen(texte);
    const int hEntete = hauteurEntete();
    for (int c = 0; c < m_colonnes.size(); ++c) {
        const ColonnePeinte &col = m_colonnes.at(c);
        const QStringList lignes = lignesCoupees(enteteColonne(col.entete), fEntete, col.largeur, 2);
        // The lines are set bottom-first, so a one-line heading sits on the lower of the two
        // lines.
        int y = hEntete - 4 - int(lignes.size()) * mEntete.lineSpacing();
        for (const QString &ligne : lignes) {
            peintre.drawText(QRect(gauches.at(c), y, col.largeur, mEntete.lineSpacing()),
                             (col.droite ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, ligne);
            y += mEntete.lineSpacing();
        }
    }
    peintre.setPen(QPen(trait, 1));
    // The half pixel puts the 1-pixel line on a single pixel row. It falls in the middle of the
    // 9-pixel gap before the first row.
    peintre.drawLine(QPointF(0, hEntete + 4.5), QPointF(largeur, hEntete + 4.5));
}

void TableauPeint::peindreLignes(QPainter &peintre, const QList<int> &hauts, int debut, int fin, int decalage,
                                 bool separateurEnTete) const
{
    const QList<int> gauches = gauchesColonnes();
    const int largeur = gauches.constLast();
    const QColor texte = Couleurs::couleur(Couleurs::onSurface);
    const QColor trait = Couleurs::couleur(Couleurs::outlineVariant);
    const QFont fCorps = Theme::police(Theme::Texte::corps);
    for (int r = debut; r < fin && r < m_lignes.size(); ++r) {
        const LignePeinte &ligne = m_lignes.at(r);
        const int y = hauts.at(r) - decalage;
        // A divider is drawn 4.5 pixels above its row, in the gap that hautsLignes added for it.
        // peindre passes false because, after the shift, the first row's divider would land on the
        // heading's own line. paintEvent passes true because its first row can sit anywhere in the
        // widget.
        if (ligne.separateurAvant && (r != debut || separateurEnTete)) {
            peintre.setPen(QPen(trait, 1));
            peintre.drawLine(QPointF(0, y - 4.5), QPointF(largeur, y - 4.5));
        }
        const QRect zoneLigne(0, y, largeur, kHauteurLigne);
        if (ligne.fond) {
            peintre.setPen(Qt::NoPen);
            peintre.setBrush(Couleurs::couleur(*ligne.fond));
            peintre.drawRoundedRect(zoneLigne, 6, 6);
        }
        // Cells past the last column are ignored, and a row with fewer cells leaves the remaining
        // columns blank.
        for (int c = 0; c < m_colonnes.size() && c < ligne.cellules.size(); ++c) {
            const ColonnePeinte &col = m_colonnes.at(c);
            const CellulePeinte &cel = ligne.cellules.at(c);
            QFont f = fCorps;
            // A bold row or a bold cell takes precedence; otherwise derniereSemiGrasse sets only
            // the last column to demi-bold.
            if (ligne.gras || cel.gras)
                f.setWeight(QFont::Bold);
            else if (ligne.derniereSemiGrasse && c == m_colonnes.size() - 1)
                f.setWeight(QFont::DemiBold);
            peintre.setFont(f);
            const QFontMetrics m(f);
            QString t = cel.texte;
            if (c == 0 && ligne.majuscules)
                t = t.toUpper();
            const int retrait = c == 0 ? ligne.retrait : 0;
            // The first column loses its indent and an 8-pixel inset from both its left edge and
            // its width, so the text stays inside the column.
            QRect zone(gauches.at(c) + retrait + (c == 0 ? 8 : 0), y, col.largeur - retrait - (c == 0 ? 8 : 0), kHauteurLigne);
            if (c == m_colonnes.size() - 1 || c > 0)
                zone.adjust(0, 0, -kMargeCellule, 0);
            // Text is cut to the final zone width, so it never runs into the next column. The
            // highlight below is measured on this shortened text.
            t = m.elidedText(t, Qt::ElideRight, zone.width());
            QColor couleur = cel.couleur ? Couleurs::couleur(*cel.couleur)
                                         : (ligne.couleurTexte ? Couleurs::couleur(*ligne.couleurTexte) : texte);
            if (cel.surligne) {
                // The background reaches 6 pixels past the text on each side and is inset 4 pixels
                // top and bottom. It is anchored to the zone's aligned edge and uses the text
                // colour at 0.16 opacity.
                const int l = m.horizontalAdvance(t) + 12;
                const QRect pastille(col.droite ? zone.right() - l + 6 : zone.left() - 6, y + 4, l, kHauteurLigne - 8);
                peintre.setPen(Qt::NoPen);
                peintre.setBrush(Couleurs::couleur(couleur.rgba(), 0.16));
                peintre.drawRoundedRect(pastille, 6, 6);
            }
            peintre.setPen(couleur);
            peintre.drawText(zone, (col.droite ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, t);
        }
    }
}

QString TableauPeint::infobulleA(const QPoint &position) const
{
    const QList<int> gauches = gauchesColonnes();
    int colonne = -1;
    for (int c = 0; c < m_colonnes.size(); ++c) {
        // Columns do not overlap, so at most one of them matches; a point in a gap between columns
        // matches none and shows nothing.
        if (position.x() >= gauches.at(c) && position.x() < gauches.at(c) + m_colonnes.at(c).largeur)
            colonne = c;
    }
    if (colonne < 0)
        return {};
    // The heading area includes the 4 pixels above its divider.
    if (position.y() < hauteurEntete() + 4)
        return infobulleEntete(m_colonnes.at(colonne).entete, m_colonnes.at(colonne).aide);
    const QList<int> hauts = hautsLignes();
    for (int r = 0; r < m_lignes.size(); ++r) {
        // Only a row's 32-pixel band matches, so a point in a divider gap or in ecartApres shows
        // nothing.
        if (position.y() >= hauts.at(r) && position.y() < hauts.at(r) + kHauteurLigne) {
            const LignePeinte &ligne = m_lignes.at(r);
            if (colonne >= ligne.cellules.size())
                return {};
            const CellulePeinte &cel = ligne.cellules.at(colonne);
            if (!cel.infobulle.isEmpty())
                return cel.infobulle;
            // A cut label shows whole on hover.
            if (colonne == 0) {
                QFont f = Theme::police(Theme::Texte::corps);
                if (ligne.gras)
                    f.setWeight(QFont::Bold);
                // This width matches the painted zone of the first column: its width less the
                // indent and the 8-pixel inset.
                const int disponible = m_colonnes.at(0).largeur - ligne.retrait - 8;
                if (QFontMetrics(f).horizontalAdvance(cel.texte) > disponible)
                    return cel.texte;
            }
            return {};
        }
    }
    return {};
}

bool TableauPeint::event(QEvent *event)
{
    // The event is consumed either way. Empty text hides any tip already shown, so moving onto a
    // cell without text clears it.
    if (event->type() == QEvent::ToolTip) {
        auto *aide = static_cast<QHelpEvent *>(event);
        const QString texte = infobulleA(aide->pos());
        if (texte.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(aide->globalPos(), texte, this);
        return true;
    }
    return QWidget::event(event);
}
