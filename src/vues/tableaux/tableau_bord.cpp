/*
 * Shows the quotes dashboard: a period selector above a scrolling column of cards for the
 * synthesis, key figures, months, status and amount doughnuts, rate per band, procedures and
 * origins. Two subscriptions feed it. A quote change increments m_versionDevis, drops the
 * per-period cache and marks the stats and synthesis stale. A patient-groups delivery increments
 * m_versionPatients and marks the origins stale. actualiser computes only the stale parts on a
 * background thread and captures the current versions. appliquer stores each result, keeps a part
 * stale when its version moved during the computation, and fills the widgets through the afficher*
 * methods. Stats for the whole or custom period are cached under a key built from their bounds.
 */
#include "vues/tableaux/tableau_bord.h"

#include "l10n/app_localizations.h"
#include "l10n/typographie.h"
#include "services/analyse.h"
#include "services/en_parallele.h"
#include "services/format.h"
#include "services/pilotage.h"
#include "services/rentabilite.h"
#include "vues/communs/champ_provenance.h"
#include "vues/communs/disposition_flux.h"
#include "vues/graphiques/graphiques.h"
#include "vues/tableaux/elements_tableaux.h"
#include "vues/tableaux/selecteur_periode.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/couleurs_graphiques.h"
#include "vues/theme/theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace elements_tableaux;

namespace {

// Fixed chart heights keep the cards from resizing when their data changes.
constexpr int kHauteurCourte = 240;
constexpr int kHauteurAnneau = 300;
constexpr int kHauteurProvenance = 320;
// All key-figure cards share this width, so they line up in rows.
constexpr int kLargeurKpi = 150;
// The procedures chart draws at most the first 12 entries of parActe.
constexpr int kActesMax = 12;

// Maps a raw chart colour through the theme's colour lookup.
QColor c(QRgb rgb)
{
    return Couleurs::couleur(rgb);
}

// An origin that was never filled in is shown under its own label instead of being dropped.
QString libelleLigneProvenance(const AppLocalizations &l, const StatProvenance &p)
{
    return p.provenance ? libelleProvenance(l, *p.provenance) : l.provenanceNonRenseignee();
}

} // namespace

