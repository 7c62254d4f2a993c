#pragma once

#include <QLayout>
#include <QList>

// Items side by side, wrapping onto the next line when the width runs out (a row of chips).
class DispositionFlux : public QLayout
{
public:
    explicit DispositionFlux(QWidget *parent = nullptr, int espacementH = 8, int espacementV = 8);
    ~DispositionFlux() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_elements.size()); }
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Places the items in `zone` (only measures when `placer` is false); the height used.
    int disposer(const QRect &zone, bool placer) const;

    QList<QLayoutItem *> m_elements;
    int m_espacementH;
    int m_espacementV;
};
