/*
 * Shows and edits the instalments of one quote. PaiementsDialog subscribes to the quote's payments
 * in the database. Each delivery replaces the stored list, and afficher rebuilds the status badge,
 * the summary of accepted, paid and remaining amounts, and one row per instalment. Row buttons and
 * the add button never change rows directly: they send a change to the database, and its next
 * delivery redraws the list, while failures only raise a notice. EditerEcheanceDialog is the modal
 * entry for one instalment's amount and two dates.
 */
#include "vues/gestion/paiements_dialog.h"

#include "l10n/app_localizations.h"
#include "l10n/typographie.h"
#include "services/analyse.h"
#include "services/format.h"
#include "vues/communs/champ_date.h"
#include "vues/communs/messages_echec.h"
#include "vues/communs/ouvertures.h"
#include "vues/communs/pastille_statut.h"
#include "vues/fenetre/notices.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/icones.h"
#include "vues/theme/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kLargeurMax = 520;
constexpr int kHauteurMax = 620;
// What the heading, summary and buttons leave to the list of instalments.
constexpr int kHauteurListeMax = kHauteurMax - 230;

// A list as tall as its instalments, up to the room the dialog has.
class DefilementLimite : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override
    {
        const QSize contenu = widget() ? widget()->sizeHint() : QSize();
        // A 150 px list asks for 150 px, since no frame is set and frameWidth is 0. A 600 px list
        // asks for 390 px and scrolls.
        return {contenu.width(), qMin(contenu.height() + 2 * frameWidth(), kHauteurListeMax)};
    }
    // Lets the dialog shrink the list down to one short line when space runs out.
    QSize minimumSizeHint() const override { return {0, 48}; }

protected:
    bool eventFilter(QObject *objet, QEvent *event) override
    {
        // The scroll area watches its content widget. A layout request there means rows came or
        // went, so the size hint is recomputed and the dialog can resize to the new list height.
        if (objet == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(objet, event);
    }
};

QLabel *texteAttenue(QWidget *parent)
{
    auto *texte = new QLabel(parent);
    texte->setFont(Theme::police(Theme::Texte::corpsPetit));
    QPalette p = texte->palette();
    p.setColor(QPalette::WindowText, Couleurs::couleur(Couleurs::onSurfaceVariant));
    texte->setPalette(p);
    return texte;
}

QToolButton *boutonIcone(const char *icone, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setIcon(iconeMaterial(icone));
    b->setIconSize(QSize(22, 22));
    b->setAutoRaise(true);
    return b;
}

void signalerEchec(QWidget *contexte, QFuture<void> f)
{
    // The handler runs only for failures derived from std::exception, and only while contexte
    // still exists.
    f.onFailed(contexte, [](const std::exception &e) { notices().afficher(texteEchecEnregistrement(e)); });
}

} // namespace

EditerEcheanceDialog::EditerEcheanceDialog(const std::optional<Paiement> &paiement, QWidget *parent)
    : DialogueSaisie(paiement ? AppLocalizations::of().paiementEcheance() : AppLocalizations::of().paiementAjouterEcheance(),
                     parent)
{
    const AppLocalizations &l = AppLocalizations::of();
    m_montant = new ChampMontantEuro(l.paiementMontant(), carte());
    // 0 for a new instalment leaves the amount field empty.
    m_montant->definirDepart(paiement ? paiement->montant : 0);
    champs()->addWidget(m_montant);
    m_datePrevue = new ChampDate(l.paiementDatePrevue(), paiement ? paiement->datePrevue : std::nullopt, {},
                                 std::nullopt, carte());
    champs()->addWidget(m_datePrevue);
    m_datePaiement = new ChampDate(l.paiementPayeLe(), paiement ? paiement->datePaiement : std::nullopt, {},
                                   std::nullopt, carte());
    champs()->addWidget(m_datePaiement);
    definirFocus(m_montant->edition());
    definirValidation([this] {
        // Both dates are checked before the results are combined, so each field can show its own
        // message instead of stopping at the first.
        const bool prevue = m_datePrevue->valider();
        const bool payee = m_datePaiement->valider();
        if (!prevue || !payee)
            (prevue ? m_datePaiement : m_datePrevue)->setFocus(Qt::OtherFocusReason);
        return prevue && payee;
    });
}

