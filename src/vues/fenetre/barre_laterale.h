#pragma once

#include "vues/fenetre/sections.h"

#include <QList>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

class ElementBarre;
class EnteteBarre;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// Behind the items: draws the highlight of the selected one, sliding to a new item in 200 ms.
class ListeBarre : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kDureeTransitionMs = 200;

    explicit ListeBarre(QWidget *parent = nullptr);
    void surligner(ElementBarre *element, bool anime);
    bool transitionEnCours() const { return m_transition.state() == QAbstractAnimation::Running; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<ElementBarre> m_cible;
    QRectF m_depart;
    QVariantAnimation m_transition;
};

// The fixed sidebar on the left of the main window: the logo, the sections under their group
// headers, the version, and above it a failed automatic backup until a copy is written (a click
// opens the settings). Payment tracking and expenses are listed only while modeV2 is on.
class BarreLaterale : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kLargeur = 230;

    explicit BarreLaterale(QWidget *parent = nullptr);

    // Lists the entries again, for the current language and modeV2.
    void reconstruire();
    void selectionner(Section section, bool anime = true);
    Section selection() const { return m_selection; }

    int nombreEntetes() const { return int(m_entetes.size()); }
    int nombreElements() const { return int(m_elements.size()); }
    QList<Section> sectionsListees() const;
    QStringList textesEntetes() const;
    ElementBarre *element(Section section) const;
    ListeBarre *liste() const { return m_liste; }
    ElementBarre *alerteSauvegarde() const { return m_alerteSauvegarde; }

signals:
    void sectionChoisie(Section section);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_logo = nullptr;
    QScrollArea *m_defilement = nullptr;
    ListeBarre *m_liste = nullptr;
    QVBoxLayout *m_dispositionListe = nullptr;
    QList<ElementBarre *> m_elements;
    QList<EnteteBarre *> m_entetes;
    ElementBarre *m_alerteSauvegarde = nullptr;
    Section m_selection = Section::patients;
};
