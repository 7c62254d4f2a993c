/*
 * Shows the yearly steering dashboard: an objective field and an analyses checkbox stay in place,
 * and everything below them is one content widget rebuilt from a StatsPilotage. actualiser
 * computes the statistics in the background from a snapshot of the quotes, then calls construire.
 * construire replaces the previous content, lays out rows of CarteChiffre, the progress bar, the
 * analysis panel and comment boxes, then sizes the cards. A settings change either goes through
 * signalerChangement or rebuilds directly from the stored statistics. A filter on the scroll
 * viewport resizes the cards whenever the width changes.
 */
#include "vues/pilotage/vue_pilotage.h"

#include "l10n/app_localizations.h"
#include "l10n/typographie.h"
#include "services/format.h"
#include "services/pilotage.h"
#include "services/reglages.h"
#include "vues/communs/contenu_defilant.h"
#include "vues/communs/disposition_flux.h"
#include "vues/communs/montant_saisie.h"
#include "vues/pilotage/elements_pilotage.h"
#include "vues/theme/theme.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace elements_pilotage;

namespace {

// Every card gets this fixed height whatever its width, so the cards of a row line up.
constexpr int kHauteurCarte = 210;

// The fraction is rounded by pourcentageArrondi and written with the current language's percent
// typography.
QString pourcentage(double fraction)
{
    return typographie::pourcent(AppLocalizations::of(), pourcentageArrondi(fraction));
}

QLabel *titreBloc(const QString &texte, QWidget *parent)
{
    auto *titre = new QLabel(texte, parent);
    titre->setFont(Theme::police(Theme::Texte::titreMoyen));
    titre->setWordWrap(true);
    return titre;
}

} // namespace

VuePilotage::VuePilotage(BaseDeDonnees &base, QWidget *parent) : VueTableau(8, parent)
{
    m_defilement = ajouterPageDefilante();
    m_defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport's resize events reach eventFilter, which keeps the card widths in step with the
    // space beside the scroll bar.
    m_defilement->viewport()->installEventFilter(this);
    auto *colonne = new ContenuDefilant(m_defilement);
    m_colonne = new QVBoxLayout(colonne);
    m_colonne->setContentsMargins(16, 16, 16, 16);
    m_colonne->setSpacing(12);

    // The objective.
    auto *ligneObjectif = new QHBoxLayout;
    ligneObjectif->setSpacing(8);
    m_libelleObjectif = new QLabel(colonne);
    m_libelleObjectif->setFont(Theme::police(Theme::Texte::titrePetit));
    m_champ = new QLineEdit(colonne);
    m_champ->setFixedWidth(160);
    m_champ->setValidator(new MontantAvecEspaces(m_champ));
    m_champ->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_champ->setAlignment(Qt::AlignRight);
    const Centimes objectif = reglages().objectifCentimes();
    if (objectif > 0)
        m_champ->setText(grouperMilliers(QString::number(objectif / 100)));
    auto *euro = new QLabel(QStringLiteral("€"), colonne);
    m_enregistrer = new QPushButton(colonne);
    Theme::definirVariante(m_enregistrer, Theme::VarianteBouton::tonal);
    ligneObjectif->addWidget(m_libelleObjectif);
    ligneObjectif->addWidget(m_champ);
    ligneObjectif->addWidget(euro);
    ligneObjectif->addWidget(m_enregistrer);
    ligneObjectif->addStretch(1);
    m_colonne->addLayout(ligneObjectif);
    connect(m_champ, &QLineEdit::returnPressed, this, &VuePilotage::enregistrerObjectif);
    connect(m_enregistrer, &QPushButton::clicked, this, &VuePilotage::enregistrerObjectif);

    m_caseAnalyses = new QCheckBox(colonne);
    m_caseAnalyses->setChecked(reglages().afficherAnalysesPilotage());
    m_colonne->addWidget(m_caseAnalyses);
    connect(m_caseAnalyses, &QCheckBox::toggled, this,
            [](bool coche) { reglages().definirAfficherAnalysesPilotage(coche); });

    // construire inserts its content above this stretch, which stays last.
    m_colonne->addStretch(1);
    m_defilement->setWidget(colonne);

    // A new objective changes the figures themselves, so it goes through signalerChangement
    // instead of rebuilding from the stored statistics.
    connect(&reglages(), &Reglages::objectifCentimesChange, this, [this] { signalerChangement(); });
    connect(&reglages(), &Reglages::afficherAnalysesPilotageChange, this, [this](bool afficher) {
        m_caseAnalyses->setChecked(afficher);
        // The figures stay as they are: only what is shown changes.
        if (m_stats && isVisible())
            construire();
        else
            signalerChangement();
    });

    suivreTousLesDevis(base);
    // retraduire runs once the label, button and checkbox it writes to exist. With no statistics
    // yet, it builds no content.
    retraduire();
}

