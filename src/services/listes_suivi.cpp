/*
 * Derives three follow-up lists from the delivered patient groups, reading them without writing.
 * The first holds patients missing a birth date or provenance, plus quotes that
 * devisDatesAberrantes flags, sorted by name. The second gives, per month, the quote counts and
 * amounts and the patients whose first dated quote falls there. The third lists the patients born
 * in the current month.
 */
#include "services/listes_suivi.h"

#include "services/analyse.h"
#include "services/analyse_outils.h"

#include <algorithm>
#include <map>

QList<EntreeFiche> calculerFichesIncompletes(const QList<GroupePatient> &groupes, const CriteresFiches &criteres)
{
    QList<EntreeFiche> lignes;
    // With no criterion set, the result is empty and the groups are not walked.
    if (criteres.aucun())
        return lignes;
    // The name key is computed once per patient met.
    QHash<qint64, QString> cles;
    // The key is cached by id, so a patient with several entries has their name lowered only once.
    const auto cleDe = [&cles](const Patient &p) {
        auto it = cles.find(p.id);
        if (it == cles.end())
            it = cles.insert(p.id, p.nomComplet().toLower());
        return *it;
    };
    for (const GroupePatient &g : groupes) {
        if (criteres.dateNaissance && !g.patient->dateNaissance)
            lignes.append({g.patient, Manque::dateNaissance, std::nullopt, cleDe(g.patient)});
        if (criteres.provenance && !g.patient->provenance)
            lignes.append({g.patient, Manque::provenance, std::nullopt, cleDe(g.patient)});
    }
    if (criteres.dateAberrante) {
        // All quotes are flattened with their patients so that devisDatesAberrantes receives them
        // in one list.
        QList<LigneDevis> tous;
        for (const GroupePatient &g : groupes) {
            for (const Partage<Devis> &d : g.devis)
                tous.append({d, g.patient});
        }
        for (const LigneDevis &l : devisDatesAberrantes(tous))
            lignes.append({l.patient, std::nullopt, l.devis, cleDe(l.patient)});
    }

    // Quote entries carry no `manque` and rank 2. Entries sort by name key, then by id so
    // namesakes stay apart, then by rank.
    const auto rang = [](const EntreeFiche &e) { return e.manque ? int(*e.manque) : 2; };
    std::stable_sort(lignes.begin(), lignes.end(), [&rang](const EntreeFiche &a, const EntreeFiche &b) {
        if (a.cle != b.cle)
            return a.cle < b.cle;
        if (a.patient->id != b.patient->id)
            return a.patient->id < b.patient->id;
        return rang(a) < rang(b);
    });
    return lignes;
}

QList<MoisNouveaux> calculerNouveauxPatients(const QList<GroupePatient> &groupes)
{
    // Latest month first.
    std::map<std::pair<int, int>, MoisNouveaux, std::greater<>> parMois;
    // Keys are (year, month) in descending order, so the map walks the latest month first.
    for (const GroupePatient &g : groupes) {
        std::optional<QDate> premier;
        for (const Devis &d : g.devis) {
            // Undated quotes count in no month, and a patient whose quotes are all undated is
            // never counted as new.
            if (!d.dateRdv)
                continue;
            const QDate jour = d.dateRdv->date();
            const JourCivil c = jourCivil(jour);
            MoisNouveaux &m = parMois[{c.annee, c.mois}];
            m.annee = c.annee;
            m.mois = c.mois;
            ++m.nombreDevis;
            m.propose += d.montantDevis;
            // A quote with no accepted amount adds 0 to `accepte`.
            m.accepte += d.montantAccepte.value_or(0);
            if (!premier || jour < *premier)
                premier = jour;
        }
        // The patient counts as new in the month of their earliest dated quote. That month's entry
        // already exists, because the quote was counted there.
        if (premier) {
            const JourCivil c = jourCivil(*premier);
            ++parMois[{c.annee, c.mois}].nouveauxPatients;
        }
    }
    QList<MoisNouveaux> mois;
    mois.reserve(qsizetype(parMois.size()));
    for (const auto &[cle, m] : parMois)
        mois.append(m);
    return mois;
}

QList<Partage<Patient>> calculerAnniversaires(const QList<GroupePatient> &groupes, const QDate &aujourdhui)
{
    // Only the month of birth is compared, so both years are ignored. Patients are sorted by day
    // of month, and the stable sort keeps delivery order within a day.
    const int moisCourant = aujourdhui.month();
    QList<std::pair<int, Partage<Patient>>> nes;
    for (const GroupePatient &g : groupes) {
        if (!g.patient->dateNaissance)
            continue;
        const JourCivil c = jourCivil(*g.patient->dateNaissance);
        if (c.mois == moisCourant)
            nes.append({c.jour, g.patient});
    }
    std::stable_sort(nes.begin(), nes.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<Partage<Patient>> patients;
    patients.reserve(nes.size());
    for (auto &n : nes)
        patients.append(std::move(n.second));
    return patients;
}
