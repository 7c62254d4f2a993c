/*
 * The analysis section: a privacy banner, chips for a 1, 3 or 12-month window, a line showing the
 * period, and a results area that is rebuilt after each computation. A quote delivery, a chip
 * click, a clock change or a language change calls signalerChangement; actualiser then runs
 * genererAnalyse off the interface thread on a copy of the quotes. Its result is stored together
 * with the time it was computed for, and dessiner then replaces every result widget. After that
 * the scroll page is shown and the content is marked ready. Observations become cards grouped by
 * category, followed by trend cards that can show a series of values.
 */
#include "vues/conseils/vue_conseils.h"

#include "l10n/app_localizations.h"
#include "services/format.h"
#include "vues/communs/disposition_flux.h"
#include "vues/tableaux/elements_tableaux.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/couleurs_graphiques.h"
#include "vues/theme/icones.h"
#include "vues/theme/theme.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace elements_tableaux;

namespace {

// The widest the content column gets, in pixels.
constexpr int kLargeurMax = 760;
constexpr int kIcone = 20;

// A label holding a Material icon pixmap at a fixed square size, 20 pixels unless `taille` says
// otherwise.
QLabel *icone(std::string_view nom, const QColor &couleur, QWidget *parent, int taille = kIcone)
{
    auto *l = new QLabel(parent);
    l->setPixmap(iconeMaterial(nom, couleur).pixmap(taille, taille));
    l->setFixedSize(taille, taille);
    return l;
}

// A wrapping text whose lines stand 1.35 apart.
QLabel *texteAere(const QString &texte, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::RichText);
    l->setWordWrap(true);
    // The text is HTML-escaped before it goes into the rich-text div, so characters such as '<' in
    // an engine sentence show as they are instead of being read as markup.
    l->setText(QStringLiteral("<div style=\"line-height:135%\">") + texte.toHtmlEscaped() + QStringLiteral("</div>"));
    // The accessible name keeps the plain, unescaped text; texteSynthese reads it back from there.
    l->setAccessibleName(texte);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// The info tone, and any value outside the listed cases, falls through to the primary colour.
QColor couleurTon(TonConseil ton)
{
    switch (ton) {
    case TonConseil::positif: return Couleurs::couleur(CouleursGraphiques::kHaut);
    case TonConseil::attention: return Couleurs::couleur(CouleursGraphiques::kAvertissement);
    case TonConseil::info: break;
    }
    return Couleurs::couleur(Couleurs::primary);
}

// The same fallback as couleurTon: info and unlisted tones get the info icon.
std::string_view iconeTon(TonConseil ton)
{
    switch (ton) {
    case TonConseil::positif: return "check_circle";
    case TonConseil::attention: return "warning";
    case TonConseil::info: break;
    }
    return "info_outline";
}

} // namespace

