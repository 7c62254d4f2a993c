/*
 * Shows one patient and keeps the page in step with the database. The constructor builds a stacked
 * layout with a waiting page first and the scrolling details and quote list second, then
 * subscribes to the patient and to their quotes. Each delivery stores the data, redraws and emits
 * contenuAffiche, and the patient's arrival switches to the details page and shows the floating
 * button. A missing patient or a successful deletion leads to fermerBientot, which cancels both
 * subscriptions and closes the page on a later turn of the event loop. Quote actions reach the
 * page queued, so their modal dialogs run outside the list's own event handling.
 */
#include "vues/patients/fiche_patient.h"

#include "l10n/app_localizations.h"
#include "l10n/typographie.h"
#include "services/format.h"
#include "vues/communs/indicateur_progression.h"
#include "vues/communs/ouvertures.h"
#include "vues/devis/actions_devis.h"
#include "vues/communs/widgets_communs.h"
#include "vues/fenetre/cadre_page.h"
#include "vues/fenetre/notices.h"
#include "vues/fenetre/racine.h"
#include "vues/patients/liste_devis_patient.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/icones.h"
#include "vues/theme/theme.h"

#include <QAction>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Gap in pixels between the floating button and the page's right and bottom edges. The column's
// bottom margin counts it twice: 56 + 2 × 24 = 104 px.
constexpr int kMargeBoutonFlottant = 24;

// The label shows its text as plain text, never as rich text, and wraps it.
QLabel *creerTexte(Theme::Texte style, QWidget *parent)
{
    auto *texte = new QLabel(parent);
    texte->setFont(Theme::police(style));
    texte->setTextFormat(Qt::PlainText);
    texte->setWordWrap(true);
    return texte;
}

} // namespace

