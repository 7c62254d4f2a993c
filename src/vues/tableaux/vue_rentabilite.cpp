/*
 * Shows the profitability of the quotes in up to six cards, chosen by check boxes whose state
 * lives in the settings, over a period picked in the selector. actualiser keeps the profitable
 * quotes of the period and computes seven tables in parallel off the interface thread; the result
 * lands in m_resultats and, for the whole or a custom span, in a cache keyed by its bounds.
 * reconstruire then throws the cards away and builds one per visible table from m_resultats, doing
 * nothing until m_calcule is set by a first result. The monthly card opens and closes each year
 * under an animated heading, its choices kept in m_ouverts across rebuilds.
 */
#include "vues/tableaux/vue_rentabilite.h"

#include "l10n/app_localizations.h"
#include "services/en_parallele.h"
#include "services/format.h"
#include "services/reglages.h"
#include "services/rentabilite.h"
#include "vues/communs/disposition_flux.h"
#include "vues/tableaux/elements_tableaux.h"
#include "vues/tableaux/selecteur_periode.h"
#include "vues/tableaux/tableau_peint.h"
#include "vues/tableaux/tables_renta.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/couleurs_graphiques.h"
#include "vues/theme/icones.h"
#include "vues/theme/theme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <array>
#include <functional>

using namespace elements_tableaux;

namespace {

// Cards are never narrower; carteMeilleursMois also wraps its message to this width less the
// card's 16-pixel margins on each side.
constexpr int kLargeurMinCarte = 460;

QString nomColonne(const QString &entete)
{
    const qsizetype i = entete.indexOf(QStringLiteral(" ("));
    return i < 0 ? entete : entete.left(i);
}

// Seven columns, as many as kColonnesRenta, since tableLignes indexes them up to that count; none
// has a help text, and the first, the row labels, has no heading.
QList<ColonnePeinte> colonnesRenta(const AppLocalizations &l)
{
    return {
        {140, false, {}, {}, 0},
        {88, true, l.colNbDevis(), {}, 16},
        {70, true, l.colHeures(), {}, 16},
        {110, true, l.colMontantAccepte(), {}, 16},
        {100, true, l.colCoutElements(), {}, 16},
        {110, true, l.colMarge(), {}, 16},
        {100, true, l.rentaHeure(), {}, 16},
    };
}

// The clickable heading of a year: the year and an arrow that turns over in 150 ms.
class EnteteAnnee : public QAbstractButton
{
public:
    // The check state is the open state: the arrow starts at 180 degrees when open and 0 when
    // closed, with no animation at construction.
    EnteteAnnee(int annee, bool ouvert, QWidget *parent) : QAbstractButton(parent), m_angle(ouvert ? 180 : 0)
    {
        setText(QString::number(annee));
        setCursor(Qt::PointingHandCursor);
        setCheckable(true);
        setChecked(ouvert);
        m_animation.setDuration(150);
        // Each step of the animation stores the new angle and repaints.
        connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_angle = v.toReal();
            update();
        });
        connect(this, &QAbstractButton::toggled, this, [this](bool o) {
            // Starting from the current angle, a toggle in mid-turn reverses from where the arrow
            // is instead of jumping to an end.
            m_animation.stop();
            m_animation.setStartValue(m_angle);
            m_animation.setEndValue(o ? 180.0 : 0.0);
            m_animation.start();
        });
        setAccessibleName(text());
    }
    // A fixed hint; the layout decides the actual width.
    QSize sizeHint() const override { return {200, 36}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QFont f = Theme::police(Theme::Texte::titrePetit);
        p.setFont(f);
        p.setPen(palette().color(QPalette::WindowText));
        // The arrow is not placed at the right edge but just after the text's width, the 32 pixels
        // on the right keeping room for it.
        p.drawText(rect().adjusted(4, 0, -32, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
        const QPixmap fleche = iconeMaterial("expand_more").pixmap(20, 20);
        // The arrow's centre sits 24 pixels past the text's end, half-way down; the 20-by-20
        // pixmap is drawn at -10,-10 around it so it turns on its own centre.
        const QPointF centre(QFontMetrics(f).horizontalAdvance(text()) + 24, height() / 2.0);
        p.translate(centre);
        p.rotate(m_angle);
        p.drawPixmap(QPointF(-10, -10), fleche);
    }

private:
    qreal m_angle;
    QVariantAnimation m_animation;
};

} // namespace

