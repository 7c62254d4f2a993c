/*
 * Builds fixed-width table header cells that draw a label split by enteteColonne and lignesCoupees
 * over up to two lines, using the label and help as tooltip and accessible text. A separate helper
 * interleaves fixed gap widgets between cells. The cell measures and paints from the same lignes()
 * call, so its height and its drawing agree on the line count.
 */
#include "vues/communs/entete_cellule.h"

#include "services/format.h"
#include "vues/communs/texte_coupe.h"
#include "vues/theme/theme.h"

#include <QPainter>

namespace {

constexpr int kEcartColonnes = 16;

QFont styleParDefaut()
{
    QFont f = Theme::police(Theme::Texte::corpsPetit);
    f.setWeight(QFont::Bold);
    return f;
}

} // namespace

QString infobulleEntete(const QString &libelle, const QString &aide)
{
    if (libelle.trimmed().isEmpty())
        return {};
    if (aide.isEmpty())
        return libelle;
    return libelle + QStringLiteral("\n\n") + aide;
}

CelluleEntete::CelluleEntete(const QString &libelle, int largeur, const QString &aide, bool droite,
                             std::optional<QFont> style, QWidget *parent)
    : QWidget(parent), m_texte(enteteColonne(libelle)), m_droite(droite), m_police(style.value_or(styleParDefaut()))
{
    setFixedWidth(largeur);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setToolTip(infobulleEntete(libelle, aide));
    setAccessibleName(libelle);
    if (!aide.isEmpty())
        setAccessibleDescription(aide);
}

QStringList CelluleEntete::lignes() const
{
    // enteteColonne chooses the break; a line too wide for the box wraps on, two lines at most.
    return lignesCoupees(m_texte, m_police, width(), 2);
}

QSize CelluleEntete::sizeHint() const
{
    const QFontMetrics m(m_police);
    // Height is one line spacing per drawn line, at least one line, plus 4 px; e.g. two lines at a
    // 17 px spacing give 38.
    return {width(), m.lineSpacing() * int(qMax<qsizetype>(1, lignes().size())) + 4};
}

void CelluleEntete::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.setFont(m_police);
    peintre.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics m(m_police);
    const QStringList l = lignes();
    // Centres the block of lines vertically: with a height of 38 and two lines of 17, drawing
    // starts at y = 2.
    int y = (height() - m.lineSpacing() * int(l.size())) / 2;
    for (const QString &ligne : l) {
        peintre.drawText(QRect(0, y, width(), m.lineSpacing()),
                         (m_droite ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, ligne);
        y += m.lineSpacing();
    }
}

CelluleEntete *enteteCellule(const QString &libelle, int largeur, const QString &aide, bool droite,
                             std::optional<QFont> style, QWidget *parent)
{
    return new CelluleEntete(libelle, largeur, aide, droite, style, parent);
}

QList<QWidget *> avecEspacesColonnes(const QList<QWidget *> &cellules)
{
    QList<QWidget *> resultat;
    for (qsizetype i = 0; i < cellules.size(); ++i) {
        if (i > 0) {
            // Each gap is created under the parent of the cell that follows it, so it sits in the
            // same widget; its width is fixed and its height is left to the layout.
            auto *espace = new QWidget(cellules.at(i)->parentWidget());
            espace->setFixedWidth(kEcartColonnes);
            espace->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
            resultat.append(espace);
        }
        resultat.append(cellules.at(i));
    }
    return resultat;
}
