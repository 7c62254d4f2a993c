/*
 * A dialog for picking a quote's procedures: it lists the catalogue, filtered by the search text,
 * and lets the user tick procedures or add the search text as a new one. Each row list is rebuilt
 * from scratch by actualiserLignes. Three sources feed it in order: the chosen labels the
 * catalogue does not contain, the catalogue rows whose accent-free key contains the search key,
 * and an add row for text that matches nothing exactly. Ticks come through the delegate or through
 * the model's basculement signal. Both end in basculer or ajouterRecherche, which update
 * m_selection and rebuild the rows. The catalogue arrives through the database subscription opened
 * last in the constructor, and executer hands back m_selection only on acceptance.
 */
#include "vues/devis/selecteur_actes.h"

#include "l10n/app_localizations.h"
#include "modeles/actes.h"
#include "modeles/limites.h"
#include "vues/communs/messages_echec.h"
#include "vues/fenetre/notices.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/icones.h"
#include "vues/theme/theme.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Horizontal inset of every row: the check box starts this far from the left edge, and the text
// stops this far from the right edge.
constexpr int kMargeH = 24;
constexpr int kCase = 18;
constexpr int kEcart = 16;
constexpr int kMargeV = 10;
// Floor for both one row's height and the whole list's height, so an empty or single-line list
// keeps the size of one row.
constexpr int kHauteurMin = 44;

// Used both when measuring and when painting, so the add row's bold text wraps the same way in
// sizeHint and in paint.
QFont policeLigne(bool ajout)
{
    QFont f = Theme::police(Theme::Texte::corpsGrand);
    if (ajout)
        f.setBold(true);
    return f;
}

QRect zoneTexte(const QRect &ligne)
{
    // The text starts after the margin, the box and the gap, at 24 + 18 + 16 = 58 px, and stops 24
    // px from the right; on a 400 px row that leaves 318 px for the label.
    return ligne.adjusted(kMargeH + kCase + kEcart, kMargeV, -kMargeH, -kMargeV);
}

// The list is as tall as its lines, so that the dialog grows with the catalogue up to its limit;
// it never shrinks, so that the dialog keeps its size and place while the search filters it.
class ListeActes : public QListView
{
public:
    using QListView::QListView;

    QSize sizeHint() const override
    {
        int hauteur = 0;
        // Sums the delegate's row heights, but stops once the total reaches 2000 px so that a long
        // catalogue is not measured row by row.
        for (int i = 0; i < model()->rowCount() && hauteur < 2000; ++i)
            hauteur += sizeHintForRow(i);
        // m_hauteur only ever grows, and it is mutable because sizeHint is const. For example,
        // three 44 px rows give 132; if the search later leaves one row, the hint stays 132.
        m_hauteur = qMax(m_hauteur, qMax(hauteur, kHauteurMin) + 2 * frameWidth());
        return {kLargeur, m_hauteur};
    }
    // The minimum is a single row's height, so the layout may squeeze the list below its hint and
    // scroll it when the dialog is capped.
    QSize minimumSizeHint() const override { return {0, kHauteurMin}; }

private:
    static constexpr int kLargeur = 400;
    mutable int m_hauteur = 0;
};

