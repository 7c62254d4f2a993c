/*
 * Shows one month's expenses grouped by category. Each category has a block with its lines, a
 * subtotal and an add button, and the month's total sits below the blocks. The view follows the
 * database for the chosen month only while the configuration's payment-tracking switch is on; each
 * delivery stores the lines and signals a change. remplirBlocs rebuilds every block's rows and
 * totals from the stored lines, and retraduire sets the fixed texts and the month label before
 * calling it. Edits, deletions and the copy of the previous month go to the database, and failures
 * raise a notice.
 */
#include "vues/gestion/vue_frais.h"

#include "config.h"
#include "l10n/app_localizations.h"
#include "l10n/typographie.h"
#include "modeles/limites.h"
#include "services/format.h"
#include "vues/communs/champ_libelle.h"
#include "vues/communs/contenu_defilant.h"
#include "vues/communs/messages_echec.h"
#include "vues/fenetre/notices.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/icones.h"
#include "vues/theme/theme.h"

#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString libelleCategorie(const AppLocalizations &l, CategorieFrais c)
{
    switch (c) {
    case CategorieFrais::fixe: return l.fraisFixes();
    case CategorieFrais::variable: return l.fraisVariables();
    case CategorieFrais::divers: return l.fraisDivers();
    }
    // Reached only for a value outside the three listed categories, which gets an empty label.
    return {};
}

QToolButton *boutonIcone(const char *icone, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setIcon(iconeMaterial(icone));
    b->setIconSize(QSize(20, 20));
    b->setAutoRaise(true);
    return b;
}

void signalerEchec(QWidget *contexte, QFuture<void> f)
{
    f.onFailed(contexte, [](const std::exception &e) { notices().afficher(texteEchecEnregistrement(e)); });
}

} // namespace

EditerLigneDialog::EditerLigneDialog(const std::optional<Frais> &existant, QWidget *parent)
    : DialogueSaisie(existant ? AppLocalizations::of().fraisLigne() : AppLocalizations::of().fraisAjouterLigne(), parent)
{
    const AppLocalizations &l = AppLocalizations::of();
    auto *champ = new QWidget(carte());
    auto *colonne = new QVBoxLayout(champ);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(4);
    QLabel *etiquette = creerLibelleChamp(champ);
    etiquette->setText(l.fraisLibelle());
    colonne->addWidget(etiquette);
    m_libelle = new QLineEdit(existant ? existant->libelle : QString(), champ);
    // Caps the label at the length allowed for an expense label.
    m_libelle->setMaxLength(limites::kLibelleFrais);
    m_libelle->setAccessibleName(l.fraisLibelle());
    etiquette->setBuddy(m_libelle);
    colonne->addWidget(m_libelle);
    champs()->addWidget(champ);
    m_montant = new ChampMontantEuro(l.fraisMontant(), carte());
    m_montant->definirDepart(existant ? existant->montant : 0);
    champs()->addWidget(m_montant);
    // No validation is set, so Save accepts any label and amount, including an empty label and 0.
    definirFocus(m_libelle);
}

ResultatLigne EditerLigneDialog::resultat() const
{
    // Surrounding spaces are dropped, and an unreadable amount gives 0.
    return {m_libelle->text().trimmed(), m_montant->centimes()};
}

