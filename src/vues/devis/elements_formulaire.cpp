/*
 * Builds widgets for the quote form. BlocFormulaire is a card that paints its own shadowed,
 * rounded background and puts its title pill above whatever callers add to contenu(). ChampSaisie
 * stacks a label, a line edit and an error label in a column and forwards the focus to the edit.
 * EnteteSaisieNouvelle sets an icon, a title and a text button in a row. Callers set the texts
 * after construction through the definir methods.
 */
#include "vues/devis/elements_formulaire.h"

#include "vues/communs/champ_libelle.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/icones.h"
#include "vues/theme/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Corner radius shared by the card's fill, its border and each shadow layer.
constexpr int kRayonBloc = 12;
// Room left under the card for its shadow.
constexpr int kOmbre = 3;

} // namespace

BlocFormulaire::BlocFormulaire(QWidget *parent) : QWidget(parent)
{
    m_contenu = new QVBoxLayout(this);
    // The bottom margin adds kOmbre so the content stays clear of the shadow band painted under
    // the card.
    m_contenu->setContentsMargins(16, 14, 16, 16 + kOmbre);
    m_contenu->setSpacing(12);
    m_titre = new QLabel(this);
    QFont police = Theme::police(Theme::Texte::titrePetit);
    police.setBold(true);
    m_titre->setFont(police);
    m_titre->setStyleSheet(Theme::feuille(
        u"QLabel { color: $vertTitreBloc; background: $vertFondTitreBloc:0.32; border-radius: 8px; padding: 4px 10px; }"));
    // A fixed size with left alignment keeps the pill as wide as its text rather than as wide as
    // the card.
    m_titre->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_contenu->addWidget(m_titre, 0, Qt::AlignLeft);
}

void BlocFormulaire::definirTitre(const QString &titre)
{
    m_titre->setText(titre);
    // The card's accessible name follows its title.
    setAccessibleName(titre);
}

QString BlocFormulaire::titre() const
{
    return m_titre->text();
}

void BlocFormulaire::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    // The card is inset half a pixel top and bottom for its 1 px border and 1.5 px at the sides to
    // leave room for the wider shadow layers. It stops kOmbre above the bottom.
    const QRectF carte = QRectF(rect()).adjusted(1.5, 0.5, -1.5, -0.5 - kOmbre);
    // Three copies, each shifted 1 px lower per step and half a pixel wider on each side, are
    // filled at 5% scrim. They overlap, so the shadow is darkest just under the card.
    for (int i = 1; i <= kOmbre; ++i) {
        QPainterPath ombre;
        ombre.addRoundedRect(carte.adjusted(-0.5, i, 0.5, i), kRayonBloc, kRayonBloc);
        peintre.fillPath(ombre, Couleurs::couleur(Couleurs::scrim, 0.05));
    }
    QPainterPath fond;
    fond.addRoundedRect(carte, kRayonBloc, kRayonBloc);
    peintre.fillPath(fond, Couleurs::couleur(Couleurs::surfaceContainerHighest));
    peintre.setPen(QPen(Couleurs::couleur(Couleurs::outlineVariant), 1));
    peintre.drawPath(fond);
}

ChampSaisie::ChampSaisie(QWidget *parent) : QWidget(parent)
{
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(4);
    m_libelle = creerLibelleChamp(this);
    disposition->addWidget(m_libelle);
    m_edition = new QLineEdit(this);
    // The buddy lets the label's mnemonic move the focus to the edit.
    m_libelle->setBuddy(m_edition);
    disposition->addWidget(m_edition);
    m_erreur = creerMessageErreur(this);
    disposition->addWidget(m_erreur);
    // Focus given to the field goes to the edit.
    setFocusProxy(m_edition);
}

void ChampSaisie::definirLibelle(const QString &libelle)
{
    m_libelle->setText(libelle);
    m_edition->setAccessibleName(libelle);
}

QString ChampSaisie::texte() const
{
    return m_edition->text();
}

void ChampSaisie::definirErreur(const QString &message)
{
    // The same message as the one already shown is not marked again.
    if (message == erreur())
        return;
    marquerChampEnErreur(m_edition, m_erreur, message);
}

QString ChampSaisie::erreur() const
{
    // isVisibleTo(this) reads the label's own hidden state even while the field is off screen. A
    // hidden message counts as no error.
    return m_erreur->isVisibleTo(this) ? m_erreur->text() : QString();
}

void ChampSaisie::definirLectureSeule(bool lectureSeule)
{
    m_edition->setReadOnly(lectureSeule);
    // Read-only fields leave the Tab chain.
    m_edition->setFocusPolicy(lectureSeule ? Qt::NoFocus : Qt::StrongFocus);
    // A filled field: no outline, a tint and a bottom line, as Material draws computed values.
    m_edition->setStyleSheet(lectureSeule ? Theme::feuille(u"QLineEdit { background: $surfaceContainerLow; border: none; "
                                                           u"border-bottom: 1px solid $onSurfaceVariant; "
                                                           u"border-radius: 4px; border-bottom-left-radius: 0; "
                                                           u"border-bottom-right-radius: 0; padding: 8px 10px; }")
                                          : QString());
}

EnteteSaisieNouvelle::EnteteSaisieNouvelle(const char *iconeBouton, QWidget *parent) : QWidget(parent)
{
    auto *rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(8);
    auto *icone = new QLabel(this);
    icone->setPixmap(iconeMaterial("person_add", Couleurs::couleur(Couleurs::primary)).pixmap(QSize(22, 22)));
    rangee->addWidget(icone);
    m_titre = new QLabel(this);
    QFont police = Theme::police(Theme::Texte::corpsGrand);
    police.setWeight(QFont::DemiBold);
    m_titre->setFont(police);
    rangee->addWidget(m_titre, 1);
    m_bouton = new QPushButton(this);
    Theme::definirVariante(m_bouton, Theme::VarianteBouton::texte);
    m_bouton->setIcon(iconeMaterial(iconeBouton, Couleurs::couleur(Couleurs::primary)));
    m_bouton->setIconSize(QSize(18, 18));
    // Not auto-default, so Enter in the dialog does not press this button.
    m_bouton->setAutoDefault(false);
    rangee->addWidget(m_bouton);
}

void EnteteSaisieNouvelle::definirTextes(const QString &titre, const QString &bouton)
{
    m_titre->setText(titre);
    m_bouton->setText(bouton);
}
