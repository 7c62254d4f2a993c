/*
 * A flow layout: it puts items on lines from left to right, wraps to a new line when the next item
 * would pass the right edge, and mirrors each line for right-to-left parents. The single function
 * disposer both measures and places. heightForWidth calls it without placing to learn the height a
 * width needs, and setGeometry calls it to give each item its rectangle. The minimum size is that
 * of the widest item, and the preferred size is everything on one line.
 */
#include "vues/communs/disposition_flux.h"

#include <QWidget>

DispositionFlux::DispositionFlux(QWidget *parent, int espacementH, int espacementV)
    : QLayout(parent), m_espacementH(espacementH), m_espacementV(espacementV)
{
    setContentsMargins(0, 0, 0, 0);
}

DispositionFlux::~DispositionFlux()
{
    // The layout owns its items. Deleting a widget's item leaves the widget itself to its parent.
    while (QLayoutItem *element = takeAt(0))
        delete element;
}

void DispositionFlux::addItem(QLayoutItem *item)
{
    m_elements.append(item);
}

QLayoutItem *DispositionFlux::itemAt(int index) const
{
    return index >= 0 && index < m_elements.size() ? m_elements.at(index) : nullptr;
}

QLayoutItem *DispositionFlux::takeAt(int index)
{
    return index >= 0 && index < m_elements.size() ? m_elements.takeAt(index) : nullptr;
}

int DispositionFlux::heightForWidth(int largeur) const
{
    return disposer(QRect(0, 0, largeur, 0), false);
}

QSize DispositionFlux::minimumSize() const
{
    // As narrow as the widest item.
    QSize taille;
    for (const QLayoutItem *element : m_elements)
        taille = taille.expandedTo(element->minimumSize());
    const QMargins m = contentsMargins();
    return taille + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize DispositionFlux::sizeHint() const
{
    // Everything on one line.
    int largeur = 0;
    int hauteur = 0;
    for (const QLayoutItem *element : m_elements) {
        if (element->isEmpty())
            continue;
        const QSize t = element->sizeHint();
        // Spacing is counted only between items, never before the first.
        largeur += (largeur > 0 ? m_espacementH : 0) + t.width();
        hauteur = qMax(hauteur, t.height());
    }
    const QMargins m = contentsMargins();
    return QSize(largeur + m.left() + m.right(), hauteur + m.top() + m.bottom());
}

void DispositionFlux::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    disposer(rect, true);
}

int DispositionFlux::disposer(const QRect &zone, bool placer) const
{
    const QRect utile = zone.marginsRemoved(contentsMargins());
    const bool droiteAGauche = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
    int x = utile.x();
    int y = utile.y();
    int hauteurLigne = 0;
    for (QLayoutItem *element : m_elements) {
        if (element->isEmpty())
            continue;
        // An item wider than the line is narrowed to the line's width, so it sits alone on its
        // line instead of overflowing.
        const QSize t = element->sizeHint().boundedTo(QSize(utile.width(), QWIDGETSIZE_MAX));
        // Wraps only when the line already holds an item. For example, with a width of 100 and
        // spacing 8, items 60 and 50 wrap, since the second would start at 68 and end at 118.
        if (x > utile.x() && x + t.width() > utile.right() + 1) {
            x = utile.x();
            y += hauteurLigne + m_espacementV;
            hauteurLigne = 0;
        }
        if (placer) {
            QRect r(QPoint(x, y), t);
            // Mirrors the line: an item's distance from the left edge becomes its distance from
            // the right edge.
            if (droiteAGauche)
                r.moveLeft(utile.right() - (x - utile.x()) - t.width() + 1);
            element->setGeometry(r);
        }
        x += t.width() + m_espacementH;
        hauteurLigne = qMax(hauteurLigne, t.height());
    }
    const QMargins m = contentsMargins();
    // The height runs from the zone's top to the bottom of the last line; the top margin is
    // already counted through utile.y(). With no visible item, only the two margins remain.
    return y + hauteurLigne - zone.y() + m.bottom();
}
