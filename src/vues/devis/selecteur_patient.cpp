/*
 * A form widget for the quote's patient, in one of three modes. Fixe shows a read-only name.
 * Selection offers a search field whose suggestion popup comes from a RecherchePatients index,
 * plus a "create this patient" offer when nothing matches. Nouveau offers name, first name and
 * birth date fields. definirPatients loads the list, rebuilds the index and applies a pending
 * proposerPatient. Once valider has run, every edit validates again so messages follow the typing,
 * and each change ends with modifie.
 */
#include "vues/devis/selecteur_patient.h"

#include "l10n/app_localizations.h"
#include "modeles/limites.h"
#include "services/format.h"
#include "vues/communs/champ_date.h"
#include "vues/communs/champ_libelle.h"
#include "vues/devis/elements_formulaire.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/icones.h"
#include "vues/theme/theme.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// Popup width used when the search field has no width yet, before it is laid out.
constexpr int kLargeurSuggestionsParDefaut = 320;
// Caps the popup height; with 40 px rows this allows 260 / 40 = 6 visible items.
constexpr int kHauteurSuggestionsMax = 260;
constexpr int kRoleId = Qt::UserRole + 1;
// The date of birth, empty when unknown: namesakes told apart.
constexpr int kRoleNaissance = Qt::UserRole + 2;
constexpr int kHauteurSuggestion = 40;

// A suggestion: the full name, the date of birth at the far end, the highlighted one tinted green
// as the keyboard moves.
class DelegueSuggestion : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Width is the default text width plus 32 for the 16 px padding on each side used in paint,
    // plus the "born on" text and a 12 px gap when a date exists.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QString naissance = index.data(kRoleNaissance).toString();
        const int date = naissance.isEmpty()
                             ? 0
                             : QFontMetrics(Theme::police(Theme::Texte::corpsPetit)).horizontalAdvance(AppLocalizations::of().neLe(naissance)) + 12;
        return {QStyledItemDelegate::sizeHint(option, index).width() + 32 + date, kHauteurSuggestion};
    }

    void paint(QPainter *peintre, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        peintre->save();
        const auto *vue = qobject_cast<const QAbstractItemView *>(option.widget);
        // The completer's current row, which the arrow keys move, is tinted green; otherwise hover
        // gets the usual tint.
        if (vue && vue->currentIndex() == index)
            peintre->fillRect(option.rect, Couleurs::couleur(Couleurs::vertSuggestion, 0.35));
        else if (option.state & QStyle::State_MouseOver)
            peintre->fillRect(option.rect, Couleurs::couleur(Couleurs::onSurface, Couleurs::survol));
        QRect texte = option.rect.adjusted(16, 0, -16, 0);
        const QString date = index.data(kRoleNaissance).toString();
        if (!date.isEmpty()) {
            const QFont petite = Theme::police(Theme::Texte::corpsPetit);
            const QFontMetrics mesures(petite);
            // The date takes what the name leaves, with its "Born on" when there is room; past half
            // the row, the name gives way no more.
            const int nom = qMin(option.fontMetrics.horizontalAdvance(index.data().toString()), texte.width() / 2);
            const int place = qMax(0, texte.width() - nom - 12);
            const QString neLe = AppLocalizations::of().neLe(date);
            const QString naissance =
                mesures.elidedText(mesures.horizontalAdvance(neLe) <= place ? neLe : date, Qt::ElideRight, place);
            peintre->setFont(petite);
            peintre->setPen(Couleurs::couleur(Couleurs::onSurfaceVariant));
            peintre->drawText(texte, Qt::AlignRight | Qt::AlignVCenter, naissance);
            // The name's area ends 12 px before the date actually drawn.
            texte.setRight(texte.right() - mesures.horizontalAdvance(naissance) - 12);
        }
        peintre->setPen(Couleurs::couleur(Couleurs::onSurface));
        peintre->setFont(option.font);
        peintre->drawText(texte, Qt::AlignLeft | Qt::AlignVCenter,
                          option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, texte.width()));
        peintre->restore();
    }
};

} // namespace