TableauBord::TableauBord(BaseDeDonnees &base, QWidget *parent) : VueTableau(12, parent)
{
    m_defilement = ajouterPageDefilante();
    // Horizontal scrolling is turned off, so the column of cards is laid out to the view's width.
    m_defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *colonne = new QWidget(m_defilement);
    auto *corps = new QVBoxLayout(colonne);
    corps->setContentsMargins(32, 4, 32, 32);
    corps->setSpacing(16);

    m_selecteur = new SelecteurPeriode(colonne);
    corps->addWidget(m_selecteur);
    // A period change makes only the stats stale. The synthesis and the origins are computed
    // without the interval, so they are kept.
    connect(m_selecteur, &SelecteurPeriode::periodeChangee, this, [this] {
        m_statsPerimees = true;
        signalerChangement();
    });

    // Synthesis.
    m_synthese = new GraphiqueSynthese;
    QVBoxLayout *corpsSynthese = nullptr;
    corps->addWidget(carte(QStringLiteral("synthese"), &m_titreSynthese, m_synthese, kHauteurCourte, &corpsSynthese));
    m_legendeSynthese = new Legende;
    corpsSynthese->addWidget(m_legendeSynthese);
    // The note is created without a parent and is reparented when it is added to the card's
    // layout. The warning rows below are created the same way.
    m_noteSynthese = noteMuette(nullptr);
    corpsSynthese->addWidget(m_noteSynthese);
    m_avertRenta = ligneAvertissement(nullptr, &m_texteAvertRenta);
    corpsSynthese->addWidget(m_avertRenta);
    m_avertAnnees = ligneAvertissement(nullptr, &m_texteAvertAnnees);
    corpsSynthese->addWidget(m_avertAnnees);

    // Key figures.
    auto *zoneKpi = new QWidget(colonne);
    auto *rangeeKpi = new DispositionFlux(zoneKpi, 12, 12);
    // The loop index runs in the order of the kpi constants. The label array in retraduire must
    // follow the same order.
    for (int i = 0; i < kNombreKpi; ++i) {
        QWidget *kpi = nouvelleCarte(zoneKpi);
        kpi->setFixedWidth(kLargeurKpi);
        auto *d = new QVBoxLayout(kpi);
        d->setContentsMargins(10, 12, 10, 12);
        d->setSpacing(4);
        m_libellesKpi[i] = noteMuette(kpi);
        m_valeursKpi[i] = new QLabel(kpi);
        QFont grande = Theme::police(Theme::Texte::titreGrand);
        grande.setPixelSize(20);
        m_valeursKpi[i]->setFont(grande);
        m_valeursKpi[i]->setWordWrap(false);
        d->addWidget(m_libellesKpi[i]);
        d->addWidget(m_valeursKpi[i]);
        d->addStretch(1);
        rangeeKpi->addWidget(kpi);
    }
    corps->addWidget(zoneKpi);

    // Months.
    m_mois = new GraphiqueBarresGroupees;
    QVBoxLayout *corpsMois = nullptr;
    corps->addWidget(carte(QStringLiteral("mois"), &m_titreMois, m_mois, kHauteurCourte, &corpsMois));
    m_legendeMois = new Legende;
    corpsMois->addWidget(m_legendeMois);

    // Three doughnuts.
    auto *rangeeAnneaux = new QHBoxLayout;
    rangeeAnneaux->setSpacing(12);
    // Builds one doughnut card with its legend. The stretch keeps the legend right under the
    // chart.
    const auto anneau = [&](const QString &nom, QLabel **titre, GraphiqueAnneau **graphique, Legende **legende) {
        *graphique = new GraphiqueAnneau;
        QVBoxLayout *c = nullptr;
        QWidget *w = carte(nom, titre, *graphique, kHauteurAnneau, &c);
        *legende = new Legende;
        c->addWidget(*legende);
        c->addStretch(1);
        rangeeAnneaux->addWidget(w, 1);
    };
    anneau(QStringLiteral("statut"), &m_titreStatut, &m_statut, &m_legendeStatut);
    anneau(QStringLiteral("montant"), &m_titreMontant, &m_montant, &m_legendeMontant);
    // Rates of separate bands do not add up to a whole: bars against 100 %, not slices.
    {
        // With a maximum of 1, a rate of 1 fills the whole bar. The legend stays hidden because
        // each bar carries its own label.
        m_taux = new GraphiqueBarresH(1, true);
        m_taux->definirMaximum(1);
        QVBoxLayout *c = nullptr;
        QWidget *w = carte(QStringLiteral("taux"), &m_titreTaux, m_taux, kHauteurAnneau, &c);
        m_legendeTaux = new Legende;
        m_legendeTaux->hide();
        c->addWidget(m_legendeTaux);
        c->addStretch(1);
        rangeeAnneaux->addWidget(w, 1);
    }
    corps->addLayout(rangeeAnneaux);

    // Procedures.
    m_actes = new GraphiqueBarresH(1, false);
    corps->addWidget(carte(QStringLiteral("actes"), &m_titreActes, m_actes, kHauteurCourte));

    // Origins: a doughnut of patients and bars of accepted revenue, side by side.
    m_contenuProvenance = new QWidget;
    m_contenuProvenance->setFixedHeight(kHauteurProvenance);
    auto *moities = new QHBoxLayout(m_contenuProvenance);
    moities->setContentsMargins(0, 0, 0, 0);
    moities->setSpacing(24);
    auto *gauche = new QVBoxLayout;
    m_titreProvenanceNb = new QLabel;
    m_titreProvenanceNb->setFont(Theme::police(Theme::Texte::titrePetit));
    m_provenance = new GraphiqueAnneau;
    gauche->addWidget(m_titreProvenanceNb);
    gauche->addWidget(m_provenance, 1);
    auto *droite = new QVBoxLayout;
    m_titreProvenanceCa = new QLabel;
    m_titreProvenanceCa->setFont(Theme::police(Theme::Texte::titrePetit));
    m_caProvenance = new GraphiqueBarresH(3, true);
    droite->addWidget(m_titreProvenanceCa);
    droite->addWidget(m_caProvenance, 1);
    moities->addLayout(gauche, 1);
    moities->addLayout(droite, 1);
    QVBoxLayout *corpsProvenance = nullptr;
    auto *paquetProvenance = new QStackedWidget;
    // Both pages and the stack share one fixed height, so switching pages does not resize the
    // card.
    paquetProvenance->setFixedHeight(kHauteurProvenance);
    paquetProvenance->addWidget(m_contenuProvenance);
    m_videProvenance = new QLabel;
    m_videProvenance->setAlignment(Qt::AlignCenter);
    paquetProvenance->addWidget(m_videProvenance);
    corps->addWidget(carte(QStringLiteral("provenance"), &m_titreProvenance, paquetProvenance, kHauteurProvenance,
                           &corpsProvenance));
    m_legendeProvenance = new Legende;
    corpsProvenance->addWidget(m_legendeProvenance);
    m_noteProvenance = noteMuette(nullptr);
    corpsProvenance->addWidget(m_noteProvenance);
    corps->addStretch(1);

    m_defilement->setWidget(colonne);

    // The cached stats were computed from the old quotes, so the cache is cleared together with
    // the version increment.
    suivreTousLesDevis(base, [this] {
        ++m_versionDevis;
        m_statsParPeriode.clear();
        m_statsPerimees = true;
        m_synthesePerimee = true;
    });
    // `m_groupes` stays unset until the first delivery. Until then actualiser never computes the
    // origins.
    m_abonnementPatients = base.observerPatientsAvecDevis([this](const QList<GroupePatient> &groupes) {
        m_groupes = groupes;
        ++m_versionPatients;
        m_provenancePerimee = true;
        signalerChangement();
    });
    rattacher(m_abonnementPatients);
    retraduire();
}