VueConseils::VueConseils(BaseDeDonnees &base, QWidget *parent)
    : VueTableau(4, parent), m_horloge([] { return QDateTime::currentDateTime(); })
{
    m_defilement = ajouterPageDefilante();
    auto *fond = new QWidget(m_defilement);
    auto *dispositionFond = new QHBoxLayout(fond);
    dispositionFond->setContentsMargins(16, 16, 16, 16);
    auto *colonne = new QWidget(fond);
    colonne->setMaximumWidth(kLargeurMax);
    // Up to 760 pixels wide, on the left; the rest of the width stays empty.
    dispositionFond->addWidget(colonne, 1);
    dispositionFond->addStretch(0);
    auto *corps = new QVBoxLayout(colonne);
    corps->setContentsMargins(16, 0, 0, 0);
    corps->setSpacing(12);

    // Privacy banner.
    auto *bandeau = new QFrame(colonne);
    bandeau->setObjectName(QStringLiteral("bandeauConfidentialite"));
    bandeau->setStyleSheet(Theme::feuille(u"#bandeauConfidentialite { background: $primary:0.08; border-radius: 12px; }"));
    auto *dispositionBandeau = new QHBoxLayout(bandeau);
    dispositionBandeau->setContentsMargins(12, 10, 12, 10);
    dispositionBandeau->setSpacing(10);
    dispositionBandeau->addWidget(icone("lock", Couleurs::couleur(Couleurs::primary), bandeau), 0, Qt::AlignTop);
    m_confidentialite = new QLabel(bandeau);
    m_confidentialite->setWordWrap(true);
    dispositionBandeau->addWidget(m_confidentialite, 1);
    corps->addWidget(bandeau);

    // Period chips.
    auto *choix = new QWidget(colonne);
    auto *flux = new DispositionFlux(choix, 8, 8);
    m_puces = new QButtonGroup(this);
    m_puces->setExclusive(true);
    // Each chip's button id is its window's enum value as an int, so button(int(f)) finds the chip
    // again in retraduire, choisirFenetre and puce.
    for (FenetreAnalyse f : {FenetreAnalyse::unMois, FenetreAnalyse::troisMois, FenetreAnalyse::douzeMois}) {
        auto *p = new QPushButton(choix);
        p->setCheckable(true);
        Theme::definirPuce(p);
        m_puces->addButton(p, int(f));
        flux->addWidget(p);
    }
    m_puces->button(int(m_fenetre))->setChecked(true);
    // The clicked id is converted back into the window enum.
    connect(m_puces, &QButtonGroup::idClicked, this, [this](int id) { choisirFenetre(FenetreAnalyse(id)); });
    corps->addWidget(choix);

    // Period line.
    auto *lignePeriode = new QWidget(colonne);
    auto *dispositionPeriode = new QHBoxLayout(lignePeriode);
    dispositionPeriode->setContentsMargins(0, 0, 0, 0);
    dispositionPeriode->setSpacing(8);
    dispositionPeriode->addWidget(icone("calendar_today", Couleurs::couleur(Couleurs::onSurfaceVariant), lignePeriode, 18));
    m_periode = new QLabel(lignePeriode);
    QFont semiGras = m_periode->font();
    semiGras.setWeight(QFont::DemiBold);
    m_periode->setFont(semiGras);
    dispositionPeriode->addWidget(m_periode, 1);
    corps->addWidget(lignePeriode);

    // Synthesis, cards or the empty text: rebuilt on each result.
    m_resultats = new QWidget(colonne);
    m_dispositionResultats = new QVBoxLayout(m_resultats);
    m_dispositionResultats->setContentsMargins(0, 0, 0, 0);
    m_dispositionResultats->setSpacing(12);
    corps->addWidget(m_resultats);
    corps->addStretch(1);

    m_defilement->setWidget(fond);

    // The subscription comes before retraduire. The change that retraduire signals finds no quotes
    // yet, so actualiser returns at once and the loading page stays until the first delivery.
    suivreTousLesDevis(base);
    retraduire();
}

// The number of months a window covers: 1, 3 or 12. Any other value also gives 12.
int VueConseils::nombreMois(FenetreAnalyse fenetre)
{
    switch (fenetre) {
    case FenetreAnalyse::unMois: return 1;
    case FenetreAnalyse::troisMois: return 3;
    case FenetreAnalyse::douzeMois: break;
    }
    return 12;
}

void VueConseils::choisirFenetre(FenetreAnalyse fenetre)
{
    // The chip is checked even when the window does not change, so a call from code keeps the
    // chips in step with the window. Choosing the same window returns without recomputing.
    m_puces->button(int(fenetre))->setChecked(true);
    if (fenetre == m_fenetre)
        return;
    m_fenetre = fenetre;
    signalerChangement();
}

QAbstractButton *VueConseils::puce(FenetreAnalyse fenetre) const
{
    return m_puces->button(int(fenetre));
}

void VueConseils::definirHorloge(std::function<QDateTime()> horloge)
{
    m_horloge = std::move(horloge);
    signalerChangement();
}

QString VueConseils::textePeriode() const
{
    return m_periode->text();
}

QString VueConseils::texteSynthese() const
{
    // Empty when the last drawing had no synthesis.
    return m_synthese ? m_synthese->accessibleName() : QString();
}

bool VueConseils::videAffiche() const
{
    return m_vide != nullptr;
}