FichePatient::FichePatient(BaseDeDonnees &base, qint64 patientId, QWidget *parent)
    : QWidget(parent), m_base(base), m_patientId(patientId)
{
    // The waiting page is added first, so it is current until afficherPatient switches to the
    // scroll area.
    m_etats = new QStackedLayout(this);

    // Until the patient arrives: an empty page with a progress indicator.
    auto *attente = new QWidget(this);
    auto *centre = new QVBoxLayout(attente);
    centre->addWidget(new IndicateurProgression(attente), 0, Qt::AlignCenter);
    m_etats->addWidget(attente);

    m_defilement = new QScrollArea(this);
    m_defilement->setWidgetResizable(true);
    m_defilement->setFrameShape(QFrame::NoFrame);
    m_defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport and the content paint no background, so the page's own background shows
    // through.
    m_defilement->viewport()->setAutoFillBackground(false);
    auto *contenu = new QWidget;
    contenu->setAutoFillBackground(false);
    auto *colonne = new QVBoxLayout(contenu);
    // Room at the bottom so that the floating button never hides the last line.
    colonne->setContentsMargins(24, 20, 24, 56 + 2 * kMargeBoutonFlottant);
    colonne->setSpacing(0);

    m_titreInformations = creerTexte(Theme::Texte::titrePetit, contenu);
    colonne->addWidget(m_titreInformations);
    m_dateNaissance = creerTexte(Theme::Texte::corps, contenu);
    m_dateNaissance->setTextInteractionFlags(Qt::TextSelectableByMouse);
    colonne->addSpacing(8);
    colonne->addWidget(m_dateNaissance);
    colonne->addSpacing(16);
    colonne->addWidget(Theme::separateur(Qt::Horizontal, contenu));
    colonne->addSpacing(16);
    m_titreDevis = creerTexte(Theme::Texte::titreMoyen, contenu);
    colonne->addWidget(m_titreDevis);
    colonne->addSpacing(8);

    m_aucunDevis = creerTexte(Theme::Texte::corps, contenu);
    m_aucunDevis->setAlignment(Qt::AlignCenter);
    QPalette discret = m_aucunDevis->palette();
    discret.setColor(QPalette::WindowText, Couleurs::couleur(Couleurs::onSurfaceVariant));
    m_aucunDevis->setPalette(discret);
    // The empty message keeps at least one row's height, so the page does not shrink when the last
    // quote goes.
    m_aucunDevis->setMinimumHeight(DelegueDevisPatient::kHauteur);
    // Hidden until quotes have been received and found to be none; afficherDevis decides.
    m_aucunDevis->hide();
    colonne->addWidget(m_aucunDevis);

    m_modele = new ModeleDevisPatient(this);
    m_liste = new VueDevisPatient(contenu);
    m_liste->setModel(m_modele);
    colonne->addWidget(m_liste);
    colonne->addStretch(1);
    m_defilement->setWidget(contenu);
    m_etats->addWidget(m_defilement);

    m_actionModifier = new QAction(iconeMaterial("edit"), QString(), this);
    m_actionSupprimer = new QAction(iconeMaterial("delete_outline"), QString(), this);
    // Both actions stay hidden until the patient is shown. They are added to the widget's action
    // list, where whatever shows the page's actions can find them.
    for (QAction *action : {m_actionModifier, m_actionSupprimer}) {
        action->setVisible(false);
        addAction(action);
    }
    connect(m_actionModifier, &QAction::triggered, this, &FichePatient::modifierPatient);
    connect(m_actionSupprimer, &QAction::triggered, this, &FichePatient::supprimerPatient);

    // The floating "New quote" button, an extended Material FAB.
    m_nouveauDevis = new QPushButton(this);
    m_nouveauDevis->setObjectName(QStringLiteral("boutonFlottant"));
    m_nouveauDevis->setIcon(iconeMaterial("add", Couleurs::couleur(Couleurs::onPrimaryContainer)));
    m_nouveauDevis->setIconSize(QSize(24, 24));
    m_nouveauDevis->setFont(Theme::police(Theme::Texte::etiquette));
    m_nouveauDevis->setCursor(Qt::PointingHandCursor);
    // Theme::feuille fills in the $ colour placeholders. The focus border appears only when the
    // button's focusClavier property is "true".
    m_nouveauDevis->setStyleSheet(Theme::feuille(uR"(
QPushButton#boutonFlottant {
    background: $primaryContainer; color: $onPrimaryContainer; border: 2px solid $primaryContainer;
    border-radius: 16px; padding: 0 20px 0 14px; min-height: 52px;
}
QPushButton#boutonFlottant:hover { background: $primaryContainer+onPrimaryContainer:survol; border-color: $primaryContainer+onPrimaryContainer:survol; }
QPushButton#boutonFlottant:pressed { background: $primaryContainer+onPrimaryContainer:pression; }
QPushButton#boutonFlottant[focusClavier="true"]:focus { border-color: $primary; }
)"));
    auto *ombre = new QGraphicsDropShadowEffect(m_nouveauDevis);
    ombre->setBlurRadius(14);
    ombre->setOffset(0, 3);
    ombre->setColor(Couleurs::couleur(Couleurs::scrim, 0.28));
    // The shadow is parented to the button and goes with it.
    m_nouveauDevis->setGraphicsEffect(ombre);
    // Shown only by afficherPatient, once there is a patient to add a quote to.
    m_nouveauDevis->hide();
    connect(m_nouveauDevis, &QPushButton::clicked, this, &FichePatient::nouveauDevis);
    // Ctrl+N on the record page: a quote for this patient.
    auto *raccourciDevis = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), this);
    connect(raccourciDevis, &QShortcut::activated, this, [this] {
        // The shortcut does nothing while the button is hidden, that is before the patient has
        // been displayed.
        if (m_nouveauDevis->isVisible())
            nouveauDevis();
    });

    // Queued: the quote form and the confirmation are modal, and must not run inside the list's
    // own mouse or key handling.
    connect(m_liste, &VueDevisPatient::ouvertureDemandee, this, &FichePatient::modifierDevis, Qt::QueuedConnection);
    connect(m_liste, &VueDevisPatient::suppressionDemandee, this, &FichePatient::supprimerDevis, Qt::QueuedConnection);
    // The menu deletes itself when closed, so nothing has to keep the returned pointer.
    connect(
        m_liste, &VueDevisPatient::menuDemande, this,
        [this](qint64 id, const QPoint &position) { creerMenuDevis(id)->popup(position); }, Qt::QueuedConnection);

    // Sets every text before any delivery. afficherPatient, which retraduire calls, returns early
    // here because there is no patient yet.
    retraduire();
    // The callbacks capture this. fermerBientot cancels both subscriptions, so no delivery reaches
    // a page that is closing.
    m_abonnementPatient = m_base.observerPatient(
        m_patientId, [this](const std::optional<Patient> &patient) { recevoirPatient(patient); });
    m_abonnementDevis =
        m_base.observerDevisDuPatient(m_patientId, [this](const QList<Devis> &devis) { recevoirDevis(devis); });
}

