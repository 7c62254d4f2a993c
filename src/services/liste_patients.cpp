#include "services/liste_patients.h"

#include "modeles/actes.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace {

// An undated quote counts as 1 January 1900, so that it comes after every dated one.
QDateTime dateDeTri(const Devis &d)
{
    static const QDateTime kSansDate = QDate(1900, 1, 1).startOfDay();
    return d.dateRdv.value_or(kSansDate);
}

} // namespace

IndexPatients indexerPatients(QList<GroupePatient> groupes)
{
    IndexPatients index;
    index.groupes = std::move(groupes);
    const qsizetype n = index.groupes.size();
    index.clesNom.reserve(n);
    index.clesPrenom.reserve(n);
    index.nomsComplets.reserve(n);
    QList<QString> clesTri;
    clesTri.reserve(n);
    qsizetype nombreDevis = 0;
    for (GroupePatient &g : index.groupes) {
        index.clesNom.append(sansAccents(g.patient.nom));
        index.clesPrenom.append(sansAccents(g.patient.prenom));
        index.nomsComplets.append(g.patient.nom + QLatin1Char(' ') + g.patient.prenom);
        clesTri.append(index.nomsComplets.constLast().toLower());
        std::stable_sort(g.devis.begin(), g.devis.end(),
                         [](const Devis &a, const Devis &b) { return dateDeTri(a) > dateDeTri(b); });
        nombreDevis += g.devis.size();
    }
    index.ordrePatients.resize(n);
    std::iota(index.ordrePatients.begin(), index.ordrePatients.end(), 0);
    std::stable_sort(index.ordrePatients.begin(), index.ordrePatients.end(),
                     [&](int a, int b) { return clesTri.at(a) < clesTri.at(b); });

    // Patients already in name order, so a stable sort by day keeps names in order within a day.
    index.ordreJours.reserve(nombreDevis);
    QList<qint64> jours;
    jours.reserve(nombreDevis);
    for (int g : std::as_const(index.ordrePatients)) {
        const QList<Devis> &devis = index.groupes.at(g).devis;
        for (int d = 0; d < devis.size(); ++d) {
            index.ordreJours.append({g, d});
            const std::optional<QDateTime> &date = devis.at(d).dateRdv;
            jours.append(date ? date->date().toJulianDay() : std::numeric_limits<qint64>::min());
        }
    }
    QList<int> ordre(index.ordreJours.size());
    std::iota(ordre.begin(), ordre.end(), 0);
    std::stable_sort(ordre.begin(), ordre.end(), [&](int a, int b) { return jours.at(a) > jours.at(b); });
    QList<IndexPatients::DevisDuJour> tries;
    tries.reserve(ordre.size());
    for (int i : std::as_const(ordre))
        tries.append(index.ordreJours.at(i));
    index.ordreJours = std::move(tries);
    return index;
}

bool patientCorrespond(const IndexPatients &index, int groupe, const QString &requete)
{
    return requete.isEmpty() || index.clesNom.at(groupe).startsWith(requete)
           || index.clesPrenom.at(groupe).startsWith(requete);
}

ListePatientsCalculee calculerListePatients(const IndexPatients &index, const QString &recherche, bool vueJour,
                                            std::optional<QDate> depuis, std::optional<QDate> jusqua)
{
    const QString requete = sansAccents(recherche.trimmed());
    ListePatientsCalculee resultat;
    QList<bool> retenus(index.groupes.size());
    for (int g = 0; g < index.groupes.size(); ++g) {
        retenus[g] = patientCorrespond(index, g, requete);
        resultat.nombrePatients += retenus[g] ? 1 : 0;
    }

    if (!vueJour) {
        for (int g : index.ordrePatients) {
            if (!retenus.at(g))
                continue;
            const GroupePatient &groupe = index.groupes.at(g);
            EntreePatients entete;
            entete.genre = EntreePatients::Genre::entete;
            entete.libelle = index.nomsComplets.at(g);
            entete.nombreDevis = int(groupe.devis.size());
            entete.patient = groupe.patient;
            resultat.entrees.append(std::move(entete));
            for (const Devis &d : groupe.devis) {
                EntreePatients ligne;
                ligne.genre = EntreePatients::Genre::devis;
                ligne.devis = d;
                ligne.patient = groupe.patient;
                ligne.nomPatient = index.nomsComplets.at(g);
                ligne.nombreDevisPatient = int(groupe.devis.size());
                resultat.entrees.append(std::move(ligne));
            }
            if (groupe.devis.isEmpty()) {
                EntreePatients vide;
                vide.genre = EntreePatients::Genre::vide;
                vide.patient = groupe.patient;
                resultat.entrees.append(std::move(vide));
            }
        }
        return resultat;
    }

    const std::optional<QDateTime> debut = depuis ? std::optional(depuis->startOfDay()) : std::nullopt;
    const std::optional<QDateTime> fin = jusqua ? std::optional(jusqua->startOfDay()) : std::nullopt;
    const bool borne = debut || fin;
    qsizetype positionEntete = -1;
    for (const IndexPatients::DevisDuJour &r : index.ordreJours) {
        if (!retenus.at(r.groupe))
            continue;
        const GroupePatient &groupe = index.groupes.at(r.groupe);
        const Devis &d = groupe.devis.at(r.devis);
        if (borne && (!d.dateRdv || (debut && *d.dateRdv < *debut) || (fin && *d.dateRdv > *fin)))
            continue;
        const std::optional<QDate> jour = d.dateRdv ? std::optional(d.dateRdv->date()) : std::nullopt;
        if (positionEntete < 0 || resultat.entrees.at(positionEntete).jour != jour) {
            EntreePatients entete;
            entete.genre = EntreePatients::Genre::entete;
            entete.jour = jour;
            entete.vueJour = true;
            resultat.entrees.append(std::move(entete));
            positionEntete = resultat.entrees.size() - 1;
        }
        ++resultat.entrees[positionEntete].nombreDevis;
        EntreePatients ligne;
        ligne.genre = EntreePatients::Genre::devis;
        ligne.devis = d;
        ligne.patient = groupe.patient;
        ligne.nomPatient = index.nomsComplets.at(r.groupe);
        ligne.vueJour = true;
        resultat.entrees.append(std::move(ligne));
    }
    return resultat;
}
