/*
 * Shows quotes as a filterable, sortable table with a band of six key figures, either for every
 * quote or for the follow-up list, as the preset decides. Each database delivery replaces
 * m_livraison and marks the index stale. actualiser rebuilds the index off the interface thread,
 * and recalculer then asks it for the rows that match the filters, sort and current time, gives
 * them to the model and starts the figures in the background. The model's rows are what the count,
 * export, printing and figures all read. Row actions (edit, status, delete) go straight to the
 * database by quote id.
 */
#include "vues/devis/liste_devis.h"

#include "l10n/app_localizations.h"
#include "l10n/typographie.h"
#include "modeles/periode.h"
#include "services/analyse.h"
#include "services/format.h"
#include "services/liberation.h"
#include "vues/communs/champ_date.h"
#include "vues/communs/champ_libelle.h"
#include "vues/communs/disposition_flux.h"
#include "vues/communs/montant_saisie.h"
#include "vues/communs/ouvertures.h"
#include "vues/communs/widgets_communs.h"
#include "vues/devis/actions_devis.h"
#include "vues/devis/exporter_devis.h"
#include "vues/devis/impression_devis.h"
#include "vues/devis/modele_devis.h"
#include "vues/devis/tableau_devis.h"
#include "vues/fenetre/notices.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/icones.h"
#include "vues/theme/theme.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Cards are matched by position with the labels in retraduire and the values in
// afficherStatistiques; positions 3 and 4 are the two rates.
constexpr int kNombreIndicateurs = 6;

// A field with its small label above, so that every box of the filter bar lines up.
QWidget *avecLibelle(QLabel *&libelle, QWidget *champ, QWidget *parent)
{
    auto *bloc = new QWidget(parent);
    auto *disposition = new QVBoxLayout(bloc);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(2);
    // The label goes back through the reference so that retraduire can set its text later; the
    // buddy lets the label's mnemonic focus the field.
    libelle = creerLibelleChamp(bloc);
    libelle->setBuddy(champ);
    champ->setParent(bloc);
    disposition->addWidget(libelle);
    disposition->addWidget(champ);
    return bloc;
}

QLineEdit *champMontant(QWidget *parent)
{
    auto *champ = new QLineEdit(parent);
    champ->setFixedWidth(150);
    // The validator is parented to the field, so it is deleted with it; filtres turns the accepted
    // text into cents.
    champ->setValidator(new MontantAvecEspaces(champ));
    champ->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    champ->setClearButtonEnabled(true);
    return champ;
}

QToolButton *boutonMenu(const char *icone, QMenu *&menu, QWidget *parent)
{
    auto *bouton = new QToolButton(parent);
    bouton->setIcon(iconeMaterial(icone));
    bouton->setIconSize(QSize(24, 24));
    bouton->setAutoRaise(true);
    // A click opens the menu at once rather than triggering a default action; the menu is a child
    // of the button and goes with it.
    bouton->setPopupMode(QToolButton::InstantPopup);
    menu = new QMenu(bouton);
    bouton->setMenu(menu);
    return bouton;
}

QString pourcentage(double taux)
{
    // The rate is a fraction: 0.375 gives qRound64(37.5) = 38, which is then written as a percent
    // in the language's typography.
    return typographie::pourcent(AppLocalizations::of(), qRound64(taux * 100));
}

} // namespace

ListeDevis::ListeDevis(BaseDeDonnees &base, PresetDevis preset, Titre titre, QWidget *parent)
    : VueTableau(8, parent), m_base(base), m_preset(preset), m_titrePropre(std::move(titre)),
      m_horloge([] { return QDateTime::currentDateTime(); })
{
    construire();
    retraduire();
    // Each delivery replaces the whole row list; the index is rebuilt from it only when actualiser
    // next runs.
    m_abonnement = m_base.observerTousLesDevis([this](const QList<LigneDevis> &lignes) {
        m_livraison = lignes;
        m_indexAJour = false;
        // Both lists' index is made as soon as the quotes arrive, shown or not, so that neither
        // waits for it when it is opened.
        if (m_preset == PresetDevis::tous)
            QThreadPool::globalInstance()->start([lignes] { indexPartage(lignes); });
        signalerChangement();
    });
    rattacher(m_abonnement);
}