VueFrais::VueFrais(BaseDeDonnees &base, QWidget *parent) : VueSection(parent), m_base(base)
{
    const QDate aujourdhui = QDate::currentDate();
    // The view starts on the current month.
    m_mois = {aujourdhui.year(), aujourdhui.month()};

    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(0);
    m_contenu = new QWidget(this);
    disposition->addWidget(m_contenu, 1);
    auto *colonne = new QVBoxLayout(m_contenu);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);

    auto *barre = new QHBoxLayout;
    barre->setContentsMargins(32, 24, 24, 12);
    m_titre = new QLabel(m_contenu);
    m_titre->setFont(Theme::police(Theme::Texte::titreSection));
    barre->addWidget(m_titre, 1);
    m_copier = new QPushButton(iconeMaterial("content_copy", Couleurs::couleur(Couleurs::primary)), QString(), m_contenu);
    Theme::definirVariante(m_copier, Theme::VarianteBouton::texte);
    barre->addWidget(m_copier);
    colonne->addLayout(barre);

    auto *defilement = new QScrollArea(m_contenu);
    defilement->setWidgetResizable(true);
    defilement->setFrameShape(QFrame::NoFrame);
    auto *page = new ContenuDefilant(defilement);
    auto *dispositionPage = new QVBoxLayout(page);
    dispositionPage->setContentsMargins(32, 8, 32, 24);
    dispositionPage->setSpacing(16);

    auto *navigation = new QHBoxLayout;
    navigation->addStretch(1);
    m_precedent = boutonIcone("chevron_left", page);
    m_suivant = boutonIcone("chevron_right", page);
    m_libelleMois = new QLabel(page);
    QFont gras = Theme::police(Theme::Texte::titreMoyen);
    gras.setBold(true);
    m_libelleMois->setFont(gras);
    m_libelleMois->setFixedWidth(200);
    m_libelleMois->setAlignment(Qt::AlignCenter);
    navigation->addWidget(m_precedent);
    navigation->addWidget(m_libelleMois);
    navigation->addWidget(m_suivant);
    navigation->addStretch(1);
    dispositionPage->addLayout(navigation);

    // Each block is stored at its category's enum value and added to the page in the order of
    // toutesLesCategoriesFrais.
    for (CategorieFrais c : toutesLesCategoriesFrais) {
        m_blocs[std::size_t(c)] = sectionCategorie(c, page);
        dispositionPage->addWidget(m_blocs[std::size_t(c)].cadre);
    }

    m_total = new QLabel(page);
    QFont grand = Theme::police(Theme::Texte::titreGrand);
    grand.setBold(true);
    m_total->setFont(grand);
    m_total->setAlignment(Qt::AlignRight);
    dispositionPage->addWidget(m_total);
    dispositionPage->addStretch(1);
    defilement->setWidget(page);
    colonne->addWidget(defilement, 1);

    connect(m_precedent, &QToolButton::clicked, this, [this] { decaler(-1); });
    connect(m_suivant, &QToolButton::clicked, this, [this] { decaler(1); });
    connect(m_copier, &QPushButton::clicked, this, &VueFrais::copierMoisPrecedent);
    // Turning the switch on or off in the configuration starts or stops following the database.
    connect(&Config::instance(), &Config::modeV2Change, this, &VueFrais::suivreInterrupteur);

    // Fills the empty blocks and their labels first, so the section reads correctly even with the
    // switch off, where suivreInterrupteur subscribes to nothing.
    remplirBlocs();
    retraduire();
    suivreInterrupteur();
}

VueFrais::BlocCategorie VueFrais::sectionCategorie(CategorieFrais categorie, QWidget *parent)
{
    BlocCategorie b;
    b.cadre = new QFrame(parent);
    b.cadre->setObjectName(QStringLiteral("blocFrais"));
    // The object-name selector keeps the background and rounded border on the frame alone, not on
    // the labels and buttons inside it.
    b.cadre->setStyleSheet(Theme::feuille(
        u"QFrame#blocFrais { background: $primary:0.04; border: 1px solid $outlineVariant; border-radius: 12px; }"));
    auto *colonne = new QVBoxLayout(b.cadre);
    colonne->setContentsMargins(16, 12, 16, 8);
    colonne->setSpacing(4);
    auto *entete = new QHBoxLayout;
    b.titre = new QLabel(b.cadre);
    QFont gras = Theme::police(Theme::Texte::titrePetit);
    gras.setBold(true);
    b.titre->setFont(gras);
    entete->addWidget(b.titre, 1);
    b.sousTotal = new QLabel(b.cadre);
    entete->addWidget(b.sousTotal);
    colonne->addLayout(entete);
    b.lignes = new QVBoxLayout;
    b.lignes->setSpacing(0);
    colonne->addLayout(b.lignes);
    b.aucun = new QLabel(b.cadre);
    QFont italique = Theme::police(Theme::Texte::corps);
    italique.setItalic(true);
    b.aucun->setFont(italique);
    QPalette p = b.aucun->palette();
    p.setColor(QPalette::WindowText, Couleurs::couleur(Couleurs::onSurfaceVariant));
    b.aucun->setPalette(p);
    colonne->addWidget(b.aucun);
    b.ajouter = new QPushButton(iconeMaterial("add", Couleurs::couleur(Couleurs::primary)), QString(), b.cadre);
    Theme::definirVariante(b.ajouter, Theme::VarianteBouton::texte);
    colonne->addWidget(b.ajouter, 0, Qt::AlignLeft);
    // The category is captured, so each block's add button opens a new line in that block's
    // category.
    connect(b.ajouter, &QPushButton::clicked, this, [this, categorie] { ajouterOuEditer(categorie); });
    return b;
}

