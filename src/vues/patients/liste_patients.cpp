/*
 * Runs the patients screen: title-bar actions, a welcome page when no patient exists, and a list
 * page with search, a date-sorted day view with bounds, column headings and the table. The
 * database subscription stores each delivery of patient groups and marks the index stale.
 * actualiser then rebuilds the index and the rows off the interface thread, while recalculer
 * recomputes the rows synchronously from the current index whenever a filter changes. Both end in
 * appliquer, which pushes the rows into the model and picks the title, the empty message and the
 * page. Row actions arrive from the table as row numbers and are resolved through the model's
 * entries. Database writes return futures whose failures become notices.
 */
#include "vues/patients/liste_patients.h"

#include "config.h"
#include "l10n/app_localizations.h"
#include "modeles/periode.h"
#include "services/liberation.h"
#include "vues/communs/champ_date.h"
#include "vues/communs/indicateur_progression.h"
#include "vues/communs/interface_dialogues.h"
#include "vues/communs/messages_echec.h"
#include "vues/communs/ouvertures.h"
#include "vues/communs/widgets_communs.h"
#include "vues/devis/actions_devis.h"
#include "vues/fenetre/notices.h"
#include "vues/import/dialogue_import.h"
#include "vues/patients/modele_patients.h"
#include "vues/patients/tableau_patients.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/icones.h"
#include "vues/theme/theme.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

// The column headings, placed as the rows place their cells.
class EnTeteColonnesPatients : public QWidget
{
public:
    // The headings have a fixed 36-pixel height; the text is placed at each paint from the table's
    // model.
    EnTeteColonnesPatients(TableauPatients *tableau, QWidget *parent) : QWidget(parent), m_tableau(tableau)
    {
        setFixedHeight(36);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The model is read at each paint, so a repaint is enough after the day view changes; with
        // no model, nothing is drawn.
        const ModelePatients *modele = m_tableau->modele();
        if (!modele)
            return;
        QPainter p(this);
        QFont gras = Theme::police(Theme::Texte::corpsPetit);
        gras.setBold(true);
        p.setFont(gras);
        p.setPen(Couleurs::couleur(Couleurs::onSurfaceVariant));
        // The row rectangle takes the table viewport's width, so the column zones line up with the
        // cells below; zoneColonne also gets the day view because the layout depends on it.
        const QRect rangee(0, 0, m_tableau->viewport()->width(), height());
        for (int c = 0; c < ModelePatients::nombre; ++c) {
            const QRect zone = ModelePatients::zoneColonne(c, rangee, modele->vueJour());
            // Only the amount and time columns are right-aligned; each heading is elided to its
            // zone's width.
            const Qt::Alignment alignement =
                (c == ModelePatients::montant || c == ModelePatients::temps) ? Qt::AlignRight : Qt::AlignLeft;
            const QString texte = modele->headerData(c, Qt::Horizontal).toString();
            p.drawText(zone, Qt::AlignVCenter | alignement, p.fontMetrics().elidedText(texte, Qt::ElideRight, zone.width()));
        }
    }

private:
    TableauPatients *m_tableau;
};

namespace {

// Gives the text followed by the shortcut in parentheses, written in the platform's own notation.
QString avecRaccourci(const QString &texte, const QKeySequence &raccourci)
{
    return QStringLiteral("%1 (%2)").arg(texte, raccourci.toString(QKeySequence::NativeText));
}

// Attaches a failure handler that shows the save-failure notice; with the context object, the
// handler is dropped if that object is destroyed first.
void signalerEchec(QFuture<void> f, QObject *contexte)
{
    f.onFailed(contexte, [](const std::exception &e) { notices().afficher(texteEchecEnregistrement(e)); });
}

} // namespace

// The widgets are built before retraduire sets their texts, and both happen before subscribing, so
// a delivery never finds missing widgets. The callback only stores the groups and marks the index
// stale; the rebuild itself waits for actualiser.
ListePatients::ListePatients(BaseDeDonnees &base, QWidget *parent) : VueTableau(12, parent), m_base(base)
{
    construire();
    retraduire();
    m_abonnement = m_base.observerPatientsAvecDevis([this](const QList<GroupePatient> &groupes) {
        m_livraison = groupes;
        m_indexAJour = false;
        signalerChangement();
    });
    rattacher(m_abonnement);
}

