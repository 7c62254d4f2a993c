/*
 * Draws and drives a quote list and its row of headings. The delegate paints each row column by
 * column in the rectangles the model's zoneColonne gives, and the list view turns a press and
 * release on the same row, or a key, into signals to open a row, show its menu or delete it. The
 * heading widget holds one button per column, placed with the same zoneColonne call on a width
 * reduced by the scroll bar, so headings line up with the cells. Heading texts come from the
 * table's model in retraduire and sort arrows from definirTri, so the table's model must be set
 * through definirModele first or every heading stays empty.
 */
#include "vues/devis/tableau_devis.h"

#include "services/format.h"
#include "vues/devis/modele_devis.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/icones.h"
#include "vues/theme/theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

namespace {

constexpr int kTailleIcone = 20;

// Centres a 20×20 square on the zone: for a zone at (100, 0) of 40×40, the centre is (119, 19) and
// the square lands at (109, 9).
QRect zoneIcone(const QRect &zone)
{
    return QRect(0, 0, kTailleIcone, kTailleIcone).translated(zone.center() - QPoint(kTailleIcone / 2, kTailleIcone / 2));
}

// Small body font in bold, shared by every heading.
QFont policeEntete()
{
    QFont gras = Theme::police(Theme::Texte::corpsPetit);
    gras.setBold(true);
    return gras;
}

} // namespace

// Every row has the same 40-pixel height; the list stretches rows to its width, so the width given
// here is only nominal.
QSize DelegueDevis::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return {200, kHauteurLigne};
}

void DelegueDevis::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Only a ModeleDevis knows the column geometry; under any other model the row is left blank.
    const auto *modele = qobject_cast<const ModeleDevis *>(index.model());
    if (!modele)
        return;
    const QRect r = option.rect;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const bool choisie = option.state & QStyle::State_Selected;
    const bool sousPointeur = option.state & QStyle::State_MouseOver;
    // Selection wins over hover: a selected row under the pointer still gets the 8% shade, not the
    // 4% one.
    if (choisie || sousPointeur)
        p->fillRect(r, Couleurs::couleur(Couleurs::onSurface, choisie ? 0.08 : 0.04));
    const QFont normal = Theme::police(Theme::Texte::corps);
    for (int c = 0; c < ModeleDevis::nombre; ++c) {
        QRect zone = modele->zoneColonne(c, r);
        // A column the model leaves out for lack of room comes back with no width and is skipped.
        if (zone.width() <= 0)
            continue;
        const QModelIndex cellule = modele->index(index.row(), c);
        QFont police = normal;
        if (c == ModeleDevis::montantDevis)
            police.setWeight(QFont::DemiBold);
        p->setFont(police);
        const QVariant couleur = cellule.data(Qt::ForegroundRole);
        // A colour the model gives for the cell wins; otherwise the usual text colour.
        p->setPen(couleur.isValid() ? couleur.value<QColor>() : Couleurs::couleur(Couleurs::onSurface));
        const QString texte = cellule.data(Qt::DisplayRole).toString();
        // Namesakes told apart: the date of birth, smaller, after the name.
        const QString naissance = c == ModeleDevis::patient ? cellule.data(ModeleDevis::RoleNaissance).toString() : QString();
        // The name is cut to leave room for the date plus an 8-pixel gap: in a 200-pixel zone with
        // a 60-pixel date, it gets at most 132 pixels. The date then starts 8 pixels after the
        // name's real width and is cut to what remains.
        if (!naissance.isEmpty()) {
            const QFont petite = Theme::police(Theme::Texte::corpsPetit);
            const int largeurDate = QFontMetrics(petite).horizontalAdvance(naissance);
            const QString nom = p->fontMetrics().elidedText(texte, Qt::ElideRight, qMax(0, zone.width() - largeurDate - 8));
            const int largeurNom = p->fontMetrics().horizontalAdvance(nom);
            p->drawText(QRect(zone.left(), zone.top(), largeurNom + 1, zone.height()), Qt::AlignVCenter | Qt::AlignLeft, nom);
            p->setFont(petite);
            p->setPen(Couleurs::couleur(Couleurs::onSurfaceVariant));
            zone.setLeft(zone.left() + largeurNom + 8);
            p->drawText(zone, Qt::AlignVCenter | Qt::AlignLeft, p->fontMetrics().elidedText(naissance, Qt::ElideRight, zone.width()));
            // Skips the plain drawing below, which would draw the name a second time.
            continue;
        }
        p->drawText(zone, Qt::AlignVCenter | ModeleDevis::alignement(c),
                    p->fontMetrics().elidedText(texte, Qt::ElideRight, zone.width()));
    }
    // The menu button's icon is drawn on every row, not only the hovered one, centred in the zone
    // the mouse release tests.
    iconeMaterial("more_vert", Couleurs::couleur(Couleurs::onSurfaceVariant)).paint(p, zoneIcone(ModeleDevis::zoneMenu(r)));
    p->setPen(Couleurs::couleur(Couleurs::outlineVariant, 0.6));
    // Separator along the row's bottom, inset by the model's left and right margins.
    p->drawLine(r.left() + ModeleDevis::kMargeGauche, r.bottom(), r.right() - ModeleDevis::kMargeDroite, r.bottom());
    // The focus frame shows only when focus came from the keyboard, so mouse clicks don't leave a
    // frame behind.
    if (option.state & QStyle::State_HasFocus && option.state & QStyle::State_KeyboardFocusChange) {
        p->setPen(QPen(Couleurs::couleur(Couleurs::primary), 2));
        p->drawRect(QRectF(r).adjusted(1, 1, -1, -1));
    }
    // The painter is shared by every row, so its font and pen must go back to how they were.
    p->restore();
}

