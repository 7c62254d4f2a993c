/*
 * Uses a stacked layout whose index 0 holds the section stack for good, with each opened page
 * wrapped in a CadrePage pushed above it. m_cadres and m_focusAvant run in parallel, with one
 * entry per frame in opening order, so a frame's rank in one is its rank in the other. Frames
 * leave one by one through retirer, on their pageFermee signal, or all together through
 * toutFermer. Every change emits pagesChangees.
 */
#include "vues/fenetre/pile_pages.h"

#include "vues/fenetre/cadre_page.h"

#include <QApplication>
#include <QStackedLayout>
#include <QToolButton>

PilePages::PilePages(QWidget *sections, QWidget *parent) : QWidget(parent)
{
    m_pile = new QStackedLayout(this);
    m_pile->setContentsMargins(0, 0, 0, 0);
    m_pile->addWidget(sections);
}

PilePages::~PilePages()
{
    // The frames go with the window: nothing to take off the stack any more.
    for (CadrePage *cadre : std::as_const(m_cadres))
        cadre->disconnect(this);
}

QWidget *PilePages::affiche() const
{
    return m_pile->currentWidget();
}

void PilePages::ouvrir(QWidget *page)
{
    QWidget *focus = QApplication::focusWidget();
    // Records the focus only if it lies in this window, else nullptr, so both lists always grow
    // together.
    m_focusAvant.append(focus && window()->isAncestorOf(focus) ? focus : nullptr);
    auto *cadre = new CadrePage(page, this);
    m_cadres.append(cadre);
    connect(cadre, &CadrePage::pageFermee, this, [this, cadre] { retirer(cadre); });
    m_pile->addWidget(cadre);
    m_pile->setCurrentWidget(cadre);
    cadre->boutonRetour()->setFocus(Qt::OtherFocusReason);
    emit pagesChangees();
}

QWidget *PilePages::pageCourante() const
{
    return m_cadres.isEmpty() ? nullptr : m_cadres.last()->page();
}

void PilePages::revenir()
{
    if (CadrePage *cadre = cadreCourant())
        cadre->revenir();
}

void PilePages::toutFermer()
{
    if (m_cadres.isEmpty())
        return;
    // The section shows first, then the frames go. They are disconnected so that a late pageFermee
    // can no longer reach retirer.
    m_pile->setCurrentIndex(0);
    // Works on a copy with both lists already emptied, so pageCourante and nombrePages report no
    // pages while the frames are removed.
    const QList<CadrePage *> cadres = m_cadres;
    m_cadres.clear();
    m_focusAvant.clear();
    for (CadrePage *cadre : cadres) {
        cadre->disconnect(this);
        m_pile->removeWidget(cadre);
        cadre->hide();
        cadre->deleteLater();
    }
    emit pagesChangees();
}

void PilePages::retirer(CadrePage *cadre)
{
    const int rang = int(m_cadres.indexOf(cadre));
    // A frame no longer listed, for instance one already cleared by toutFermer, is ignored.
    if (rang < 0)
        return;
    const bool dessus = rang == m_cadres.size() - 1;
    m_cadres.removeAt(rang);
    const QPointer<QWidget> focus = m_focusAvant.takeAt(rang);
    // Only closing the top frame changes what shows: the frame beneath, or the section stack at
    // index 0 when none is left. Example: with frames A, B, C, closing B leaves C showing and the
    // focus untouched.
    if (dessus)
        m_pile->setCurrentIndex(m_cadres.isEmpty() ? 0 : m_pile->indexOf(m_cadres.last()));
    m_pile->removeWidget(cadre);
    cadre->hide();
    cadre->deleteLater();
    // The focus goes back only if the widget still exists (the QPointer is null otherwise) and is
    // visible.
    if (dessus && focus && focus->isVisible())
        focus->setFocus(Qt::OtherFocusReason);
    emit pagesChangees();
}
