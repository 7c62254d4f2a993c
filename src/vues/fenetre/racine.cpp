/*
 * Assembles the main window: the sidebar, a vertical separator, and a content area in which
 * PilePages sits over a QStackedWidget holding one view per section. The views are built once, in
 * Section order, so a section's value is its index in the stack. Choosing a section closes every
 * open page and then switches the stack. The window's shortcuts are enabled or disabled again
 * whenever the section or the page on screen changes. Closing goes through demanderFermeture,
 * whose answer may come at once or only after an asynchronous backup, and both closeEvent and the
 * session's commit request use it. The window's geometry and last section are read from QSettings
 * at construction and written on an accepted close.
 */
#include "vues/fenetre/racine.h"

#include "config.h"
#include "l10n/app_localizations.h"
#include "services/reglages.h"
#include "vues/fenetre/actions_donnees.h"
#include "vues/fenetre/barre_laterale.h"
#include "vues/fenetre/barre_notices.h"
#include "vues/fenetre/pile_pages.h"
#include "vues/communs/interface_dialogues.h"
#include "vues/communs/ouvertures.h"
#include "vues/patients/liste_patients.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/theme.h"
#include "vues/fenetre/vues_sections.h"

#include <QCloseEvent>
#include <QDate>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScreen>
#include <QSessionManager>
#include <QSettings>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The identifiers the reminder returns for its three buttons, compared with the chosen one in
// demanderFermeture.
const QString kChoixAnnuler = QStringLiteral("annuler");
const QString kChoixFermer = QStringLiteral("fermer");
const QString kChoixSauver = QStringLiteral("sauver");


} // namespace

Racine::Racine(BaseDeDonnees &base, QWidget *parent) : QMainWindow(parent), m_base(base)
{
    auto *centre = new QWidget(this);
    auto *rangee = new QHBoxLayout(centre);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(0);
    m_barre = new BarreLaterale(centre);
    rangee->addWidget(m_barre);
    rangee->addWidget(Theme::separateur(Qt::Vertical, centre));
    // The content area holds the stack, and the notice bar floating over it (never over the sidebar).
    m_zoneContenu = new QWidget(centre);
    auto *contenu = new QVBoxLayout(m_zoneContenu);
    contenu->setContentsMargins(0, 0, 0, 0);
    // The stack is built only once m_zoneContenu exists, because creerPile parents it there.
    m_pile = creerPile();
    m_pages = new PilePages(m_pile, m_zoneContenu);
    contenu->addWidget(m_pages);
    rangee->addWidget(m_zoneContenu, 1);
    setCentralWidget(centre);

    // The notice bar becomes the global notice implementation; the destructor gives it up.
    m_notices = new BarreNotices(m_zoneContenu);
    definirNotices(m_notices);

    connect(m_barre, &BarreLaterale::sectionChoisie, this, &Racine::selectionner);
    connect(&Config::instance(), &Config::modeV2Change, this, [this] { m_barre->reconstruire(); });

    // Exit requests of the session (log-out) go through the same reminder.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &session) {
        // Without interaction allowed, the reminder cannot show and the log-out goes ahead.
        // Otherwise accepterFermeture waits, through a nested event loop, for the answer and any
        // backup.
        if (session.allowsInteraction() && !accepterFermeture())
            session.cancel();
        // Hands control back to the session manager, whether or not the exit was cancelled.
        session.release();
    });

    setWindowTitle(AppLocalizations::of().titreApplication());
    installerRaccourcis();
    connect(m_pages, &PilePages::pagesChangees, this, &Racine::actualiserRaccourcis);
    // Last, because it may call selectionner, which needs the sidebar, the stack and the
    // shortcuts.
    restaurerGeometrie();
}

Racine::~Racine()
{
    // Clears the global only if it still points at this window's bar, leaving any other
    // implementation in place.
    if (&notices() == m_notices)
        definirNotices(nullptr);
}

QStackedWidget *Racine::creerPile()
{
    auto *pile = new QStackedWidget(m_zoneContenu);
    for (int i = 0; i < kNombreSections; ++i)
        pile->addWidget(creerVueSection(Section(i), m_base, pile));
    // m_section still holds its default here, Section::patients.
    pile->setCurrentIndex(int(m_section));
    return pile;
}

void Racine::selectionner(Section section)
{
    // Pages belong to the section they were opened over, so they all close before the switch.
    m_pages->toutFermer();
    m_section = section;
    m_pile->setCurrentIndex(int(section));
    // When the sidebar itself made the choice, its selection already matches. Only calls from
    // elsewhere, such as Ctrl+F or the restored section, update it.
    if (m_barre->selection() != section)
        m_barre->selectionner(section);
    actualiserRaccourcis();
}