ResultatEcheance EditerEcheanceDialog::resultat() const
{
    // An unreadable amount comes back as 0; either date may be empty.
    return {m_montant->centimes(), m_datePrevue->date(), m_datePaiement->date()};
}

PaiementsDialog::PaiementsDialog(BaseDeDonnees &base, const Devis &devis, std::optional<Patient> patient, QWidget *parent)
    : FeuilleModale(parent), m_base(base), m_devis(devis), m_patient(std::move(patient))
{
    definirLargeurMax(kLargeurMax);
    definirRemplirLargeur(true);
    const AppLocalizations &l = AppLocalizations::of();

    auto *disposition = new QVBoxLayout(carte());
    disposition->setContentsMargins(0, 12, 0, 16);
    disposition->setSpacing(0);

    auto *entete = new QHBoxLayout;
    entete->setContentsMargins(24, 0, 12, 8);
    m_titre = new QLabel(carte());
    m_titre->setFont(Theme::police(Theme::Texte::titreGrand));
    m_titre->setWordWrap(true);
    // Uses the patient's trimmed full name when a patient is given, otherwise the generic payments
    // title; the window title copies it.
    m_titre->setText(m_patient ? m_patient->nomComplet().trimmed() : l.titrePaiements());
    setWindowTitle(m_titre->text());
    entete->addWidget(m_titre, 1);
    m_fermer = boutonIcone("close", carte());
    m_fermer->setToolTip(l.annuler());
    m_fermer->setAccessibleName(l.annuler());
    entete->addWidget(m_fermer);
    disposition->addLayout(entete);

    auto *resume = new QHBoxLayout;
    resume->setContentsMargins(24, 4, 24, 12);
    resume->setSpacing(12);
    m_pastille = new PastilleStatut(QString(), QColor(), carte());
    resume->addWidget(m_pastille);
    m_resume = new QLabel(carte());
    m_resume->setWordWrap(true);
    resume->addWidget(m_resume, 1);
    disposition->addLayout(resume);
    disposition->addWidget(Theme::separateur(Qt::Horizontal, carte()));

    auto *defilement = new DefilementLimite(carte());
    defilement->setWidgetResizable(true);
    defilement->setFrameShape(QFrame::NoFrame);
    defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_contenu = new QWidget(defilement);
    m_contenu->setAutoFillBackground(false);
    m_dispositionLignes = new QVBoxLayout(m_contenu);
    m_dispositionLignes->setContentsMargins(16, 8, 16, 8);
    m_dispositionLignes->setSpacing(0);
    m_vide = texteAttenue(m_contenu);
    m_vide->setText(l.paiementAucun());
    m_vide->setAlignment(Qt::AlignCenter);
    m_vide->setMinimumHeight(56);
    m_dispositionLignes->addWidget(m_vide);
    // The stretch stays last: rows are inserted just before it, below the empty-list text.
    m_dispositionLignes->addStretch(1);
    defilement->setWidget(m_contenu);
    defilement->viewport()->setAutoFillBackground(false);
    disposition->addWidget(defilement, 1);
    disposition->addWidget(Theme::separateur(Qt::Horizontal, carte()));

    auto *bas = new QHBoxLayout;
    bas->setContentsMargins(24, 16, 24, 0);
    bas->addStretch(1);
    m_ajouter = new QPushButton(iconeMaterial("add", Couleurs::couleur(Couleurs::onPrimary)), l.paiementAjouterEcheance(), carte());
    Theme::definirVariante(m_ajouter, Theme::VarianteBouton::rempli);
    m_ajouter->setAutoDefault(false);
    bas->addWidget(m_ajouter);
    disposition->addLayout(bas);

    connect(m_fermer, &QToolButton::clicked, this, &QDialog::reject);
    connect(m_ajouter, &QPushButton::clicked, this, &PaiementsDialog::ajouterEcheance);

    // Drawn once before subscribing, with nothing loaded: the summary shows zero amounts, and the
    // empty-list text stays hidden until a delivery says there are no instalments.
    afficher();
    // The callback captures this; the subscription is held in m_abonnement.
    m_abonnement = m_base.observerPaiements(m_devis.id, [this](const QList<Paiement> &paiements) {
        m_paiements = paiements;
        afficher();
    });
}