// Lays out a card with its title, then the chart at a fixed height. When `corps` is given, it
// receives the card's layout so the caller can add a legend or notes below the chart.
QWidget *TableauBord::carte(const QString &nom, QLabel **titre, QWidget *graphique, int hauteur, QVBoxLayout **corps)
{
    QWidget *w = nouvelleCarte(nullptr);
    w->setObjectName(QStringLiteral("carte_") + nom);
    auto *d = new QVBoxLayout(w);
    d->setContentsMargins(16, 16, 16, 16);
    d->setSpacing(8);
    *titre = titreCarte(w);
    d->addWidget(*titre);
    graphique->setParent(w);
    graphique->setFixedHeight(hauteur);
    d->addWidget(graphique);
    if (corps)
        *corps = d;
    return w;
}

void TableauBord::actualiser()
{
    // Nothing is computed before the quotes are loaded. The stats are computed when they are stale
    // or have never arrived. The origins wait for the patient groups.
    if (!devis())
        return;
    Calcul aFaire;
    const bool stats = m_statsPerimees || !m_statsRecues;
    const bool synthese = m_synthesePerimee;
    const bool provenance = m_provenancePerimee && m_groupes;
    if (!stats && !synthese && !provenance)
        return;
    const QDateTime maintenant = QDateTime::currentDateTime();
    const Intervalle intervalle = m_selecteur->intervalle(maintenant);
    // Only the whole and custom periods get a cache key; the current year and month are always
    // computed again. An unset bound is written as "-", so a period with no bounds gets the key
    // "-/-".
    QString cle;
    if (m_selecteur->periode() == Periode::tout || m_selecteur->periode() == Periode::personnalise) {
        const auto borne = [](const std::optional<QDateTime> &d) {
            return d ? QString::number(d->toMSecsSinceEpoch()) : QStringLiteral("-");
        };
        cle = borne(intervalle.debut) + QLatin1Char('/') + borne(intervalle.fin);
    }
    std::optional<StatsTableau> dejaCalculees;
    // On a cache hit, the stats are handed to the task as they are and not recomputed.
    if (stats && !cle.isEmpty() && m_statsParPeriode.contains(cle))
        dejaCalculees = m_statsParPeriode.value(cle);
    // Working copies go to the background task, so it never reads members that the interface
    // thread may change.
    QList<LigneDevis> lignes = *devis();
    QList<GroupePatient> groupes = provenance ? *m_groupes : QList<GroupePatient>();
    // The engines walk every quote: off the interface thread.
    calculerEnArrierePlan(
        [devis = std::move(lignes), groupes = std::move(groupes), intervalle, maintenant, stats, synthese, provenance,
         dejaCalculees = std::move(dejaCalculees), cle, versionDevis = m_versionDevis,
         versionPatients = m_versionPatients] {
            // The key and both versions travel with the result so appliquer can judge whether it
            // is still current.
            Calcul c;
            c.clePeriode = cle;
            c.versionDevis = versionDevis;
            c.versionPatients = versionPatients;
            if (dejaCalculees)
                c.stats = dejaCalculees;
            // The work items run in parallel. Each captures by reference and writes its own
            // output: c.stats, projection or c.provenance. None of them writes another's.
            std::vector<std::function<void()>> travaux;
            if (stats && !dejaCalculees) {
                travaux.push_back([&] {
                    // With no bound, every quote is counted without filtering.
                    if (intervalle.sansBorne()) {
                        c.stats = calculerStats(devis);
                        return;
                    }
                    QList<LigneDevis> gardes;
                    gardes.reserve(devis.size());
                    for (const LigneDevis &l : devis) {
                        // Quotes are kept or dropped by their appointment date.
                        if (contient(intervalle, l.devis->dateRdv))
                            gardes.append(l);
                    }
                    c.stats = calculerStats(gardes);
                });
            }
            // The synthesis's projection walks every quote too: alongside the key figures.
            Centimes projection = 0;
            if (synthese)
                travaux.push_back([&] { projection = calculerProjectionAnnee(devis, maintenant); });
            if (provenance)
                travaux.push_back([&] { c.provenance = calculerStatsProvenance(groupes); });
            executerEnParallele(std::move(travaux));
            if (synthese)
                c.synthese = calculerSynthese(devis, maintenant, projection);
            return c;
        },
        [this](Calcul c) { appliquer(std::move(c)); });
}