void Racine::installerRaccourcis()
{
    m_raccourciDevis = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), this);
    connect(m_raccourciDevis, &QShortcut::activated, this, [this] { ouvrirFormulaireDevis(this, m_base); });
    m_raccourciPatient = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N), this);
    connect(m_raccourciPatient, &QShortcut::activated, this, [this] { ouvrirFormulairePatient(this, m_base); });
    // Where the section has no search of its own, Ctrl+F looks for a patient.
    m_raccourciRecherche = new QShortcut(QKeySequence::Find, this);
    connect(m_raccourciRecherche, &QShortcut::activated, this, [this] {
        // Ctrl+F first moves to the patients section, closing any page, then focuses and selects
        // the search field if that view is a ListePatients.
        selectionner(Section::patients);
        if (auto *liste = qobject_cast<ListePatients *>(vue(Section::patients))) {
            liste->champRecherche()->setFocus(Qt::ShortcutFocusReason);
            liste->champRecherche()->selectAll();
        }
    });
    m_raccourciQuitter = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(m_raccourciQuitter, &QShortcut::activated, this, &QWidget::close);
    actualiserRaccourcis();
}

QList<QShortcut *> Racine::raccourcis() const
{
    return {m_raccourciDevis, m_raccourciPatient, m_raccourciRecherche, m_raccourciQuitter};
}

QWidget *Racine::contenuVisible() const
{
    QWidget *page = pageOuverte();
    return page ? page : vue(m_section);
}

void Racine::actualiserRaccourcis()
{
    // Nothing to update before installerRaccourcis has created the shortcuts.
    if (!m_raccourciDevis)
        return;
    // Two shortcuts of one key active at once would both be ignored as ambiguous.
    QWidget *contenu = contenuVisible();
    // Looks through the visible content's descendants for an enabled shortcut or action on the
    // same key. Example: if the page on screen has an enabled action on Ctrl+N, the window's
    // Ctrl+N is disabled until other content shows.
    const auto pris = [contenu](const QKeySequence &touche) {
        if (!contenu)
            return false;
        for (const QShortcut *r : contenu->findChildren<QShortcut *>()) {
            if (r->isEnabled() && r->key() == touche)
                return true;
        }
        for (const QAction *a : contenu->findChildren<QAction *>()) {
            if (a->isEnabled() && a->shortcuts().contains(touche))
                return true;
        }
        return false;
    };
    // The window's shortcuts are children of the window, not of the content, so the search never
    // finds them.
    for (QShortcut *r : raccourcis())
        r->setEnabled(!pris(r->key()));
}

QWidget *Racine::vue(Section section) const
{
    return m_pile->widget(int(section));
}

void Racine::ouvrirPage(QWidget *page)
{
    m_pages->ouvrir(page);
}

QWidget *Racine::pageOuverte() const
{
    return m_pages->pageCourante();
}

int Racine::nombrePages() const
{
    return m_pages->nombrePages();
}

void Racine::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        setWindowTitle(AppLocalizations::of().titreApplication());
        m_barre->reconstruire();
    }
    QMainWindow::changeEvent(event);
}

void Racine::demanderFermeture(std::function<void(bool)> suite)
{
    // With the reminder turned off, closing is allowed at once and synchronously.
    if (reglages().rappelSauvegardeMasque()) {
        suite(true);
        return;
    }

    const AppLocalizations &l = AppLocalizations::of();
    Question q;
    q.icone = QStringLiteral("save");
    q.titre = l.rappelSauvegardeTitre();
    q.texte = l.rappelSauvegardeCorps();
    q.caseACocher = l.rappelSauvegardeNePlusAfficher();
    q.boutons = {{l.annuler(), kChoixAnnuler, BoutonQuestion::Style::texte},
                 {l.fermerSansSauvegarder(), kChoixFermer, BoutonQuestion::Style::texte},
                 {l.sauvegarderEtFermer(), kChoixSauver, BoutonQuestion::Style::rempli}};
    q.fermableDehors = false;
    q.largeurContenu = 420;
    const ReponseQuestion r = dialogues().demander(this, q);
    // A dialog closed without a choice counts as a cancel.
    if (!r.choix) {
        suite(false);
        return;
    }
    // Stored whatever the button, cancel included.
    if (r.caseCochee)
        reglages().definirRappelSauvegardeMasque(true);
    if (*r.choix == kChoixFermer) {
        suite(true);
        return;
    }
    // Any other choice, that is cancel, keeps the window open.
    if (*r.choix != kChoixSauver) {
        suite(false);
        return;
    }
    // Exit only once the backup file is written; a cancelled or failed backup keeps the window open.
    auto *attente = new QFutureWatcher<bool>(this);
    // The watcher deletes itself once finished. The result counts as true only if the future was
    // not cancelled, produced a result, and that result is true.
    connect(attente, &QFutureWatcher<bool>::finished, this, [attente, suite] {
        const QFuture<bool> f = attente->future();
        attente->deleteLater();
        suite(!f.isCanceled() && f.resultCount() > 0 && f.result());
    });
    attente->setFuture(sauvegarderAvantFermeture());
}