void ListePatients::construire()
{
    // Title bar.
    QHBoxLayout *barre = barreTitre();
    barre->setSpacing(8);
    m_nouveauPatient = new QPushButton(this);
    Theme::definirVariante(m_nouveauPatient, Theme::VarianteBouton::tonal);
    m_nouveauDevis = new QPushButton(this);
    Theme::definirVariante(m_nouveauDevis, Theme::VarianteBouton::tonal);
    m_donnees = new QPushButton(this);
    Theme::definirVariante(m_donnees, Theme::VarianteBouton::tonal);
    // The menu is parented to its button, which shows it from the drop-down arrow.
    m_menuDonnees = new QMenu(m_donnees);
    m_actionImporter = m_menuDonnees->addAction(QString(), this, &ListePatients::expliquerImport);
    m_menuDonnees->addSeparator();
    // The action only flips the configuration; the configuration's signal sets the check mark, so
    // it also follows changes made elsewhere.
    m_actionModeV2 = m_menuDonnees->addAction(QString(), this, [] { Config::instance().inverserModeV2(); });
    m_actionModeV2->setCheckable(true);
    connect(&Config::instance(), &Config::modeV2Change, m_actionModeV2, &QAction::setChecked);
    m_actionDonneesTest = m_menuDonnees->addAction(QString(), this, &ListePatients::genererDonneesTest);
    m_actionVider = m_menuDonnees->addAction(QString(), this, &ListePatients::viderLaBase);
    m_donnees->setMenu(m_menuDonnees);
    // The drop-down arrow inside the pill, on the right, not in its corner.
    m_donnees->setStyleSheet(QStringLiteral("QPushButton { padding-right: 34px; } "
                                            "QPushButton::menu-indicator { subcontrol-origin: padding; "
                                            "subcontrol-position: right center; right: -22px; }"));
    m_progressionDonnees = new IndicateurProgression(this);
    m_progressionDonnees->setFixedSize(28, 28);
    // Hidden until a test-data generation is running; see genererDonneesTest.
    m_progressionDonnees->hide();
    barre->addWidget(m_progressionDonnees);
    for (QPushButton *b : {m_nouveauPatient, m_nouveauDevis, m_donnees})
        barre->addWidget(b);

    connect(m_nouveauPatient, &QPushButton::clicked, this, &ListePatients::nouveauPatient);
    connect(m_nouveauDevis, &QPushButton::clicked, this, &ListePatients::nouveauDevis);
    // Both shortcuts click the buttons rather than calling the slots, so a shortcut and a mouse
    // click go through the same path.
    auto *raccourciDevis = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), this);
    connect(raccourciDevis, &QShortcut::activated, m_nouveauDevis, &QPushButton::click);
    auto *raccourciPatient = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N), this);
    connect(raccourciPatient, &QShortcut::activated, m_nouveauPatient, &QPushButton::click);

    // Welcome: no patient at all.
    m_bienvenue = new QWidget;
    ajouterPage(m_bienvenue);
    QWidget *bienvenue = m_bienvenue;
    auto *dispositionBienvenue = new QVBoxLayout(bienvenue);
    dispositionBienvenue->addStretch(1);
    auto *bloc = new QWidget(bienvenue);
    bloc->setMaximumWidth(460);
    auto *dispositionBloc = new QVBoxLayout(bloc);
    dispositionBloc->setSpacing(12);
    auto *logo = new QLabel(bloc);
    // The logo is scaled to 260 logical pixels: at a device ratio of 2 it is scaled to 520
    // physical pixels and tagged with that ratio, so it shows at 260 and stays sharp. If the image
    // fails to load, the label stays empty.
    QPixmap image(QStringLiteral(":/images/praxelio_logo.png"));
    const qreal dpr = devicePixelRatioF();
    if (!image.isNull()) {
        image = image.scaledToWidth(qRound(260 * dpr), Qt::SmoothTransformation);
        image.setDevicePixelRatio(dpr);
        logo->setPixmap(image);
    }
    dispositionBloc->addWidget(logo, 0, Qt::AlignHCenter);
    m_bienvenueTitre = new QLabel(bloc);
    m_bienvenueTitre->setFont(Theme::police(Theme::Texte::titreGrand));
    m_bienvenueTitre->setAlignment(Qt::AlignCenter);
    m_bienvenueTexte = new QLabel(bloc);
    m_bienvenueTexte->setWordWrap(true);
    m_bienvenueTexte->setAlignment(Qt::AlignCenter);
    QPalette palette = m_bienvenueTexte->palette();
    palette.setColor(QPalette::WindowText, Couleurs::couleur(Couleurs::onSurfaceVariant));
    m_bienvenueTexte->setPalette(palette);
    dispositionBloc->addWidget(m_bienvenueTitre);
    dispositionBloc->addWidget(m_bienvenueTexte);
    auto *boutons = new QHBoxLayout;
    boutons->addStretch(1);
    m_bienvenuePatient = new QPushButton(iconeMaterial("person_add_alt_1", Couleurs::couleur(Couleurs::onPrimary)), QString(), bloc);
    Theme::definirVariante(m_bienvenuePatient, Theme::VarianteBouton::rempli);
    m_bienvenueImport = new QPushButton(iconeMaterial("file_upload", Couleurs::couleur(Couleurs::primary)), QString(), bloc);
    Theme::definirVariante(m_bienvenueImport, Theme::VarianteBouton::contour);
    boutons->addWidget(m_bienvenuePatient);
    boutons->addWidget(m_bienvenueImport);
    boutons->addStretch(1);
    dispositionBloc->addLayout(boutons);
    // Centred by stretches rather than an alignment flag: an aligned item gets the height its
    // wrapped text needs at the page's width, not at its own, and the logo was cut.
    auto *centre = new QHBoxLayout;
    centre->addStretch(1);
    centre->addWidget(bloc, 100);
    centre->addStretch(1);
    dispositionBienvenue->addLayout(centre);
    dispositionBienvenue->addStretch(2);
    // The welcome button clicks the title-bar button, so both run nouveauPatient.
    connect(m_bienvenuePatient, &QPushButton::clicked, m_nouveauPatient, &QPushButton::click);
    connect(m_bienvenueImport, &QPushButton::clicked, this, &ListePatients::expliquerImport);

    // The list.
    m_pageListe = new QWidget;
    ajouterPage(m_pageListe);
    auto *dispositionListe = new QVBoxLayout(m_pageListe);
    dispositionListe->setContentsMargins(0, 0, 0, 0);
    dispositionListe->setSpacing(6);
    m_recherche = new QLineEdit(m_pageListe);
    m_recherche->setMaximumWidth(360);
    m_recherche->setClearButtonEnabled(true);
    m_recherche->addAction(iconeMaterial("search", Couleurs::couleur(Couleurs::onSurfaceVariant)), QLineEdit::LeadingPosition);
    dispositionListe->addWidget(m_recherche, 0, Qt::AlignHCenter);
    // Focus is given with the shortcut reason and the text is selected, so typing replaces the
    // previous search.
    auto *raccourciRecherche = new QShortcut(QKeySequence::Find, this);
    connect(raccourciRecherche, &QShortcut::activated, this, [this] {
        m_recherche->setFocus(Qt::ShortcutFocusReason);
        m_recherche->selectAll();
    });
    m_vueJour = new QCheckBox(m_pageListe);
    dispositionListe->addWidget(m_vueJour, 0, Qt::AlignHCenter);

    m_bornes = new QWidget(m_pageListe);
    auto *dispositionBornes = new QHBoxLayout(m_bornes);
    dispositionBornes->setContentsMargins(0, 0, 0, 0);
    // Each bound is a date field whose changes recompute the list; both live in m_bornes, which is
    // shown only in the day view.
    const auto borne = [this](ChampDate *&champ) {
        champ = new ChampDate(QString(), std::nullopt, [this](std::optional<QDateTime>) { recalculer(); }, std::nullopt, m_bornes);
        champ->setFixedWidth(220);
    };
    borne(m_depuis);
    borne(m_jusqua);
    m_cetteSemaine = new QPushButton(iconeMaterial("event", Couleurs::couleur(Couleurs::primary)), QString(), m_bornes);
    Theme::definirVariante(m_cetteSemaine, Theme::VarianteBouton::texte);
    connect(m_cetteSemaine, &QPushButton::clicked, this, &ListePatients::choisirCetteSemaine);
    dispositionBornes->addStretch(1);
    dispositionBornes->addWidget(m_depuis);
    dispositionBornes->addWidget(m_jusqua);
    dispositionBornes->addWidget(m_cetteSemaine, 0, Qt::AlignBottom);
    dispositionBornes->addStretch(1);
    m_bornes->hide();
    dispositionListe->addWidget(m_bornes);

    // The model belongs to the screen, and the headings keep the table to read its model and
    // viewport width.
    m_tableau = new TableauPatients(m_pageListe);
    m_modele = new ModelePatients(this);
    m_tableau->definirModele(m_modele);
    m_entetes = new EnTeteColonnesPatients(m_tableau, m_pageListe);
    dispositionListe->addWidget(m_entetes);
    dispositionListe->addWidget(Theme::separateur(Qt::Horizontal, m_pageListe));
    // The stack switches between the table and the empty message; appliquer chooses which one is
    // shown.
    m_contenu = new QStackedWidget(m_pageListe);
    m_contenu->addWidget(m_tableau);
    m_vide = new QLabel(m_contenu);
    m_vide->setAlignment(Qt::AlignCenter);
    m_contenu->addWidget(m_vide);
    dispositionListe->addWidget(m_contenu, 1);

    connect(m_recherche, &QLineEdit::textChanged, this, &ListePatients::recalculer);
    // Toggling the day view shows or hides the bounds and recomputes the rows, whose layout
    // depends on it.
    connect(m_vueJour, &QCheckBox::toggled, this, [this](bool jour) {
        m_bornes->setVisible(jour);
        recalculer();
    });
    connect(m_tableau, &TableauPatients::ligneActivee, this, &ListePatients::activerLigne);
    connect(m_tableau, &TableauPatients::suppressionDemandee, this, &ListePatients::supprimerLigne);
    connect(m_tableau, &TableauPatients::menuDemande, this, &ListePatients::afficherMenuLigne);
    connect(m_tableau, &TableauPatients::deplacementDemande, this, &ListePatients::deplacerDevis);
}