void TableauBord::appliquer(Calcul calcul)
{
    // The result is current only if no quote changed while it was being computed.
    const bool devisAJour = calcul.versionDevis == m_versionDevis;
    if (calcul.stats) {
        // Only current stats enter the cache, so it never holds figures from older quotes.
        // Outdated stats are still shown, but they stay stale so the next actualiser recomputes
        // them.
        if (!calcul.clePeriode.isEmpty() && devisAJour)
            m_statsParPeriode.insert(calcul.clePeriode, *calcul.stats);
        m_stats = std::move(*calcul.stats);
        m_statsPerimees = !devisAJour;
        m_statsRecues = true;
        afficherStats();
    }
    if (calcul.synthese) {
        m_syntheseCalculee = std::move(*calcul.synthese);
        m_synthesePerimee = !devisAJour;
        afficherSynthese();
    }
    if (calcul.provenance) {
        m_statsProvenance = std::move(*calcul.provenance);
        // The origins stay stale when the patient groups changed during the computation.
        m_provenancePerimee = calcul.versionPatients != m_versionPatients;
        afficherProvenance();
    }
    afficherPage(m_defilement);
    // The content counts as ready only once the stats have arrived, the synthesis is current and
    // the origins have been computed.
    if (m_statsRecues && !m_synthesePerimee && m_statsProvenance)
        marquerContenuPret();
}