VueRentabilite::VueRentabilite(BaseDeDonnees &base, QWidget *parent)
    : VueTableau(12, parent), m_horloge([] { return QDateTime::currentDateTime(); })
{
    m_defilement = ajouterPageDefilante();
    auto *colonne = new QWidget(m_defilement);
    auto *corps = new QVBoxLayout(colonne);
    corps->setContentsMargins(32, 4, 16, 16);
    corps->setSpacing(12);
    m_selecteur = new SelecteurPeriode(colonne);
    corps->addWidget(m_selecteur);
    // A new period asks for a recompute through signalerChangement.
    connect(m_selecteur, &SelecteurPeriode::periodeChangee, this, [this] { signalerChangement(); });

    m_libelleChoix = new QLabel(colonne);
    QFont gras = Theme::police(Theme::Texte::corpsPetit);
    gras.setWeight(QFont::Bold);
    m_libelleChoix->setFont(gras);
    corps->addWidget(m_libelleChoix);
    auto *choix = new QWidget(colonne);
    auto *flux = new DispositionFlux(choix, 16, 4);
    // One box per table in tousLesTableauxRenta order; m_cases is later indexed by int(t) and by 0
    // to 5 in retraduire, so that order must follow the enum values from 0.
    for (TableauRenta t : tousLesTableauxRenta) {
        auto *c = new QCheckBox(choix);
        c->setChecked(reglages().tableauRentaVisible(t));
        // The setting decides: a click asks for the opposite of what is stored.
        connect(c, &QCheckBox::clicked, this, [t] {
            reglages().definirTableauRentaVisible(t, !reglages().tableauRentaVisible(t));
        });
        flux->addWidget(c);
        m_cases.append(c);
    }
    corps->addWidget(choix);
    // Every change of the stored setting resets each box from the settings and rebuilds the cards,
    // whatever made the change.
    connect(&reglages(), &Reglages::tableauxRentaMasquesChange, this, [this] {
        for (TableauRenta t : tousLesTableauxRenta)
            m_cases.at(int(t))->setChecked(reglages().tableauRentaVisible(t));
        reconstruire();
    });
    m_note = noteMuette(colonne);
    corps->addWidget(m_note);
    m_tables = new QWidget(colonne);
    m_dispositionTables = new QVBoxLayout(m_tables);
    m_dispositionTables->setContentsMargins(0, 0, 0, 0);
    m_dispositionTables->setSpacing(16);
    corps->addWidget(m_tables);
    corps->addStretch(1);
    m_defilement->setWidget(colonne);

    // A change to the quotes makes every cached result stale; the version lets a computation
    // started before the change skip the cache.
    suivreTousLesDevis(base, [this] {
        ++m_versionDevis;
        m_resultatsParPeriode.clear();
    });
    retraduire();
}