void VueFrais::suivreInterrupteur()
{
    // Switched off, the section is an empty area and follows nothing.
    m_contenu->setVisible(kSuiviPaiementsActif());
    if (!kSuiviPaiementsActif()) {
        // The subscription is replaced by an empty one and the stored lines are cleared, so every
        // block shows no line and zero totals.
        m_abonnement = Abonnement();
        m_lignes.clear();
        remplirBlocs();
        return;
    }
    observerMois();
}

void VueFrais::observerMois()
{
    // Clearing first keeps the previous month's lines from showing under the new month's label
    // until the first delivery arrives.
    m_lignes.clear();
    remplirBlocs();
    retraduire();
    // The new subscription replaces the previous one in m_abonnement.
    m_abonnement = m_base.observerFrais(m_mois.annee, m_mois.mois, [this](const QList<Frais> &lignes) {
        m_lignes = lignes;
        signalerChangement();
    });
    rattacher(m_abonnement);
}

void VueFrais::decaler(int pas)
{
    m_mois = decalerMois(m_mois, pas);
    // With the switch off, only the label moves and no subscription is made.
    if (kSuiviPaiementsActif())
        observerMois();
    else
        retraduire();
}

void VueFrais::actualiser()
{
    remplirBlocs();
    marquerContenuPret();
}

void VueFrais::remplirBlocs()
{
    const AppLocalizations &l = AppLocalizations::of();
    // Totals are computed once from all lines, then read per category inside the loop.
    const TotauxFrais totaux = totauxFrais(m_lignes);
    for (CategorieFrais c : toutesLesCategoriesFrais) {
        BlocCategorie &b = m_blocs[std::size_t(c)];
        // Later: the button whose click led here may still be on the stack.
        for (const LigneAffichee &a : std::as_const(b.affichees)) {
            a.ligne->hide();
            a.ligne->deleteLater();
        }
        b.affichees.clear();
        for (const Frais &f : std::as_const(m_lignes)) {
            // Each block takes only its own category's lines, in the order they were delivered.
            if (categorieFraisDepuis(f.categorie) != c)
                continue;
            LigneAffichee a;
            a.ligne = new QWidget(b.cadre);
            auto *rangee = new QHBoxLayout(a.ligne);
            rangee->setContentsMargins(0, 2, 0, 2);
            // An empty label shows as a dash, and plain-text format keeps a label from being read
            // as rich text.
            a.libelle = new QLabel(f.libelle.isEmpty() ? QStringLiteral("—") : f.libelle, a.ligne);
            a.libelle->setTextFormat(Qt::PlainText);
            rangee->addWidget(a.libelle, 1);
            a.montant = new QLabel(formaterCentimes(f.montant), a.ligne);
            rangee->addWidget(a.montant);
            a.modifier = boutonIcone("edit", a.ligne);
            a.modifier->setToolTip(l.modifier());
            a.modifier->setAccessibleName(l.modifier());
            rangee->addWidget(a.modifier);
            a.supprimer = boutonIcone("delete_outline", a.ligne);
            a.supprimer->setToolTip(l.supprimer());
            a.supprimer->setAccessibleName(l.supprimer());
            rangee->addWidget(a.supprimer);
            // The expense is captured by value, so the edit dialog starts from the values shown
            // when the rows were built.
            connect(a.modifier, &QToolButton::clicked, this, [this, c, f] { ajouterOuEditer(c, f); });
            connect(a.supprimer, &QToolButton::clicked, this,
                    [this, id = f.id] { signalerEchec(this, m_base.supprimerFrais(id)); });
            b.lignes->addWidget(a.ligne);
            b.affichees.append(a);
        }
        // The "none" text appears exactly when the block has no line.
        b.aucun->setVisible(b.affichees.isEmpty());
        b.sousTotal->setText(l.fraisSousTotal() + typographie::deuxPoints(l) + formaterCentimes(totaux.de(c)));
    }
    m_total->setText(l.fraisTotalMois() + typographie::deuxPoints(l) + formaterCentimes(totaux.total));
}

