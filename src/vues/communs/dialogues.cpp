/*
 * Builds the modal frame of a form as a stacked widget. Its first page holds the title row, the
 * scrolling list of fields and the Cancel and Save row; its second page holds only a progress
 * indicator, shown while loading. The caller adds fields, then supplies the save action and the
 * test for unsaved changes. Save runs the action only when not loading. Every rejection goes
 * through reject(), which asks before discarding changes. The scroll area sizes itself to its
 * content and listens for the content's layout requests, so the dialog follows its fields up to
 * the sheet's height limit.
 */
#include "vues/communs/dialogues.h"

#include "l10n/app_localizations.h"
#include "vues/communs/indicateur_progression.h"
#include "vues/communs/interface_dialogues.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/icones.h"
#include "vues/theme/theme.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A scrolling list as tall as its content, so that the dialog shrinks to short forms.
class DefilementAjuste : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

    // Starts from the content's own hint, then, once shown, uses the height the content needs at
    // the viewport's real width. Before the area is visible that width is not yet meaningful, so
    // only the plain hint counts. The frame is added on both sides.
    QSize sizeHint() const override
    {
        QSize contenu = widget() ? widget()->sizeHint() : QSize();
        // Fields that wrap (long labels, rows of chips) are as tall as the width they are given.
        if (widget() && isVisible() && widget()->hasHeightForWidth())
            contenu.setHeight(qMax(contenu.height(), widget()->heightForWidth(viewport()->width())));
        return {contenu.width() + 2 * frameWidth(), contenu.height() + 2 * frameWidth()};
    }
    // A small minimum lets the dialog be capped in height, and the fields then scroll instead of
    // forcing the dialog to grow.
    QSize minimumSizeHint() const override { return {0, 48}; }

protected:
    // Receives the content's events only because the constructor installs this filter on the
    // content.
    bool eventFilter(QObject *objet, QEvent *event) override
    {
        // A field appearing or growing (a validation message) resizes the dialog.
        if (objet == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(objet, event);
    }
};


} // namespace

CadreFormulaireDialogue::CadreFormulaireDialogue(const QString &titre, QWidget *parent) : FeuilleModale(parent)
{
    definirLargeurMax(kLargeurMax);
    definirRemplirLargeur(true);
    definirHauteurMaxRelative(kHauteurMaxRelative);
    definirFermableDehors(false);

    auto *disposition = new QVBoxLayout(carte());
    disposition->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(carte());
    disposition->addWidget(m_pages);

    auto *formulaire = new QWidget(m_pages);
    auto *colonne = new QVBoxLayout(formulaire);
    colonne->setContentsMargins(0, 12, 0, 16);
    colonne->setSpacing(0);

    auto *rangeeTitre = new QHBoxLayout;
    rangeeTitre->setContentsMargins(24, 0, 12, 12);
    m_titre = new QLabel(formulaire);
    m_titre->setFont(Theme::police(Theme::Texte::titreGrand));
    m_titre->setWordWrap(true);
    rangeeTitre->addWidget(m_titre, 1);
    m_boutonFermer = new QToolButton(formulaire);
    m_boutonFermer->setIcon(iconeMaterial("close"));
    m_boutonFermer->setIconSize(QSize(24, 24));
    // Escape closes from the keyboard; as a Tab stop the cross would sit between the fields and
    // the buttons.
    m_boutonFermer->setFocusPolicy(Qt::NoFocus);
    rangeeTitre->addWidget(m_boutonFermer);
    colonne->addLayout(rangeeTitre);
    colonne->addWidget(Theme::separateur(Qt::Horizontal, formulaire));

    m_defilement = new DefilementAjuste(formulaire);
    // The content follows the viewport's width, which lets wrapping fields take the height that
    // width calls for.
    m_defilement->setWidgetResizable(true);
    m_defilement->setFrameShape(QFrame::NoFrame);
    // The fields inside are the Tab stops, not the scrolling frame.
    m_defilement->setFocusPolicy(Qt::ClickFocus);
    m_defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport and the content paint no background of their own, so the card's colour shows
    // through.
    m_defilement->viewport()->setAutoFillBackground(false);
    auto *contenu = new QWidget;
    contenu->setAutoFillBackground(false);
    m_champs = new QVBoxLayout(contenu);
    m_champs->setContentsMargins(24, 16, 24, 16);
    m_champs->setSpacing(16);
    m_defilement->setWidget(contenu);
    // Without this filter the area would not see the content's layout requests, and the dialog
    // would keep its first size when a message appears.
    contenu->installEventFilter(m_defilement);
    colonne->addWidget(m_defilement, 1);
    colonne->addWidget(Theme::separateur(Qt::Horizontal, formulaire));

    auto *rangeeBoutons = new QHBoxLayout;
    rangeeBoutons->setContentsMargins(24, 16, 24, 0);
    rangeeBoutons->setSpacing(8);
    rangeeBoutons->addStretch(1);
    m_boutonAnnuler = new QPushButton(formulaire);
    Theme::definirVariante(m_boutonAnnuler, Theme::VarianteBouton::texte);
    // Keeps Enter on the default Save button even while Cancel has focus.
    m_boutonAnnuler->setAutoDefault(false);
    rangeeBoutons->addWidget(m_boutonAnnuler);
    m_boutonEnregistrer = new QPushButton(formulaire);
    Theme::definirVariante(m_boutonEnregistrer, Theme::VarianteBouton::rempli);
    m_boutonEnregistrer->setIcon(iconeMaterial("check", Couleurs::couleur(Couleurs::onPrimary)));
    m_boutonEnregistrer->setIconSize(QSize(18, 18));
    m_boutonEnregistrer->setDefault(true);
    rangeeBoutons->addWidget(m_boutonEnregistrer);
    colonne->addLayout(rangeeBoutons);
    m_pages->addWidget(formulaire);

    auto *attente = new QWidget(m_pages);
    // The loading page gets a fixed height because it has nothing else to size it.
    attente->setFixedHeight(160);
    auto *centre = new QVBoxLayout(attente);
    centre->addWidget(new IndicateurProgression(attente), 0, Qt::AlignCenter);
    m_pages->addWidget(attente);

    connect(m_boutonFermer, &QToolButton::clicked, this, &QDialog::reject);
    connect(m_boutonAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_boutonEnregistrer, &QPushButton::clicked, this, &CadreFormulaireDialogue::enregistrer);

    definirTitre(titre);
    // Shows the form page and sets the pages' size policies that definirChargement keeps.
    definirChargement(false);
    retraduire();
}