void VueRentabilite::actualiser()
{
    if (!devis())
        return;
    const AppLocalizations &l = AppLocalizations::of();
    const QDateTime maintenant = m_horloge();
    // The period's bounds are worked out against the clock, which tests can replace.
    const Intervalle intervalle = m_selecteur->intervalle(maintenant);
    const std::array<QString, kNombreTranchesAge> ages = {l.trancheAgeMoins30(), l.trancheAge3050(), l.trancheAge5070(),
                                                          l.trancheAgePlus70()};
    const QString ageInconnu = l.ageInconnu();
    const QLocale locale(l.localeName());
    QString cle;
    // Only the whole span and a custom span are cached, keyed by their bounds in milliseconds or
    // "-" when open, e.g. "-/-" for everything with no bounds; other periods get no key and are
    // computed each time.
    if (m_selecteur->periode() == Periode::tout || m_selecteur->periode() == Periode::personnalise) {
        const auto borne = [](const std::optional<QDateTime> &d) {
            return d ? QString::number(d->toMSecsSinceEpoch()) : QStringLiteral("-");
        };
        cle = borne(intervalle.debut) + QLatin1Char('/') + borne(intervalle.fin);
    }
    const quint64 version = m_versionDevis;
    const auto appliquer = [this, cle, version](ResultatsRenta r) {
        // Cached only under a key and only if the quotes did not change while the result was
        // computed.
        if (!cle.isEmpty() && version == m_versionDevis)
            m_resultatsParPeriode.insert(cle, r);
        m_resultats = std::move(r);
        m_calcule = true;
        reconstruire();
        afficherPage(m_defilement);
        marquerContenuPret();
    };
    if (!cle.isEmpty() && m_resultatsParPeriode.contains(cle)) {
        // A cached result still goes through calculerEnArrierePlan, so it is applied the same way
        // and at the same point as a fresh one.
        calculerEnArrierePlan([r = m_resultatsParPeriode.value(cle)] { return r; }, appliquer);
        return;
    }
    calculerEnArrierePlan(
        [devis = *devis(), intervalle, maintenant, ages, ageInconnu, locale] {
            std::vector<const LigneDevis *> retenues;
            retenues.reserve(static_cast<std::size_t>(devis.size()));
            const bool sansBorne = intervalle.sansBorne();
            for (const LigneDevis &d : devis) {
                // Kept: quotes estRentable accepts and, unless the period has no bounds, whose
                // appointment date lies in it.
                if (estRentable(d.devis) && (sansBorne || contient(intervalle, d.devis->dateRdv)))
                    retenues.push_back(&d);
            }
            const SelectionDevis rentables(std::move(retenues));
            // Seven independent tables.
            ResultatsRenta r;
            // Each task writes its own field of r, reading the const selection only.
            executerEnParallele({
                [&] { r.fenetre = fenetreAnneesCompletes(rentables); },
                [&] { r.meilleursMois = moisLesPlusRentables(rentables); },
                [&] { r.tranches = rentaParTranche(rentables); },
                [&] { r.actes = rentaParActe(rentables); },
                [&] { r.ages = rentaParAge(rentables, maintenant.date(), ages, ageInconnu); },
                [&] { r.tempsActes = actesChronophages(rentables); },
                [&] { r.parMois = rentaParMoisGroupe(rentables, locale); },
            });
            return r;
        },
        appliquer);
}

// moisEnCours is the row of a month under way, left out of the ranking and labelled; when it is
// empty, r == moisEnCours is false for every row.
TableauPeint *VueRentabilite::tableLignes(const QList<LigneRenta> &lignes, const QString &portee,
                                          const ExtremesRenta *global, QWidget *parent,
                                          std::optional<qsizetype> moisEnCours)
{
    const AppLocalizations &l = AppLocalizations::of();
    const QList<ColonnePeinte> colonnes = colonnesRenta(l);
    const QList<MarquesLigneRenta> marques = marquesRenta(lignes, global, moisEnCours);
    QList<LignePeinte> peintes;
    for (int r = 0; r < lignes.size(); ++r) {
        LignePeinte p;
        p.derniereSemiGrasse = true;
        for (int c = 0; c < kColonnesRenta; ++c) {
            CellulePeinte cel;
            cel.texte = texteCelluleRenta(lignes.at(r), c);
            if (c == 0 && r == moisEnCours) {
                cel.texte = l.recapMoisEnCours(cel.texte);
                cel.infobulle = l.recapMoisEnCoursAide();
            }
            const MarqueRenta m = marques.at(r)[c];
            if (m != MarqueRenta::aucune) {
                // haut and hautGlobal are the high ends; the Global kinds compare across all years
                // and get the asterisk and highlight, the others name portee in their tooltip.
                const bool haut = m == MarqueRenta::haut || m == MarqueRenta::hautGlobal;
                const bool globale = m == MarqueRenta::hautGlobal || m == MarqueRenta::basGlobal;
                // Green where the column's best value is, red at its worst.
                cel.couleur = extremeFavorable(sensColonneRenta(c), haut) ? CouleursGraphiques::kHaut : CouleursGraphiques::kBas;
                cel.gras = true;
                cel.surligne = globale;
                if (globale)
                    cel.texte += QStringLiteral(" *");
                cel.infobulle = l.tipExtreme(nomColonne(colonnes.at(c).entete), haut ? l.tipPlusEleve() : l.tipPlusBas(),
                                             globale ? l.tipToutesAnnees() : portee);
            }
            p.cellules.append(cel);
        }
        peintes.append(p);
    }
    auto *table = new TableauPeint(parent);
    table->definir(colonnes, peintes);
    return table;
}

