/*
 * Shows a modal dialog either overlaid inside its requesting window, with a scrim and a centred
 * card, or as an ordinary top-level dialog, and chooses again each time it is shown. setVisible
 * calls choisirMode to pick the host window, then placerCarte sizes and centres the card from its
 * layout's hints. While overlaid, it filters the host, the card and the whole application: it
 * follows host resizes and card layout changes, keeps mouse input off the window below, and blocks
 * that window's shortcuts while it is on top of a shared stack of open overlays. Tab cycles inside
 * the card, and focus returns to the previous widget on hide.
 */
#include "vues/communs/feuille_modale.h"

#include "vues/theme/couleurs.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>

#include <algorithm>

namespace {

constexpr int kRayon = 28;
constexpr int kMargeFenetre = 24;
constexpr int kLargeurMin = 280;

// The open dialogs drawn inside windows, the last one on top.
QList<FeuilleModale *> &pile()
{
    static QList<FeuilleModale *> p;
    return p;
}

} // namespace

FeuilleModale::FeuilleModale(QWidget *parent) : QDialog(parent), m_parentDemande(parent)
{
    m_carte = new QFrame(this);
    m_carte->setObjectName(QStringLiteral("carteFeuille"));
    m_carte->installEventFilter(this);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_NoSystemBackground);
}

FeuilleModale::~FeuilleModale()
{
    pile().removeAll(this);
}

void FeuilleModale::definirLargeurMax(int largeur)
{
    m_largeurMax = largeur;
}

void FeuilleModale::definirHauteurMaxRelative(qreal fraction)
{
    m_hauteurMaxRelative = fraction;
}

void FeuilleModale::choisirMode()
{
    QWidget *hote = m_parentDemande ? m_parentDemande->window() : nullptr;
    if (hote == this)
        hote = nullptr;
    if (hote) {
        const QSize voulue = m_carte->layout() ? m_carte->layout()->minimumSize() : QSize(kLargeurMin, 0);
        // The needed width is the layout's minimum clamped between 280 and the maximum width, plus
        // 16 px on each side; e.g. a minimum of 200 with a maximum of 560 needs 312 px.
        const int largeurNecessaire = qMin(qMax(voulue.width(), kLargeurMin), m_largeurMax) + 2 * 16;
        // A hidden host, or one too narrow or shorter than the minimum height plus 32, makes the
        // dialog open as a window of its own.
        if (!hote->isVisible() || hote->width() < largeurNecessaire || hote->height() < voulue.height() + 32)
            hote = nullptr;
    }
    if (hote) {
        // Reparents only when the dialog is not already a child of this host, turning it into a
        // child widget that covers the host.
        if (parentWidget() != hote || isWindow())
            setParent(hote, Qt::Widget);
        setGeometry(hote->rect());
        hote->installEventFilter(this);
    } else if (!isWindow()) {
        // A dialog left as a child by an earlier overlaid show becomes a top-level dialog of the
        // requested parent again.
        setParent(m_parentDemande, Qt::Dialog);
    }
    m_hote = hote;
}

void FeuilleModale::setVisible(bool visible)
{
    // Repeated show or hide calls go straight to QDialog, so the stack, filters and saved focus
    // change only on real transitions.
    if (visible == isVisible()) {
        QDialog::setVisible(visible);
        return;
    }
    if (visible) {
        m_focusAvant = QApplication::focusWidget();
        choisirMode();
        if (m_hote) {
            pile().append(this);
            qApp->installEventFilter(this);
        } else {
            // A top-level dialog is sized before it is shown, because placerCarte resizes it only
            // while it is hidden.
            placerCarte();
        }
        QDialog::setVisible(true);
        if (m_hote)
            raise();
        placerCarte();
        donnerFocusInitial();
        return;
    }
    QDialog::setVisible(false);
    if (m_hote) {
        m_hote->removeEventFilter(this);
        qApp->removeEventFilter(this);
        pile().removeAll(this);
    }
    if (m_focusAvant)
        m_focusAvant->setFocus(Qt::OtherFocusReason);
}

QRect FeuilleModale::zoneCarte() const
{
    return m_carte->geometry();
}

void FeuilleModale::placerCarte()
{
    QLayout *disposition = m_carte->layout();
    QSize voulue = disposition ? disposition->sizeHint() : QSize(kLargeurMin, 120);
    if (m_remplirLargeur)
        voulue.setWidth(m_largeurMax);
    if (!m_hote) {
        // A window of its own: the card is the whole dialog.
        const int minimum = disposition ? disposition->minimumSize().width() : 0;
        // Width is the content's wish capped at the maximum, but never below 280 or the layout's
        // minimum; e.g. a wish of 700, a maximum of 560 and a minimum of 300 give 560.
        const int largeur = std::max({kLargeurMin, minimum, qMin(voulue.width(), m_largeurMax)});
        int hauteur = disposition && disposition->hasHeightForWidth() ? disposition->heightForWidth(largeur)
                                                                       : voulue.height();
        if (QWidget *parent = m_parentDemande ? m_parentDemande->window() : nullptr; parent && parent->isVisible())
            hauteur = qMin(hauteur, int(parent->height() * m_hauteurMaxRelative));
        if (!isVisible())
            resize(largeur, hauteur);
        m_carte->setGeometry(rect());
        return;
    }
    const int largeurDispo = width() - 2 * kMargeFenetre;
    // Never narrower than the content allows (a row of buttons), as long as the window has room.
    const int minimum = disposition ? disposition->minimumSize().width() : 0;
    // The same width rule, then capped at the overlay width less 24 px on each side; e.g. a 500 px
    // window allows at most 452.
    const int largeur = qMin(largeurDispo, std::max({kLargeurMin, minimum, qMin(voulue.width(), m_largeurMax)}));
    int hauteur = disposition && disposition->hasHeightForWidth() ? disposition->heightForWidth(largeur)
                                                                   : voulue.height();
    if (disposition)
        hauteur = qMax(hauteur, disposition->minimumSize().height());
    // Height is capped by the relative fraction and by the overlay height less 24 px top and
    // bottom, then the card is centred.
    hauteur = std::min({hauteur, int(height() * m_hauteurMaxRelative), height() - 2 * kMargeFenetre});
    m_carte->setGeometry((width() - largeur) / 2, (height() - hauteur) / 2, largeur, hauteur);
    update();
}