// Draws the add line and the procedure lines (check box, label over as many lines as it needs,
// bin button), and turns clicks and keys on them into the dialog's actions.
class DelegueActes : public QStyledItemDelegate
{
public:
    DelegueActes(SelecteurActes *dialogue, QListView *vue) : QStyledItemDelegate(vue), m_dialogue(dialogue), m_vue(vue) {}

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // The width follows the viewport, with 200 as a floor so that a call made before layout,
        // while the viewport is still 0 wide, still wraps at a usable width.
        const int largeur = qMax(200, m_vue->viewport()->width());
        const bool ajout = index.data(ModeleSelecteurActes::RoleAjout).toBool();
        // The 1000 px height is only there to get the text width out of zoneTexte; the real height
        // comes from the measurement below.
        const QRect texte = zoneTexte(QRect(0, 0, largeur, 1000));
        const QFontMetrics m(policeLigne(ajout));
        // Word-wrapped bounding box in an effectively unbounded height, so the result is the full
        // wrapped height of the label.
        const int hauteur = m.boundingRect(QRect(0, 0, texte.width(), 10000), Qt::TextWordWrap,
                                           index.data(Qt::DisplayRole).toString())
                                .height();
        // Adds the vertical margins back; two wrapped lines of 20 px give 40 + 20 = 60, above the
        // 44 px floor.
        return {largeur, qMax(kHauteurMin, hauteur + 2 * kMargeV)};
    }

    void paint(QPainter *peintre, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Saved and restored so that font, pen and antialiasing do not carry over to the next row
        // painted.
        peintre->save();
        peintre->setRenderHint(QPainter::Antialiasing);
        const QRect r = option.rect;
        const bool ajout = index.data(ModeleSelecteurActes::RoleAjout).toBool();
        if (ajout)
            peintre->fillRect(r, Couleurs::couleur(Couleurs::secondaryContainer));
        const QRgb encre = ajout ? Couleurs::onSecondaryContainer : Couleurs::onSurface;
        if (option.state & QStyle::State_MouseOver)
            peintre->fillRect(r, Couleurs::couleur(encre, Couleurs::survol));
        // The focus tint is drawn only while the list itself has focus, so a leftover current row
        // is not marked while the user types in the search field.
        if ((option.state & QStyle::State_HasFocus) && m_vue->hasFocus())
            peintre->fillRect(r, Couleurs::couleur(encre, Couleurs::pression));

        // Box centred vertically: on a 44 px row its top sits 13 px below the row's top.
        const QRect coche(r.left() + kMargeH, r.top() + (r.height() - kCase) / 2, kCase, kCase);
        if (ajout) {
            // The add icon is drawn 2 px larger on every side than the check box, so 22 × 22.
            iconeMaterial("add", Couleurs::couleur(encre)).paint(peintre, coche.adjusted(-2, -2, 2, 2));
        } else {
            // A copy of the option whose state is reduced to enabled plus on or off, so hover and
            // focus do not change how the style draws the box.
            QStyleOptionViewItem caseOption(option);
            caseOption.rect = coche;
            caseOption.state = QStyle::State_Enabled |
                               (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On
                                                                                      : QStyle::State_Off);
            m_vue->style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &caseOption, peintre, m_vue);
        }

        peintre->setFont(policeLigne(ajout));
        peintre->setPen(Couleurs::couleur(encre));
        const QRect texte = zoneTexte(r);
        peintre->drawText(texte, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                          index.data(Qt::DisplayRole).toString());
        peintre->restore();
    }

    // Clicks and keys are handled here because the list has editing and selection turned off.
    bool editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        const bool ajout = index.data(ModeleSelecteurActes::RoleAjout).toBool();
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // Left press and double-click are consumed so the view does nothing with them; only
            // the release toggles the row.
            return static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        case QEvent::MouseButtonRelease: {
            auto *souris = static_cast<QMouseEvent *>(event);
            // A release outside the row, after dragging off it, does nothing, so the press is in
            // effect cancelled.
            if (souris->button() != Qt::LeftButton || !option.rect.contains(souris->position().toPoint()))
                return false;
            activer(index, ajout);
            return true;
        }
        case QEvent::KeyPress: {
            const int touche = static_cast<QKeyEvent *>(event)->key();
            if (touche != Qt::Key_Space && touche != Qt::Key_Select)
                return false;
            activer(index, ajout);
            return true;
        }
        default:
            return false;
        }
    }

private:
    // Procedure rows pass the raw label (RoleBrut, from valeurBrute), never the display text,
    // which for the add row is a localized phrase.
    void activer(const QModelIndex &index, bool ajout) const
    {
        if (ajout)
            m_dialogue->ajouterRecherche();
        else
            m_dialogue->basculer(index.data(ModeleListeBase::RoleBrut).toString());
    }

    SelecteurActes *m_dialogue;
    QListView *m_vue;
};

} // namespace

