#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>
#include <QVariantAnimation>
#include <QWidget>

class QPainter;

// The Material circular progress indicator, indeterminate: an arc turning while shown.
class IndicateurProgression : public QWidget
{
    Q_OBJECT

public:
    explicit IndicateurProgression(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {40, 40}; }

    // The arc at `phase` (0 to 1 over one turn), inside `zone`.
    static void dessiner(QPainter &peintre, const QRectF &zone, qreal phase, qreal epaisseur, const QColor &couleur);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVariantAnimation m_rotation;
};

// The same indicator as an icon, for a button whose icon it replaces while work runs. It turns with
// the clock: the button must repaint itself (every 16 ms or so) while the icon is shown.
QIcon iconeProgression();
