/*
 * Builds the settings page as one vertically scrolling column: language chips, save and restore
 * buttons, the closing-reminder switch, the automatic-backups section and the updates section,
 * with dividers between groups. Controls write straight to reglages() or start a database action,
 * and the view mirrors the store back through its change signals, so a change made elsewhere shows
 * here too. Save, restore, restore from a file and retry all pass through lancer, which watches
 * one action at a time and disables their controls until m_action reports it finished. Every text,
 * including the System chip's label, is set in retraduire.
 */
#include "vues/reglages/vue_reglages.h"

#include "donnees/base_de_donnees.h"
#include "l10n/app_localizations.h"
#include "services/langue.h"
#include "services/reglages.h"
#include "vues/communs/contenu_defilant.h"
#include "vues/communs/disposition_flux.h"
#include "vues/communs/interrupteur.h"
#include "vues/fenetre/actions_donnees.h"
#include "vues/reglages/section_maj.h"
#include "vues/reglages/section_sauvegardes_auto.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/icones.h"
#include "vues/theme/theme.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Outer margin of the scrolled content, and also the space above and below each divider.
constexpr int kMarge = 16;

// Each language is named in itself, the same in every interface language.
struct PuceLangue {
    const char *code;
    const char *nom;
};
// A chip's id in m_groupeLangue and its place in codesLangue() are both its index in this table,
// so the chips, the ids and the stored codes stay aligned only while this single table drives all
// three.
constexpr PuceLangue kLangues[] = {
    {nullptr, nullptr}, // System: its label comes from the catalogue
    {"fr", "Français"},
    {"en", "English"},
    {"es", "Español"},
    {"it", "Italiano"},
    {"pt", "Português"},
};

// A section heading whose text is left empty here and filled by retraduire.
QLabel *titre(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setFont(Theme::police(Theme::Texte::titreMoyen));
    label->setWordWrap(true);
    return label;
}

// A divider with room around it.
void separer(QVBoxLayout *disposition, QWidget *parent)
{
    disposition->addSpacing(kMarge);
    disposition->addWidget(Theme::separateur(Qt::Horizontal, parent));
    disposition->addSpacing(kMarge);
}

} // namespace

// widgetResizable gives the content the viewport's width, so with the horizontal bar off, wrapped
// headings and the chips reflow instead of scrolling sideways.
VueReglages::VueReglages(BaseDeDonnees &base, QWidget *parent) : VueSection(parent), m_base(base)
{
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    auto *defilement = new QScrollArea(this);
    defilement->setFrameShape(QFrame::NoFrame);
    defilement->setWidgetResizable(true);
    defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    racine->addWidget(defilement);

    auto *contenu = new ContenuDefilant(defilement);
    auto *disposition = new QVBoxLayout(contenu);
    disposition->setContentsMargins(kMarge, kMarge, kMarge, kMarge);
    disposition->setSpacing(0);
    defilement->setWidget(contenu);

    // Language.
    m_titreLangue = titre(contenu);
    disposition->addWidget(m_titreLangue);
    disposition->addSpacing(12);
    auto *puces = new QWidget(contenu);
    auto *flux = new DispositionFlux(puces, 8, 8);
    m_groupeLangue = new QButtonGroup(this);
    // Checking one chip unchecks the others, so at most one language shows as chosen.
    m_groupeLangue->setExclusive(true);
    for (int i = 0; i < int(std::size(kLangues)); ++i) {
        auto *puce = new QPushButton(puces);
        Theme::definirPuce(puce);
        // Only the System entry has no name; its label comes from retraduire.
        if (kLangues[i].nom)
            puce->setText(QString::fromUtf8(kLangues[i].nom));
        flux->addWidget(puce);
        // The id is the table index, so idClicked's argument indexes codesLangue() directly.
        m_groupeLangue->addButton(puce, i);
        m_puces.append(puce);
    }
    disposition->addWidget(puces);
    // A click on the chip already chosen stores and resynchronises again, as any choice.
    connect(m_groupeLangue, &QButtonGroup::idClicked, this, [this](int i) { choisirLangue(codesLangue().value(i)); });

    // Backup and restore.
    separer(disposition, contenu);
    m_titreSauvegarde = titre(contenu);
    disposition->addWidget(m_titreSauvegarde);
    disposition->addSpacing(12);
    auto *boutons = new QHBoxLayout;
    boutons->setSpacing(12);
    m_sauvegarder = new QPushButton(contenu);
    Theme::definirVariante(m_sauvegarder, Theme::VarianteBouton::tonal);
    m_sauvegarder->setIcon(iconeMaterial("save", Couleurs::couleur(Couleurs::onSecondaryContainer)));
    m_sauvegarder->setIconSize(QSize(18, 18));
    m_restaurer = new QPushButton(contenu);
    Theme::definirVariante(m_restaurer, Theme::VarianteBouton::contour);
    m_restaurer->setIcon(iconeMaterial("restore", Couleurs::couleur(Couleurs::primary)));
    m_restaurer->setIconSize(QSize(18, 18));
    boutons->addWidget(m_sauvegarder);
    boutons->addWidget(m_restaurer);
    boutons->addStretch(1);
    disposition->addLayout(boutons);
    connect(m_sauvegarder, &QPushButton::clicked, this, [this] { lancer(sauvegarderBase(this, m_base)); });
    connect(m_restaurer, &QPushButton::clicked, this, [this] { lancer(restaurerBase(this, m_base)); });
    // When the watched action ends, whatever its result, the controls disabled by lancer come
    // back; the bool result is not read here.
    connect(&m_action, &QFutureWatcherBase::finished, this, [this] {
        m_sauvegarder->setEnabled(true);
        m_restaurer->setEnabled(true);
        m_sauvegardesAuto->definirActif(true);
    });

    // The reminder on closing: the switch says "remind me", the setting says "masked".
    disposition->addSpacing(20);
    auto *rangee = new QHBoxLayout;
    rangee->setSpacing(24);
    m_libelleRappel = new QLabel(contenu);
    m_libelleRappel->setCursor(Qt::PointingHandCursor);
    // Lets eventFilter turn a click on the label into a click on the switch.
    m_libelleRappel->installEventFilter(this);
    m_rappel = new Interrupteur(contenu);
    // A mnemonic in the label text moves focus to the switch.
    m_libelleRappel->setBuddy(m_rappel);
    rangee->addWidget(m_libelleRappel);
    rangee->addWidget(m_rappel);
    rangee->addStretch(1);
    disposition->addLayout(rangee);
    // The switch shows "remind me" while the store keeps "masked", hence the negation;
    // afficherRappel inverts it back.
    connect(m_rappel, &Interrupteur::clicked, this,
            [](bool rappel) { reglages().definirRappelSauvegardeMasque(!rappel); });

    disposition->addSpacing(20);
    m_sauvegardesAuto = new SectionSauvegardesAuto(contenu);
    disposition->addWidget(m_sauvegardesAuto);
    // A restore chosen from the automatic-backups list goes through the same lancer gate as the
    // buttons above.
    connect(m_sauvegardesAuto, &SectionSauvegardesAuto::restaurationDemandee, this,
            [this](const QString &chemin) { lancer(restaurerFichier(this, m_base, chemin)); });
    connect(m_sauvegardesAuto, &SectionSauvegardesAuto::reessaiDemande, this,
            [this] { lancer(reessayerSauvegardeAutomatique(this, m_base)); });

    // Updates.
    separer(disposition, contenu);
    m_sectionMaj = new SectionMaj(contenu);
    disposition->addWidget(m_sectionMaj);
    // Keeps the sections packed at the top when the page is shorter than the viewport.
    disposition->addStretch(1);

    // Listening to the store keeps the chips and switch right when the setting changes from
    // elsewhere; the two calls below show the current values once.
    connect(&reglages(), &Reglages::langueChange, this, &VueReglages::afficherLangue);
    connect(&reglages(), &Reglages::rappelSauvegardeMasqueChange, this, &VueReglages::afficherRappel);
    afficherLangue(reglages().langue());
    afficherRappel(reglages().rappelSauvegardeMasque());
    retraduire();
    marquerContenuPret();
}