// A fixed patient id selects fixe mode; without one the widget starts in selection.
SelecteurPatient::SelecteurPatient(std::optional<qint64> patientFixe, QWidget *parent)
    : QWidget(parent), m_mode(patientFixe ? Mode::fixe : Mode::selection), m_choisi(patientFixe)
{
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(12);

    m_fixe = new ChampSaisie(this);
    m_fixe->definirLectureSeule(true);
    // A dash shows until definirPatients can resolve the fixed id to a name.
    m_fixe->edition()->setText(QStringLiteral("—"));
    colonne->addWidget(m_fixe);

    // Selection: a search field with suggestions, "New patient" beside it.
    m_zoneSelection = new QWidget(this);
    auto *selection = new QVBoxLayout(m_zoneSelection);
    selection->setContentsMargins(0, 0, 0, 0);
    selection->setSpacing(4);
    m_libelleRecherche = creerLibelleChamp(m_zoneSelection);
    selection->addWidget(m_libelleRecherche);
    auto *rangee = new QHBoxLayout;
    rangee->setSpacing(8);
    m_champRecherche = new QLineEdit(m_zoneSelection);
    m_champRecherche->addAction(iconeMaterial("search"), QLineEdit::LeadingPosition);
    m_libelleRecherche->setBuddy(m_champRecherche);
    rangee->addWidget(m_champRecherche, 1);
    m_boutonNouveau = new QPushButton(m_zoneSelection);
    Theme::definirVariante(m_boutonNouveau, Theme::VarianteBouton::contour);
    m_boutonNouveau->setAutoDefault(false);
    rangee->addWidget(m_boutonNouveau);
    selection->addLayout(rangee);
    m_erreurRecherche = creerMessageErreur(m_zoneSelection);
    selection->addWidget(m_erreurRecherche);
    m_proposition = new QWidget(m_zoneSelection);
    auto *ligneProposition = new QHBoxLayout(m_proposition);
    ligneProposition->setContentsMargins(0, 4, 0, 0);
    ligneProposition->setSpacing(8);
    m_messageRecherche = new QLabel(m_proposition);
    m_messageRecherche->setWordWrap(true);
    m_messageRecherche->setFont(Theme::police(Theme::Texte::corps));
    QPalette p = m_messageRecherche->palette();
    p.setColor(QPalette::WindowText, Couleurs::couleur(Couleurs::onSurfaceVariant));
    m_messageRecherche->setPalette(p);
    ligneProposition->addWidget(m_messageRecherche, 1);
    m_boutonCreer = new QPushButton(m_proposition);
    Theme::definirVariante(m_boutonCreer, Theme::VarianteBouton::tonal);
    m_boutonCreer->setAutoDefault(false);
    ligneProposition->addWidget(m_boutonCreer, 0, Qt::AlignVCenter);
    m_proposition->hide();
    selection->addWidget(m_proposition);
    colonne->addWidget(m_zoneSelection);

    m_modeleSuggestions = new QStandardItemModel(this);
    m_completeur = new QCompleter(m_modeleSuggestions, this);
    m_completeur->setWidget(m_champRecherche);
    m_completeur->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    // Six items, from the height cap and the fixed row height.
    m_completeur->setMaxVisibleItems(kHauteurSuggestionsMax / kHauteurSuggestion);
    QAbstractItemView *popup = m_completeur->popup();
    popup->setMaximumHeight(kHauteurSuggestionsMax);
    popup->setItemDelegate(new DelegueSuggestion(popup));
    popup->setMouseTracking(true);
    popup->setStyleSheet(Theme::feuille(u"QListView { background: $surfaceContainer; border: none; outline: none; }"));

    // New patient: typed in place.
    m_zoneNouveau = new QWidget(this);
    auto *nouveau = new QVBoxLayout(m_zoneNouveau);
    nouveau->setContentsMargins(0, 0, 0, 0);
    nouveau->setSpacing(12);
    m_entete = new EnteteSaisieNouvelle("search", m_zoneNouveau);
    nouveau->addWidget(m_entete);
    m_nom = new ChampSaisie(m_zoneNouveau);
    m_nom->edition()->setMaxLength(limites::kNom);
    m_nom->edition()->setInputMethodHints(Qt::ImhUppercaseOnly | Qt::ImhNoPredictiveText);
    nouveau->addWidget(m_nom);
    m_prenom = new ChampSaisie(m_zoneNouveau);
    m_prenom->edition()->setMaxLength(limites::kNom);
    nouveau->addWidget(m_prenom);
    m_naissance = new ChampDate(QString(), std::nullopt, {}, dateDefautNaissance(), m_zoneNouveau);
    m_naissance->definirGenre(GenreDate::naissance);
    nouveau->addWidget(m_naissance);
    colonne->addWidget(m_zoneNouveau);

    // textEdited fires only on user typing, so setText in choisirPatient does not start a new
    // search.
    connect(m_champRecherche, &QLineEdit::textEdited, this, &SelecteurPatient::rechercheEditee);
    connect(m_completeur, qOverload<const QModelIndex &>(&QCompleter::activated), this,
            [this](const QModelIndex &index) { choisirPatient(index.data(kRoleId).toLongLong()); });
    // Plain "New patient" keeps whatever the name fields hold; the offer button below pre-fills
    // them from the search.
    connect(m_boutonNouveau, &QPushButton::clicked, this, [this] { passerEnNouveauPatient(false); });
    connect(m_boutonCreer, &QPushButton::clicked, this, [this] { passerEnNouveauPatient(true); });
    connect(m_entete->bouton(), &QPushButton::clicked, this, &SelecteurPatient::revenirALaSelection);
    // Each name keystroke validates again, but only after a first validation.
    for (ChampSaisie *champ : {m_nom, m_prenom}) {
        connect(champ->edition(), &QLineEdit::textEdited, this, [this] {
            if (m_validationDemandee)
                valider();
            emit modifie();
        });
    }

    retraduire();
    actualiserModes();
}