void VueConseils::actualiser()
{
    // No delivery yet: nothing is computed and the loading page stays current.
    if (!devis())
        return;
    const QDateTime maintenant = m_horloge();
    const int mois = nombreMois(m_fenetre);
    const AppLocalizations *l = &AppLocalizations::of();
    // The quote list is copied into the lambda, so the background computation works on its own
    // data while later deliveries replace the section's list. Time, month count and catalogue are
    // fixed here as well.
    calculerEnArrierePlan([l, mois, maintenant, devis = *devis()] { return genererAnalyse(*l, mois, maintenant, devis); },
                          [this, maintenant](AnalyseConseils analyse) {
                              m_analyse = std::move(analyse);
                              // The time is kept along with the result, so the period line shows
                              // the dates the analysis was computed for rather than a fresh clock
                              // reading.
                              m_maintenant = maintenant;
                              dessiner();
                              afficherPage(m_defilement);
                              marquerContenuPret();
                          });
}

void VueConseils::retraduire()
{
    const AppLocalizations &l = AppLocalizations::of();
    definirTitre(l.titreAnalyse());
    m_confidentialite->setText(l.analyseConfidentialite());
    m_puces->button(int(FenetreAnalyse::unMois))->setText(l.analyse1Mois());
    m_puces->button(int(FenetreAnalyse::troisMois))->setText(l.analyse3Mois());
    m_puces->button(int(FenetreAnalyse::douzeMois))->setText(l.analyse12Mois());
    // The sentences are the engine's, in the language in force: compute them again.
    signalerChangement();
}

