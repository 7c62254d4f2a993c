/*
 * Builds the small widgets that every analysis view shares: card titles, muted notes, warning
 * rows, framed cards and whole percentages. Fonts and colours come from the theme, so the views
 * look alike.
 */
#include "vues/tableaux/elements_tableaux.h"

#include "l10n/typographie.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/couleurs_graphiques.h"
#include "vues/theme/icones.h"
#include "vues/theme/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

#include <cmath>

namespace elements_tableaux {

QLabel *titreCarte(QWidget *parent)
{
    auto *titre = new QLabel(parent);
    titre->setFont(Theme::police(Theme::Texte::titreMoyen));
    titre->setWordWrap(true);
    return titre;
}

QLabel *noteMuette(QWidget *parent)
{
    auto *note = new QLabel(parent);
    note->setFont(Theme::police(Theme::Texte::corpsPetit));
    QPalette p = note->palette();
    p.setColor(QPalette::WindowText, Couleurs::couleur(Couleurs::onSurfaceVariant));
    note->setPalette(p);
    note->setWordWrap(true);
    return note;
}

// The text label is handed back through `texte`, so the caller can set and change its wording
// later. The icon and the text share one warning colour. The icon is aligned to the top, so it
// stays beside the first line when the text wraps.
QWidget *ligneAvertissement(QWidget *parent, QLabel **texte)
{
    auto *ligne = new QWidget(parent);
    auto *disposition = new QHBoxLayout(ligne);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(8);
    const QColor couleur = Couleurs::couleur(CouleursGraphiques::kAvertissement);
    auto *icone = new QLabel(ligne);
    icone->setPixmap(iconeMaterial("warning_amber", couleur).pixmap(18, 18));
    disposition->addWidget(icone, 0, Qt::AlignTop);
    *texte = new QLabel(ligne);
    (*texte)->setWordWrap(true);
    (*texte)->setFont(Theme::police(Theme::Texte::corpsPetit));
    QPalette p = (*texte)->palette();
    p.setColor(QPalette::WindowText, couleur);
    (*texte)->setPalette(p);
    disposition->addWidget(*texte, 1);
    return ligne;
}

QWidget *nouvelleCarte(QWidget *parent)
{
    auto *carte = new QFrame(parent);
    Theme::definirCarte(carte);
    return carte;
}

// The rate is scaled to percent and rounded half away from zero before formatting. For example,
// 0.125 gives 12.5, which rounds to 13.
QString pourcentageEntier(double taux)
{
    return typographie::pourcent(AppLocalizations::of(), qint64(std::llround(taux * 100)));
}

} // namespace elements_tableaux