// Only procedure rows are user-checkable; the add row is an action, not a choice.
Qt::ItemFlags ModeleSelecteurActes::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (!ligne(index.row()).ajout)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

// The model never flips coche itself. It emits basculement only when the requested state differs
// from the current one, and the dialog's basculer then rebuilds every row. It returns true even
// when nothing changed.
bool ModeleSelecteurActes::setData(const QModelIndex &index, const QVariant &valeur, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || ligne(index.row()).ajout)
        return false;
    const LigneSelecteurActes &l = ligne(index.row());
    if ((valeur.toInt() == Qt::Checked) != l.coche)
        emit basculement(l.libelle);
    return true;
}

QVariant ModeleSelecteurActes::donnee(const LigneSelecteurActes &ligne, int, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // The add row shows the search text inside a localized phrase; procedure rows show their
        // label as is.
        return ligne.ajout ? AppLocalizations::of().ajouterActeTexte(ligne.libelle) : ligne.libelle;
    case Qt::CheckStateRole:
        // No check state on the add row, so no box is drawn or reported for it.
        if (ligne.ajout)
            return {};
        return ligne.coche ? Qt::Checked : Qt::Unchecked;
    case RoleAjout:
        return ligne.ajout;
    default:
        return {};
    }
}

SelecteurActes::SelecteurActes(BaseDeDonnees &base, const QStringList &choisis, QWidget *parent)
    : FeuilleModale(parent), m_base(base)
{
    definirLargeurMax(kLargeurMax);
    definirRemplirLargeur(true);
    definirHauteurMaxRelative(kHauteurMaxRelative);
    definirFermableDehors(false);
    // Duplicates in the incoming choice are dropped, keeping the first occurrence and its order.
    for (const QString &libelle : choisis) {
        if (!m_selection.contains(libelle))
            m_selection.append(libelle);
    }
    // Every initial choice is kept as possibly outside the catalogue; actualiserLignes skips any
    // label the catalogue turns out to contain.
    m_horsCatalogue = m_selection;

    auto *colonne = new QVBoxLayout(carte());
    colonne->setContentsMargins(0, 12, 0, 16);
    colonne->setSpacing(0);

    auto *rangeeTitre = new QHBoxLayout;
    rangeeTitre->setContentsMargins(kMargeH, 0, 12, 8);
    m_titre = new QLabel(carte());
    m_titre->setFont(Theme::police(Theme::Texte::titreGrand));
    m_titre->setWordWrap(true);
    rangeeTitre->addWidget(m_titre, 1);
    m_fermer = new QToolButton(carte());
    m_fermer->setIcon(iconeMaterial("close"));
    m_fermer->setIconSize(QSize(24, 24));
    rangeeTitre->addWidget(m_fermer);
    colonne->addLayout(rangeeTitre);

    m_recherche = new QLineEdit(carte());
    m_recherche->addAction(iconeMaterial("search"), QLineEdit::LeadingPosition);
    m_recherche->setClearButtonEnabled(true);
    // What is typed may become a catalogue label.
    m_recherche->setMaxLength(limites::kLibelleActe);
    auto *zoneRecherche = new QHBoxLayout;
    zoneRecherche->setContentsMargins(kMargeH, 4, kMargeH, 12);
    zoneRecherche->addWidget(m_recherche);
    colonne->addLayout(zoneRecherche);
    colonne->addWidget(Theme::separateur(Qt::Horizontal, carte()));

    m_modele = new ModeleSelecteurActes(this);
    m_liste = new ListeActes(carte());
    m_liste->setModel(m_modele);
    m_liste->setItemDelegate(new DelegueActes(this, m_liste));
    m_liste->setFrameShape(QFrame::NoFrame);
    // Neither selection nor editing is used: ticks go only through the delegate's editorEvent.
    m_liste->setSelectionMode(QAbstractItemView::NoSelection);
    m_liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_liste->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_liste->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // With Adjust, rows are laid out again on resize, so the delegate's width, and so its
    // wrapping, follow the viewport.
    m_liste->setResizeMode(QListView::Adjust);
    m_liste->setMouseTracking(true);
    // Needed for the delegate to receive State_MouseOver and draw the hover tint.
    m_liste->viewport()->setAttribute(Qt::WA_Hover);
    m_liste->setAutoFillBackground(false);
    m_liste->viewport()->setAutoFillBackground(false);
    colonne->addWidget(m_liste, 1);
    colonne->addWidget(Theme::separateur(Qt::Horizontal, carte()));

    auto *rangeeBoutons = new QHBoxLayout;
    rangeeBoutons->setContentsMargins(kMargeH, 16, kMargeH, 0);
    rangeeBoutons->setSpacing(8);
    m_compte = new QLabel(carte());
    m_compte->setFont(Theme::police(Theme::Texte::corpsPetit));
    QPalette teinte = m_compte->palette();
    teinte.setColor(QPalette::WindowText, Couleurs::couleur(Couleurs::onSurfaceVariant));
    m_compte->setPalette(teinte);
    rangeeBoutons->addWidget(m_compte);
    rangeeBoutons->addStretch(1);
    m_annuler = new QPushButton(carte());
    Theme::definirVariante(m_annuler, Theme::VarianteBouton::texte);
    m_annuler->setAutoDefault(false);
    rangeeBoutons->addWidget(m_annuler);
    m_valider = new QPushButton(carte());
    Theme::definirVariante(m_valider, Theme::VarianteBouton::rempli);
    m_valider->setDefault(true);
    rangeeBoutons->addWidget(m_valider);
    colonne->addLayout(rangeeBoutons);

    connect(m_fermer, &QToolButton::clicked, this, &QDialog::reject);
    connect(m_annuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_valider, &QPushButton::clicked, this, &QDialog::accept);
    // Each change of the search text rebuilds the rows, including the programmatic clear in
    // ajouterRecherche.
    connect(m_recherche, &QLineEdit::textChanged, this, &SelecteurActes::actualiserLignes);
    connect(m_modele, &ModeleSelecteurActes::basculement, this, &SelecteurActes::basculer);

    // Texts and rows are set up before subscribing, and the subscription comes last because
    // recevoir uses the list, model and count widgets created above, should the callback run at
    // once.
    retraduire();
    actualiserLignes();
    m_abonnement = m_base.observerActes([this](const QList<Acte> &actes) { recevoir(actes); });
}

