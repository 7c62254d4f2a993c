#pragma once

#include <QVariantAnimation>
#include <QWidget>

// The Material circular progress indicator, indeterminate: an arc turning while shown.
class IndicateurProgression : public QWidget
{
    Q_OBJECT

public:
    explicit IndicateurProgression(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVariantAnimation m_rotation;
};
