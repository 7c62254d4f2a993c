/*
 * Builds the call-back list of specialist referrals from each patient's quotes, using
 * premierRdvApres to find the patient's next visit after the specialist's date, or after now. It
 * then orders the lines with no specialist date first and the rest by that date.
 */
#include "services/relance_adresses.h"

#include <algorithm>

namespace {

// The earliest appointment of the quotes strictly after `reference`.
std::optional<QDateTime> premierRdvApres(const QList<Partage<Devis>> &devis, const QDateTime &reference)
{
    std::optional<QDateTime> premier;
    for (const Devis &d : devis) {
        // Strictly after: a visit at the reference instant itself does not count.
        if (d.dateRdv && *d.dateRdv > reference && (!premier || *d.dateRdv < *premier))
            premier = d.dateRdv;
    }
    return premier;
}

} // namespace

QList<RelanceAdresse> calculerRelancesAdresses(const QList<GroupePatient> &groupes, const QHash<qint64, QString> &noms,
                                               const QDateTime &maintenant)
{
    QList<RelanceAdresse> lignes;
    for (const GroupePatient &g : groupes) {
        for (const Devis &d : g.devis) {
            if (!d.correspondantId)
                continue;
            // Without a specialist date the search starts from now, so prochainRdv shows the next
            // upcoming visit.
            const QDateTime reference = d.dateRdvCorrespondant.value_or(maintenant);
            const std::optional<QDateTime> prochain = premierRdvApres(g.devis, reference);
            // A specialist visit still to come, or already followed by a visit here: nothing to do.
            if (d.dateRdvCorrespondant && (!(*d.dateRdvCorrespondant < maintenant) || prochain))
                continue;
            lignes.append({g.patient, d.id, noms.value(*d.correspondantId), d.dateRdvCorrespondant, prochain});
        }
    }
    // A missing date sorts before a present one and two missing dates compare equal; stable_sort
    // keeps delivery order among ties.
    std::stable_sort(lignes.begin(), lignes.end(), [](const RelanceAdresse &a, const RelanceAdresse &b) {
        if (!a.dateRdvCorrespondant || !b.dateRdvCorrespondant)
            return !a.dateRdvCorrespondant && b.dateRdvCorrespondant;
        return *a.dateRdvCorrespondant < *b.dateRdvCorrespondant;
    });
    return lignes;
}