// Sets every visible text from the current localization and lets the model retranslate its own
// strings.
void ListePatients::retraduire()
{
    const AppLocalizations &l = AppLocalizations::of();
    m_nouveauPatient->setText(l.nouveauPatient());
    m_nouveauPatient->setToolTip(avecRaccourci(l.nouveauPatient(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)));
    m_nouveauDevis->setText(l.nouveauDevis());
    m_nouveauDevis->setToolTip(avecRaccourci(l.nouveauDevis(), QKeySequence(Qt::CTRL | Qt::Key_N)));
    m_donnees->setText(l.donnees());
    m_actionImporter->setText(l.importerPatients());
    m_actionModeV2->setText(l.menuSuiviPaiementsFrais());
    m_actionModeV2->setChecked(Config::instance().modeV2());
    m_actionDonneesTest->setText(l.menuDonneesTest());
    m_actionVider->setText(l.menuViderBase());
    m_bienvenueTitre->setText(l.aucunPatient());
    m_bienvenueTexte->setText(l.etatVidePatientsMessage());
    m_bienvenuePatient->setText(l.nouveauPatient());
    m_bienvenueImport->setText(l.importerPatients());
    m_recherche->setPlaceholderText(l.rechercher());
    m_recherche->setToolTip(avecRaccourci(l.rechercher(), QKeySequence::Find));
    m_recherche->setAccessibleName(l.rechercher());
    m_vueJour->setText(l.classerParDate());
    m_depuis->definirLibelle(l.periodeApres());
    m_jusqua->definirLibelle(l.periodeAvant());
    m_cetteSemaine->setText(l.cetteSemaine());
    m_modele->retraduire();
    m_entetes->update();
    // Once an index exists, recalculer sets the title with its count; before the first delivery,
    // only the plain title is shown.
    if (m_index)
        recalculer();
    else
        definirTitre(l.patients());
}