QWidget *VueRentabilite::carteLignes(const QString &titre, const QList<LigneRenta> &lignes)
{
    QWidget *carte = nouvelleCarte(m_tables);
    auto *d = new QVBoxLayout(carte);
    d->setContentsMargins(16, 16, 16, 16);
    d->setSpacing(8);
    QLabel *t = titreCarte(carte);
    t->setText(titre);
    d->addWidget(t);
    if (lignes.isEmpty()) {
        auto *vide = new QLabel(AppLocalizations::of().graphVide(), carte);
        d->addWidget(vide);
    } else {
        // These tables compare within themselves only: no global extremes and no month under way.
        d->addWidget(tableLignes(lignes, AppLocalizations::of().tipDansTableau(), nullptr, carte));
    }
    return carte;
}

QWidget *VueRentabilite::carteMeilleursMois()
{
    const AppLocalizations &l = AppLocalizations::of();
    QWidget *carte = nouvelleCarte(m_tables);
    auto *d = new QVBoxLayout(carte);
    d->setContentsMargins(16, 16, 16, 16);
    d->setSpacing(8);
    QLabel *t = titreCarte(carte);
    t->setText(l.titreRentaMoisTop());
    d->addWidget(t);
    const ResultatsRenta &r = m_resultats;
    // Without a window of complete years or any month statistics, a message stands instead of the
    // table.
    if (!r.fenetre || r.meilleursMois.isEmpty()) {
        auto *texte = new QLabel(l.rentaPasAssezAnnees(), carte);
        texte->setWordWrap(true);
        // A card aligned left gets no height for its width: the wrapped lines ask for theirs.
        texte->setMinimumHeight(texte->heightForWidth(kLargeurMinCarte - 32));
        d->addWidget(texte);
        return carte;
    }
    QLabel *periode = noteMuette(carte);
    periode->setText(l.rentaPeriodeDu(formaterDate(r.fenetre->debut), formaterDate(r.fenetre->fin)));
    d->addWidget(periode);
    const QList<ColonnePeinte> colonnes = {{110, false, l.colMois(), {}, 0},
                                           {140, true, l.colCumul(), l.aideColCumul(), 16},
                                           {140, true, l.colMoyenneAn(), l.aideColMoyenneMois(), 16}};
    const MarquesMoisCalendaires marques = marquesMoisCalendaires(r.meilleursMois);
    const QLocale locale(l.localeName());
    QList<LignePeinte> lignes;
    // Twelve rows in calendar order, whichever months the statistics hold.
    for (int m = 1; m <= 12; ++m) {
        LignePeinte p;
        QString nom = locale.standaloneMonthName(m, QLocale::LongFormat);
        // Standalone month names start lower case in some locales; the first letter is raised.
        if (!nom.isEmpty())
            nom[0] = nom[0].toUpper();
        p.cellules.append(CellulePeinte{nom, std::nullopt, false, false, {}});
        std::optional<StatMoisCalendaire> stat;
        // A month listed more than once keeps its last entry.
        for (const StatMoisCalendaire &s : r.meilleursMois) {
            if (s.mois == m)
                stat = s;
        }
        // A missing month or one with a total of 0 shows dashes and no mark, as
        // marquesMoisCalendaires leaves such months out.
        if (!stat || stat->total == 0) {
            for (int c = 0; c < 2; ++c)
                p.cellules.append({QStringLiteral("-"), std::nullopt, false, false, l.rentaMoisSansActivite()});
        } else {
            const int mt = marques.total[size_t(m - 1)];
            const int mm = marques.moyenne[size_t(m - 1)];
            CellulePeinte total{formaterCentimesEntier(stat->total), std::nullopt, false, false, {}};
            CellulePeinte moyenne{formaterCentimesEntier(stat->moyenne()), std::nullopt, false, false, {}};
            // A positive mark is the highest, a negative one the lowest, 0 neither.
            if (mt != 0) {
                total.gras = true;
                total.couleur = mt > 0 ? CouleursGraphiques::kHaut : CouleursGraphiques::kBas;
                total.infobulle = mt > 0 ? l.rentaTipCumulHaut() : l.rentaTipCumulBas();
            }
            if (mm != 0) {
                moyenne.gras = true;
                moyenne.couleur = mm > 0 ? CouleursGraphiques::kHaut : CouleursGraphiques::kBas;
                moyenne.infobulle = mm > 0 ? l.rentaTipMoyenneHaut() : l.rentaTipMoyenneBas();
            }
            p.cellules << total << moyenne;
        }
        lignes.append(p);
    }
    auto *table = new TableauPeint(carte);
    table->definir(colonnes, lignes);
    d->addWidget(table);
    return carte;
}