// Built in kLangues order, so index 0 gives nullopt (System) and index 2 gives "en".
QList<std::optional<QString>> VueReglages::codesLangue()
{
    QList<std::optional<QString>> codes;
    for (const PuceLangue &l : kLangues)
        codes.append(l.code ? std::optional<QString>(QString::fromLatin1(l.code)) : std::nullopt);
    return codes;
}

// Stores first, then resynchronises the default procedures in the language now in effect.
void VueReglages::choisirLangue(const std::optional<QString> &code)
{
    reglages().definirLangue(code);
    // The system's language for "System", even one without a built-in list of procedures.
    const QString langue = code.value_or(codeLangueDe(QLocale::system()));
    // A failed resynchronisation becomes false and is not reported here; nothing waits on the
    // result.
    m_base.resynchroniserActesParDefaut(langue).onFailed(this, [] { return false; });
}

void VueReglages::afficherLangue(const std::optional<QString> &code)
{
    // nullopt matches index 0, the System chip; a code not in the table, such as "de", gives -1.
    const int i = int(codesLangue().indexOf(code));
    // A stored code that no chip names (an older release's) leaves no chip selected.
    if (i >= 0) {
        m_puces.at(i)->setChecked(true);
        return;
    }
    // An exclusive QButtonGroup will not uncheck its checked button, so exclusivity is lifted
    // while clearing every chip and restored afterwards.
    m_groupeLangue->setExclusive(false);
    for (QPushButton *puce : std::as_const(m_puces))
        puce->setChecked(false);
    m_groupeLangue->setExclusive(true);
}

void VueReglages::afficherRappel(bool masque)
{
    m_rappel->definirEtat(!masque);
}

// Ignored while m_action still watches an unfinished action; otherwise disables save, restore and
// the automatic-backups section until the finished handler re-enables them.
void VueReglages::lancer(QFuture<bool> action)
{
    if (m_action.isRunning())
        return;
    m_sauvegarder->setEnabled(false);
    m_restaurer->setEnabled(false);
    m_sauvegardesAuto->definirActif(false);
    m_action.setFuture(action);
}

void VueReglages::retraduire()
{
    const AppLocalizations &l = AppLocalizations::of();
    setAccessibleName(l.titreReglages());
    m_titreLangue->setText(l.langue());
    // The native-named chips keep their fixed text; only the System chip follows the interface
    // language.
    m_puces.constFirst()->setText(l.langueSysteme());
    m_titreSauvegarde->setText(l.sectionSauvegarde());
    m_sauvegarder->setText(l.sauvegarder());
    m_restaurer->setText(l.restaurer());
    m_libelleRappel->setText(l.reglageRappelSauvegarde());
    // The switch gets the label's text as its accessible name, since it has no text of its own.
    m_rappel->setAccessibleName(l.reglageRappelSauvegarde());
    m_sauvegardesAuto->retraduire();
}

bool VueReglages::eventFilter(QObject *objet, QEvent *event)
{
    // The switch's label toggles it too, as a list row would.
    if (objet == m_libelleRappel && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // Going through click() emits clicked, so the store is updated exactly as for a direct
        // click on the switch; the release is then consumed.
        m_rappel->click();
        return true;
    }
    return VueSection::eventFilter(objet, event);
}