// The index is rebuilt from the copied list, so the positions it returns index m_patients.
void SelecteurPatient::definirPatients(const QList<Patient> &patients)
{
    m_patients = patients;
    m_index = RecherchePatients(m_patients);
    if (m_mode == Mode::fixe) {
        const std::optional<Patient> p = m_choisi ? patient(*m_choisi) : std::nullopt;
        // An unknown fixed id shows the dash.
        m_fixe->edition()->setText(p ? p->nomComplet() : QStringLiteral("—"));
    }
    // A proposal left pending because its patient was not loaded is tried once now, only if
    // nothing is chosen yet. std::exchange clears it even if the id is still unknown, in which
    // case choisirPatient does nothing.
    if (m_mode == Mode::selection && !m_choisi && m_propose)
        choisirPatient(*std::exchange(m_propose, std::nullopt));
    actualiserProposition();
}

// Linear search by id; nullopt when absent.
std::optional<Patient> SelecteurPatient::patient(qint64 id) const
{
    for (const Patient &p : m_patients) {
        if (p.id == id)
            return p;
    }
    return std::nullopt;
}

QList<Patient> SelecteurPatient::suggestions() const
{
    QList<Patient> resultat;
    for (int i : m_index.suggestions(m_recherche))
        resultat.append(m_patients.at(i));
    return resultat;
}

// Reports the offer's own visibility relative to this widget, whether or not the widget itself is
// on screen.
bool SelecteurPatient::propositionCreationVisible() const
{
    return m_proposition->isVisibleTo(this);
}