void TableauBord::afficherStats()
{
    const AppLocalizations &l = AppLocalizations::of();
    const StatsTableau &s = m_stats;
    m_valeursKpi[kpiNombre]->setText(QString::number(s.nombreDevis));
    m_valeursKpi[kpiTaux]->setText(pourcentageEntier(s.tauxAcceptation));
    m_valeursKpi[kpiPropose]->setText(formaterCentimesEntier(s.totalPropose));
    m_valeursKpi[kpiAccepte]->setText(formaterCentimesEntier(s.totalAccepte));
    m_valeursKpi[kpiTransfo]->setText(pourcentageEntier(s.tauxTransformation));
    // The median delay is shown in whole days, with a dash when there is none.
    m_valeursKpi[kpiDelai]->setText(s.delaiMedianJours ? QString::number(qint64(std::llround(*s.delaiMedianJours)))
                                                       : QStringLiteral("—"));
    // Each value's accessible name is its label, so a screen reader says what the number measures.
    for (int i = 0; i < kNombreKpi; ++i)
        m_valeursKpi[i]->setAccessibleName(m_libellesKpi[i]->text());

    DonneesBarresGroupees mois;
    mois.series = {{l.legPropose(), c(CouleursGraphiques::kPropose)}, {l.legAccepte(), c(CouleursGraphiques::kAccepte)}};
    // Each month becomes one group of proposed and accepted amounts in whole units, labelled like
    // "03/24".
    for (const StatMois &m : s.parMois)
        mois.groupes.append({m.mois.toString(QStringLiteral("MM/yy")), {double(m.propose) / 100.0, double(m.accepte) / 100.0}});
    m_mois->definirDonnees(std::move(mois));

    QList<SectionAnneau> statuts;
    // The order is pending, accepted, partial, refused. It must match kStatuts and the status
    // legend set in retraduire.
    const std::array<int, 4> nombres = {s.nbEnAttente, s.nbAcceptes, s.nbPartiels, s.nbRefuses};
    for (int i = 0; i < 4; ++i)
        statuts.append({double(nombres[i]), c(CouleursGraphiques::kStatuts[i]), QString::number(nombres[i])});
    m_statut->definirSections(std::move(statuts));

    QList<SectionAnneau> tranches;
    QList<LigneBarreH> taux;
    for (int i = 0; i < kNombreTranches; ++i) {
        tranches.append({double(s.devisParTranche[i]), c(CouleursGraphiques::kTranches[i]),
                         QString::number(s.devisParTranche[i])});
        // A band's rate is accepted over accepted plus refused. For example, 3 accepted and 1
        // refused give 0.75, shown as "75 %".
        const int decides = s.acceptesParTranche[i] + s.refusesParTranche[i];
        // Pending quotes are not decided: a band of pending quotes only has no section.
        if (decides > 0) {
            const double t = double(s.acceptesParTranche[i]) / decides;
            taux.append({libelleTrancheMontant(i), t, pourcentageEntier(t), c(CouleursGraphiques::kTranches[i])});
        }
    }
    m_montant->definirSections(std::move(tranches));
    m_taux->definirLignes(std::move(taux));

    QList<LigneBarreH> actes;
    // Only the first kActesMax procedures are drawn; any others are left out.
    for (const StatActe &a : s.parActe.mid(0, kActesMax))
        actes.append({a.libelle, double(a.nombre), QString::number(a.nombre), c(CouleursGraphiques::kActes)});
    m_actes->definirLignes(std::move(actes));
}