void VueConseils::dessiner()
{
    const AppLocalizations &l = AppLocalizations::of();
    const int mois = nombreMois(m_fenetre);
    // The period runs from `mois` months before the kept time up to that time.
    m_periode->setText(l.analysePeriode(formaterDate(moinsMois(m_maintenant, mois)), formaterDate(m_maintenant)));

    // takeAt(0) is repeated until it returns null, which empties the layout. Each widget is hidden
    // at once so it disappears now, and deleted later. The layout item itself is deleted directly.
    while (QLayoutItem *element = m_dispositionResultats->takeAt(0)) {
        if (QWidget *w = element->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete element;
    }
    // The pointers are reset so the accessors never reach widgets that are waiting for deletion.
    m_synthese = nullptr;
    m_vide = nullptr;
    m_titresCartes.clear();
    m_titresTendances.clear();

    if (m_analyse.synthese) {
        auto *boite = new QFrame(m_resultats);
        boite->setObjectName(QStringLiteral("carteSynthese"));
        boite->setStyleSheet(Theme::feuille(
            u"#carteSynthese { background: $vertSuggestion:0.08; border: 1px solid $vertFondTitreBloc:0.25; border-radius: 12px; }"));
        auto *d = new QVBoxLayout(boite);
        d->setContentsMargins(16, 14, 16, 14);
        m_synthese = texteAere(*m_analyse.synthese, boite);
        d->addWidget(m_synthese);
        m_dispositionResultats->addWidget(boite);
    }

    // With no observations, the empty text follows the synthesis box if there is one, and the
    // trends are skipped because of the early return.
    if (m_analyse.constats.isEmpty()) {
        m_vide = new QLabel(l.analyseVide(), m_resultats);
        m_vide->setWordWrap(true);
        m_dispositionResultats->addWidget(m_vide);
        return;
    }

    // Consecutive observations of one category share a card.
    qsizetype debut = 0;
    const QList<Conseil> &constats = m_analyse.constats;
    while (debut < constats.size()) {
        qsizetype fin = debut + 1;
        while (fin < constats.size() && constats.at(fin).categorie == constats.at(debut).categorie)
            ++fin;
        m_titresCartes << constats.at(debut).categorie;
        m_dispositionResultats->addWidget(carteObservations(constats.at(debut).categorie, constats.mid(debut, fin - debut), m_resultats));
        debut = fin;
    }

    // The trends heading appears only when there is at least one block; each block then gets its
    // own card.
    if (!m_analyse.tendances.isEmpty()) {
        auto *entete = new QWidget(m_resultats);
        auto *d = new QHBoxLayout(entete);
        d->setContentsMargins(0, 12, 0, 0);
        d->setSpacing(8);
        d->addWidget(icone("trending_up", Couleurs::couleur(Couleurs::primary), entete, 22));
        auto *titre = new QLabel(l.catTendances(), entete);
        titre->setFont(Theme::police(Theme::Texte::titreGrand));
        d->addWidget(titre, 1);
        m_dispositionResultats->addWidget(entete);
        for (const BlocTendance &bloc : m_analyse.tendances) {
            m_titresTendances << bloc.titre;
            m_dispositionResultats->addWidget(carteTendance(bloc, m_resultats));
        }
    }
}

QWidget *VueConseils::carteObservations(const QString &titre, const QList<Conseil> &conseils, QWidget *parent)
{
    QWidget *carte = nouvelleCarte(parent);
    auto *d = new QVBoxLayout(carte);
    d->setContentsMargins(16, 16, 16, 16);
    d->setSpacing(8);
    QLabel *t = titreCarte(carte);
    t->setText(titre);
    d->addWidget(t);
    for (const Conseil &c : conseils)
        d->addWidget(ligneConseil(c, carte));
    return carte;
}

QWidget *VueConseils::carteTendance(const BlocTendance &bloc, QWidget *parent)
{
    QWidget *carte = nouvelleCarte(parent);
    auto *d = new QVBoxLayout(carte);
    d->setContentsMargins(16, 16, 16, 16);
    d->setSpacing(8);
    QLabel *t = titreCarte(carte);
    t->setText(bloc.titre);
    d->addWidget(t);
    // A block with no advice shows only the "not enough data" note, without a series even if one
    // is present.
    if (bloc.conseils.isEmpty()) {
        QLabel *note = noteMuette(carte);
        note->setText(AppLocalizations::of().trendPasAssez());
        d->addWidget(note);
        return carte;
    }
    for (const Conseil &c : bloc.conseils)
        d->addWidget(ligneConseil(c, carte));
    if (bloc.serie) {
        d->addWidget(serie(*bloc.serie, carte));
    }
    return carte;
}

QWidget *VueConseils::ligneConseil(const Conseil &conseil, QWidget *parent)
{
    auto *ligne = new QWidget(parent);
    auto *d = new QHBoxLayout(ligne);
    d->setContentsMargins(0, 0, 0, 0);
    d->setSpacing(8);
    QLabel *i = icone(iconeTon(conseil.ton), couleurTon(conseil.ton), ligne);
    // The object name is "ton" followed by the tone's integer value, which identifies the icon by
    // tone.
    i->setObjectName(QStringLiteral("ton%1").arg(int(conseil.ton)));
    d->addWidget(i, 0, Qt::AlignTop);
    d->addWidget(texteAere(conseil.texte, ligne), 1);
    return ligne;
}

QWidget *VueConseils::serie(const QList<ValeurPeriode> &valeurs, QWidget *parent)
{
    auto *bloc = new QWidget(parent);
    auto *d = new QVBoxLayout(bloc);
    // Indented under the sentences, past their icons.
    d->setContentsMargins(28, 8, 0, 0);
    d->setSpacing(4);
    QLabel *legende = noteMuette(bloc);
    legende->setText(AppLocalizations::of().evolSerieLegende());
    d->addWidget(legende);
    auto *rangee = new QWidget(bloc);
    auto *flux = new DispositionFlux(rangee, 6, 4);
    for (qsizetype i = 0; i < valeurs.size(); ++i) {
        // Chevrons go between values only: n values get n−1 chevrons.
        if (i > 0)
            flux->addWidget(icone("chevron_right", Couleurs::couleur(Couleurs::onSurfaceVariant), rangee, 18));
        const ValeurPeriode &v = valeurs.at(i);
        auto *valeur = new QLabel(v.texte, rangee);
        QFont f = valeur->font();
        // A marked value (repere not zero) is bold; a positive mark uses the high colour, a
        // negative one the low colour, and zero keeps the default palette.
        f.setWeight(v.repere != 0 ? QFont::Bold : QFont::Medium);
        valeur->setFont(f);
        QPalette p = valeur->palette();
        if (v.repere > 0)
            p.setColor(QPalette::WindowText, Couleurs::couleur(CouleursGraphiques::kHaut));
        else if (v.repere < 0)
            p.setColor(QPalette::WindowText, Couleurs::couleur(CouleursGraphiques::kBas));
        valeur->setPalette(p);
        // The mark is also kept as a dynamic property on the label.
        valeur->setProperty("repere", v.repere);
        flux->addWidget(valeur);
    }
    d->addWidget(rangee);
    return bloc;
}
