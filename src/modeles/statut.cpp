/*
 * Derives a quote's status from its accepted amount alone, and turns two date-times into whole
 * days.
 */
#include "modeles/statut.h"

StatutDevis statutDe(const std::optional<Centimes> &montantAccepte, Centimes montantDevis)
{
    if (!montantAccepte)
        return StatutDevis::enAttente;
    // Zero means refused, and an amount below the quote means partial. So 300 € accepted on a 500
    // € quote is partial, and 500 € or more is accepted.
    if (*montantAccepte == 0)
        return StatutDevis::refuse;
    if (*montantAccepte < montantDevis)
        return StatutDevis::partiel;
    return StatutDevis::accepte;
}

StatutDevis statut(const Devis &devis)
{
    return statutDe(devis.montantAccepte, devis.montantDevis);
}

qint64 joursEntre(const QDateTime &debut, const QDateTime &fin)
{
    // Milliseconds are exact here: the division truncates toward zero like the microsecond rule.
    return debut.msecsTo(fin) / (qint64(86400) * 1000);
}

std::optional<qint64> delaiJours(const Devis &devis)
{
    if (!devis.dateRdv || !devis.dateAccord)
        return std::nullopt;
    return joursEntre(*devis.dateRdv, *devis.dateAccord);
}