void TableauBord::afficherSynthese()
{
    const AppLocalizations &l = AppLocalizations::of();
    const Synthese &s = m_syntheseCalculee;
    m_synthese->definirSynthese(s);
    // The profitability entry appears only when that series is drawn, so the legend never names a
    // hidden line.
    QList<QPair<QColor, QString>> legende{{c(CouleursGraphiques::kSeriesSynthese[0]), l.catCA()}};
    if (!s.rentaMasquee)
        legende.append({c(CouleursGraphiques::kSeriesSynthese[1]), l.rentabilite()});
    legende.append({c(CouleursGraphiques::kSeriesSynthese[2]), l.tauxAcceptationMontant()});
    // An empty synthesis hides both the legend and the note.
    m_legendeSynthese->definirEntrees(s.vide ? QList<QPair<QColor, QString>>() : legende);
    m_legendeSynthese->setVisible(!s.vide);
    m_noteSynthese->setVisible(!s.vide);
    if (!s.vide)
        m_noteSynthese->setText(l.graphSyntheseNote(s.suite.constFirst().annee));
    m_avertRenta->setVisible(!s.vide && s.rentaMasquee);
    // The warning texts are set even while hidden, so a row that appears later already shows the
    // current language.
    m_texteAvertRenta->setText(l.graphSyntheseRentaMasquee());
    m_avertAnnees->setVisible(!s.vide && s.anneesIgnorees > 0);
    m_texteAvertAnnees->setText(l.graphSyntheseAnneesIgnorees(s.anneesIgnorees));
}

void TableauBord::afficherProvenance()
{
    // Nothing is drawn before the origins have been computed.
    if (!m_statsProvenance)
        return;
    const AppLocalizations &l = AppLocalizations::of();
    const StatsProvenance &p = *m_statsProvenance;
    qint64 somme = 0;
    for (const StatProvenance &ligne : p.lignes)
        somme += ligne.nbPatients;
    // The empty page is shown when there are no patients or when every row counts zero.
    const bool vide = p.nbPatients == 0 || somme == 0;
    // The stacked widget became the content's parent when the page was added to it.
    qobject_cast<QStackedWidget *>(m_contenuProvenance->parentWidget())->setCurrentIndex(vide ? 1 : 0);
    m_legendeProvenance->setVisible(!vide);
    m_noteProvenance->setVisible(!vide);
    QList<SectionAnneau> sections;
    QList<QPair<QColor, QString>> legende;
    for (const StatProvenance &ligne : p.lignes) {
        const QColor couleur = c(CouleursGraphiques::provenance(ligne.provenance));
        legende.append({couleur, libelleLigneProvenance(l, ligne)});
        // A row with no patients stays in the legend but gets no slice. Each slice's share is
        // rounded to a whole percent: 3 patients of 8 give 37.5, shown as 38 %.
        if (ligne.nbPatients > 0 && somme > 0)
            sections.append({double(ligne.nbPatients), couleur,
                             typographie::pourcent(l, qint64(std::llround(double(ligne.nbPatients) / double(somme) * 100)))});
    }
    m_provenance->definirSections(std::move(sections));
    m_legendeProvenance->definirEntrees(std::move(legende));

    QList<StatProvenance> parCa = p.lignes;
    // The stable sort keeps the original order among origins with the same revenue.
    std::stable_sort(parCa.begin(), parCa.end(),
                     [](const StatProvenance &a, const StatProvenance &b) { return a.caAccepte > b.caAccepte; });
    QList<LigneBarreH> barres;
    // The first entry holds the highest revenue. When even that is not positive, no bars are
    // drawn.
    if (!parCa.isEmpty() && parCa.constFirst().caAccepte > 0) {
        for (const StatProvenance &ligne : parCa)
            barres.append({libelleLigneProvenance(l, ligne), double(ligne.caAccepte), formaterCentimesEntier(ligne.caAccepte),
                           c(CouleursGraphiques::provenance(ligne.provenance))});
    }
    m_caProvenance->definirLignes(std::move(barres));
}