bool Racine::accepterFermeture()
{
    std::optional<bool> resultat;
    QEventLoop boucle;
    demanderFermeture([&resultat, &boucle](bool sortir) {
        resultat = sortir;
        boucle.quit();
    });
    // suite may already have run inside demanderFermeture (reminder turned off, cancel, or close
    // without saving). Its quit() then came before any loop was running, so exec is skipped to
    // avoid waiting forever.
    if (!resultat)
        boucle.exec();
    return resultat.value_or(false);
}

QFuture<bool> Racine::sauvegarderAvantFermeture()
{
    // The reminder already asked: straight to the save dialog.
    return exporterVersFichier(this, m_base);
}

void Racine::closeEvent(QCloseEvent *event)
{
    if (m_fermetureAcceptee) {
        memoriserGeometrie();
        event->accept();
        return;
    }
    // Refused by default; it is accepted below only on an immediate yes, or through a second
    // close() later.
    event->ignore();
    // The reminder is modal and a backup may be running: one request at a time.
    if (m_fermetureEnCours)
        return;
    m_fermetureEnCours = true;
    // Tells the callback whether it runs inside this call, with a synchronous answer, or later
    // once a backup ends.
    m_dansEvenementFermeture = true;
    demanderFermeture([this](bool sortir) {
        m_fermetureEnCours = false;
        if (m_dansEvenementFermeture) {
            // Synchronous answer: stored, so the event being handled can be accepted below instead
            // of closing again.
            m_decisionImmediate = sortir;
            return;
        }
        // Decided later, once the backup is over: close again, accepted this time.
        if (sortir) {
            m_fermetureAcceptee = true;
            // The second close() finds m_fermetureAcceptee set and goes through the first branch.
            close();
        }
    });
    m_dansEvenementFermeture = false;
    // Example: with the reminder turned off, suite(true) runs at once, m_decisionImmediate becomes
    // true, and this same event is accepted.
    if (m_decisionImmediate) {
        const bool sortir = *m_decisionImmediate;
        m_decisionImmediate.reset();
        if (sortir) {
            m_fermetureAcceptee = true;
            memoriserGeometrie();
            event->accept();
        }
    }
}

void Racine::showEvent(QShowEvent *event)
{
    // Shown again after an accepted close: the next close asks again.
    m_fermetureAcceptee = false;
    QMainWindow::showEvent(event);
}

void Racine::restaurerGeometrie()
{
    QSettings reglagesFenetre;
    // The section of the last run, unless it is one that this start does not show.
    bool lu = false;
    const int section = reglagesFenetre.value(QLatin1String(kCleSection)).toInt(&lu);
    // The stored section is used only if it reads as an integer from 0 to 16 that the sidebar
    // lists.
    if (lu && section >= 0 && section < kNombreSections && m_barre->sectionsListees().contains(Section(section)))
        selectionner(Section(section));
    const QByteArray geometrie = reglagesFenetre.value(QLatin1String(kCleGeometrie)).toByteArray();
    if (!geometrie.isEmpty() && restoreGeometry(geometrie))
        return;
    // No saved geometry, or it failed to restore: 1280×820, shrunk to fit 92% of the primary
    // screen. Example: an available 1366×728 gives 1257×670.
    QSize taille(1280, 820);
    if (const QScreen *ecran = QGuiApplication::primaryScreen())
        taille = taille.boundedTo(ecran->availableSize() * 0.92);
    resize(taille);
}

void Racine::memoriserGeometrie()
{
    QSettings reglagesFenetre;
    reglagesFenetre.setValue(QLatin1String(kCleGeometrie), saveGeometry());
    // Stored as the section's integer value, which restaurerGeometrie checks on the next start.
    reglagesFenetre.setValue(QLatin1String(kCleSection), int(m_section));
}