QWidget *VueRentabilite::carteMois()
{
    const AppLocalizations &l = AppLocalizations::of();
    QWidget *carte = nouvelleCarte(m_tables);
    auto *d = new QVBoxLayout(carte);
    d->setContentsMargins(16, 16, 16, 16);
    d->setSpacing(8);
    QLabel *t = titreCarte(carte);
    t->setText(l.titreRentaMois());
    d->addWidget(t);
    const QList<AnneeRenta> &annees = m_resultats.parMois;
    if (annees.isEmpty()) {
        d->addWidget(new QLabel(l.graphVide(), carte));
        return carte;
    }
    // The tip is shown only with two or more years to open and close.
    if (annees.size() >= 2) {
        QLabel *astuce = noteMuette(carte);
        astuce->setText(l.rentaMoisAstuce());
        d->addWidget(astuce);
    }
    // The month under way is not over: not ranked against complete ones.
    const QDate aujourdhui = m_horloge().date();
    const ExtremesRenta global = extremesRenta(annees, aujourdhui);
    for (const AnneeRenta &a : annees) {
        // Without a stored choice only the current year's table is open; anneeOuverte uses the
        // same default.
        const bool ouvert = m_ouverts.value(a.annee, a.annee == aujourdhui.year());
        auto *entete = new EnteteAnnee(a.annee, ouvert, carte);
        entete->setObjectName(QStringLiteral("annee_%1").arg(a.annee));
        d->addWidget(entete);
        TableauPeint *table =
            tableLignes(a.mois, l.tipPourAnnee(a.annee), &global, carte, rangMoisEnCours(a, aujourdhui));
        table->setObjectName(QStringLiteral("table_%1").arg(a.annee));
        table->setVisible(ouvert);
        d->addWidget(table);
        const int annee = a.annee;
        // The connection lives as long as the table; the choice lands in m_ouverts so the next
        // rebuild keeps it.
        connect(entete, &QAbstractButton::toggled, table, [this, table, annee](bool o) {
            m_ouverts[annee] = o;
            table->setVisible(o);
        });
    }
    QLabel *note1 = noteMuette(carte);
    note1->setText(l.rentaMoisNote());
    QLabel *note2 = noteMuette(carte);
    note2->setText(l.rentaMoisNote2());
    d->addWidget(note1);
    d->addWidget(note2);
    return carte;
}