std::optional<QStringList> SelecteurActes::executer()
{
    // Cancel, the close button and any other rejection give nullopt; acceptance gives the working
    // selection in the order the labels were chosen.
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return m_selection;
}

// Each delivery replaces the whole catalogue and rebuilds m_cles index for index, since
// actualiserLignes reads m_cles.at(i) for m_catalogue.at(i).
void SelecteurActes::recevoir(const QList<Acte> &actes)
{
    m_catalogue = actes;
    m_cles.clear();
    m_cles.reserve(actes.size());
    for (const Acte &a : actes)
        m_cles.append(sansAccents(a.libelle));
    m_catalogueRecu = true;
    actualiserLignes();
    // Emitted only after the rows reflect the new catalogue.
    emit catalogueActualise();
}

void SelecteurActes::actualiserLignes()
{
    // The displayed add text is trimmed, and matching uses its accent-free key.
    const QString texte = m_recherche->text().trimmed();
    const QString cle = sansAccents(texte);
    QList<LigneSelecteurActes> lignes;
    // Upper bound: every catalogue row, every off-catalogue label and one add row.
    lignes.reserve(m_catalogue.size() + m_horsCatalogue.size() + 1);
    bool present = false;
    // A chosen procedure that the catalogue lacks (an old quote's, or one just added whose line has
    // not arrived yet) is listed first, so that what is ticked can always be seen and unticked.
    for (qsizetype i = 0; i < m_horsCatalogue.size(); ++i) {
        const QString &libelle = m_horsCatalogue.at(i);
        // An exact label match with the catalogue hides the off-catalogue copy, so a freshly added
        // procedure appears once its line arrives instead of twice.
        if (std::any_of(m_catalogue.cbegin(), m_catalogue.cend(), [&libelle](const Acte &a) { return a.libelle == libelle; }))
            continue;
        const QString cleLibelle = sansAccents(libelle);
        if (!cle.isEmpty() && !cleLibelle.contains(cle))
            continue;
        // present records an exact key match anywhere, which suppresses the add row.
        present = present || cleLibelle == cle;
        // Off-catalogue rows get ids −1 − i (−1, −2, …), so each one has a distinct row key.
        lignes.append({false, -1 - i, libelle, m_selection.contains(libelle)});
    }
    for (int i = 0; i < m_catalogue.size(); ++i) {
        if (!cle.isEmpty() && !m_cles.at(i).contains(cle))
            continue;
        present = present || m_cles.at(i) == cle;
        const Acte &a = m_catalogue.at(i);
        // Ticked state is read from m_selection by label, so it survives any filtering.
        lignes.append({false, a.id, a.libelle, m_selection.contains(a.libelle)});
    }
    // The add row goes first only for non-empty text whose key equals no listed key; text equal to
    // an existing label once accents are removed therefore offers no add row.
    if (!texte.isEmpty() && !present)
        lignes.prepend({true, 0, texte, false});
    m_modele->remplacer(std::move(lignes));
    // Makes the layout ask ListeActes for its hint again; since the hint never shrinks, the dialog
    // can only grow here.
    m_liste->updateGeometry();
    m_compte->setText(AppLocalizations::of().actesChoisisCompte(m_selection.size()));
}

