#include "vues/devis/modele_devis.h"

#include "l10n/app_localizations.h"
#include "services/format.h"

namespace {

constexpr int kEcart = 28;
constexpr int kLargeurMenu = 44;
constexpr int kLargeurs[] = {200, 100, 105, 75, 115, 100};

const QDateTime &sansDate()
{
    static const QDateTime kSansDate = QDate(1900, 1, 1).startOfDay();
    return kSansDate;
}

} // namespace

QRect ModeleDevis::zoneColonne(int colonne, const QRect &rangee)
{
    int x = rangee.left() + kMargeGauche;
    for (int c = 0; c < colonne && c < commentaires; ++c)
        x += kLargeurs[c] + kEcart;
    const int fin = rangee.right() - kMargeDroite - kLargeurMenu;
    const int largeur = colonne == commentaires ? qMax(0, fin - x) : kLargeurs[colonne];
    return {x, rangee.top(), qMax(0, qMin(largeur, fin - x)), rangee.height()};
}

QRect ModeleDevis::zoneMenu(const QRect &rangee)
{
    return {rangee.right() - kMargeDroite - kLargeurMenu + 1, rangee.top(), kLargeurMenu, rangee.height()};
}

Qt::Alignment ModeleDevis::alignement(int colonne)
{
    return colonne == patient || colonne == commentaires ? Qt::AlignLeft : Qt::AlignRight;
}

QVariant ModeleDevis::entete(int colonne, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    const AppLocalizations &l = AppLocalizations::of();
    switch (colonne) {
    case patient: return l.patient();
    case dateRdv: return l.colDateRdv();
    case montantDevis: return l.colMontantDevis();
    case temps: return l.enteteTemps();
    case montantAccepte: return l.colMontantAccepte();
    case dateAccord: return l.colDateAccord();
    case commentaires: return l.commentaires();
    default: return {};
    }
}

QVariant ModeleDevis::donnee(const RangeeDevis &r, int colonne, int role) const
{
    const LigneDevis &l = *r.ligne;
    const Devis &d = l.devis;
    if (role == Qt::ToolTipRole) {
        if (colonne == commentaires && !d.commentaires.isEmpty())
            return d.commentaires;
        if (colonne == patient)
            return l.patient.nomComplet();
        return {};
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignement(colonne) | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    switch (colonne) {
    case patient: return l.patient.nomComplet();
    case dateRdv: return formaterDate(d.dateRdv);
    case montantDevis: return formaterCentimes(d.montantDevis);
    case temps: return d.tempsEstimeMin != 0 ? QStringLiteral("%1 min").arg(d.tempsEstimeMin) : QStringLiteral("—");
    case montantAccepte: return d.montantAccepte ? formaterCentimes(*d.montantAccepte) : QStringLiteral("—");
    case dateAccord: return formaterDate(d.dateAccord);
    case commentaires: return QString(d.commentaires).replace(QLatin1Char('\n'), QLatin1Char(' '));
    default: return {};
    }
}

QVariant ModeleDevis::valeurBrute(const RangeeDevis &r, int colonne) const
{
    const LigneDevis &l = *r.ligne;
    const Devis &d = l.devis;
    switch (colonne) {
    case patient: return l.patient.nomComplet().toLower();
    case dateRdv: return d.dateRdv.value_or(sansDate());
    case montantDevis: return d.montantDevis;
    case temps: return d.tempsEstimeMin;
    case montantAccepte: return d.montantAccepte.value_or(-1);
    case dateAccord: return d.dateAccord.value_or(sansDate());
    case commentaires: return d.commentaires;
    default: return {};
    }
}
