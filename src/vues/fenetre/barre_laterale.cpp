/*
 * Builds the sidebar from the kEntrees table and draws the sliding highlight behind its items. The
 * BarreLaterale constructor lays out the logo row, a scroll area holding a ListeBarre, the
 * backup-failure alert and the version footer, then calls reconstruire. reconstruire deletes every
 * item and header and creates them again from the table in the current language. selectionner
 * keeps m_selection, the checked state of each ElementBarre and ListeBarre's target in step, and
 * reconstruire reapplies m_selection to the new items, so a rebuild keeps the choice. ListeBarre
 * paints a rounded rectangle at the target's geometry, interpolated from the previous target while
 * m_transition runs.
 */
#include "vues/fenetre/barre_laterale.h"

#include "config.h"
#include "l10n/app_localizations.h"
#include "services/mises_a_jour.h"
#include "services/sauvegardes_auto.h"
#include "vues/fenetre/element_barre.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/icones.h"
#include "vues/theme/theme.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <optional>
#include <string_view>

namespace {

using Texte = QString (AppLocalizations::*)() const;

// The sidebar, top to bottom. A header has no section; `v2` entries exist only while modeV2 is on.
struct EntreeBarre {
    // True for a group header row; reconstruire reads only its text, never its section.
    bool entete;
    Section section;
    // Name given to iconeMaterial; empty for headers.
    std::string_view icone;
    // Called on the current AppLocalizations at each rebuild, so the label follows the language in
    // force then.
    Texte texte;
    // Skipped while kSuiviPaiementsActif() is false; on a header it removes the header row, and
    // each entry under it carries its own flag.
    bool v2 = false;
    // Draws the icon in ambre700 in every state instead of the colour that follows selection.
    bool ambre = false;
};

// Display order, top to bottom; entries are laid out in exactly this sequence.
const EntreeBarre kEntrees[] = {
    {false, Section::patients, "people_outline", &AppLocalizations::tousLesPatients},
    {true, Section::patients, {}, &AppLocalizations::devis},
    {false, Section::tousDevis, "receipt_long", &AppLocalizations::tousLesDevis},
    {false, Section::devisRelancer, "notifications_none", &AppLocalizations::devisARelancer},
    {true, Section::patients, {}, &AppLocalizations::sectionSuiviPatients},
    {false, Section::nouveauxPatients, "person_add_alt_1", &AppLocalizations::titreNouveaux},
    {false, Section::anniversaires, "cake", &AppLocalizations::titreAnniversaires},
    {false, Section::fichesIncompletes, "error_outline", &AppLocalizations::titreFichesIncompletes},
    {false, Section::relanceAdresses, "forward_to_inbox", &AppLocalizations::titreRelanceAdresses},
    {false, Section::suiviPaiements, "payments", &AppLocalizations::titrePaiements, true},
    {true, Section::patients, {}, &AppLocalizations::sectionPilotage},
    {false, Section::analyse, "auto_awesome", &AppLocalizations::titreAnalyse, false, true},
    {false, Section::pilotage, "outlined_flag", &AppLocalizations::titrePilotage},
    {true, Section::patients, {}, &AppLocalizations::sectionStatistiques},
    {false, Section::recap, "table_chart", &AppLocalizations::recapTitre},
    {false, Section::tableauBord, "bar_chart", &AppLocalizations::tableauBord},
    {false, Section::rentabilite, "insights", &AppLocalizations::rentabilite},
    {true, Section::patients, {}, &AppLocalizations::titreComptabilite, true},
    {false, Section::frais, "account_balance_wallet", &AppLocalizations::titreFrais, true},
    {true, Section::patients, {}, &AppLocalizations::sectionReglages},
    {false, Section::gestionActes, "medical_services", &AppLocalizations::titreGestionActes},
    {false, Section::reglages, "settings", &AppLocalizations::titreReglages},
    {false, Section::aide, "help_outline", &AppLocalizations::titreAide},
};

// Same horizontal margin for the list and for the alert row, so the alert lines up with the items.
constexpr int kMargeListe = 12;

// Linear per component: t = 0 gives a, t = 1 gives b; with a.y = 0, b.y = 100 and t = 0.5 the
// result has y = 50.
QRectF interpoler(const QRectF &a, const QRectF &b, qreal t)
{
    return {a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t, a.width() + (b.width() - a.width()) * t,
            a.height() + (b.height() - a.height()) * t};
}

} // namespace

