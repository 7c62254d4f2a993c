/*
 * Implements the floating notice bar. afficher fills the text and optional action, chooses between
 * auto-hide and staying, places the bar and announces it to assistive technology. The bar is a
 * child of the zone and watches the zone's resizes through an event filter to stay centred at its
 * bottom. m_rappel holds the action's callback from afficher until masquer or declencherAction
 * clears it, and m_minuterie runs only for notices without action.
 */
#include "vues/fenetre/barre_notices.h"

#include "l10n/app_localizations.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/icones.h"
#include "vues/theme/theme.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>

namespace {

// Width bounds of the bar, and its distance from the zone's sides and bottom.
constexpr int kLargeurMin = 344;
constexpr int kLargeurMax = 672;
constexpr int kMarge = 24;

} // namespace

BarreNotices::BarreNotices(QWidget *zone) : QFrame(zone)
{
    setObjectName(QStringLiteral("barreNotices"));
    // No styled background: the dark rounded shape comes from paintEvent.
    setAttribute(Qt::WA_StyledBackground, false);
    setFocusPolicy(Qt::NoFocus);

    auto *disposition = new QHBoxLayout(this);
    disposition->setContentsMargins(16, 6, 8, 6);
    disposition->setSpacing(8);

    m_texte = new QLabel(this);
    m_texte->setWordWrap(true);
    m_texte->setFont(Theme::police(Theme::Texte::corps));
    QPalette p = m_texte->palette();
    p.setColor(QPalette::WindowText, Couleurs::couleur(Couleurs::inverseOnSurface));
    m_texte->setPalette(p);
    m_texte->setMinimumHeight(36);
    disposition->addWidget(m_texte, 1);

    // The action reads in the inverse primary colour, as on every dark notice.
    m_action = new QPushButton(this);
    Theme::definirVariante(m_action, Theme::VarianteBouton::texte);
    m_action->setStyleSheet(Theme::feuille(u"QPushButton { color: $inversePrimary; } "
                                           u"QPushButton:hover { background: $inversePrimary:0.12; } "
                                           u"QPushButton:focus { border-color: $inversePrimary; }"));
    disposition->addWidget(m_action);
    connect(m_action, &QPushButton::clicked, this, &BarreNotices::declencherAction);

    m_fermer = new QToolButton(this);
    m_fermer->setIcon(iconeMaterial("close", Couleurs::couleur(Couleurs::inverseOnSurface)));
    m_fermer->setIconSize(QSize(20, 20));
    m_fermer->setStyleSheet(Theme::feuille(u"QToolButton:hover { background: $inverseOnSurface:0.12; } "
                                           u"QToolButton:focus { border-color: $inversePrimary; }"));
    disposition->addWidget(m_fermer);
    connect(m_fermer, &QToolButton::clicked, this, &BarreNotices::masquer);

    m_minuterie.setSingleShot(true);
    connect(&m_minuterie, &QTimer::timeout, this, &BarreNotices::masquer);

    // Lets eventFilter reposition the bar when the zone is resized.
    zone->installEventFilter(this);
    retraduire();
    // Hidden until the first afficher.
    hide();
}

void BarreNotices::afficher(const QString &texte, std::optional<ActionNotice> action)
{
    m_texte->setText(texte);
    setAccessibleName(texte);
    // A replacing notice drops the previous callback; the close button appears only with an
    // action.
    m_rappel = action ? action->rappel : std::function<void()>();
    m_action->setText(action ? action->texte : QString());
    m_action->setVisible(action.has_value());
    m_fermer->setVisible(action.has_value());
    // An action stops the timer; otherwise it restarts, so each new plain notice gets the full
    // duration.
    if (action)
        m_minuterie.stop();
    else
        m_minuterie.start(m_duree);
    // Placed before showing so it never appears at a stale position; raise keeps it above the
    // zone's other children.
    placer();
    show();
    raise();
    // The Alert event lets screen readers announce the message.
    QAccessibleEvent alerte(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alerte);
}

void BarreNotices::masquer()
{
    m_minuterie.stop();
    m_rappel = nullptr;
    // If focus was inside the bar, say on the action button, it moves to the zone instead of
    // staying on a hidden widget.
    const bool avaitFocus = isAncestorOf(QApplication::focusWidget());
    hide();
    if (avaitFocus && parentWidget())
        parentWidget()->setFocus(Qt::OtherFocusReason);
}

QString BarreNotices::texte() const
{
    // Empty while hidden, so a notice that has left reads as none.
    return isHidden() ? QString() : m_texte->text();
}

QString BarreNotices::texteAction() const
{
    return m_action->isHidden() ? QString() : m_action->text();
}

void BarreNotices::declencherAction()
{
    // The callback may show another notice: take it first.
    const std::function<void()> rappel = std::move(m_rappel);
    masquer();
    if (rappel)
        rappel();
}

void BarreNotices::placer()
{
    QWidget *zone = parentWidget();
    if (!zone)
        return;
    const int largeurDispo = zone->width() - 2 * kMarge;
    // With a 1000-wide zone the room is 952: a 500 hint gives 500, a 900 hint is capped at 672, a
    // 200 hint is raised to 344. In a 300-wide zone the room, 252, wins.
    const int largeur = qMax(qMin(kLargeurMin, largeurDispo), qMin(sizeHint().width(), qMin(kLargeurMax, largeurDispo)));
    // Height for that width, so wrapped text makes the bar taller, growing upward from the bottom
    // margin.
    const int hauteur = layout()->hasHeightForWidth() ? layout()->heightForWidth(largeur) : sizeHint().height();
    setGeometry((zone->width() - largeur) / 2, zone->height() - kMarge - hauteur, largeur, hauteur);
}

bool BarreNotices::eventFilter(QObject *objet, QEvent *event)
{
    // Only while shown; a hidden bar is placed again by afficher.
    if (objet == parentWidget() && event->type() == QEvent::Resize && !isHidden())
        placer();
    return QFrame::eventFilter(objet, event);
}

void BarreNotices::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    QPainterPath fond;
    fond.addRoundedRect(QRectF(rect()), 4, 4);
    peintre.fillPath(fond, Couleurs::couleur(Couleurs::inverseSurface));
}

void BarreNotices::keyPressEvent(QKeyEvent *event)
{
    // Escape dismisses the notice when the bar has focus.
    if (event->key() == Qt::Key_Escape) {
        masquer();
        return;
    }
    QFrame::keyPressEvent(event);
}

void BarreNotices::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retraduire();
    QFrame::changeEvent(event);
}

void BarreNotices::retraduire()
{
    const QString effacer = AppLocalizations::of().effacer();
    m_fermer->setToolTip(effacer);
    m_fermer->setAccessibleName(effacer);
}
