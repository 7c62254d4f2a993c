/*
 * Wraps a page in a frame with a back bar and reports, at most once, that the page has gone. The
 * frame reparents the page and filters its events: title changes update the label, action changes
 * rebuild or refresh the icon buttons, and a Close event schedules verifierFermeture. pageFermee
 * comes either from that check or from the page's destroyed signal, guarded by m_fermee; the
 * destructor detaches both, so destroying the frame emits nothing.
 */
#include "vues/fenetre/cadre_page.h"

#include "l10n/app_localizations.h"
#include "vues/theme/icones.h"
#include "vues/theme/theme.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

CadrePage::CadrePage(QWidget *page, QWidget *parent) : QWidget(parent), m_page(page)
{
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);

    auto *barre = new QHBoxLayout;
    barre->setContentsMargins(12, 8, 16, 8);
    barre->setSpacing(4);
    m_retour = new QToolButton(this);
    m_retour->setIcon(iconeMaterial("arrow_back"));
    m_retour->setIconSize(QSize(24, 24));
    barre->addWidget(m_retour);
    barre->addSpacing(8);
    m_titre = new QLabel(this);
    m_titre->setFont(Theme::police(Theme::Texte::titreGrand));
    m_titre->setTextFormat(Qt::PlainText);
    // A long title is cut rather than widening the window.
    m_titre->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    barre->addWidget(m_titre, 1);
    m_actions = new QHBoxLayout;
    m_actions->setSpacing(4);
    barre->addLayout(m_actions);
    colonne->addLayout(barre);
    colonne->addWidget(Theme::separateur(Qt::Horizontal, this));

    // Changing the parent hides the page, hence the show() below once the bar is built.
    page->setParent(this);
    colonne->addWidget(page, 1);
    page->installEventFilter(this);
    m_titre->setText(page->windowTitle());
    // Buttons for the actions the page already has; later ones come through ActionAdded.
    reconstruireActions();
    page->show();

    connect(m_retour, &QToolButton::clicked, this, &CadrePage::revenir);
    // Alt+Left, as browsers go back; Escape comes through keyPressEvent so that a field using it keeps it.
    auto *retourClavier = new QShortcut(QKeySequence::Back, this);
    // Active only while focus is in the frame or the page.
    retourClavier->setContext(Qt::WidgetWithChildrenShortcut);
    connect(retourClavier, &QShortcut::activated, this, &CadrePage::revenir);
    // Covers a page deleted without a Close event passing through the filter; m_fermee keeps a
    // second signal from following verifierFermeture's.
    connect(page, &QObject::destroyed, this, [this] {
        if (!m_fermee) {
            m_fermee = true;
            emit pageFermee();
        }
    });

    retraduire();
}

CadrePage::~CadrePage()
{
    // The page goes with the frame; that is no page closing.
    if (m_page) {
        m_page->removeEventFilter(this);
        m_page->disconnect(this);
    }
}

void CadrePage::revenir()
{
    // Does nothing once the page is gone, since the QPointer is then null.
    if (m_page)
        m_page->close();
}

bool CadrePage::eventFilter(QObject *objet, QEvent *event)
{
    if (objet == m_page) {
        switch (event->type()) {
        case QEvent::WindowTitleChange:
            m_titre->setText(m_page->windowTitle());
            break;
        case QEvent::ActionAdded:
        case QEvent::ActionRemoved:
            // After the page's own handling, so that the list of actions is up to date.
            QMetaObject::invokeMethod(this, &CadrePage::reconstruireActions, Qt::QueuedConnection);
            break;
        case QEvent::ActionChanged:
            // The buttons follow icon, text and tooltip themselves; not the rest.
            for (QToolButton *bouton : std::as_const(m_boutonsActions)) {
                bouton->setAccessibleName(bouton->defaultAction()->text());
                bouton->setVisible(bouton->defaultAction()->isVisible());
            }
            break;
        case QEvent::Close:
            // The page may refuse; whether it went is known once its own handler ran.
            QMetaObject::invokeMethod(this, &CadrePage::verifierFermeture, Qt::QueuedConnection);
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(objet, event);
}

void CadrePage::verifierFermeture()
{
    // A page still shown refused to close; nothing is emitted then.
    if (m_fermee || (m_page && !m_page->isHidden()))
        return;
    m_fermee = true;
    emit pageFermee();
}

void CadrePage::reconstruireActions()
{
    // Only the buttons are deleted; the actions belong to the page.
    qDeleteAll(m_boutonsActions);
    m_boutonsActions.clear();
    if (!m_page)
        return;
    for (QAction *action : m_page->actions()) {
        // Separators have no button.
        if (action->isSeparator())
            continue;
        auto *bouton = new QToolButton(this);
        // The button triggers the action and follows its icon, text and enabled state.
        bouton->setDefaultAction(action);
        bouton->setToolButtonStyle(Qt::ToolButtonIconOnly);
        bouton->setIconSize(QSize(24, 24));
        bouton->setAccessibleName(action->text());
        bouton->setVisible(action->isVisible());
        m_actions->addWidget(bouton);
        m_boutonsActions.append(bouton);
    }
}

void CadrePage::keyPressEvent(QKeyEvent *event)
{
    // Reaches here only when the focused child left Escape unhandled; with a modifier it is passed
    // on.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        revenir();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CadrePage::retraduire()
{
    // Also the accessible name, since the button shows only an icon.
    const QString texte = AppLocalizations::of().retour();
    m_retour->setToolTip(texte);
    m_retour->setAccessibleName(texte);
}

void CadrePage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retraduire();
    QWidget::changeEvent(event);
}
