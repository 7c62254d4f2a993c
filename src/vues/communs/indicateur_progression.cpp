/*
 * Draws the indeterminate circular indicator with one static routine used in two ways. The widget
 * feeds it a looping 0-to-1 animation that runs only while the widget is shown, and the icon
 * engine feeds it a phase read from a shared clock each time it paints. One turn of phase takes
 * 1400 ms in both.
 */
#include "vues/communs/indicateur_progression.h"

#include "vues/theme/couleurs.h"

#include <QElapsedTimer>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QtMath>

namespace {

constexpr int kDureeTour = 1400;

class MoteurIconeProgression : public QIconEngine
{
public:
    void paint(QPainter *peintre, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        // One clock shared by every progression icon, started on the first paint, so all icons
        // turn in step and show the current phase whenever they are repainted.
        static QElapsedTimer horloge;
        if (!horloge.isValid())
            horloge.start();
        const qreal cote = qMin(rect.width(), rect.height());
        const qreal epaisseur = qMax<qreal>(2, cote / 9);
        // The largest centred square, later inset by half the pen width so the stroke stays inside
        // the rect.
        const QRectF carre(rect.x() + (rect.width() - cote) / 2, rect.y() + (rect.height() - cote) / 2, cote, cote);
        const qreal phase = qreal(horloge.elapsed() % kDureeTour) / kDureeTour;
        IndicateurProgression::dessiner(*peintre, carre.adjusted(epaisseur / 2, epaisseur / 2, -epaisseur / 2, -epaisseur / 2),
                                        phase, epaisseur, Couleurs::couleur(Couleurs::primary));
    }

    QPixmap pixmap(const QSize &taille, QIcon::Mode mode, QIcon::State etat) override
    {
        return scaledPixmap(taille, mode, etat, 1.0);
    }

    QPixmap scaledPixmap(const QSize &taille, QIcon::Mode mode, QIcon::State etat, qreal echelle) override
    {
        // The pixmap is allocated in device pixels and painted in logical coordinates through the
        // device pixel ratio.
        QPixmap image(taille * echelle);
        image.setDevicePixelRatio(echelle);
        image.fill(Qt::transparent);
        QPainter peintre(&image);
        paint(&peintre, QRect(QPoint(0, 0), taille), mode, etat);
        return image;
    }

    QIconEngine *clone() const override { return new MoteurIconeProgression; }
    QString key() const override { return QStringLiteral("praxelio-progression"); }
    bool isNull() override { return false; }
};

} // namespace

IndicateurProgression::IndicateurProgression(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_rotation.setStartValue(0.0);
    m_rotation.setEndValue(1.0);
    m_rotation.setDuration(kDureeTour);
    // A loop count of -1 repeats forever, and each value change repaints the widget.
    m_rotation.setLoopCount(-1);
    connect(&m_rotation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void IndicateurProgression::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    const int epaisseur = 4;
    const QRectF zone = QRectF(rect()).adjusted(epaisseur, epaisseur, -epaisseur, -epaisseur);
    dessiner(peintre, zone, m_rotation.currentValue().toReal(), epaisseur, Couleurs::couleur(Couleurs::primary));
}

void IndicateurProgression::dessiner(QPainter &peintre, const QRectF &zone, qreal phase, qreal epaisseur,
                                     const QColor &couleur)
{
    peintre.save();
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setPen(QPen(couleur, epaisseur, Qt::SolidLine, Qt::RoundCap));
    // The arc grows and shrinks while it turns.
    const qreal longueur = 30 + 240 * (0.5 - 0.5 * qCos(2 * M_PI * phase));
    // The start angle makes two full turns per phase cycle, clockwise since it is negative in Qt;
    // angles passed to drawArc are in sixteenths of a degree.
    const qreal debut = -360 * phase * 2;
    peintre.drawArc(zone, int(debut * 16), int(-longueur * 16));
    peintre.restore();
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

QIcon iconeProgression()
{
    return QIcon(new MoteurIconeProgression);
}