void FichePatient::recevoirPatient(const std::optional<Patient> &patient)
{
    // An empty optional means the patient is gone, whether deleted from this page or elsewhere.
    if (!patient) {
        // Deleted, here or elsewhere: nothing left to show.
        m_patient.reset();
        fermerBientot();
        return;
    }
    m_patient = patient;
    afficherPatient();
    emit contenuAffiche();
}

void FichePatient::recevoirDevis(const QList<Devis> &devis)
{
    // The flag tells "not received yet" apart from "received, none". Without it the empty message
    // would flash before the first delivery.
    m_devisRecus = true;
    m_modele->remplacer(devis);
    afficherDevis();
    emit contenuAffiche();
}

void FichePatient::afficherPatient()
{
    // This also runs from retraduire, so it has to accept being called before the patient arrives
    // and after closing has begun.
    if (!m_patient || m_fermetureDemandee)
        return;
    const AppLocalizations &l = AppLocalizations::of();
    setWindowTitle(m_patient->nomComplet());
    setAccessibleName(m_patient->nomComplet());
    m_dateNaissance->setVisible(m_patient->dateNaissance.has_value());
    // The line joins the label, the language's colon typography and the formatted date. Without a
    // date the line is hidden and its text is left empty.
    m_dateNaissance->setText(m_patient->dateNaissance
                                 ? l.dateNaissance() + typographie::deuxPoints(l) + formaterDate(m_patient->dateNaissance)
                                 : QString());
    m_actionModifier->setVisible(true);
    m_actionSupprimer->setVisible(true);
    // The first patient delivery moves away from the waiting page; later deliveries keep it there.
    m_etats->setCurrentWidget(m_defilement);
    m_nouveauDevis->show();
    // The button overlaps the scroll area, so it is placed from its size hint and then raised
    // above it.
    placerBoutonFlottant();
    m_nouveauDevis->raise();
}

void FichePatient::afficherDevis()
{
    // Before the first quote delivery, aucun is false and the list stays visible though empty.
    // After a delivery of zero quotes, the message takes its place.
    const bool aucun = m_devisRecus && m_modele->rowCount() == 0;
    m_aucunDevis->setVisible(aucun);
    m_liste->setVisible(!aucun);
}

void FichePatient::fermerBientot()
{
    // Both a successful deletion here and the subscription's empty delivery can arrive, and only
    // the first one acts.
    if (m_fermetureDemandee)
        return;
    m_fermetureDemandee = true;
    m_abonnementPatient.annuler();
    m_abonnementDevis.annuler();
    // After the current frame: the delivery that brought the news is still on the stack.
    QTimer::singleShot(0, this, [this] { close(); });
}

void FichePatient::modifierPatient()
{
    // Does nothing until the patient has arrived.
    if (m_patient)
        ouvrirFormulairePatient(this, m_base, *m_patient);
}

void FichePatient::supprimerPatient()
{
    if (!m_patient)
        return;
    const AppLocalizations &l = AppLocalizations::of();
    if (!confirmerSuppression(this, l.supprimerPatientMsg(m_patient->nomComplet())))
        return;
    // On success the page closes at once, without waiting for the subscription to report the
    // deletion. On failure it stays open and a notice says so.
    m_base.supprimerPatient(m_patientId)
        .then(this, [this] { fermerBientot(); })
        .onFailed(this, [] { notices().afficher(AppLocalizations::of().suppressionEchec()); });
}

void FichePatient::nouveauDevis()
{
    if (m_patient)
        ouvrirFormulaireDevis(this, m_base, std::nullopt, m_patientId);
}