void VueRentabilite::reconstruire()
{
    // Before the first result there are no results to show.
    if (!m_calcule)
        return;
    // A few cards of at most a few hundred cells: rebuilt whole.
    for (QWidget *w : std::as_const(m_cartes))
        w->deleteLater();
    m_cartes.clear();
    // The layout items are removed at once so the new cards start from an empty layout; the old
    // cards themselves go through deleteLater above.
    while (QLayoutItem *item = m_dispositionTables->takeAt(0))
        delete item;
    const AppLocalizations &l = AppLocalizations::of();
    // Cards follow tousLesTableauxRenta order; a hidden table gets no card, so carte returns
    // nullptr for it.
    for (TableauRenta t : tousLesTableauxRenta) {
        if (!reglages().tableauRentaVisible(t))
            continue;
        QWidget *carte = nullptr;
        switch (t) {
        case TableauRenta::analyseMois: carte = carteMeilleursMois(); break;
        case TableauRenta::montant: carte = carteLignes(l.titreRentaTranche(), m_resultats.tranches); break;
        case TableauRenta::acte: carte = carteLignes(l.titreRentaActe(), m_resultats.actes); break;
        case TableauRenta::age: carte = carteLignes(l.titreRentaAge(), m_resultats.ages); break;
        case TableauRenta::tempsActe: carte = carteLignes(l.titreRentaChrono(), m_resultats.tempsActes); break;
        case TableauRenta::mois: carte = carteMois(); break;
        }
        carte->setObjectName(QStringLiteral("carte_") + nomTableauRenta(t));
        // Sized to its table; a card of text only keeps room for its title and message.
        carte->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        carte->setMinimumWidth(kLargeurMinCarte);
        m_dispositionTables->addWidget(carte, 0, Qt::AlignLeft);
        m_cartes.insert(int(t), carte);
    }
}

QWidget *VueRentabilite::carte(TableauRenta t) const
{
    return m_cartes.value(int(t), nullptr);
}

QStringList VueRentabilite::textesCarte(TableauRenta t) const
{
    QStringList textes;
    // Nothing for a hidden table or before the first build.
    QWidget *c = carte(t);
    if (!c)
        return textes;
    const QList<QWidget *> enfants = c->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    // Only the card's direct children: labels by their text, each table row as its cells joined by
    // " | ", and the year headings by their text.
    for (QWidget *w : enfants) {
        if (auto *label = qobject_cast<QLabel *>(w))
            textes << label->text();
        else if (auto *table = qobject_cast<TableauPeint *>(w)) {
            for (const LignePeinte &ligne : table->lignes()) {
                QStringList cellules;
                for (const CellulePeinte &cel : ligne.cellules)
                    cellules << cel.texte;
                textes << cellules.join(QStringLiteral(" | "));
            }
        } else if (auto *b = qobject_cast<QAbstractButton *>(w))
            textes << b->text();
    }
    return textes;
}

void VueRentabilite::basculerAnnee(int annee)
{
    if (QWidget *c = carte(TableauRenta::mois)) {
        // Toggling the heading runs the same path as a click: arrow, table visibility and
        // m_ouverts. Nothing happens when the month card is hidden or has no such year.
        if (auto *b = c->findChild<QAbstractButton *>(QStringLiteral("annee_%1").arg(annee)))
            b->toggle();
    }
}

bool VueRentabilite::anneeOuverte(int annee) const
{
    // The same default as carteMois: only the current year is open without a stored choice.
    return m_ouverts.value(annee, annee == m_horloge().date().year());
}

void VueRentabilite::definirHorloge(std::function<QDateTime()> horloge)
{
    m_horloge = std::move(horloge);
    // The age tables are computed from today's date, so results cached against the old clock are
    // dropped.
    m_resultatsParPeriode.clear();
    signalerChangement();
}

TableauPeint *VueRentabilite::tableAnnee(int annee) const
{
    QWidget *c = carte(TableauRenta::mois);
    // nullptr when the month card is hidden or the year has no table.
    return c ? c->findChild<TableauPeint *>(QStringLiteral("table_%1").arg(annee)) : nullptr;
}

void VueRentabilite::retraduire()
{
    const AppLocalizations &l = AppLocalizations::of();
    definirTitre(l.rentabilite());
    m_libelleChoix->setText(l.rentaAfficherTableaux());
    const std::array<QString, 6> libelles = {l.rentaCaseAnalyseMois(), l.rentaCaseMontant(), l.rentaCaseActe(),
                                             l.rentaCaseAge(),         l.rentaCaseTempsActe(), l.rentaCaseMois()};
    // The labels go to boxes 0 to 5 in this order.
    for (int i = 0; i < 6; ++i)
        m_cases.at(i)->setText(libelles[size_t(i)]);
    m_note->setText(l.rentaNote());
    // Rebuilt at once from the current results so titles and headings change language before the
    // recompute.
    reconstruire();
    // Month names and age bands are in the results: computed again in the new language.
    m_resultatsParPeriode.clear();
    if (m_calcule)
        signalerChangement();
}