void SelecteurPatient::rechercheEditee(const QString &texte)
{
    // The search key is trimmed, but the choice is dropped only when the field is emptied
    // completely.
    m_recherche = texte.trimmed();
    if (texte.isEmpty())
        m_choisi.reset();
    actualiserSuggestions();
    actualiserProposition();
    if (m_validationDemandee)
        valider();
    emit modifie();
}

void SelecteurPatient::actualiserSuggestions()
{
    // The suggestion model is rebuilt from scratch on every edit.
    m_modeleSuggestions->clear();
    for (int i : m_index.suggestions(m_recherche)) {
        const Patient &p = m_patients.at(i);
        auto *element = new QStandardItem(p.nomComplet());
        element->setData(p.id, kRoleId);
        // The birth date role and the richer accessible text are set only for patients with a
        // known date, which the delegate uses to tell namesakes apart.
        if (p.dateNaissance) {
            const QString date = formaterDate(p.dateNaissance);
            element->setData(date, kRoleNaissance);
            element->setData(p.nomComplet() + QStringLiteral(", ") + AppLocalizations::of().neLe(date), Qt::AccessibleTextRole);
        }
        element->setEditable(false);
        m_modeleSuggestions->appendRow(element);
    }
    // With no match the popup is hidden rather than shown empty.
    if (m_modeleSuggestions->rowCount() == 0) {
        m_completeur->popup()->hide();
        return;
    }
    const int largeur = m_champRecherche->width() > 0 ? m_champRecherche->width() : kLargeurSuggestionsParDefaut;
    // The popup is opened against a rectangle as wide as the search field.
    m_completeur->complete(QRect(0, 0, largeur, m_champRecherche->height()));
}

void SelecteurPatient::actualiserProposition()
{
    // The "create this patient" offer shows only in selection mode, for non-empty search text,
    // with nothing chosen, when the index finds no match.
    const bool visible = m_mode == Mode::selection && !m_recherche.isEmpty() && !m_choisi && !m_index.trouve(m_recherche);
    if (visible)
        m_messageRecherche->setText(AppLocalizations::of().aucunPatientTrouve(m_recherche));
    m_proposition->setVisible(visible);
}

// An unknown id is ignored and changes nothing.
void SelecteurPatient::choisirPatient(qint64 id)
{
    const std::optional<Patient> p = patient(id);
    if (!p)
        return;
    m_choisi = id;
    // The search key is cleared so the offer hides; the field then shows the full name.
    m_recherche.clear();
    m_completeur->popup()->hide();
    m_champRecherche->setText(p->nomComplet());
    actualiserProposition();
    // Proposes the patient's provenance as the quote's origin.
    emit origineProposee(provenanceDepuisCode(p->provenance));
    if (m_validationDemandee)
        valider();
    emit modifie();
}

// Outside selection mode this is ignored; an id not yet loaded is kept for definirPatients.
void SelecteurPatient::proposerPatient(qint64 id)
{
    if (m_mode != Mode::selection)
        return;
    if (patient(id))
        choisirPatient(id);
    else
        m_propose = id;
}

void SelecteurPatient::passerEnNouveauPatient(bool depuisRecherche)
{
    if (depuisRecherche) {
        // The search text is upper-cased into the last name, for example "dupont" becomes
        // "DUPONT", and the first name is emptied.
        m_nom->edition()->setText(m_recherche.toUpper());
        m_prenom->edition()->clear();
    }
    m_choisi.reset();
    m_recherche.clear();
    m_champRecherche->clear();
    m_completeur->popup()->hide();
    // The birth date is always reset, whichever button led here.
    m_naissance->definirDate(std::nullopt);
    m_mode = Mode::nouveau;
    // Errors from an earlier attempt are cleared on entering the mode.
    m_nom->definirErreur({});
    m_prenom->definirErreur({});
    actualiserModes();
    // No patient means no proposed origin.
    emit origineProposee(std::nullopt);
    emit modifie();
    (depuisRecherche && !m_nom->texte().isEmpty() ? m_prenom : m_nom)->edition()->setFocus(Qt::OtherFocusReason);
}

