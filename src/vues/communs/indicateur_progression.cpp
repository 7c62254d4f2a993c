#include "vues/communs/indicateur_progression.h"

#include "vues/theme/couleurs.h"

#include <QPainter>
#include <QtMath>

IndicateurProgression::IndicateurProgression(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_rotation.setStartValue(0.0);
    m_rotation.setEndValue(1.0);
    m_rotation.setDuration(1400);
    m_rotation.setLoopCount(-1);
    connect(&m_rotation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void IndicateurProgression::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    const qreal t = m_rotation.currentValue().toReal();
    const int epaisseur = 4;
    const QRectF zone = QRectF(rect()).adjusted(epaisseur, epaisseur, -epaisseur, -epaisseur);
    peintre.setPen(QPen(Couleurs::couleur(Couleurs::primary), epaisseur, Qt::SolidLine, Qt::RoundCap));
    // The arc grows and shrinks while it turns.
    const qreal longueur = 30 + 240 * (0.5 - 0.5 * qCos(2 * M_PI * t));
    const qreal debut = -360 * t * 2;
    peintre.drawArc(zone, int(debut * 16), int(-longueur * 16));
}

void IndicateurProgression::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_rotation.start();
}

void IndicateurProgression::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_rotation.stop();
}