void CadreFormulaireDialogue::definirTitre(const QString &titre)
{
    m_titre->setText(titre);
    setWindowTitle(titre);
    setAccessibleName(titre);
}

void CadreFormulaireDialogue::ajouterChamp(QWidget *champ)
{
    m_champs->addWidget(champ);
}

void CadreFormulaireDialogue::definirChamps(const QList<QWidget *> &champs)
{
    // Takes out every item, spacers included. Widgets are deleted later rather than at once, so a
    // field whose own signal led here is not destroyed while that signal is being handled.
    while (QLayoutItem *element = m_champs->takeAt(0)) {
        if (element->widget())
            element->widget()->deleteLater();
        delete element;
    }
    for (QWidget *champ : champs)
        ajouterChamp(champ);
}

void CadreFormulaireDialogue::definirChargement(bool chargement)
{
    m_chargement = chargement;
    m_pages->setCurrentIndex(chargement ? 1 : 0);
    // The stack takes the size of the page shown.
    for (int i = 0; i < m_pages->count(); ++i) {
        m_pages->widget(i)->setSizePolicy(QSizePolicy::Preferred,
                                          i == m_pages->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    }
    m_pages->updateGeometry();
}

bool CadreFormulaireDialogue::executer()
{
    return exec() == QDialog::Accepted;
}

void CadreFormulaireDialogue::reject()
{
    // Escape, Cancel, the close button or a click outside: typed changes are not lost unasked.
    if (!m_chargement && m_modifie && m_modifie()) {
        const AppLocalizations &l = AppLocalizations::of();
        Question q;
        q.icone = QStringLiteral("edit_note");
        q.titre = l.abandonTitre();
        q.texte = l.abandonTexte();
        q.boutons = {{l.abandonContinuer(), QStringLiteral("continuer"), BoutonQuestion::Style::texte},
                     {l.abandonConfirmer(), QStringLiteral("abandonner"), BoutonQuestion::Style::destructif}};
        q.largeurContenu = 380;
        // Any answer other than "abandonner", including dismissing the question, keeps the form
        // open.
        if (dialogues().demander(this, q).choix != QStringLiteral("abandonner"))
            return;
    }
    FeuilleModale::reject();
}

void CadreFormulaireDialogue::enregistrer()
{
    // Ignores Save while the progress page is shown, for instance when Enter is pressed during
    // loading.
    if (m_chargement)
        return;
    if (m_enregistrer)
        m_enregistrer();
}

QWidget *CadreFormulaireDialogue::focusInitial() const
{
    // Walks the focus chain from the content widget, which is circular, and returns the first
    // descendant that is visible in this dialog, enabled and reachable by Tab. The loop stops on
    // coming back to the content; if no field qualifies, the base class chooses.
    QWidget *contenu = m_defilement->widget();
    QWidget *w = contenu;
    do {
        w = w->nextInFocusChain();
        if (contenu->isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            return w;
    } while (w != contenu);
    return FeuilleModale::focusInitial();
}

void CadreFormulaireDialogue::retraduire()
{
    const AppLocalizations &l = AppLocalizations::of();
    // The close button shows only an icon, so the cancel text serves as its tooltip and its spoken
    // name.
    m_boutonFermer->setToolTip(l.annuler());
    m_boutonFermer->setAccessibleName(l.annuler());
    m_boutonAnnuler->setText(l.annuler());
    m_boutonEnregistrer->setText(l.enregistrer());
}

void CadreFormulaireDialogue::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retraduire();
    FeuilleModale::changeEvent(event);
}
