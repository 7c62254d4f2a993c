#pragma once

#include "vues/fenetre/sections.h"

#include <QAbstractButton>
#include <QColor>
#include <QLabel>

#include <optional>

// One section of the sidebar: an icon and the section's name over at most two lines. Checked
// while its section is selected; the highlight itself is drawn by the list behind the items.
class ElementBarre : public QAbstractButton
{
    Q_OBJECT

public:
    ElementBarre(Section section, const QIcon &icone, std::optional<QColor> couleurIcone, QWidget *parent = nullptr);

    Section section() const { return m_section; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int largeurTexte(int largeur) const;

    Section m_section;
    QIcon m_icone;
    std::optional<QColor> m_couleurIcone;
    bool m_focusClavier = false;
};

// A group header of the sidebar: a small rounded label on a light tint of the secondary colour.
class EnteteBarre : public QLabel
{
    Q_OBJECT

public:
    explicit EnteteBarre(const QString &texte, QWidget *parent = nullptr);
};
