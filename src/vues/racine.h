#pragma once

#include "vues/sections.h"

#include <QMainWindow>

class BarreLaterale;
class BarreNotices;
class BaseDeDonnees;
class QStackedWidget;

// The main window: the sidebar of sections on the left, the selected section's view on the
// right. All seventeen views live in a stack for the whole run, so that each keeps its state and
// its live queries while the user is elsewhere. Closing the window goes through the backup reminder.
class Racine : public QMainWindow
{
    Q_OBJECT

public:
    // The window's size and position between runs, in the preferences store.
    static constexpr const char *kCleGeometrie = "fenetre_geometrie";

    explicit Racine(BaseDeDonnees &base, QWidget *parent = nullptr);
    ~Racine() override;

    Section section() const { return m_section; }
    void selectionner(Section section);
    QWidget *vue(Section section) const;

    // Builds every view and text again, in the catalogue now in force; the selected section stays.
    void reconstruire();

    // The closing flow: true when the window may close, after the reminder and a backup if chosen.
    bool accepterFermeture();

    BarreLaterale *barre() const { return m_barre; }
    BarreNotices *barreNotices() const { return m_notices; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QStackedWidget *creerPile();
    bool sauvegarderAvantFermeture();
    void restaurerGeometrie();
    void memoriserGeometrie();

    BaseDeDonnees &m_base;
    BarreLaterale *m_barre = nullptr;
    QWidget *m_zoneContenu = nullptr;
    QStackedWidget *m_pile = nullptr;
    BarreNotices *m_notices = nullptr;
    Section m_section = Section::patients;
    bool m_fermetureAcceptee = false;
    bool m_fermetureEnCours = false;
};