void ListeDevis::construire()
{
    // Title bar.
    QHBoxLayout *barre = barreTitre();
    barre->setSpacing(8);
    m_export = boutonMenu("download", m_menuExport, this);
    // Both exports go through exporter, which writes only the rows now shown, in their shown
    // order.
    m_actionCsv = m_menuExport->addAction(iconeMaterial("description"), QString(), this, [this] { exporter(false); });
    m_actionExcel = m_menuExport->addAction(iconeMaterial("table_chart"), QString(), this, [this] { exporter(true); });
    m_impression = boutonMenu("print", m_menuImpression, this);
    m_actionImprimer = m_menuImpression->addAction(iconeMaterial("print"), QString(), this, &ListeDevis::imprimer);
    m_actionPdf = m_menuImpression->addAction(iconeMaterial("picture_as_pdf"), QString(), this, &ListeDevis::enregistrerPdf);
    m_actionImprimer->setShortcut(QKeySequence::Print);
    m_actionImprimer->setShortcutContext(Qt::WindowShortcut); // only while the list is on screen
    // Adding the action to the widget itself lets the Print shortcut work while the menu is
    // closed.
    addAction(m_actionImprimer);
    m_reinitialiser = new QPushButton(iconeMaterial("filter_alt_off", Couleurs::couleur(Couleurs::primary)), QString(), this);
    Theme::definirVariante(m_reinitialiser, Theme::VarianteBouton::texte);
    barre->addWidget(m_export);
    barre->addWidget(m_impression);
    barre->addWidget(m_reinitialiser);
    connect(m_reinitialiser, &QPushButton::clicked, this, &ListeDevis::reinitialiserFiltres);

    // Filter bar, wrapping on narrow windows.
    auto *filtres = new QWidget(this);
    auto *flux = new DispositionFlux(filtres, 12, 8);
    flux->setContentsMargins(32, 0, 24, 12);
    m_recherche = new QLineEdit(filtres);
    m_recherche->setFixedWidth(220);
    m_recherche->setClearButtonEnabled(true);
    m_recherche->addAction(iconeMaterial("search", Couleurs::couleur(Couleurs::onSurfaceVariant)), QLineEdit::LeadingPosition);
    QLabel *libelleRecherche = nullptr;
    flux->addWidget(avecLibelle(libelleRecherche, m_recherche, filtres));
    auto *raccourciRecherche = new QShortcut(QKeySequence::Find, this);
    // The Find shortcut works only while focus is inside this view; selecting the text lets new
    // typing replace the old search.
    raccourciRecherche->setContext(Qt::WidgetWithChildrenShortcut);
    connect(raccourciRecherche, &QShortcut::activated, this, [this] {
        m_recherche->setFocus(Qt::ShortcutFocusReason);
        m_recherche->selectAll();
    });
    m_statut = new QComboBox(filtres);
    m_statut->setFixedWidth(180);
    // Five entries: index 0 means any status, and filtres reads index i as StatutDevis(i - 1);
    // retraduire sets their texts.
    for (int i = 0; i < 5; ++i)
        m_statut->addItem(QString());
    QWidget *blocStatut = avecLibelle(m_libelleStatut, m_statut, filtres);
    flux->addWidget(blocStatut);
    // The follow-up list holds pending quotes only: a status filter would have nothing to choose.
    blocStatut->setVisible(m_preset == PresetDevis::tous);
    m_montantMin = champMontant(filtres);
    flux->addWidget(avecLibelle(m_libelleMin, m_montantMin, filtres));
    m_montantMax = champMontant(filtres);
    flux->addWidget(avecLibelle(m_libelleMax, m_montantMax, filtres));
    const auto borne = [this, filtres](ChampDate *&champ) {
        // Each bound recomputes the list on any change, clearing included; the empty labels are
        // set in retraduire.
        champ = new ChampDate(QString(), std::nullopt, [this](std::optional<QDateTime>) { recalculer(); }, std::nullopt, filtres);
        champ->setFixedWidth(170);
    };
    borne(m_depuis);
    borne(m_jusqua);
    flux->addWidget(m_depuis);
    flux->addWidget(m_jusqua);
    m_cetteSemaine = new QPushButton(iconeMaterial("event", Couleurs::couleur(Couleurs::primary)), QString(), filtres);
    Theme::definirVariante(m_cetteSemaine, Theme::VarianteBouton::texte);
    flux->addWidget(m_cetteSemaine);
    // Quotes to follow up are over a week old: this week would always be empty there.
    m_cetteSemaine->setVisible(m_preset == PresetDevis::tous);
    connect(m_cetteSemaine, &QPushButton::clicked, this, &ListeDevis::choisirCetteSemaine);
    insererSousTitre(filtres);
    // Every keystroke filters again through the index; only the figures are deferred, in
    // calculerStatistiques.
    connect(m_recherche, &QLineEdit::textChanged, this, &ListeDevis::recalculer);
    connect(m_statut, &QComboBox::currentIndexChanged, this, &ListeDevis::recalculer);
    connect(m_montantMin, &QLineEdit::textChanged, this, &ListeDevis::recalculer);
    connect(m_montantMax, &QLineEdit::textChanged, this, &ListeDevis::recalculer);

    insererSousTitre(Theme::separateur(Qt::Horizontal, this));

    m_pageListe = new QWidget;
    ajouterPage(m_pageListe);
    QWidget *pageListe = m_pageListe;
    auto *dispositionListe = new QVBoxLayout(pageListe);
    dispositionListe->setContentsMargins(0, 8, 0, 0);
    dispositionListe->setSpacing(0);
    m_nombre = new QLabel(pageListe);
    m_nombre->setContentsMargins(ModeleDevis::kMargeGauche + 8, 0, 0, 4);
    QPalette discret = m_nombre->palette();
    discret.setColor(QPalette::WindowText, Couleurs::couleur(Couleurs::onSurfaceVariant));
    m_nombre->setPalette(discret);
    dispositionListe->addWidget(m_nombre);
    m_tableau = new TableauDevis(pageListe);
    m_modele = new ModeleDevis(m_preset, this);
    m_tableau->definirModele(m_modele);
    m_entetes = new EnTeteDevis(m_tableau, pageListe);
    dispositionListe->addWidget(m_entetes);
    dispositionListe->addWidget(Theme::separateur(Qt::Horizontal, pageListe));
    // recalculer swaps between the table and the no-result label, so an empty result shows a
    // message instead of an empty grid.
    m_contenu = new QStackedWidget(pageListe);
    m_contenu->addWidget(m_tableau);
    m_vide = new QLabel(m_contenu);
    m_vide->setAlignment(Qt::AlignCenter);
    m_contenu->addWidget(m_vide);
    dispositionListe->addWidget(m_contenu, 1);
    dispositionListe->addWidget(Theme::separateur(Qt::Horizontal, pageListe));

    // The band of key figures for the quotes shown.
    // The cards wrap on narrow windows rather than widen the window or cut their figures.
    auto *bande = new QWidget(pageListe);
    auto *dispositionBande = new DispositionFlux(bande, 12, 12);
    dispositionBande->setContentsMargins(24, 12, 24, 16);
    QFont valeur = Theme::police(Theme::Texte::titreMoyen);
    valeur.setWeight(QFont::DemiBold);
    for (int i = 0; i < kNombreIndicateurs; ++i) {
        auto *carte = new QFrame(bande);
        Theme::definirCarte(carte);
        auto *dispositionCarte = new QVBoxLayout(carte);
        dispositionCarte->setContentsMargins(14, 10, 14, 10);
        dispositionCarte->setSpacing(2);
        auto *libelle = new QLabel(carte);
        libelle->setFont(Theme::police(Theme::Texte::corpsPetit));
        QPalette pl = libelle->palette();
        pl.setColor(QPalette::WindowText, Couleurs::couleur(Couleurs::outline));
        libelle->setPalette(pl);
        // The dash stays until the first figures arrive, since afficherStatistiques does nothing
        // before then.
        auto *nombre = new QLabel(QStringLiteral("—"), carte);
        nombre->setFont(valeur);
        // The figures can be selected and copied with the mouse.
        nombre->setTextInteractionFlags(Qt::TextSelectableByMouse);
        dispositionCarte->addWidget(libelle);
        dispositionCarte->addWidget(nombre);
        carte->setMinimumWidth(150);
        dispositionBande->addWidget(carte);
        m_libellesIndicateurs.append(libelle);
        m_valeursIndicateurs.append(nombre);
    }
    dispositionListe->addWidget(bande);

    connect(m_entetes, &EnTeteDevis::triDemande, this, &ListeDevis::trierPar);
    connect(m_tableau, &TableauDevis::ligneActivee, this, &ListeDevis::activerLigne);
    connect(m_tableau, &TableauDevis::suppressionDemandee, this, &ListeDevis::supprimerLigne);
    connect(m_tableau, &TableauDevis::menuDemande, this, &ListeDevis::afficherMenuLigne);
    // The headers show the starting sort before any click.
    m_entetes->definirTri(m_tri);
}