void ListePatients::actualiser()
{
    // Several deliveries before one call start a single computation. The flag is set before the
    // work starts, so a delivery arriving during it clears the flag again and the next call
    // recomputes.
    if (m_indexAJour)
        return;
    m_indexAJour = true;
    // Sorting, accent-free keys and the rows for 50 000 patients: off the interface thread, which
    // then only announces what changed.
    const ParametresListe parametres = parametresListe();
    calculerEnArrierePlan(
        [groupes = m_livraison, precedent = m_index, parametres] {
            auto index = std::make_shared<const IndexPatients>(indexerPatients(groupes, precedent.get()));
            ListePatientsCalculee liste = calculerListe(index, parametres);
            return std::pair(std::move(index), std::move(liste));
        },
        [this, parametres](std::pair<std::shared_ptr<const IndexPatients>, ListePatientsCalculee> resultat) {
            // The new index replaces the old one, which is handed off to be released in the
            // background.
            libererEnArrierePlan(std::exchange(m_index, std::move(resultat.first)));
            // Typed or switched meanwhile: the rows are computed again for what the screen asks now.
            if (parametresListe() == parametres)
                appliquer(std::move(resultat.second), parametres);
            else
                recalculer();
        });
}

// The bounds are reduced to their days, and an empty field gives no bound; actualiser compares
// these values to detect a change during computation.
ListePatients::ParametresListe ListePatients::parametresListe() const
{
    const auto jourDe = [](ChampDate *c) { return c->date() ? std::optional(c->date()->date()) : std::nullopt; };
    return {m_recherche->text(), m_vueJour->isChecked(), jourDe(m_depuis), jourDe(m_jusqua)};
}

