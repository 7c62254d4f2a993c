#pragma once

#include "vues/fenetre/sections.h"

#include <QWidget>

class QLabel;

// The page of a section whose view is not there yet: its title on an empty surface.
class PageSection : public QWidget
{
    Q_OBJECT

public:
    explicit PageSection(Section section, QWidget *parent = nullptr);
    Section section() const { return m_section; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retraduire();

    Section m_section;
    QLabel *m_titre = nullptr;
};
