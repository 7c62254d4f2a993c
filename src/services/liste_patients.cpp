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
    const auto plusRecent = [](const Devis &a, const Devis &b) { return dateDeTri(a) > dateDeTri(b); };
    for (qsizetype i = 0; i < n; ++i) {
        // Read through a const reference: the delivery is shared, and writing would copy it whole.
        const GroupePatient &g = std::as_const(index.groupes).at(i);
        index.clesNom.append(sansAccents(g.patient.nom));
        index.clesPrenom.append(sansAccents(g.patient.prenom));
        index.nomsComplets.append(g.patient.nom + QLatin1Char(' ') + g.patient.prenom);
        clesTri.append(index.nomsComplets.constLast().toLower());
        nombreDevis += g.devis.size();
        if (!std::is_sorted(g.devis.cbegin(), g.devis.cend(), plusRecent)) {
            QList<Devis> &devis = index.groupes[i].devis;
            std::stable_sort(devis.begin(), devis.end(), plusRecent);
        }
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

QString EntreePatients::libelle() const
{
    return genre == Genre::entete && !vueJour && patient() ? source->nomsComplets.at(groupe) : QString();
}

QString EntreePatients::nomPatient() const
{
    return genre == Genre::devis && patient() ? source->nomsComplets.at(groupe) : QString();
}

bool operator==(const EntreePatients &a, const EntreePatients &b)
{
    if (a.genre != b.genre || a.jour != b.jour || a.nombreDevis != b.nombreDevis
        || a.nombreDevisPatient != b.nombreDevisPatient || a.vueJour != b.vueJour)
        return false;
    const auto memes = [](const auto *x, const auto *y) { return x == y || (x && y && *x == *y); };
    return memes(a.patient(), b.patient()) && memes(a.devis(), b.devis());
}

ListePatientsCalculee calculerListePatients(const std::shared_ptr<const IndexPatients> &partage, const QString &recherche,
                                            bool vueJour, std::optional<QDate> depuis, std::optional<QDate> jusqua)
{
    const IndexPatients &index = *partage;
    const QString requete = sansAccents(recherche.trimmed());
    ListePatientsCalculee resultat;
    QList<bool> retenus(index.groupes.size());
    qsizetype nombreDevis = 0;
    for (int g = 0; g < index.groupes.size(); ++g) {
        retenus[g] = patientCorrespond(index, g, requete);
        if (retenus[g]) {
            ++resultat.nombrePatients;
            nombreDevis += index.groupes.at(g).devis.size();
        }
    }
    resultat.entrees.reserve(resultat.nombrePatients + nombreDevis);

    if (!vueJour) {
        for (int g : index.ordrePatients) {
            if (!retenus.at(g))
                continue;
            const int n = int(index.groupes.at(g).devis.size());
            EntreePatients entete;
            entete.genre = EntreePatients::Genre::entete;
            entete.nombreDevis = n;
            entete.source = partage;
            entete.groupe = g;
            resultat.entrees.append(std::move(entete));
            for (int d = 0; d < n; ++d) {
                EntreePatients ligne;
                ligne.genre = EntreePatients::Genre::devis;
                ligne.nombreDevisPatient = n;
                ligne.source = partage;
                ligne.groupe = g;
                ligne.rang = d;
                resultat.entrees.append(std::move(ligne));
            }
            if (n == 0) {
                EntreePatients vide;
                vide.genre = EntreePatients::Genre::vide;
                vide.source = partage;
                vide.groupe = g;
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
        const Devis &d = index.groupes.at(r.groupe).devis.at(r.devis);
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
        ligne.vueJour = true;
        ligne.source = partage;
        ligne.groupe = r.groupe;
        ligne.rang = r.devis;
        resultat.entrees.append(std::move(ligne));
    }
    return resultat;
}