QString PaiementsDialog::titre() const
{
    return m_titre->text();
}

QString PaiementsDialog::resume() const
{
    return m_resume->text();
}

QString PaiementsDialog::texteLigne(int i) const
{
    const LignePaiement &l = m_lignes.at(i);
    return l.montant->text() + QLatin1Char('\n') + l.detail->text();
}

void PaiementsDialog::afficher()
{
    const AppLocalizations &l = AppLocalizations::of();
    // Before the first delivery this is an empty list, while m_paiements itself stays unset.
    const QList<Paiement> paiements = m_paiements.value_or(QList<Paiement>{});
    // A quote without an accepted amount counts as 0 accepted.
    const Centimes accepte = m_devis.montantAccepte.value_or(0);
    // The current time goes in, so the status can change with the date alone.
    const BilanPaiement bilan = bilanPaiement(accepte, paiements, QDateTime::currentDateTime());
    const InfoStatut info = infoStatutPaiement(l, bilan.statut);
    m_pastille->definir(info.libelle, info.couleur);
    const QString dp = typographie::deuxPoints(l);
    m_resume->setText(l.paiementAccepte() + dp + formaterCentimes(accepte) + QStringLiteral("    ") + l.paiementPaye() + dp
                      + formaterCentimes(bilan.paye) + QStringLiteral("    ") + l.paiementResteDu() + dp
                      + formaterCentimes(bilan.restant));

    // Later: the button whose click led here may still be on the stack.
    for (const LignePaiement &ligne : std::as_const(m_lignes)) {
        ligne.ligne->hide();
        ligne.ligne->deleteLater();
    }
    m_lignes.clear();
    // Shown only when a delivery has arrived and holds no instalment; before that, neither this
    // text nor any row is shown.
    m_vide->setVisible(m_paiements && paiements.isEmpty());

    for (int i = 0; i < paiements.size(); ++i) {
        const Paiement &p = paiements.at(i);
        LignePaiement ligne;
        ligne.paiement = p;
        ligne.ligne = new QWidget(m_contenu);
        auto *colonne = new QVBoxLayout(ligne.ligne);
        colonne->setContentsMargins(0, 0, 0, 0);
        colonne->setSpacing(0);
        // Separators go between rows, never above the first one.
        if (i > 0)
            colonne->addWidget(Theme::separateur(Qt::Horizontal, ligne.ligne));
        auto *rangee = new QHBoxLayout;
        rangee->setContentsMargins(0, 8, 0, 8);
        rangee->setSpacing(8);
        // An instalment counts as paid exactly when it has a payment date; this choice sets the
        // icon, the tooltip and the detail text.
        const bool paye = p.datePaiement.has_value();
        ligne.basculer = new QToolButton(ligne.ligne);
        ligne.basculer->setAutoRaise(true);
        ligne.basculer->setIconSize(QSize(26, 26));
        ligne.basculer->setIcon(paye ? iconeMaterial("check_circle", Couleurs::couleur(Couleurs::vert500))
                                     : iconeMaterial("radio_button_unchecked", Couleurs::couleur(Couleurs::outline)));
        ligne.basculer->setToolTip(paye ? l.paiementMarquerNonRegle() : l.paiementMarquerRegle());
        ligne.basculer->setAccessibleName(ligne.basculer->toolTip());
        rangee->addWidget(ligne.basculer);

        auto *textes = new QVBoxLayout;
        textes->setSpacing(2);
        ligne.montant = new QLabel(formaterCentimes(p.montant), ligne.ligne);
        QFont gras = Theme::police(Theme::Texte::corpsGrand);
        gras.setBold(true);
        ligne.montant->setFont(gras);
        textes->addWidget(ligne.montant);
        ligne.detail = texteAttenue(ligne.ligne);
        if (paye)
            ligne.detail->setText(l.paiementPayeLe() + QLatin1Char(' ') + formaterDate(p.datePaiement));
        else if (p.datePrevue)
            ligne.detail->setText(l.paiementDatePrevue() + typographie::deuxPoints(l) + formaterDate(p.datePrevue));
        else
            ligne.detail->setText(l.paiementSansDate());
        textes->addWidget(ligne.detail);
        rangee->addLayout(textes, 1);

        ligne.modifier = boutonIcone("edit", ligne.ligne);
        ligne.modifier->setToolTip(l.modifier());
        ligne.modifier->setAccessibleName(l.modifier());
        rangee->addWidget(ligne.modifier);
        ligne.supprimer = boutonIcone("delete_outline", ligne.ligne);
        ligne.supprimer->setToolTip(l.supprimer());
        ligne.supprimer->setAccessibleName(l.supprimer());
        rangee->addWidget(ligne.supprimer);
        colonne->addLayout(rangee);

        // Each lambda holds its own copy of the instalment as delivered, so a click acts on that
        // snapshot even after the rows are rebuilt.
        connect(ligne.basculer, &QToolButton::clicked, this, [this, p] { basculer(p); });
        connect(ligne.modifier, &QToolButton::clicked, this, [this, p] { ouvrirEcheance(p); });
        connect(ligne.supprimer, &QToolButton::clicked, this,
                [this, id = p.id] { signalerEchec(this, m_base.supprimerPaiement(id)); });
        // count() − 1 is the stretch's index, so each new row lands after the previous ones and
        // before the stretch.
        m_dispositionLignes->insertWidget(m_dispositionLignes->count() - 1, ligne.ligne);
        m_lignes.append(ligne);
    }
    // Only deliveries emit; the first call from the constructor, with nothing loaded, stays
    // silent.
    if (m_paiements)
        emit actualise();
}