// The search was cleared on leaving, so the user searches afresh; the new-patient fields keep what
// was typed.
void SelecteurPatient::revenirALaSelection()
{
    m_mode = Mode::selection;
    definirMessageErreur(m_erreurRecherche, {});
    actualiserModes();
    emit modifie();
    m_champRecherche->setFocus(Qt::OtherFocusReason);
}

QString SelecteurPatient::nomNouveau() const
{
    return m_nom->texte().trimmed();
}

QString SelecteurPatient::prenomNouveau() const
{
    return m_prenom->texte().trimmed();
}

std::optional<QDateTime> SelecteurPatient::naissanceNouveau() const
{
    return m_naissance->date();
}

// Sets the flag that makes later edits validate again, then marks the errors of the current mode.
bool SelecteurPatient::valider()
{
    m_validationDemandee = true;
    const QString requis = AppLocalizations::of().champRequis();
    switch (m_mode) {
    case Mode::fixe:
        return true;
    case Mode::selection: {
        const bool ok = m_choisi.has_value();
        marquerChampEnErreur(m_champRecherche, m_erreurRecherche, ok ? QString() : requis);
        return ok;
    }
    case Mode::nouveau: {
        // Both name errors are set before returning, so every missing field shows at once.
        m_nom->definirErreur(nomNouveau().isEmpty() ? requis : QString());
        m_prenom->definirErreur(prenomNouveau().isEmpty() ? requis : QString());
        const bool dateValide = m_naissance->valider();
        return !nomNouveau().isEmpty() && !prenomNouveau().isEmpty() && dateValide;
    }
    }
    return true;
}

// Same checks as valider, in field order (last name, first name, date), without touching any
// message.
QWidget *SelecteurPatient::premierChampEnErreur() const
{
    switch (m_mode) {
    case Mode::fixe:
        return nullptr;
    case Mode::selection:
        return m_choisi ? nullptr : m_champRecherche;
    case Mode::nouveau:
        if (nomNouveau().isEmpty())
            return m_nom->edition();
        if (prenomNouveau().isEmpty())
            return m_prenom->edition();
        return m_naissance->saisieValide() ? nullptr : m_naissance;
    }
    return nullptr;
}

QLineEdit *SelecteurPatient::champFixe() const
{
    return m_fixe->edition();
}

QPushButton *SelecteurPatient::boutonRetourSelection() const
{
    return m_entete->bouton();
}

// Exactly one of the three areas is shown, matching m_mode, and the offer is recomputed for it.
void SelecteurPatient::actualiserModes()
{
    m_fixe->setVisible(m_mode == Mode::fixe);
    m_zoneSelection->setVisible(m_mode == Mode::selection);
    m_zoneNouveau->setVisible(m_mode == Mode::nouveau);
    actualiserProposition();
}

void SelecteurPatient::retraduire()
{
    const AppLocalizations &l = AppLocalizations::of();
    m_fixe->definirLibelle(l.patient());
    m_libelleRecherche->setText(l.patient());
    m_champRecherche->setPlaceholderText(l.selectionnerPatient());
    m_champRecherche->setAccessibleName(l.patient());
    m_boutonNouveau->setText(l.nouveauPatient());
    m_boutonCreer->setText(l.creerCePatient());
    m_entete->definirTextes(l.nouveauPatient(), l.selectionnerPatient());
    m_nom->definirLibelle(l.nom());
    m_prenom->definirLibelle(l.prenom());
    m_naissance->definirLibelle(l.dateNaissance());
    // Messages already shown are written again in the new language.
    if (m_validationDemandee)
        valider();
    // The offer text embeds the search, so it is rebuilt in the new language.
    actualiserProposition();
}

void SelecteurPatient::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retraduire();
    QWidget::changeEvent(event);
}