void VueFrais::retraduire()
{
    const AppLocalizations &l = AppLocalizations::of();
    m_titre->setText(l.titreFrais());
    m_copier->setText(l.fraisCopierMoisPrecedent());
    const QLocale langue(l.localeName());
    // The month name uses the application's language rather than the system locale, in its
    // standalone form.
    m_libelleMois->setText(langue.standaloneMonthName(m_mois.mois, QLocale::LongFormat) + QLatin1Char(' ') +
                           QString::number(m_mois.annee));
    // Each arrow button is named after the month it leads to.
    m_precedent->setAccessibleName(langue.standaloneMonthName(decalerMois(m_mois, -1).mois, QLocale::LongFormat));
    m_suivant->setAccessibleName(langue.standaloneMonthName(decalerMois(m_mois, 1).mois, QLocale::LongFormat));
    for (CategorieFrais c : toutesLesCategoriesFrais) {
        BlocCategorie &b = m_blocs[std::size_t(c)];
        b.titre->setText(libelleCategorie(l, c));
        b.aucun->setText(l.fraisAucun());
        b.ajouter->setText(l.fraisAjouterLigne());
    }
    // Rebuilt last, so subtotals, the total and the row tooltips use the new language.
    remplirBlocs();
}

void VueFrais::ajouterOuEditer(CategorieFrais categorie, const std::optional<Frais> &existant)
{
    // Runs modally; nothing is written when it is cancelled.
    EditerLigneDialog dialogue(existant, this);
    if (dialogue.exec() != QDialog::Accepted)
        return;
    const ResultatLigne r = dialogue.resultat();
    if (existant) {
        // Only the label and amount change; the line keeps its month and category.
        TableFraisCompanion changement;
        changement.libelle = r.libelle;
        changement.montant = r.montant;
        signalerEchec(this, m_base.modifierFrais(existant->id, changement));
        return;
    }
    // The new line goes into the month shown and into this block's category, passed by name;
    // onFailed must return a qint64 to match the future's type.
    m_base.ajouterFrais(m_mois.annee, m_mois.mois, nomCategorieFrais(categorie), r.libelle, r.montant)
        .onFailed(this, [](const std::exception &e) {
            notices().afficher(texteEchecEnregistrement(e));
            return qint64(0);
        });
}

void VueFrais::copierMoisPrecedent()
{
    m_base.copierFraisMoisPrecedent(m_mois.annee, m_mois.mois)
        .then(this,
              [](int copiees) {
                  // When nothing is copied, a notice appears so the click does not pass silently;
                  // any other count shows nothing.
                  if (copiees == 0)
                      notices().afficher(AppLocalizations::of().fraisRienACopier());
              })
        .onFailed(this, [](const std::exception &e) { notices().afficher(texteEchecEnregistrement(e)); });
}

bool VueFrais::affichee() const
{
    // isHidden reads the explicit flag, so the answer holds even when the view itself is not on
    // screen.
    return !m_contenu->isHidden();
}

QString VueFrais::texteMois() const
{
    return m_libelleMois->text();
}

QString VueFrais::texteSousTotal(CategorieFrais categorie) const
{
    return m_blocs[std::size_t(categorie)].sousTotal->text();
}

QString VueFrais::texteTotal() const
{
    return m_total->text();
}

QStringList VueFrais::textesLignes(CategorieFrais categorie) const
{
    QStringList textes;
    for (const LigneAffichee &a : m_blocs[std::size_t(categorie)].affichees)
        textes.append(a.libelle->text() + QStringLiteral(" | ") + a.montant->text());
    return textes;
}

bool VueFrais::aucuneLigne(CategorieFrais categorie) const
{
    // Reads the same flag: the "none" text counts as shown whenever it was not hidden, whether or
    // not the window is visible.
    return !m_blocs[std::size_t(categorie)].aucun->isHidden();
}

QToolButton *VueFrais::boutonModifier(CategorieFrais categorie, int i) const
{
    // i indexes the block's rows in display order.
    return m_blocs[std::size_t(categorie)].affichees.at(i).modifier;
}

QToolButton *VueFrais::boutonSupprimer(CategorieFrais categorie, int i) const
{
    return m_blocs[std::size_t(categorie)].affichees.at(i).supprimer;
}

QPushButton *VueFrais::boutonAjouter(CategorieFrais categorie) const
{
    return m_blocs[std::size_t(categorie)].ajouter;
}
