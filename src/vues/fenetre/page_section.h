#pragma once

#include "vues/communs/vue_section.h"
#include "vues/fenetre/sections.h"

class QLabel;

// The page of a section whose view is not there yet: its title on an empty surface.
class PageSection : public VueSection
{
    Q_OBJECT

public:
    explicit PageSection(Section section, QWidget *parent = nullptr);
    Section section() const { return m_section; }

protected:
    void actualiser() override {}
    void retraduire() override;

private:
    Section m_section;
    QLabel *m_titre = nullptr;
};