// Resets every text in the current language and redraws each part. The stats are redrawn only once
// they have arrived.
void TableauBord::retraduire()
{
    const AppLocalizations &l = AppLocalizations::of();
    definirTitre(l.tableauBord());
    m_titreSynthese->setText(l.graphSynthese());
    // Its rate is neither of the two cards' rates: the title says which one it is.
    m_titreSynthese->setToolTip(l.infoTauxAcceptationMontant());
    m_synthese->setAccessibleName(l.graphSynthese());
    // The order of this array follows the kpi indices.
    const std::array<QString, kNombreKpi> kpi = {l.kpiNbDevis(),       l.kpiTauxAcceptation(), l.kpiMontantPropose(),
                                                 l.kpiMontantAccepte(), l.kpiTauxTransfo(),     l.kpiDelaiMoyen()};
    for (int i = 0; i < kNombreKpi; ++i)
        m_libellesKpi[i]->setText(kpi[i]);
    // Two rates that read alike: each card says what it divides, over which quotes.
    m_libellesKpi[kpiTaux]->parentWidget()->setToolTip(l.infoTauxAcceptation());
    m_libellesKpi[kpiTransfo]->parentWidget()->setToolTip(l.infoTauxTransfo());
    m_titreMois->setText(l.graphParMois());
    m_mois->setAccessibleName(l.graphParMois());
    m_titreStatut->setText(l.graphParStatut());
    m_statut->setAccessibleName(l.graphParStatut());
    m_titreMontant->setText(l.graphParMontant());
    m_montant->setAccessibleName(l.graphParMontant());
    m_titreTaux->setText(l.graphTauxTranche());
    m_titreTaux->setToolTip(l.infoTauxAcceptation());
    m_taux->setAccessibleName(l.graphTauxTranche());
    m_titreActes->setText(l.graphParActe());
    m_actes->setAccessibleName(l.graphParActe());
    m_titreProvenance->setText(l.graphParProvenance());
    m_titreProvenanceNb->setText(l.provenanceLegendeNb());
    m_provenance->setAccessibleName(l.provenanceLegendeNb());
    m_titreProvenanceCa->setText(l.provenanceLegendeCa());
    m_caProvenance->setAccessibleName(l.provenanceLegendeCa());
    m_noteProvenance->setText(l.provenanceStatTous());
    m_videProvenance->setText(l.graphVide());

    m_legendeMois->definirEntrees({{c(CouleursGraphiques::kPropose), l.legPropose()}, {c(CouleursGraphiques::kAccepte), l.legAccepte()}});
    m_legendeStatut->definirEntrees({{c(CouleursGraphiques::kStatuts[0]), l.statutEnAttente()},
                                     {c(CouleursGraphiques::kStatuts[1]), l.statutAccepte()},
                                     {c(CouleursGraphiques::kStatuts[2]), l.statutPartiel()},
                                     {c(CouleursGraphiques::kStatuts[3]), l.statutRefuse()}});
    QList<QPair<QColor, QString>> tranches;
    for (int i = 0; i < kNombreTranches; ++i)
        tranches.append({c(CouleursGraphiques::kTranches[i]), libelleTrancheMontant(i)});
    m_legendeMontant->definirEntrees(tranches);
    m_legendeTaux->definirEntrees(tranches);
    if (m_statsRecues)
        afficherStats();
    afficherSynthese();
    afficherProvenance();
}

QString TableauBord::texteKpi(int kpi) const
{
    return m_valeursKpi.at(size_t(kpi))->text();
}

// Returns the texts of the synthesis warnings that are not hidden, the profitability one first.
QStringList TableauBord::avertissementsSynthese() const
{
    QStringList textes;
    if (!m_avertRenta->isHidden())
        textes << m_texteAvertRenta->text();
    if (!m_avertAnnees->isHidden())
        textes << m_texteAvertAnnees->text();
    return textes;
}

QString TableauBord::noteSynthese() const
{
    // The note's text is returned only while the note is shown, and an empty string otherwise.
    return m_noteSynthese->isHidden() ? QString() : m_noteSynthese->text();
}