ListePatientsCalculee ListePatients::calculerListe(const std::shared_ptr<const IndexPatients> &index,
                                                   const ParametresListe &p)
{
    return calculerListePatients(index, p.recherche, p.vueJour, p.depuis, p.jusqua);
}

void ListePatients::recalculer()
{
    // Before the first index arrives there is nothing to filter; the first result will come from
    // actualiser.
    if (!m_index)
        return;
    const ParametresListe parametres = parametresListe();
    appliquer(calculerListe(m_index, parametres), parametres);
}

// Applies rows computed for given parameters: the title carries the patient count, so 3 gives the
// localized word followed by " (3)".
void ListePatients::appliquer(ListePatientsCalculee liste, const ParametresListe &parametres)
{
    const AppLocalizations &l = AppLocalizations::of();
    m_nombrePatients = liste.nombrePatients;
    definirTitre(QStringLiteral("%1 (%2)").arg(l.patients()).arg(m_nombrePatients));
    m_modele->definirVueJour(parametres.vueJour);
    m_entetes->update();
    const bool vide = liste.entrees.isEmpty();
    m_modele->remplacer(std::move(liste.entrees));
    // The empty text depends on whether a search is typed: no search means no patient, a search
    // means no result.
    m_vide->setText(parametres.recherche.trimmed().isEmpty() ? l.aucunPatient() : l.aucunResultat());
    m_contenu->setCurrentWidget(vide ? static_cast<QWidget *>(m_vide) : m_tableau);
    // The welcome page depends on the whole index, not on the filtered rows, so a search that
    // matches nobody still shows the list page with its empty message.
    afficherPage(m_index->groupes.isEmpty() ? m_bienvenue : m_pageListe);
    // Each application is a chance to select a newly created patient that has only just been
    // delivered.
    montrerPatientCree();
    marquerContenuPret();
}

void ListePatients::nouveauPatient()
{
    // The created patient's id is kept until its row appears; usually it has not been delivered
    // yet, and montrerPatientCree retries at each appliquer.
    m_patientCree = creerPatientParFormulaire(this, m_base);
    montrerPatientCree();
}

