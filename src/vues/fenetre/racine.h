#pragma once

#include "vues/fenetre/sections.h"

#include <QFuture>
#include <QMainWindow>

#include <functional>
#include <optional>

class BarreLaterale;
class BarreNotices;
class BaseDeDonnees;
class PilePages;
class QShortcut;
class QStackedWidget;

// The main window: the sidebar of sections on the left, the selected section's view on the
// right. All seventeen views live in a stack for the whole run, so that each keeps its state and
// its live queries while the user is elsewhere. Closing the window goes through the backup reminder.
class Racine : public QMainWindow
{
    Q_OBJECT

public:
    // The window's size and position between runs, in the preferences store, and the section shown.
    static constexpr const char *kCleGeometrie = "fenetre_geometrie";
    static constexpr const char *kCleSection = "fenetre_section";

    explicit Racine(BaseDeDonnees &base, QWidget *parent = nullptr);
    ~Racine() override;

    Section section() const { return m_section; }
    void selectionner(Section section);
    QWidget *vue(Section section) const;

    // A page over the current section, in the content area beside the sidebar, with a back button.
    // The window takes the page, which leaves by closing itself; pages stack, and choosing a
    // section closes them all.
    void ouvrirPage(QWidget *page);
    // The page on top, or nullptr when the section shows.
    QWidget *pageOuverte() const;
    int nombrePages() const;
    PilePages *pages() const { return m_pages; }

    // The closing flow: the reminder, then a backup if chosen; `suite` learns whether the window may
    // close, at once or once the backup is over.
    void demanderFermeture(std::function<void(bool)> suite);
    // The same flow, waited for.
    bool accepterFermeture();
    // True from a close request until its answer (the reminder open, or the backup running).
    bool fermetureEnCours() const { return m_fermetureEnCours; }

    // The window's shortcuts that the section or page on screen does not take itself: new quote
    // (Ctrl+N), new patient (Ctrl+Shift+N), find a patient (Ctrl+F), quit (Ctrl+Q).
    QList<QShortcut *> raccourcis() const;

    BarreLaterale *barre() const { return m_barre; }
    BarreNotices *barreNotices() const { return m_notices; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // The language change: the window's own texts and the sidebar; each view sets its own.
    void changeEvent(QEvent *event) override;

private:
    QStackedWidget *creerPile();
    QFuture<bool> sauvegarderAvantFermeture();
    void restaurerGeometrie();
    void memoriserGeometrie();
    void installerRaccourcis();
    // Each window shortcut gives way to one of the same key in the section or page on screen.
    void actualiserRaccourcis();
    QWidget *contenuVisible() const;

    BaseDeDonnees &m_base;
    BarreLaterale *m_barre = nullptr;
    QWidget *m_zoneContenu = nullptr;
    QStackedWidget *m_pile = nullptr;
    PilePages *m_pages = nullptr;
    BarreNotices *m_notices = nullptr;
    Section m_section = Section::patients;
    bool m_fermetureAcceptee = false;
    bool m_fermetureEnCours = false;
    bool m_dansEvenementFermeture = false;
    std::optional<bool> m_decisionImmediate;
    QShortcut *m_raccourciDevis = nullptr;
    QShortcut *m_raccourciPatient = nullptr;
    QShortcut *m_raccourciRecherche = nullptr;
    QShortcut *m_raccourciQuitter = nullptr;
};