void FichePatient::modifierDevis(qint64 devisId)
{
    // The key is {0, devisId}, and the lookup gives a negative row when the quote is no longer in
    // the model, for example one deleted between the request and this queued call.
    const int ligne = m_modele->ligneDe({0, devisId});
    if (ligne >= 0)
        ouvrirFormulaireDevis(this, m_base, m_modele->ligne(ligne));
}

void FichePatient::supprimerDevis(qint64 devisId)
{
    // A quote that has already vanished is not asked about.
    if (m_modele->ligneDe({0, devisId}) < 0)
        return;
    if (!confirmerSuppression(this, AppLocalizations::of().supprimerDevisMsg()))
        return;
    // The model is not changed here; the list changes only when the quote subscription delivers.
    m_base.supprimerDevis(devisId).onFailed(
        this, [] { notices().afficher(AppLocalizations::of().suppressionEchec()); });
}

QMenu *FichePatient::creerMenuDevis(qint64 devisId)
{
    const AppLocalizations &l = AppLocalizations::of();
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *modifier = menu->addAction(iconeMaterial("edit"), l.modifier());
    const int ligne = m_modele->ligneDe({0, devisId});
    if (ligne >= 0)
        ajouterMenuStatut(menu, this, m_base, m_modele->ligne(ligne), m_patient ? m_patient->nomComplet() : QString());
    QAction *supprimer = menu->addAction(iconeMaterial("delete_outline"), l.supprimer());
    // Queued so that the modal form or confirmation runs after the menu has finished handling its
    // action.
    connect(modifier, &QAction::triggered, this, [this, devisId] { modifierDevis(devisId); }, Qt::QueuedConnection);
    connect(supprimer, &QAction::triggered, this, [this, devisId] { supprimerDevis(devisId); }, Qt::QueuedConnection);
    return menu;
}

void FichePatient::placerBoutonFlottant()
{
    const QSize taille = m_nouveauDevis->sizeHint();
    // The button is anchored to the bottom-right corner. In a 900×640 page, a 180×56 button lands
    // at x = 900 − 24 − 180 = 696 and y = 640 − 24 − 56 = 560.
    m_nouveauDevis->setGeometry(width() - kMargeBoutonFlottant - taille.width(),
                                height() - kMargeBoutonFlottant - taille.height(), taille.width(), taille.height());
}

void FichePatient::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placerBoutonFlottant();
}

void FichePatient::retraduire()
{
    const AppLocalizations &l = AppLocalizations::of();
    m_actionModifier->setText(l.modifier());
    m_actionModifier->setToolTip(l.modifier());
    m_actionSupprimer->setText(l.supprimer());
    m_actionSupprimer->setToolTip(l.supprimer());
    m_titreInformations->setText(l.informations());
    m_titreDevis->setText(l.devis());
    m_aucunDevis->setText(l.aucunDevisPatient());
    m_nouveauDevis->setText(l.nouveauDevis());
    m_nouveauDevis->setAccessibleName(l.nouveauDevis());
    // The button's label has just changed, so its size hint, and with it its position, may have
    // changed too.
    placerBoutonFlottant();
    m_modele->retraduire();
    // Redraws the birth-date line with the new language's label and punctuation.
    afficherPatient();
}

void FichePatient::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retraduire();
    QWidget::changeEvent(event);
}

void ouvrirFichePatient(QWidget *contexte, BaseDeDonnees &base, qint64 patientId)
{
    auto *fiche = new FichePatient(base, patientId);
    // Inside a main window the page opens as one of its pages. With no context, or any other
    // window, it gets a frame of its own.
    if (auto *racine = contexte ? qobject_cast<Racine *>(contexte->window()) : nullptr) {
        racine->ouvrirPage(fiche);
        return;
    }
    // No main window around it: the page in a window of its own, which goes with the page.
    auto *cadre = new CadrePage(fiche);
    // The frame deletes itself on close and closes when its page asks to close, so the page and
    // its window go together.
    cadre->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(cadre, &CadrePage::pageFermee, cadre, &QWidget::close);
    cadre->resize(900, 640);
    cadre->show();
}