void ListeDevis::retraduire()
{
    const AppLocalizations &l = AppLocalizations::of();
    // A custom title is a function of the localisations, so it follows a change of language;
    // without one the title is the every-quote title.
    definirTitre(m_titrePropre ? m_titrePropre(l) : l.tousLesDevis());
    m_export->setToolTip(l.exporter());
    m_export->setAccessibleName(l.exporter());
    m_actionCsv->setText(l.exporterCsv());
    m_actionExcel->setText(l.exporterExcel());
    // The button's tooltip and accessible name drop the ellipsis character U+2026, which the menu
    // item keeps.
    const QString imprimer = QString(l.imprimer()).remove(QChar(0x2026));
    m_impression->setToolTip(imprimer);
    m_impression->setAccessibleName(imprimer);
    m_actionImprimer->setText(l.imprimer());
    m_actionPdf->setText(l.imprimerPdf());
    m_reinitialiser->setText(l.reinitialiser());
    m_recherche->setPlaceholderText(l.rechercher());
    m_recherche->setAccessibleName(l.rechercher());
    // The tooltip names the shortcut in the platform's own notation, for instance "Search
    // (Ctrl+F)" on Linux when the label is "Search".
    m_recherche->setToolTip(QStringLiteral("%1 (%2)").arg(l.rechercher(), QKeySequence(QKeySequence::Find).toString(QKeySequence::NativeText)));
    m_libelleStatut->setText(l.statut());
    m_statut->setAccessibleName(l.statut());
    // filtres maps index i to StatutDevis(i - 1), so these four statuses must stay in the enum's
    // order after the leading "all".
    const QStringList statuts = {l.tousStatuts(), l.statutEnAttente(), l.statutAccepte(), l.statutPartiel(), l.statutRefuse()};
    for (int i = 0; i < statuts.size(); ++i)
        m_statut->setItemText(i, statuts.at(i));
    m_libelleMin->setText(l.montantMin());
    m_montantMin->setAccessibleName(l.montantMin());
    m_libelleMax->setText(l.montantMax());
    m_montantMax->setAccessibleName(l.montantMax());
    m_depuis->definirLibelle(l.periodeApres());
    m_jusqua->definirLibelle(l.periodeAvant());
    m_cetteSemaine->setText(l.cetteSemaine());
    m_vide->setText(l.aucunResultat());
    const QStringList indicateurs = {l.kpiNbDevis(), l.kpiMontantPropose(), l.kpiMontantAccepte(),
                                     l.kpiTauxAcceptation(), l.kpiTauxTransfo(), l.kpiDelaiMoyen()};
    for (int i = 0; i < kNombreIndicateurs; ++i)
        m_libellesIndicateurs.at(i)->setText(indicateurs.at(i));
    // Two rates that read alike: each card says what it divides, over which quotes.
    m_libellesIndicateurs.at(3)->parentWidget()->setToolTip(l.infoTauxAcceptation());
    m_libellesIndicateurs.at(4)->parentWidget()->setToolTip(l.infoTauxTransfo());
    m_modele->retraduire();
    m_entetes->retraduire();
    // Before the first index there is no count to show, and the label stays as it was.
    if (m_index)
        m_nombre->setText(l.nbResultats(nombreAffiches()));
}