TableauDevis::TableauDevis(QWidget *parent) : QListView(parent)
{
    setItemDelegate(new DelegueDevis(this));
    // Lets the list take one row's size for all rows instead of asking the delegate for each.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // Mouse tracking and WA_Hover together make State_MouseOver reach the delegate for the hover
    // shade.
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
}

// Keeps the typed pointer that the mouse release and the headings need; setting the model by
// setModel alone leaves it null, and clicks then emit nothing.
void TableauDevis::definirModele(ModeleDevis *modele)
{
    m_modele = modele;
    setModel(modele);
}

void TableauDevis::mousePressEvent(QMouseEvent *event)
{
    // A persistent index stays right when rows move and turns invalid if the pressed row is
    // removed.
    m_appui = indexAt(event->position().toPoint());
    QListView::mousePressEvent(event);
}

void TableauDevis::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // A click counts only for the left button released on the row it was pressed on; a drag from
    // one row to another, or a press on empty space, emits nothing.
    const bool clic = event->button() == Qt::LeftButton && index.isValid() && QPersistentModelIndex(index) == m_appui;
    m_appui = QPersistentModelIndex();
    // The base handling runs before the signals, so the selection is already updated when they are
    // received.
    QListView::mouseReleaseEvent(event);
    if (!clic || !m_modele)
        return;
    // A release inside the row's menu button opens the menu under it, at its bottom-left corner in
    // screen coordinates; anywhere else on the row opens the quote.
    const QRect menu = ModeleDevis::zoneMenu(visualRect(index));
    if (menu.contains(event->position().toPoint()))
        emit menuDemande(index.row(), viewport()->mapToGlobal(menu.bottomLeft()));
    else
        emit ligneActivee(index.row());
}

void TableauDevis::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex courant = currentIndex();
    // Return and Enter act alike; with no current row, every key goes to the base handling.
    if (courant.isValid() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        emit ligneActivee(courant.row());
        return;
    }
    if (courant.isValid() && event->key() == Qt::Key_Delete) {
        emit suppressionDemandee(courant.row());
        return;
    }
    // The menu key and Shift+F10 open the same menu as the mouse, placed under the row's menu
    // button.
    if (courant.isValid()
        && (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && event->modifiers() & Qt::ShiftModifier))) {
        emit menuDemande(courant.row(), viewport()->mapToGlobal(ModeleDevis::zoneMenu(visualRect(courant)).bottomLeft()));
        return;
    }
    // Other keys, such as the arrows moving the current row, keep their usual behaviour.
    QListView::keyPressEvent(event);
}