// The animation only produces a value from 0 to 1; each change repaints, and paintEvent turns the
// current value into a rectangle.
ListeBarre::ListeBarre(QWidget *parent) : QWidget(parent)
{
    m_transition.setStartValue(0.0);
    m_transition.setEndValue(1.0);
    m_transition.setDuration(kDureeTransitionMs);
    m_transition.setEasingCurve(QEasingCurve::OutCubic);
    // qOverload picks the argument-less update(), since QWidget::update has several overloads.
    connect(&m_transition, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

// Stops any slide in flight first; a new slide starts from the previous target's own rectangle,
// not from where an interrupted slide had reached.
void ListeBarre::surligner(ElementBarre *element, bool anime)
{
    m_transition.stop();
    // Slide only from an item already laid out: right after a rebuild the old one has no place yet.
    if (anime && m_cible && element && m_cible != element && isVisible() && m_cible->isVisible()) {
        // Items are children of this list, so their geometry is already in the coordinates
        // paintEvent draws in.
        m_depart = QRectF(m_cible->geometry());
        m_cible = element;
        m_transition.start();
    } else {
        // No slide: the highlight jumps; a null element leaves nothing painted.
        m_cible = element;
    }
    update();
}

void ListeBarre::paintEvent(QPaintEvent *)
{
    // Nothing to draw when no item is targeted, or when the target was deleted and the QPointer
    // cleared itself.
    if (!m_cible)
        return;
    // Follows the item's live geometry, so that a relayout never leaves the highlight behind.
    QRectF zone = QRectF(m_cible->geometry()).adjusted(1, 1, -1, -1);
    // The one-pixel inset matches ElementBarre's own frame, so the highlight and the hover shape
    // coincide.
    if (transitionEnCours())
        zone = interpoler(m_depart.adjusted(1, 1, -1, -1), zone, m_transition.currentValue().toReal());
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    QPainterPath forme;
    // Half the height, capped at 20: a 38-high item gives a 36-high zone and radius 18, a full
    // pill; a 52-high two-line item gives 50 and radius 20.
    const qreal rayon = qMin<qreal>(20, zone.height() / 2);
    forme.addRoundedRect(zone, rayon, rayon);
    peintre.fillPath(forme, Couleurs::couleur(Couleurs::primaryContainer));
}

// The width never changes; item text wraps instead of widening the sidebar.
BarreLaterale::BarreLaterale(QWidget *parent) : QWidget(parent)
{
    setFixedWidth(kLargeur);
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(0);

    auto *entete = new QHBoxLayout;
    entete->setContentsMargins(20, 18, 16, 12);
    m_logo = new QLabel(this);
    m_logo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    entete->addWidget(m_logo);
    entete->addStretch(1);
    disposition->addLayout(entete);

    // The list takes the viewport's width and the horizontal bar is off, so long labels wrap
    // rather than scroll sideways.
    m_defilement = new QScrollArea(this);
    m_defilement->setFrameShape(QFrame::NoFrame);
    m_defilement->setWidgetResizable(true);
    m_defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_defilement->viewport()->setAutoFillBackground(false);
    // Created without a parent; setWidget gives it the scroll area's viewport.
    m_liste = new ListeBarre;
    m_liste->setAutoFillBackground(false);
    m_dispositionListe = new QVBoxLayout(m_liste);
    m_dispositionListe->setContentsMargins(kMargeListe, 4, kMargeListe, 8);
    m_dispositionListe->setSpacing(2);
    m_defilement->setWidget(m_liste);
    m_liste->setAutoFillBackground(false); // setWidget turned it on
    disposition->addWidget(m_defilement, 1);

    // Drawn as a sidebar item (icon, text over two lines), in the error colour, leading to the settings.
    m_alerteSauvegarde = new ElementBarre(Section::reglages, iconeMaterial("error"),
                                          Couleurs::couleur(Couleurs::error), this);
    // Not checkable and kept out of m_elements, so selectionner never marks it and the arrow keys
    // never reach it.
    m_alerteSauvegarde->setCheckable(false);
    // Shown from the current state at start, then kept in step by the Etat::change connection
    // below.
    m_alerteSauvegarde->setVisible(sauvegardes_auto::etat().echec().has_value());
    auto *alerte = new QHBoxLayout;
    alerte->setContentsMargins(kMargeListe, 4, kMargeListe, 0);
    alerte->addWidget(m_alerteSauvegarde, 1);
    disposition->addLayout(alerte);
    // Acts like the settings entry of the list: selects it, then tells the window.
    connect(m_alerteSauvegarde, &ElementBarre::clicked, this, [this] {
        selectionner(Section::reglages);
        emit sectionChoisie(Section::reglages);
    });
    connect(&sauvegardes_auto::etat(), &sauvegardes_auto::Etat::change, this,
            [this] { m_alerteSauvegarde->setVisible(sauvegardes_auto::etat().echec().has_value()); });

    // A fixed text, the same in every language; the version the update check compares.
    auto *version = new QLabel(QStringLiteral("Version ") + QLatin1String(kVersionInstallee), this);
    version->setFont(Theme::police(Theme::Texte::corpsPetit));
    QPalette p = version->palette();
    p.setColor(QPalette::WindowText, Couleurs::couleur(Couleurs::onSurfaceVariant));
    version->setPalette(p);
    auto *pied = new QHBoxLayout;
    pied->setContentsMargins(24, 8, 16, 12);
    pied->addWidget(version);
    disposition->addLayout(pied);

    // Last, because it fills m_dispositionListe and sets the texts of m_logo and
    // m_alerteSauvegarde, all created above.
    reconstruire();
}

// Also reapplies the alert and logo texts; the selection survives through m_selection.
void BarreLaterale::reconstruire()
{
    const AppLocalizations &l = AppLocalizations::of();
    const qreal dpr = devicePixelRatioF();
    Theme::chargerRessources();
    QPixmap logo(QStringLiteral(":/images/praxelio_logo.png"));
    // A missing image leaves the label as it was.
    if (!logo.isNull()) {
        // Scaled in device pixels and then tagged with the ratio: at a ratio of 2 the pixmap is 68
        // pixels high and shows 34 high.
        logo = logo.scaledToHeight(qRound(34 * dpr), Qt::SmoothTransformation);
        logo.setDevicePixelRatio(dpr);
        m_logo->setPixmap(logo);
    }
    m_logo->setAccessibleName(l.titreApplication());
    m_alerteSauvegarde->setText(l.sauvegardesAutoEchecCourt());
    m_alerteSauvegarde->setToolTip(l.sauvegardesAutoEchec());

    // Deleting the widgets leaves their layout items and the header rows behind; the loop below
    // removes those.
    qDeleteAll(m_elements);
    qDeleteAll(m_entetes);
    m_elements.clear();
    m_entetes.clear();
    // Left: the spacings and the header rows, which are their own layout items.
    while (QLayoutItem *element = m_dispositionListe->takeAt(0))
        delete element;

    // Read once per rebuild; every v2 entry is either listed or skipped according to this value.
    const bool v2 = kSuiviPaiementsActif();
    for (const EntreeBarre &e : kEntrees) {
        if (e.v2 && !v2)
            continue;
        const QString texte = (l.*e.texte)();
        if (e.entete) {
            auto *entete = new EnteteBarre(texte, m_liste);
            // Ten pixels above every header except one at the very top.
            if (!m_entetes.isEmpty() || !m_elements.isEmpty())
                m_dispositionListe->addSpacing(10);
            auto *rangee = new QHBoxLayout;
            rangee->setContentsMargins(4, 0, 0, 2);
            rangee->addWidget(entete);
            rangee->addStretch(1);
            m_dispositionListe->addLayout(rangee);
            m_entetes.append(entete);
            continue;
        }
        // Without ambre the colour is left empty, so ElementBarre picks it from the checked state.
        auto *element = new ElementBarre(e.section, iconeMaterial(e.icone),
                                         e.ambre ? std::optional<QColor>(Couleurs::couleur(Couleurs::ambre700))
                                                 : std::nullopt,
                                         m_liste);
        element->setText(texte);
        element->setToolTip(texte);
        // Restores the selection on the freshly built item.
        element->setChecked(e.section == m_selection);
        // The section is captured by value, since the table entry is only borrowed for the loop.
        connect(element, &ElementBarre::clicked, this, [this, section = e.section] {
            selectionner(section);
            emit sectionChoisie(section);
        });
        m_dispositionListe->addWidget(element);
        m_elements.append(element);
    }
    // Pushes the items to the top when the list is shorter than the viewport.
    m_dispositionListe->addStretch(1);
    // Lays the items out now rather than on a later event, so they have their geometry before the
    // highlight targets one.
    m_dispositionListe->activate();
    // Not animated: the previous target was just deleted. Null, and so no highlight, when the
    // selected section is not listed, for instance a v2 section while kSuiviPaiementsActif() is
    // false.
    m_liste->surligner(element(m_selection), false);
}

void BarreLaterale::selectionner(Section section, bool anime)
{
    // Kept even when the section has no item, so a rebuild that lists it later selects it.
    m_selection = section;
    for (ElementBarre *e : std::as_const(m_elements))
        e->setChecked(e->section() == section);
    ElementBarre *choisi = element(section);
    m_liste->surligner(choisi, anime);
    if (choisi)
        m_defilement->ensureWidgetVisible(choisi, 0, 8);
}

// Display order, headers left out.
QList<Section> BarreLaterale::sectionsListees() const
{
    QList<Section> sections;
    for (const ElementBarre *e : m_elements)
        sections.append(e->section());
    return sections;
}

QStringList BarreLaterale::textesEntetes() const
{
    QStringList textes;
    for (const EnteteBarre *e : m_entetes)
        textes.append(e->text());
    return textes;
}

// First item with that section, or null when it is not listed.
ElementBarre *BarreLaterale::element(Section section) const
{
    for (ElementBarre *e : m_elements) {
        if (e->section() == section)
            return e;
    }
    return nullptr;
}

// Paints the whole sidebar background; the list and viewport do not fill theirs, so this colour
// shows behind the items.
void BarreLaterale::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.fillRect(rect(), Couleurs::couleur(Couleurs::surfaceContainerLow));
}