QStringList VuePilotage::commentaires() const
{
    QStringList textes;
    // Before the first construire there is no content, and so there are no comments.
    if (!m_contenu)
        return textes;
    for (const QLabel *l : m_contenu->findChildren<QLabel *>(QStringLiteral("texteCommentaire")))
        textes.append(l->text());
    return textes;
}

QString VuePilotage::avertissementHorizon() const
{
    if (!m_contenu)
        return {};
    const QLabel *l = m_contenu->findChild<QLabel *>(QStringLiteral("avertissementHorizon"));
    return l ? l->text() : QString();
}

int VuePilotage::largeurCarte() const
{
    const int disponible = m_defilement->viewport()->width();
    // The 32 pixels are the column's two 16-pixel margins. What remains after 60 more pixels is
    // split into six cards, each 140 to 230 pixels wide. A 1 000-pixel viewport gives (1 000 − 92)
    // / 6 = 151. At 600 the width is raised to 140, and at 1 600 it is capped at 230.
    return std::clamp((disponible - 32 - 60) / 6, 140, 230);
}

void VuePilotage::enregistrerObjectif()
{
    // Text that does not parse saves 0, and a negative amount is raised to 0. construire treats 0
    // as no objective, showing dashes and no tones.
    const Centimes objectif = parserMontantEnCentimes(m_champ->text()).value_or(0);
    m_champ->clearFocus();
    reglages().definirObjectif(std::max<Centimes>(objectif, 0));
}

void VuePilotage::actualiser()
{
    // Without a quote list there is nothing to compute, and the previous content stays.
    if (!devis())
        return;
    const QDateTime maintenant = QDateTime::currentDateTime();
    const Centimes objectif = reglages().objectifCentimes();
    // One pass over every quote: off the interface thread on a large practice.
    calculerEnArrierePlan([devis = *devis(), maintenant, objectif] { return calculerPilotage(devis, maintenant, objectif); },
                          [this, maintenant](StatsPilotage stats) {
                              m_stats = std::move(stats);
                              m_maintenant = maintenant;
                              construire();
                              afficherPage(m_defilement);
                              marquerContenuPret();
                          });
}

void VuePilotage::retraduire()
{
    const AppLocalizations &l = AppLocalizations::of();
    definirTitre(l.titrePilotage());
    // This uses today's year, and construire rewrites it with the year of the computed moment.
    m_libelleObjectif->setText(typographie::apresLibelle(l, l.objectifAnnee(QDate::currentDate().year())));
    m_enregistrer->setText(l.enregistrer());
    m_caseAnalyses->setText(l.afficherAnalyses());
    // All the built content uses translated strings, so it is rebuilt whenever statistics exist.
    if (m_stats)
        construire();
}

bool VuePilotage::eventFilter(QObject *objet, QEvent *event)
{
    // The cards follow the width left beside the scroll bar.
    if (objet == m_defilement->viewport() && event->type() == QEvent::Resize)
        majLargeurCartes();
    return VueTableau::eventFilter(objet, event);
}

void VuePilotage::majLargeurCartes()
{
    // m_cartes holds only the cards of the latest construire.
    const int largeur = largeurCarte();
    for (CarteChiffre *carte : std::as_const(m_cartes))
        carte->setFixedSize(largeur, kHauteurCarte);
}