BoutonEnteteDevis::BoutonEnteteDevis(int colonne, QWidget *parent) : QAbstractButton(parent), m_colonne(colonne)
{
    // Columns numbered below kNombreColonnesTri sort: they take focus and show a hand cursor; the
    // others are plain labels.
    const bool triable = colonne < kNombreColonnesTri;
    setFocusPolicy(triable ? Qt::StrongFocus : Qt::NoFocus);
    setEnabled(true);
    setCursor(triable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setAttribute(Qt::WA_Hover);
}

void BoutonEnteteDevis::definirFleche(std::optional<bool> ascendant)
{
    // No repaint when the arrow does not change.
    if (m_fleche == ascendant)
        return;
    m_fleche = ascendant;
    update();
}

void BoutonEnteteDevis::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool triable = m_colonne < kNombreColonnesTri;
    // Only sortable headings react to hover (5%) and press (10%).
    if (triable && (underMouse() || isDown()))
        p.fillRect(rect(), Couleurs::couleur(Couleurs::onSurface, isDown() ? 0.10 : 0.05));
    const QFont police = policeEntete();
    p.setFont(police);
    // The heading of the sorted column, the one with an arrow, is drawn in the stronger colour.
    const QColor couleur = Couleurs::couleur(m_fleche ? Couleurs::onSurface : Couleurs::onSurfaceVariant);
    p.setPen(couleur);
    const Qt::Alignment alignement = ModeleDevis::alignement(m_colonne);
    // Room for the arrow, 18 pixels, is taken on the side opposite the alignment, and only when an
    // arrow shows.
    const int fleche = m_fleche ? 18 : 0;
    const QFontMetrics fm = p.fontMetrics();
    QRect zoneTexte = rect();
    if (alignement & Qt::AlignRight)
        zoneTexte.setLeft(zoneTexte.left() + fleche);
    else
        zoneTexte.setRight(zoneTexte.right() - fleche);
    // A heading too long for its column goes over two lines, each cut if it must.
    QStringList lignes = {text()};
    if (fm.horizontalAdvance(text()) > zoneTexte.width())
        lignes = enteteColonne(text()).split(QLatin1Char('\n'));
    int largeurTexte = 0;
    for (QString &ligne : lignes) {
        ligne = fm.elidedText(ligne, Qt::ElideRight, zoneTexte.width());
        largeurTexte = qMax(largeurTexte, fm.horizontalAdvance(ligne));
    }
    const int hauteurLigne = fm.height();
    // The block of lines is centred: in 40 pixels with two 16-pixel lines, the first line starts
    // at 4.
    const int haut = (height() - hauteurLigne * int(lignes.size())) / 2;
    for (int i = 0; i < lignes.size(); ++i)
        p.drawText(QRect(zoneTexte.left(), haut + i * hauteurLigne, zoneTexte.width(), hauteurLigne),
                   Qt::AlignVCenter | alignement, lignes.at(i));
    // The arrow stands on the side of the text away from the column's edge.
    const QRect zoneFleche = alignement & Qt::AlignRight
                                 ? QRect(zoneTexte.right() - largeurTexte - fleche, 0, fleche, height())
                                 : QRect(zoneTexte.left() + largeurTexte + 2, 0, fleche, height());
    if (m_fleche)
        iconeMaterial(*m_fleche ? "arrow_upward" : "arrow_downward", couleur)
            .paint(&p, QRect(0, 0, 16, 16).translated(zoneFleche.center() - QPoint(8, 8)));
    // Unlike the rows, a heading shows its focus ring whenever it has focus.
    if (hasFocus()) {
        p.setPen(QPen(Couleurs::couleur(Couleurs::primary), 2));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }
}

EnTeteDevis::EnTeteDevis(TableauDevis *tableau, QWidget *parent) : QWidget(parent), m_tableau(tableau)
{
    // Same 40 pixels as a row.
    setFixedHeight(40);
    for (int c = 0; c < ModeleDevis::nombre; ++c) {
        auto *b = new BoutonEnteteDevis(c, this);
        m_boutons.append(b);
        // Only sortable columns ask for a sort; the column number is passed as the matching
        // ColonneDevis.
        if (c < kNombreColonnesTri)
            connect(b, &QAbstractButton::clicked, this, [this, c] { emit triDemande(ColonneDevis(c)); });
    }
    // The headings follow the rows when the scroll bar comes or goes.
    connect(m_tableau->verticalScrollBar(), &QScrollBar::rangeChanged, this, &EnTeteDevis::placer);
    // Without a model set on the table by now, the headings stay empty until retraduire runs
    // again.
    retraduire();
}

// Only the button of the sorted column gets an arrow; every other arrow is cleared.
void EnTeteDevis::definirTri(const TriDevis &tri)
{
    for (BoutonEnteteDevis *b : std::as_const(m_boutons))
        b->definirFleche(b->colonne() == int(tri.colonne) ? std::optional(tri.ascendant) : std::nullopt);
}

void EnTeteDevis::retraduire()
{
    const ModeleDevis *modele = m_tableau->modele();
    for (BoutonEnteteDevis *b : std::as_const(m_boutons)) {
        const QString texte = modele ? modele->headerData(b->colonne(), Qt::Horizontal).toString() : QString();
        b->setText(texte);
        // The tooltip shows the full heading when the button has to cut it.
        b->setToolTip(texte);
        b->setAccessibleName(texte);
    }
}

void EnTeteDevis::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Placed again at each resize so the headings follow the row widths.
    placer();
}

void EnTeteDevis::placer()
{
    // The rows are as wide as the list less its scroll bar when it shows.
    const QScrollBar *barre = m_tableau->verticalScrollBar();
    // A bar counts only when shown and able to scroll; with a width of 800 and a 12-pixel bar, the
    // columns are laid out in 788 pixels.
    const bool barreVisible = barre->isVisibleTo(m_tableau) && barre->maximum() > 0;
    const int largeur = width() - (barreVisible ? m_tableau->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, barre) : 0);
    const QRect rangee(0, 0, largeur, height());
    const ModeleDevis *modele = m_tableau->modele();
    for (BoutonEnteteDevis *b : std::as_const(m_boutons)) {
        const QRect zone = modele ? modele->zoneColonne(b->colonne(), rangee) : QRect();
        // A column left out for want of room, or not the list's, has no heading either.
        b->setVisible(zone.width() > 0);
        // The geometry is set even for a hidden button, which then has an empty rectangle.
        b->setGeometry(zone);
    }
}