void ListeDevis::definirHorloge(std::function<QDateTime()> horloge)
{
    m_horloge = std::move(horloge);
    // The model's time, the follow-up selection and "this week" all read the clock, so a new clock
    // recomputes the rows.
    recalculer();
}

void ListeDevis::actualiser()
{
    if (m_indexAJour)
        return;
    // The flag is set before the work starts, so calls made while the index is being built launch
    // nothing more; the next delivery clears it again.
    m_indexAJour = true;
    // Accent-free names, instants and the order of every column for 100 000 quotes: off the
    // interface thread, once for both quote lists, and from the previous index after a write.
    calculerEnArrierePlan([lignes = m_livraison, colonne = m_tri.colonne] { return indexPartage(lignes, colonne); },
                          [this](std::shared_ptr<const IndexDevis> index) {
                              // std::exchange installs the new index and hands the old one over to
                              // be freed in the background, off the interface thread.
                              libererEnArrierePlan(std::exchange(m_index, std::move(index)));
                              recalculer();
                          });
}

FiltresDevis ListeDevis::filtres() const
{
    FiltresDevis f;
    f.recherche = m_recherche->text();
    // The follow-up list ignores the hidden status box, whatever it holds.
    if (m_preset == PresetDevis::tous && m_statut->currentIndex() > 0)
        f.statut = StatutDevis(m_statut->currentIndex() - 1);
    // Only the calendar date of each bound is kept; its time of day is dropped.
    if (m_depuis->date())
        f.depuis = m_depuis->date()->date();
    if (m_jusqua->date())
        f.jusqua = m_jusqua->date()->date();
    // An empty or unreadable amount sets no bound.
    f.montantMin = parserMontantEnCentimes(m_montantMin->text());
    f.montantMax = parserMontantEnCentimes(m_montantMax->text());
    return f;
}

