#pragma once

#include <QAbstractButton>
#include <QVariantAnimation>

// The Material 3 switch: a track with a thumb that slides to the end when on. Checkable; a click,
// Space or Enter toggles it; a focus ring shows when it was reached with the keyboard. Screen
// readers see a check box with its accessible name.
class Interrupteur : public QAbstractButton
{
    Q_OBJECT

public:
    explicit Interrupteur(QWidget *parent = nullptr);

    // Sets the state without the slide (a value redrawn from elsewhere).
    void definirEtat(bool actif);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void checkStateSet() override;
    void nextCheckState() override;
    bool hitButton(const QPoint &pos) const override;

private:
    QVariantAnimation m_glissement;
    bool m_focusClavier = false;
    bool m_survol = false;
};
