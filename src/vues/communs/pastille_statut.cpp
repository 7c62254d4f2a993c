/*
 * Maps quote and payment statuses to a colour and a localized label, and draws a rounded badge
 * from any text and colour. The badge exists both as a widget and as a pair of static functions,
 * taillePour and peindre, for delegates that paint rows by hand. The widget's sizeHint and
 * paintEvent call those same statics, so a badge looks and measures the same either way. definir
 * changes the text and colour afterwards and asks for new geometry and a repaint.
 */
#include "vues/communs/pastille_statut.h"

#include "l10n/app_localizations.h"
#include "vues/theme/couleurs.h"

#include <QPainter>
#include <QPainterPath>

InfoStatut infoStatut(const AppLocalizations &l, StatutDevis statut)
{
    switch (statut) {
    case StatutDevis::enAttente: return {Couleurs::couleur(Couleurs::orange500), l.statutEnAttente()};
    case StatutDevis::accepte: return {Couleurs::couleur(Couleurs::vert500), l.statutAccepte()};
    case StatutDevis::partiel: return {Couleurs::couleur(Couleurs::bleu500), l.statutPartiel()};
    case StatutDevis::refuse: return {Couleurs::couleur(Couleurs::rouge500), l.statutRefuse()};
    }
    // Reached only for a value outside the listed cases: the neutral outline colour with an empty
    // label.
    return {Couleurs::couleur(Couleurs::outline), QString()};
}

InfoStatut infoStatut(StatutDevis statut)
{
    return infoStatut(AppLocalizations::of(), statut);
}

InfoStatut infoStatutPaiement(const AppLocalizations &l, StatutPaiement statut)
{
    switch (statut) {
    // Not the orange of a quote awaiting its answer: this one is accepted and awaits payment.
    case StatutPaiement::enAttente: return {Couleurs::couleur(Couleurs::outline), l.paiementEnAttente()};
    case StatutPaiement::partiel: return {Couleurs::couleur(Couleurs::bleu500), l.paiementPartiel()};
    case StatutPaiement::paye: return {Couleurs::couleur(Couleurs::vert500), l.paiementPaye()};
    case StatutPaiement::enRetard: return {Couleurs::couleur(Couleurs::rouge500), l.paiementEnRetard()};
    }
    // The same fallback for a payment status outside the listed cases.
    return {Couleurs::couleur(Couleurs::outline), QString()};
}

PastilleStatut::PastilleStatut(const QString &texte, const QColor &couleur, QWidget *parent)
    : QWidget(parent), m_texte(texte), m_couleur(couleur)
{
    // Fixed in both directions: the badge keeps its measured size and never stretches with the
    // layout.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(texte);
}

// Delegates to the text-and-colour constructor, so the accessible name is also set to the status
// label.
PastilleStatut::PastilleStatut(StatutDevis statut, QWidget *parent)
    : PastilleStatut(infoStatut(statut).libelle, infoStatut(statut).couleur, parent)
{
}

void PastilleStatut::definir(const QString &texte, const QColor &couleur)
{
    m_texte = texte;
    m_couleur = couleur;
    setAccessibleName(texte);
    // The text's width drives sizeHint, so the layout has to be told that the hint changed before
    // the repaint.
    updateGeometry();
    update();
}

QFont PastilleStatut::police()
{
    // 12 logical pixels, weight 600.
    QFont f(QStringLiteral("Roboto"));
    f.setPointSizeF(9);
    f.setWeight(QFont::DemiBold);
    return f;
}

QSize PastilleStatut::taillePour(const QString &texte)
{
    const QFontMetrics m(police());
    // Width is the text's advance, plus 8 pixels of padding on each side, plus 2 for the border;
    // height is the font height, plus 2 on each side, plus 2. For example, text 40 pixels wide at
    // a font height of 16 gives 58 by 22.
    return {m.horizontalAdvance(texte) + 2 * 8 + 2, m.height() + 2 * 2 + 2};
}

QSize PastilleStatut::sizeHint() const
{
    return taillePour(m_texte);
}

void PastilleStatut::peindre(QPainter &peintre, const QRect &zone, const QString &texte, const QColor &couleur)
{
    // The painter's state is saved here and restored at the end, so a delegate's painter comes
    // back unchanged.
    peintre.save();
    peintre.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so that the 1-pixel pen falls on whole pixels inside `zone` instead of
    // straddling its edge.
    const QRectF cadre = QRectF(zone).adjusted(0.5, 0.5, -0.5, -0.5);
    // Capped at 12 and at half the height: a 22-pixel zone gives a 21-pixel frame and a radius of
    // 10.5, which makes fully round ends.
    const qreal rayon = qMin(12.0, cadre.height() / 2);
    QColor fond = couleur;
    fond.setAlphaF(0.15f);
    QPainterPath chemin;
    chemin.addRoundedRect(cadre, rayon, rayon);
    peintre.fillPath(chemin, fond);
    peintre.setPen(QPen(couleur, 1));
    peintre.drawPath(chemin);
    peintre.setFont(police());
    // Centred on the whole zone rather than on the inset frame.
    peintre.drawText(zone, Qt::AlignCenter, texte);
    peintre.restore();
}

void PastilleStatut::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peindre(peintre, rect(), m_texte, m_couleur);
}