void ListePatients::montrerPatientCree()
{
    if (!m_patientCree)
        return;
    // A patient's header row is looked up by its kind and id; a negative value means it is not
    // among the rows.
    const int rangee = m_modele->ligneDe({ModelePatients::genreEntete, *m_patientCree});
    if (rangee < 0) {
        // Not delivered yet, or hidden by the search or the day view: shown by name once it is.
        if (m_index && std::any_of(m_index->groupes.cbegin(), m_index->groupes.cend(),
                                   [this](const auto &g) { return g.patient->id == *m_patientCree; })) {
            // Clearing both filters makes the new patient's header row appear; the id stays
            // pending until then. When the patient is not in the index yet, the next delivery
            // retries.
            m_vueJour->setChecked(false);
            m_recherche->clear();
            recalculer();
        }
        return;
    }
    // The pending id is dropped before selecting, so later deliveries do not move the selection
    // back to this patient.
    m_patientCree.reset();
    const QModelIndex index = m_modele->index(rangee, 0);
    m_tableau->setCurrentIndex(index);
    m_tableau->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

ListePatients::Etat ListePatients::etat() const
{
    // Loading comes first; after that, the page shown decides between welcome and list.
    if (enChargement())
        return Etat::chargement;
    return pageAffichee() == m_bienvenue ? Etat::bienvenue : Etat::liste;
}

QString ListePatients::texteVide() const
{
    // Empty while the table is shown, even if the message label still holds an older text.
    return m_contenu->currentWidget() == m_vide ? m_vide->text() : QString();
}

void ListePatients::activerLigne(int rangee)
{
    // Out-of-range rows are ignored, since a row number can arrive after the rows have changed.
    if (rangee < 0 || rangee >= m_modele->rowCount())
        return;
    const EntreePatients e = m_modele->ligne(rangee);
    // A header row opens the patient record only outside the day view; a quote row opens its quote
    // form; any other row does nothing.
    if (e.genre == EntreePatients::Genre::entete && !e.vueJour && e.patient())
        ouvrirFichePatient(this, m_base, e.patient()->id);
    else if (e.genre == EntreePatients::Genre::devis)
        ouvrirFormulaireDevis(this, m_base, *e.devis());
}

void ListePatients::supprimerLigne(int rangee)
{
    if (rangee < 0 || rangee >= m_modele->rowCount())
        return;
    const AppLocalizations &l = AppLocalizations::of();
    const EntreePatients e = m_modele->ligne(rangee);
    // The same split as activerLigne. Nothing is deleted without confirmation, and a failed
    // deletion shows a notice.
    if (e.genre == EntreePatients::Genre::entete && !e.vueJour && e.patient()) {
        if (confirmerSuppression(this, l.supprimerPatientMsg(e.libelle())))
            signalerEchec(m_base.supprimerPatient(e.patient()->id), this);
    } else if (e.genre == EntreePatients::Genre::devis) {
        if (confirmerSuppression(this, l.supprimerDevisMsg()))
            signalerEchec(m_base.supprimerDevis(e.devis()->id), this);
    }
}

QMenu *ListePatients::creerMenuLigne(int rangee)
{
    // Only quote rows have a menu; callers get nullptr for anything else.
    if (rangee < 0 || rangee >= m_modele->rowCount() || m_modele->ligne(rangee).genre != EntreePatients::Genre::devis)
        return nullptr;
    const AppLocalizations &l = AppLocalizations::of();
    const EntreePatients e = m_modele->ligne(rangee);
    const qint64 id = e.devis()->id;
    auto *menu = new QMenu(this);
    // The menu deletes itself once closed, so afficherMenuLigne keeps no pointer to it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // By the quote's id: the rows may have moved by the time the action runs.
    const auto surLigne = [this, id](void (ListePatients::*action)(int)) {
        // The row is looked up again when the action runs; if the quote is no longer listed, the
        // action does nothing.
        return [this, id, action] {
            const int r = m_modele->ligneDe({ModelePatients::genreDevis, id});
            if (r >= 0)
                (this->*action)(r);
        };
    };
    connect(menu->addAction(iconeMaterial("edit"), l.modifier()), &QAction::triggered, this,
            surLigne(&ListePatients::activerLigne), Qt::QueuedConnection);
    ajouterMenuStatut(menu, this, m_base, *e.devis(), e.patient()->nomComplet());
    connect(menu->addAction(iconeMaterial("delete_outline"), l.supprimer()), &QAction::triggered, this,
            surLigne(&ListePatients::supprimerLigne), Qt::QueuedConnection);
    return menu;
}

void ListePatients::afficherMenuLigne(int rangee, const QPoint &global)
{
    if (QMenu *menu = creerMenuLigne(rangee))
        menu->popup(global);
}

std::optional<qint64> ListePatients::patientPourNouveauDevis() const
{
    // A selected row decides first, when it belongs to a patient.
    const QModelIndexList choisies = m_tableau->selectionModel() ? m_tableau->selectionModel()->selectedIndexes()
                                                                  : QModelIndexList();
    if (!choisies.isEmpty()) {
        if (const Patient *p = m_modele->ligne(choisies.constFirst().row()).patient())
            return p->id;
    }
    // A search narrowed to one patient: that is who the quote is for.
    if (m_nombrePatients == 1) {
        for (const EntreePatients &e : m_modele->lignes()) {
            if (const Patient *p = e.patient())
                return p->id;
        }
    }
    return std::nullopt;
}

void ListePatients::nouveauDevis()
{
    ouvrirNouveauDevis(this, m_base, patientPourNouveauDevis());
}

void ListePatients::choisirCetteSemaine()
{
    // The week containing today, starting on the locale's first day of the week; both bounds are
    // set at the start of their day.
    const Semaine semaine = semaineDe(QDate::currentDate(), QLocale().firstDayOfWeek());
    m_depuis->definirDate(semaine.premier.startOfDay());
    m_jusqua->definirDate(semaine.dernier.startOfDay());
    recalculer();
}

void ListePatients::deplacerDevis(qint64 devisId, qint64 patientCible)
{
    if (!m_index)
        return;
    const GroupePatient *source = nullptr;
    const GroupePatient *cible = nullptr;
    int indexSource = -1;
    int indexCible = -1;
    // A full scan finds the group of the target patient and the group holding the quote; their
    // positions are the indexes into nomsComplets.
    for (int g = 0; g < m_index->groupes.size(); ++g) {
        const GroupePatient &groupe = m_index->groupes.at(g);
        if (groupe.patient->id == patientCible) {
            cible = &groupe;
            indexCible = g;
        }
        for (const Devis &d : groupe.devis)
            if (d.id == devisId) {
                source = &groupe;
                indexSource = g;
            }
    }
    // Nothing happens if either side is missing or the quote already belongs to the target.
    if (!source || !cible || source == cible)
        return;
    const AppLocalizations &l = AppLocalizations::of();
    const QString nomSource = m_index->nomsComplets.at(indexSource);
    const QString nomCible = m_index->nomsComplets.at(indexCible);
    const qint64 idSource = source->patient->id;
    // True when the quote is the source patient's only one: the question then offers to keep or to
    // delete the record it leaves empty.
    const bool dernier = source->devis.size() < 2;

    Question q;
    q.icone = QStringLiteral("description");
    q.titre = l.deplacerDevisTitre();
    q.texte = l.deplacerDevisConfirmer(nomSource, nomCible);
    if (dernier) {
        q.texte += QStringLiteral("\n\n") + l.deplacerDevisDernier(nomSource);
        q.boutons = {{l.annuler(), QStringLiteral("annuler"), BoutonQuestion::Style::texte},
                     {l.deplacerGarderFiche(), QStringLiteral("garder"), BoutonQuestion::Style::texte},
                     {l.deplacerSupprimerFiche(), QStringLiteral("supprimer"), BoutonQuestion::Style::rempli}};
    } else {
        q.boutons = {{l.annuler(), QStringLiteral("annuler"), BoutonQuestion::Style::texte},
                     {l.deplacer(), QStringLiteral("deplacer"), BoutonQuestion::Style::rempli}};
    }
    const ReponseQuestion r = dialogues().demander(this, q);
    // Closing the dialog or choosing cancel leaves everything unchanged.
    if (!r.choix || *r.choix == u"annuler")
        return;
    const bool supprimerSource = *r.choix == u"supprimer";
    BaseDeDonnees &base = m_base;
    // One handler shows a failure notice for both the move and the deletion that may follow it.
    const auto echec = [](const std::exception &e) { notices().afficher(texteEchecEnregistrement(e)); };
    m_base.deplacerDevis(devisId, patientCible)
        .then(this,
              [this, &base, devisId, idSource, nomCible, supprimerSource, echec] {
                  const AppLocalizations &t = AppLocalizations::of();
                  if (supprimerSource) {
                      // The quote has moved: now the emptied record goes.
                      base.supprimerPatient(idSource)
                          .then(this, [nomCible] { notices().afficher(AppLocalizations::of().deplacerDevisFait(nomCible)); })
                          .onFailed(this, echec);
                      return;
                  }
                  // Kept record: the move can be undone from the notice.
                  notices().afficher(t.deplacerDevisFait(nomCible),
                                     ActionNotice{t.annuler(), [&base, devisId, idSource] { base.deplacerDevis(devisId, idSource); }});
              })
        .onFailed(this, echec);
}

// Importing starts only after the explanation is confirmed and while the list is still visible.
void ListePatients::expliquerImport()
{
    const AppLocalizations &l = AppLocalizations::of();
    Question q;
    q.icone = QStringLiteral("upload_file");
    q.titre = l.importerPatients();
    q.texte = l.importExplication();
    q.largeurContenu = 505;
    q.boutons = {{l.annuler(), QStringLiteral("annuler"), BoutonQuestion::Style::texte},
                 {l.importer(), QStringLiteral("importer"), BoutonQuestion::Style::rempli}};
    const ReponseQuestion r = dialogues().demander(this, q);
    if (!r.choix || *r.choix != u"importer" || !isVisible())
        return;
    importerPatients(this, m_base);
}

void ListePatients::viderLaBase()
{
    // Asked as destructive actions are: its own title, a warning, a red button.
    const AppLocalizations &l = AppLocalizations::of();
    Question q;
    q.icone = QStringLiteral("warning");
    q.titre = l.viderBaseTitre();
    q.texte = l.viderBaseConfirmer();
    q.boutons = {{l.annuler(), QStringLiteral("annuler"), BoutonQuestion::Style::texte},
                 {l.viderBaseBouton(), QStringLiteral("vider"), BoutonQuestion::Style::destructif}};
    q.largeurContenu = 420;
    // A dismissed dialog gives no choice, which never equals "vider", so the base is left
    // untouched.
    if (dialogues().demander(this, q).choix != QStringLiteral("vider"))
        return;
    m_base.viderBase()
        .then(this, [] { notices().afficher(AppLocalizations::of().viderBaseFait()); })
        .onFailed(this, [](const std::exception &e) { notices().afficher(texteEchecEnregistrement(e)); });
}

void ListePatients::genererDonneesTest()
{
    const AppLocalizations &l = AppLocalizations::of();
    Question q;
    q.icone = QStringLiteral("auto_awesome");
    q.titre = l.donneesTestTitre();
    q.texte = l.donneesTestConfirmer();
    q.boutons = {{l.annuler(), QStringLiteral("annuler"), BoutonQuestion::Style::texte},
                 {l.donneesTestGenerer(), QStringLiteral("generer"), BoutonQuestion::Style::rempli}};
    const ReponseQuestion r = dialogues().demander(this, q);
    // A second request during a running generation is refused after the question.
    if (r.choix != u"generer" || generationEnCours())
        return;
    // The writes run on the database's worker: the screen stays usable meanwhile.
    m_actionDonneesTest->setEnabled(false);
    m_progressionDonnees->show();
    // Re-enables the action and hides the indicator on both success and failure, which ends the
    // running state.
    const auto finir = [this] {
        m_actionDonneesTest->setEnabled(true);
        m_progressionDonnees->hide();
    };
    m_base.genererPatientsTest()
        .then(this,
              [finir](int nombre) {
                  finir();
                  notices().afficher(AppLocalizations::of().donneesTestAjoutes(nombre));
              })
        .onFailed(this, [finir](const std::exception &e) {
            finir();
            notices().afficher(texteEchecEnregistrement(e));
        });
}

bool ListePatients::generationEnCours() const
{
    // The action's enabled state is the flag: genererDonneesTest disables it at the start and
    // finir re-enables it.
    return !m_actionDonneesTest->isEnabled();
}