void ListeDevis::recalculer()
{
    // Filter edits made before the first index are not lost: the fields are read again when the
    // index arrives and recalculer runs.
    if (!m_index)
        return;
    // The model keeps the one copy of the rows shown; export, printing and the figures read it.
    const QDateTime maintenant = m_horloge();
    m_modele->definirMaintenant(maintenant);
    // The time is passed along with the filters and sort, so rows that depend on it are chosen
    // against the same instant the model displays.
    m_modele->remplacer(m_index->rangeesRetenues(m_preset, filtres(), m_tri, maintenant));
    const qsizetype nombre = nombreAffiches();
    m_nombre->setText(AppLocalizations::of().nbResultats(nombre));
    m_contenu->setCurrentWidget(nombre == 0 ? static_cast<QWidget *>(m_vide) : m_tableau);
    afficherPage(m_pageListe);
    calculerStatistiques();
}

void ListeDevis::calculerStatistiques()
{
    // The figures follow a moment later: typing never waits for them.
    const quint64 generation = ++m_generationStats;
    // The model's row list is copied into the task, which for a Qt list shares the data rather
    // than duplicating it.
    QtConcurrent::run([rangees = m_modele->lignes()] {
        // The rows' records are shared, not copied: 100 000 quotes would be tens of megabytes.
        QList<LigneDevis> lignes;
        lignes.reserve(rangees.size());
        for (const RangeeDevis &r : rangees)
            lignes.append(r.ligne);
        return calculerStats(lignes);
    })
        .then(this, [this, generation](StatsTableau stats) {
            if (generation != m_generationStats)
                return;
            m_stats = std::move(stats);
            afficherStatistiques();
        });
}