void FeuilleModale::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (m_hote)
        placerCarte();
    else
        m_carte->setGeometry(rect());
}

void FeuilleModale::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    if (!m_hote) {
        peintre.fillRect(rect(), Couleurs::couleur(Couleurs::surfaceContainerHigh));
        return;
    }
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.fillRect(rect(), Couleurs::couleur(Couleurs::scrim, 0.32));
    const QRectF carte = zoneCarte();
    // A soft elevation shadow: a few widening rounded outlines, fainter outwards.
    for (int i = 1; i <= 8; ++i) {
        QPainterPath ombre;
        // Each outline grows 1 px per step, with a matching larger radius, and sits 3 px lower, so
        // the overlapping translucent fills darken towards the card.
        ombre.addRoundedRect(carte.adjusted(-i, -i + 3, i, i + 3), kRayon + i, kRayon + i);
        peintre.fillPath(ombre, Couleurs::couleur(Couleurs::scrim, 0.035));
    }
    QPainterPath fond;
    fond.addRoundedRect(carte, kRayon, kRayon);
    peintre.fillPath(fond, Couleurs::couleur(Couleurs::surfaceContainerHigh));
}

void FeuilleModale::mousePressEvent(QMouseEvent *event)
{
    // Accepted so the press never reaches the host; only a press outside the card closes the
    // dialog, and only when it is overlaid and closable from outside.
    event->accept();
    if (m_hote && m_fermableDehors && !zoneCarte().contains(event->position().toPoint()))
        reject();
}

bool FeuilleModale::event(QEvent *event)
{
    // Nothing on the scrim reaches the window underneath.
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu: {
        // QDialog still handles the event first; when the dialog is overlaid, the event is then
        // marked accepted and reported as handled, so it stops here.
        const bool traite = QDialog::event(event);
        if (!m_hote)
            return traite;
        event->accept();
        return true;
    }
    default:
        return QDialog::event(event);
    }
}

bool FeuilleModale::appartient(QObject *objet) const
{
    QWidget *w = qobject_cast<QWidget *>(objet);
    if (!w) {
        if (auto *raccourci = qobject_cast<QShortcut *>(objet))
            w = qobject_cast<QWidget *>(raccourci->parent());
        else if (auto *action = qobject_cast<QAction *>(objet)) {
            for (QObject *o : action->associatedObjects()) {
                if (appartient(o))
                    return true;
            }
            return false;
        }
    }
    // An object belongs to the dialog when it is the dialog, inside it, or in a window other than
    // the host; a shortcut is judged by its parent widget and an action by any of its associated
    // objects.
    return w && (w == this || isAncestorOf(w) || w->window() != m_hote);
}

bool FeuilleModale::eventFilter(QObject *objet, QEvent *event)
{
    // Content that grows or shrinks (a validation message) resizes the card.
    if (objet == m_carte && event->type() == QEvent::LayoutRequest && isVisible() && m_hote) {
        placerCarte();
        return false;
    }
    if (objet == m_hote && event->type() == QEvent::Resize) {
        setGeometry(m_hote->rect());
        return false;
    }
    // The window's shortcuts stay asleep while this dialog is on top.
    if (event->type() == QEvent::Shortcut && !pile().isEmpty() && pile().constLast() == this && !appartient(objet))
        return true;
    return QDialog::eventFilter(objet, event);
}

bool FeuilleModale::focusNextPrevChild(bool suivant)
{
    // Walks the focus chain to the first visible, enabled, Tab-focusable widget inside the card;
    // returning true even when none is found keeps Tab inside the dialog.
    QWidget *depart = focusWidget() ? focusWidget() : m_carte;
    QWidget *w = depart;
    do {
        w = suivant ? w->nextInFocusChain() : w->previousInFocusChain();
        if (m_carte->isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(suivant ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    } while (w != depart);
    return true;
}

QWidget *FeuilleModale::focusInitial() const
{
    QWidget *w = m_carte;
    do {
        w = w->nextInFocusChain();
        if (m_carte->isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            return w;
    } while (w != m_carte);
    return nullptr;
}

void FeuilleModale::donnerFocusInitial()
{
    if (focusWidget() && m_carte->isAncestorOf(focusWidget()) && focusWidget()->hasFocus())
        return;
    // Not a keyboard focus: the first button shows no ring until the user tabs.
    if (QWidget *w = focusInitial())
        w->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}
