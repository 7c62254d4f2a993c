/*
 * Draws and drives a Material 3 switch on top of QAbstractButton's checkable state. One
 * QVariantAnimation holds the thumb position, from 0 (off) to 1 (on). nextCheckState starts a
 * slide for a user toggle, while definirEtat and checkStateSet pin both ends so that a change from
 * outside jumps. paintEvent reads that position, falling back to the checked state, and blends the
 * track and thumb colours by it. The focus and hover handlers only set the flags that paintEvent
 * reads for the ring, the halo and the thumb colour.
 */
#include "vues/communs/interrupteur.h"

#include "vues/theme/couleurs.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// Material 3 measures: a 52 × 32 track, a 16-pixel thumb when off and 24 when on, 28 pressed, and
// a 40-pixel hover halo around the thumb; the widget leaves room for the halo and the focus ring.
constexpr QSizeF kPiste(52, 32);
constexpr qreal kMarge = 4;
constexpr int kDureeGlissement = 150;

QColor melange(QRgb a, QRgb b, qreal t)
{
    const auto canal = [t](int x, int y) { return int(x + (y - x) * t + 0.5); };
    return QColor(canal(qRed(a), qRed(b)), canal(qGreen(a), qGreen(b)), canal(qBlue(a), qBlue(b)));
}

} // namespace

Interrupteur::Interrupteur(QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_glissement.setDuration(kDureeGlissement);
    m_glissement.setEasingCurve(QEasingCurve::OutCubic);
    m_glissement.setStartValue(0.0);
    m_glissement.setEndValue(0.0);
    connect(&m_glissement, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

QSize Interrupteur::sizeHint() const
{
    // The result is 60 × 40: the track plus 4 on each side. That is just room for the 40-pixel
    // halo centred on the thumb at x 20 or x 40.
    return QSize(int(kPiste.width() + 2 * kMarge), int(kPiste.height() + 2 * kMarge));
}

void Interrupteur::definirEtat(bool actif)
{
    setChecked(actif);
    // Stopping a running slide and pinning both ends to the target makes the thumb jump there
    // instead of finishing its course.
    m_glissement.stop();
    m_glissement.setStartValue(actif ? 1.0 : 0.0);
    m_glissement.setEndValue(actif ? 1.0 : 0.0);
    update();
}

void Interrupteur::checkStateSet()
{
    QAbstractButton::checkStateSet();
    // A state set from outside jumps; a toggle by the user slides (nextCheckState).
    if (m_glissement.state() != QAbstractAnimation::Running) {
        m_glissement.setStartValue(isChecked() ? 1.0 : 0.0);
        m_glissement.setEndValue(isChecked() ? 1.0 : 0.0);
    }
    update();
}

void Interrupteur::nextCheckState()
{
    // A second click in the middle of a slide reverses from where the thumb stands, not from an
    // end.
    const qreal depart = m_glissement.currentValue().isValid() ? m_glissement.currentValue().toReal()
                                                               : (isChecked() ? 1.0 : 0.0);
    m_glissement.stop();
    m_glissement.setStartValue(depart);
    m_glissement.setEndValue(isChecked() ? 0.0 : 1.0);
    // The slide must already be running when the base flips the state, so that checkStateSet
    // leaves it alone.
    m_glissement.start();
    QAbstractButton::nextCheckState();
}

bool Interrupteur::hitButton(const QPoint &pos) const
{
    // Clicks anywhere in the widget count, margins included, not only on the track.
    return rect().contains(pos);
}

void Interrupteur::keyPressEvent(QKeyEvent *event)
{
    // Space is the button's own; Enter toggles too, as for the help cards.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void Interrupteur::focusInEvent(QFocusEvent *event)
{
    const Qt::FocusReason r = event->reason();
    // Only Tab, Backtab and shortcuts count as keyboard focus; focus gained by a click shows no
    // ring.
    m_focusClavier = r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(event);
    update();
}

void Interrupteur::focusOutEvent(QFocusEvent *event)
{
    m_focusClavier = false;
    QAbstractButton::focusOutEvent(event);
    update();
}

void Interrupteur::enterEvent(QEnterEvent *event)
{
    m_survol = true;
    QAbstractButton::enterEvent(event);
    update();
}

void Interrupteur::leaveEvent(QEvent *event)
{
    m_survol = false;
    QAbstractButton::leaveEvent(event);
    update();
}

void Interrupteur::paintEvent(QPaintEvent *)
{
    using namespace Couleurs;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    const qreal t = m_glissement.currentValue().isValid() ? m_glissement.currentValue().toReal() : (isChecked() ? 1.0 : 0.0);
    const bool actif = isEnabled();
    const QRectF piste(QPointF((width() - kPiste.width()) / 2, (height() - kPiste.height()) / 2), kPiste);
    const qreal rayon = piste.height() / 2;

    if (m_focusClavier && hasFocus()) {
        p.setPen(QPen(couleur(secondary), 2));
        p.setBrush(Qt::NoBrush);
        const QRectF anneau = piste.adjusted(-3, -3, 3, 3);
        p.drawRoundedRect(anneau, anneau.height() / 2, anneau.height() / 2);
    }

    // Track: outlined surface when off, filled primary when on.
    QColor fond = melange(surfaceContainerHighest, primary, t);
    QColor bord = melange(outline, primary, t);
    if (!actif) {
        // When the switch is disabled, the colours stop blending and switch at the midpoint, at 12
        // % opacity.
        fond = t > 0.5 ? couleur(onSurface, 0.12) : couleur(surfaceContainerHighest, 0.12);
        bord = t > 0.5 ? QColor(Qt::transparent) : couleur(onSurface, 0.12);
    }
    p.setPen(QPen(bord, 2));
    p.setBrush(fond);
    // The track is inset by 1 so that the 2-pixel border stays inside the track rectangle.
    p.drawRoundedRect(piste.adjusted(1, 1, -1, -1), rayon - 1, rayon - 1);

    // Thumb: slides from the start to the end and grows; larger still while pressed.
    const qreal cx = piste.left() + rayon + (piste.width() - 2 * rayon) * t;
    const QPointF centre(cx, piste.center().y());
    if (m_survol && actif) {
        p.setPen(Qt::NoPen);
        p.setBrush(couleur(t > 0.5 ? primary : onSurface, survol));
        p.drawEllipse(centre, 20, 20);
    }
    // The diameter is 16 when off, 24 when on, and 20 halfway (t = 0.5).
    qreal diametre = 16 + 8 * t;
    if (isDown())
        diametre = 28;
    QColor pouce = melange(outline, onPrimary, t);
    if (m_survol && actif)
        pouce = t > 0.5 ? couleur(primaryContainer) : couleur(onSurfaceVariant);
    if (!actif)
        pouce = t > 0.5 ? couleur(surface) : couleur(onSurface, 0.38);
    p.setPen(Qt::NoPen);
    p.setBrush(pouce);
    p.drawEllipse(centre, diametre / 2, diametre / 2);
}