// Toggles by label: a present label is removed, an absent one is appended at the end, keeping the
// chosen order.
void SelecteurActes::basculer(const QString &libelle)
{
    if (!m_selection.removeOne(libelle))
        m_selection.append(libelle);
    actualiserLignes();
}

// Empty or blank search text does nothing.
void SelecteurActes::ajouterRecherche()
{
    const QString texte = m_recherche->text().trimmed();
    if (texte.isEmpty())
        return;
    // The live query brings the new line; an existing label is left as it is.
    m_base.ajouterActe(texte).onFailed(this, [](const std::exception &e) {
        notices().afficher(texteEchecEnregistrement(e));
        return false;
    });
    if (!m_selection.contains(texte))
        m_selection.append(texte);
    // Listed as off-catalogue so that it shows, ticked, until the catalogue delivers its row.
    if (!m_horsCatalogue.contains(texte))
        m_horsCatalogue.append(texte);
    // Clearing fires textChanged, which rebuilds the rows with the new ticked label, so no
    // explicit rebuild is needed.
    m_recherche->clear();
    m_recherche->setFocus(Qt::OtherFocusReason);
}

QWidget *SelecteurActes::focusInitial() const
{
    return m_recherche;
}

// Every user-visible string is set again, including the count, which depends on the current
// selection size.
void SelecteurActes::retraduire()
{
    const AppLocalizations &l = AppLocalizations::of();
    m_titre->setText(l.choisirActes());
    setWindowTitle(l.choisirActes());
    setAccessibleName(l.choisirActes());
    m_fermer->setToolTip(l.annuler());
    m_fermer->setAccessibleName(l.annuler());
    m_recherche->setPlaceholderText(l.rechercherActe());
    m_recherche->setAccessibleName(l.rechercherActe());
    m_liste->setAccessibleName(l.choisirActes());
    m_annuler->setText(l.annuler());
    m_valider->setText(l.valider());
    m_compte->setText(l.actesChoisisCompte(m_selection.size()));
    m_modele->retraduire();
}

// A language change retranslates before the base class sees the event.
void SelecteurActes::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retraduire();
    FeuilleModale::changeEvent(event);
}