void ListeDevis::afficherStatistiques()
{
    // Before the first result the cards keep their dash.
    if (!m_stats)
        return;
    const StatsTableau &s = *m_stats;
    const QStringList valeurs = {
        QString::number(s.nombreDevis),
        formaterCentimes(s.totalPropose),
        formaterCentimes(s.totalAccepte),
        pourcentage(s.tauxAcceptation),
        pourcentage(s.tauxTransformation),
        s.delaiMedianJours ? QString::number(qRound64(*s.delaiMedianJours)) : QStringLiteral("—"),
    };
    for (int i = 0; i < kNombreIndicateurs; ++i) {
        QLabel *valeur = m_valeursIndicateurs.at(i);
        valeur->setText(valeurs.at(i));
        // The card takes the width of its new figure.
        valeur->parentWidget()->updateGeometry();
    }
    // The screen is complete once its figures are there too.
    marquerContenuPret();
}

QStringList ListeDevis::textesIndicateurs() const
{
    // The shown texts in card order, as on screen.
    QStringList textes;
    for (const QLabel *v : m_valeursIndicateurs)
        textes.append(v->text());
    return textes;
}

QList<LigneDevis> ListeDevis::devisAffiches() const
{
    // Rows in the order shown; export and printing both use this list.
    QList<LigneDevis> lignes;
    lignes.reserve(m_modele->lignes().size());
    for (const RangeeDevis &r : m_modele->lignes())
        lignes.append(r.ligne);
    return lignes;
}

qsizetype ListeDevis::nombreAffiches() const
{
    return m_modele->lignes().size();
}

QString ListeDevis::ligneNombre() const
{
    return m_nombre->text();
}

QString ListeDevis::texteVide() const
{
    // Empty while the table is shown, so only a real no-result screen returns text.
    return m_contenu->currentWidget() == m_vide ? m_vide->text() : QString();
}

void ListeDevis::trierPar(ColonneDevis colonne)
{
    // The new sort is derived from the previous one and the clicked column; the headers and rows
    // then follow it.
    m_tri = triApresClic(m_tri, colonne);
    m_entetes->definirTri(m_tri);
    recalculer();
}

void ListeDevis::reinitialiserFiltres()
{
    {
        // Blocking the four widgets' signals avoids four refilters while they are cleared; one
        // recalculer runs at the end.
        const QSignalBlocker b1(m_recherche), b2(m_statut), b3(m_montantMin), b4(m_montantMax);
        m_recherche->clear();
        m_statut->setCurrentIndex(0);
        m_montantMin->clear();
        m_montantMax->clear();
        m_depuis->definirDate(std::nullopt);
        m_jusqua->definirDate(std::nullopt);
    }
    recalculer();
}

void ListeDevis::choisirCetteSemaine()
{
    // The week comes from the clock's date and the locale's first day, so on a Wednesday with a
    // Monday-first locale it runs from Monday to Sunday; filtres keeps only the date part of each
    // bound.
    const Semaine semaine = semaineDe(m_horloge().date(), QLocale().firstDayOfWeek());
    m_depuis->definirDate(semaine.premier.startOfDay());
    m_jusqua->definirDate(semaine.dernier.startOfDay());
    recalculer();
}

void ListeDevis::exporter(bool excel)
{
    exporterDevis(this, devisAffiches(), excel ? FormatExport::excel : FormatExport::csv);
}