void PaiementsDialog::basculer(const Paiement &p)
{
    // Toggles the state: a paid instalment loses its payment date, and an unpaid one gets the
    // current time.
    const std::optional<QDateTime> date =
        p.datePaiement ? std::nullopt : std::optional<QDateTime>(QDateTime::currentDateTime());
    signalerEchec(this, m_base.marquerPaiement(p.id, date));
}

void PaiementsDialog::ajouterEcheance()
{
    ouvrirEcheance(std::nullopt);
}

void PaiementsDialog::modifierEcheance(int i)
{
    // An out-of-range index is ignored.
    if (i >= 0 && i < m_lignes.size())
        ouvrirEcheance(m_lignes.at(i).paiement);
}

void PaiementsDialog::ouvrirEcheance(const std::optional<Paiement> &paiement)
{
    // Runs modally; nothing is written when it is cancelled.
    EditerEcheanceDialog dialogue(paiement, this);
    if (dialogue.exec() != QDialog::Accepted)
        return;
    const ResultatEcheance r = dialogue.resultat();
    if (paiement) {
        // Editing sets all three fields from the dialog's result, not only the ones the user
        // touched.
        TablePaiementsCompanion changement;
        changement.montant = r.montant;
        changement.datePrevue = r.datePrevue;
        changement.datePaiement = r.datePaiement;
        signalerEchec(this, m_base.modifierPaiement(paiement->id, changement));
    } else {
        // signalerEchec is not used here because the add returns a future of qint64, so the
        // failure handler must give back a qint64 as well.
        m_base.ajouterPaiement(m_devis.id, r.montant, r.datePrevue, r.datePaiement).onFailed(this, [](const std::exception &e) {
            notices().afficher(texteEchecEnregistrement(e));
            return qint64(0);
        });
    }
}

void ouvrirPaiements(QWidget *contexte, BaseDeDonnees &base, const Devis &devis, std::optional<Patient> patient)
{
    PaiementsDialog dialogue(base, devis, std::move(patient), contexte);
    // Blocks until the dialog closes; the dialog lives on this stack frame.
    dialogue.exec();
}