void VuePilotage::construire()
{
    const AppLocalizations &l = AppLocalizations::of();
    const StatsPilotage &s = *m_stats;
    const Centimes o = s.objectif;
    const bool analyses = reglages().afficherAnalysesPilotage();
    const bool avecObjectif = o > 0;
    const QString tiret = QStringLiteral("—");
    m_libelleObjectif->setText(typographie::apresLibelle(l, l.objectifAnnee(m_maintenant.date().year())));

    // The old content is detached and hidden at once but deleted later, so it is not destroyed
    // while Qt may still deliver an event to it.
    if (m_contenu) {
        m_colonne->removeWidget(m_contenu);
        m_contenu->hide();
        m_contenu->deleteLater();
    }
    // The cards, the analysis items and the bar flag are reset along with the content, so they
    // describe only the new content.
    m_cartes.clear();
    m_elements.clear();
    m_barreVisible = false;
    m_contenu = new QWidget;
    auto *d = new QVBoxLayout(m_contenu);
    d->setContentsMargins(0, 0, 0, 0);
    d->setSpacing(12);

    // rangee makes one flow-laid row and hands `remplir` a function that adds a card to it.
    // Without an objective every tone is forced to none, so no card is tinted.
    const auto rangee = [&](const std::function<void(const std::function<void(const QString &, const QString &, const QString &, Ton)> &)> &remplir) {
        auto *zone = new QWidget(m_contenu);
        auto *flux = new DispositionFlux(zone, 12, 12);
        remplir([&](const QString &libelle, const QString &valeur, const QString &aide, Ton ton) {
            auto *carte = new CarteChiffre(libelle, valeur, aide, avecObjectif ? ton : Ton::aucun, zone);
            m_cartes.append(carte);
            flux->addWidget(carte);
        });
        d->addWidget(zone);
    };
    const auto commentaire = [&](const TexteCatalogue &t) { d->addWidget(boiteCommentaire(t.texte, m_contenu)); };

    // Comments are produced only when analyses are shown and an objective is set. Otherwise every
    // optional comment is empty and no box is added.
    const CommentairesPilotage com = analyses && avecObjectif ? commenterPilotage(l, s, m_maintenant) : CommentairesPilotage{};

    if (avecObjectif && analyses) {
        d->addWidget(titreBloc(l.objAnalyseTitre(), m_contenu));
        m_elements = analyserObjectif(l, o, s.projectionAnnee, s, m_maintenant);
        QFrame *panneau = panneauAnalyse(m_elements, m_contenu);
        // Its rates are one calendar year's, not the dashboard's period: the hover says which.
        panneau->setToolTip(l.infoTauxAnalyse());
        d->addWidget(panneau);
    }

    rangee([&](const auto &carte) {
        carte(l.objectifAnnuel(), avecObjectif ? formaterCentimesEntier(o) : tiret, l.aideObjectifAnnuel(), Ton::aucun);
        carte(l.realiseAnnee(), formaterCentimesEntier(s.realiseAnnee), l.aideRealiseAnnee(), Ton::aucun);
        carte(l.devisAConvertir(), formaterCentimesEntier(s.caAttendu), l.devisAConvertirAide(), Ton::aucun);
        carte(l.resteAFaire(), avecObjectif ? formaterCentimesEntier(s.resteAFaire) : tiret, l.aideResteAFaire(), Ton::aucun);
        // Not the analysis's year-end gap: the hover says why the two differ.
        m_cartes.last()->setToolTip(l.infoResteAFaire());
        // A lead of 0.1 or more over the year's progress tints the card green: 60 % of the
        // objective reached when the year is 50 % through is positive.
        carte(l.objectifAtteint(), avecObjectif ? pourcentage(s.avancementMontant) : tiret, l.aideAvancementMontant(),
              tonParTemps(s.avancementMontant, s.avancementAnnee));
        carte(l.avancementAnnee(), pourcentage(s.avancementAnnee), l.avancementAnneeAide(), Ton::aucun);
    });
    if (com.objectif)
        commentaire(*com.objectif);

    if (avecObjectif) {
        auto *bloc = new QWidget(m_contenu);
        auto *b = new QVBoxLayout(bloc);
        b->setContentsMargins(0, 4, 0, 4);
        b->setSpacing(4);
        // The light segment is achieved plus expected turnover. With 40 000 achieved, 20 000
        // expected and an objective of 100 000, it reaches 0.6 and the dark segment 0.4.
        b->addWidget(new BarreProgression(s.realiseAnnee, s.realiseAnnee + s.caAttendu, o, bloc));
        auto *bornes = new QHBoxLayout;
        bornes->addWidget(new QLabel(formaterCentimesEntier(0), bloc));
        bornes->addStretch(1);
        bornes->addWidget(new QLabel(formaterCentimesEntier(o), bloc));
        b->addLayout(bornes);
        auto *legende = new QLabel(l.legendeProgression(), bloc);
        legende->setFont(Theme::police(Theme::Texte::corpsPetit));
        b->addWidget(legende);
        d->addWidget(bloc);
        m_barreVisible = true;
    }

    // The section on what is left appears only when there is an objective that is not yet reached.
    if (avecObjectif && s.resteAFaire > 0) {
        d->addWidget(titreBloc(l.analyseReste(), m_contenu));
        rangee([&](const auto &carte) {
            carte(l.resteMoyenneMois(), formaterCentimesEntier(besoinParMoisRestant(s)), l.aideResteMoyenneMois(), Ton::aucun);
            carte(l.rythmeRealise(), formaterCentimesEntier(rythmeMensuel(s)), l.aideRythmeRealise(), Ton::aucun);
            // Each act card needs both its count and its act, and the act's key serves as the
            // card's help text.
            if (s.nbActesRentables && s.acteRentable)
                carte(l.resteActeRentable(), QString::number(*s.nbActesRentables), s.acteRentable->cle, Ton::aucun);
            if (s.nbActesMoins && s.acteMoins)
                carte(l.resteActeMoins(), QString::number(*s.nbActesMoins), s.acteMoins->cle, Ton::aucun);
        });
        if (com.reste)
            commentaire(*com.reste);
    }

    d->addWidget(titreBloc(l.previsionnel(), m_contenu));
    rangee([&](const auto &carte) {
        carte(l.caPotentiel(), formaterCentimesEntier(s.caPotentiel), l.aideCaPotentiel(), Ton::aucun);
        carte(l.caAttendu(), formaterCentimesEntier(s.caAttendu), l.caAttenduAide(), Ton::aucun);
        carte(l.caAnnuelAttendu(formaterDate(s.dateHorizon)), formaterCentimesEntier(s.caAnnuelAttendu),
              l.caAnnuelAttenduAide(), Ton::aucun);
        carte(l.projectionAnnee(), formaterCentimesEntier(s.projectionAnnee), l.projectionAnneeAide(), Ton::aucun);
        if (avecObjectif) {
            carte(l.pctAttendu(), pourcentage(s.pctAttendu), l.aidePctAttendu(), Ton::aucun);
            // Zero and gains get an explicit plus sign. The tone compares the projected gap with 5
            // % of the objective.
            carte(l.ecartProjection(),
                  (s.ecartProjection >= 0 ? QStringLiteral("+") : QString()) + formaterCentimesEntier(s.ecartProjection),
                  l.aideEcartProjection(), tonParEcart(s.ecartProjection, o));
        }
    });
    if (com.prevision)
        commentaire(*com.prevision);

    if (s.nbHorsHorizon > 0)
        d->addWidget(ligneAvertissementOrange(l.anomaliesHorizon(s.nbHorsHorizon), m_contenu));

    // The margin section needs some achieved turnover or a margin objective.
    if (s.realiseAnnee > 0 || s.objectifMarge) {
        d->addWidget(titreBloc(l.analyseMarge(), m_contenu));
        rangee([&](const auto &carte) {
            carte(l.margeNetteAnnee(), formaterCentimesEntier(s.margeAnnee), l.aideMargeNette(), Ton::aucun);
            if (s.tauxMargeAnnee)
                carte(l.tauxMargeAnnee(), pourcentage(*s.tauxMargeAnnee), l.aideTauxMargeAnnee(), Ton::aucun);
            if (s.tauxMargeAnDernier)
                carte(l.tauxMargeAnDernier(), pourcentage(*s.tauxMargeAnDernier), l.aideTauxMargeAnDernier(), Ton::aucun);
            if (s.objectifMarge)
                carte(l.objectifMarge(), formaterCentimesEntier(*s.objectifMarge), l.objectifMargeAide(), Ton::aucun);
            if (s.avancementMarge) {
                carte(l.avancementMarge(), pourcentage(*s.avancementMarge), l.aideAvancementMarge(),
                      tonParTemps(*s.avancementMarge, s.avancementAnnee));
                carte(l.avancementAnnee(), pourcentage(s.avancementAnnee), l.avancementAnneeAide(), Ton::aucun);
            }
            // The hourly rate is in euros and is turned into centimes for formatting: 52.4 becomes
            // 5 240, shown as an amount followed by /h.
            carte(l.rentaMoyenne(),
                  s.rentaHoraireAnnee ? formaterCentimesEntier(std::llround(*s.rentaHoraireAnnee * 100)) + QStringLiteral("/h")
                                      : tiret,
                  l.aideRentaMoyenne(), Ton::aucun);
        });
        if (com.marge)
            commentaire(*com.marge);
    }

    // Above the stretch that closes the column.
    m_colonne->insertWidget(m_colonne->count() - 1, m_contenu);
    // The new cards get their width at once, not at the next viewport resize.
    majLargeurCartes();
}