QStringList ListeDevis::filtresEnMots() const
{
    const AppLocalizations &l = AppLocalizations::of();
    const FiltresDevis f = filtres();
    QStringList mots;
    // The search is trimmed for display only; the filter receives the raw text.
    if (!f.recherche.trimmed().isEmpty())
        mots.append(QStringLiteral("%1: “%2”").arg(l.rechercher(), f.recherche.trimmed()));
    if (f.statut)
        mots.append(QStringLiteral("%1: %2").arg(l.statut(), m_statut->currentText()));
    if (f.montantMin)
        mots.append(QStringLiteral("%1: %2").arg(l.montantMin(), formaterCentimes(*f.montantMin)));
    if (f.montantMax)
        mots.append(QStringLiteral("%1: %2").arg(l.montantMax(), formaterCentimes(*f.montantMax)));
    if (f.depuis)
        mots.append(QStringLiteral("%1 %2").arg(l.periodeApres(), formaterDate(*f.depuis)));
    if (f.jusqua)
        mots.append(QStringLiteral("%1 %2").arg(l.periodeAvant(), formaterDate(*f.jusqua)));
    return mots;
}

void ListeDevis::imprimer()
{
    // The last field is true only for the follow-up list, which adds the days column on paper.
    imprimerDevis(this, {titre(), filtresEnMots(), m_horloge(), devisAffiches(), m_preset == PresetDevis::aRelancer});
}

void ListeDevis::enregistrerPdf()
{
    enregistrerPdfDevis(this, {titre(), filtresEnMots(), m_horloge(), devisAffiches(), m_preset == PresetDevis::aRelancer});
}

void ListeDevis::activerLigne(int rangee)
{
    // Row numbers from the table's signals are checked against the model before use.
    if (rangee < 0 || rangee >= m_modele->rowCount())
        return;
    ouvrirFormulaireDevis(this, m_base, m_modele->ligne(rangee).ligne.devis);
}

void ListeDevis::supprimerLigne(int rangee)
{
    if (rangee < 0 || rangee >= m_modele->rowCount())
        return;
    // The id is taken before the confirmation, so the quote deleted is the one asked about even if
    // the rows change meanwhile.
    const qint64 id = m_modele->ligne(rangee).ligne.devis->id;
    if (!confirmerSuppression(this, AppLocalizations::of().supprimerDevisMsg()))
        return;
    // A failed deletion only shows a notice; the list itself is not touched here.
    m_base.supprimerDevis(id).onFailed(this, [] { notices().afficher(AppLocalizations::of().suppressionEchec()); });
}

QMenu *ListeDevis::creerMenuLigne(int rangee)
{
    const AppLocalizations &l = AppLocalizations::of();
    const LigneDevis ligne = m_modele->ligne(rangee).ligne;
    const qint64 id = ligne.devis->id;
    auto *menu = new QMenu(this);
    // The menu deletes itself when closed, so a new popup builds a fresh one each time.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // By the quote's id: the rows may have moved by the time the action runs.
    const auto surLigne = [this, id](void (ListeDevis::*action)(int)) {
        return [this, id, action] {
            const int r = m_modele->ligneDe({0, id});
            if (r >= 0)
                (this->*action)(r);
        };
    };
    connect(menu->addAction(iconeMaterial("edit"), l.modifier()), &QAction::triggered, this,
            surLigne(&ListeDevis::activerLigne), Qt::QueuedConnection);
    // The status submenu is built by the shared helper for this quote, with the patient's name.
    ajouterMenuStatut(menu, this, m_base, ligne.devis, ligne.patient->nomComplet());
    connect(menu->addAction(iconeMaterial("delete_outline"), l.supprimer()), &QAction::triggered, this,
            surLigne(&ListeDevis::supprimerLigne), Qt::QueuedConnection);
    return menu;
}

void ListeDevis::afficherMenuLigne(int rangee, const QPoint &global)
{
    if (rangee < 0 || rangee >= m_modele->rowCount())
        return;
    creerMenuLigne(rangee)->popup(global);
}
