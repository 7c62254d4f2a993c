/*
 * Builds the patient list's index once per delivery of patient groups, then turns it into the flat
 * rows the list shows for each search. indexerPatients moves the groups into the index and reuses
 * name keys from the previous index where it can. It then fixes each patient's quote order and the
 * order of every quote by day. calculerListePatients only walks those precomputed orders, so a
 * keystroke sorts nothing. Each row keeps the shared index alive through `source` and reads its
 * patient and quote there by group and rank.
 */
#include "services/liste_patients.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <numeric>

namespace {

// An undated quote counts as 1 January 1900, so that it comes after every dated one.
QDateTime dateDeTri(const Devis &d)
{
    // Built once, on first call. An appointment dated before 1900 would sort after the undated
    // quotes under plusRecent.
    static const QDateTime kSansDate = QDate(1900, 1, 1).startOfDay();
    return d.dateRdv.value_or(kSansDate);
}

} // namespace

namespace {

// True only when both lists hold, position by position, patients with the same id, surname and
// first name. Other patient fields play no part, so a changed birth date still lets every name key
// be reused.
bool memesPatients(const QList<GroupePatient> &a, const QList<GroupePatient> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const Patient &x = a.at(i).patient;
        const Patient &y = b.at(i).patient;
        if (x.id != y.id || x.nom != y.nom || x.prenom != y.prenom)
            return false;
    }
    return true;
}

// Fills noms, nomsComplets and ordrePatients for index.groupes. When `precedent` holds the same
// patients in the same positions, all three are copied as they are. Otherwise keys are reused per
// patient and the order is sorted again.
void indexerNoms(IndexPatients &index, const IndexPatients *precedent)
{
    const qsizetype n = index.groupes.size();
    if (precedent && memesPatients(index.groupes, precedent->groupes)) {
        index.noms = precedent->noms;
        index.nomsComplets = precedent->nomsComplets;
        index.ordrePatients = precedent->ordrePatients;
        return;
    }
    // A patient added, renamed or removed: the others keep their keys, the order is sorted again.
    QHash<qint64, qsizetype> anciens;
    // Maps each old patient id to its old position; if an id appears twice, QHash::insert keeps
    // the last position.
    if (precedent) {
        anciens.reserve(precedent->groupes.size());
        for (qsizetype i = 0; i < precedent->groupes.size(); ++i)
            anciens.insert(precedent->groupes.at(i).patient->id, i);
    }
    index.noms.reserver(n);
    index.nomsComplets.reserve(n);
    QList<QString> clesTri;
    clesTri.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const Patient &p = index.groupes.at(i).patient;
        const qsizetype j = anciens.value(p.id, -1);
        // A matching id alone is not enough: a renamed patient gets freshly computed keys.
        if (j >= 0 && precedent->groupes.at(j).patient->nom == p.nom && precedent->groupes.at(j).patient->prenom == p.prenom) {
            index.noms.reprendre(precedent->noms, j);
            index.nomsComplets.append(precedent->nomsComplets.at(j));
        } else {
            index.noms.ajouter(p.nom, p.prenom);
            index.nomsComplets.append(p.nom + QLatin1Char(' ') + p.prenom);
        }
        // The sort key is nom + ' ' + prenom lowered, so "dupont anne" comes before "dupont paul".
        // QString's operator< compares UTF-16 code units, so accented letters are not folded here.
        clesTri.append(index.nomsComplets.constLast().toLower());
    }
    index.ordrePatients.resize(n);
    std::iota(index.ordrePatients.begin(), index.ordrePatients.end(), 0);
    // Stable, so patients with equal keys keep their delivery order.
    std::stable_sort(index.ordrePatients.begin(), index.ordrePatients.end(),
                     [&](int a, int b) { return clesTri.at(a) < clesTri.at(b); });
}

} // namespace

IndexPatients indexerPatients(QList<GroupePatient> groupes, const IndexPatients *precedent)
{
    IndexPatients index;
    index.groupes = std::move(groupes);
    const QList<GroupePatient> &lus = index.groupes;
    const qsizetype n = lus.size();
    indexerNoms(index, precedent);

    // Each appointment's day once: the sorts below compare them many times.
    index.premierDevis.reserve(n + 1);
    // premierDevis is a running total with n + 1 entries. For groups of 2, 0 and 3 quotes it is
    // [0, 2, 2, 5]: group g's quotes occupy [premierDevis[g], premierDevis[g + 1]) and the last
    // entry is the total.
    qsizetype nombreDevis = 0;
    for (const GroupePatient &g : lus) {
        index.premierDevis.append(int(nombreDevis));
        nombreDevis += g.devis.size();
    }
    index.premierDevis.append(int(nombreDevis));
    QList<qint64> jours(nombreDevis);
    for (qsizetype g = 0; g < n; ++g) {
        const QList<Partage<Devis>> &devis = lus.at(g).devis;
        const int premier = index.premierDevis.at(g);
        for (qsizetype d = 0; d < devis.size(); ++d) {
            const std::optional<QDateTime> &date = devis.at(d)->dateRdv;
            // Undated quotes get the lowest possible day, so the descending day sort below puts
            // them last.
            jours[premier + d] = date ? date->date().toJulianDay() : std::numeric_limits<qint64>::min();
        }
    }

    index.rangsDevis.resize(nombreDevis);
    // Compares full date-times, most recent first, and treats undated quotes as 1 January 1900.
    const auto plusRecent = [](const Devis &a, const Devis &b) { return dateDeTri(a) > dateDeTri(b); };
    for (qsizetype g = 0; g < n; ++g) {
        const QList<Partage<Devis>> &devis = lus.at(g).devis;
        int *rangs = index.rangsDevis.data() + index.premierDevis.at(g);
        std::iota(rangs, rangs + devis.size(), 0);
        // The sort is skipped when the quotes are already in order. Being stable, it keeps
        // delivery order for equal instants. rangs[k] ends up as the position in `devis` of the
        // patient's k-th most recent quote.
        if (!std::is_sorted(devis.cbegin(), devis.cend(), plusRecent))
            std::stable_sort(rangs, rangs + devis.size(), [&](int a, int b) { return plusRecent(devis.at(a), devis.at(b)); });
    }

    // Patients in name order, each one's quotes most recent first, so a stable sort by day keeps
    // names in order within a day.
    index.ordreJours.reserve(nombreDevis);
    // Filled in name order, with each patient's quotes most recent first. A stable sort on the day
    // alone then leaves, within a day, patients by name and each patient's quotes latest first.
    for (int g : std::as_const(index.ordrePatients)) {
        const int premier = index.premierDevis.at(g);
        for (int k = premier; k < index.premierDevis.at(g + 1); ++k)
            index.ordreJours.append({g, index.rangsDevis.at(k)});
    }
    std::stable_sort(index.ordreJours.begin(), index.ordreJours.end(),
                     [&](const IndexPatients::DevisDuJour &a, const IndexPatients::DevisDuJour &b) {
                         return jours.at(index.premierDevis.at(a.groupe) + a.devis)
                                > jours.at(index.premierDevis.at(b.groupe) + b.devis);
                     });
    return index;
}

bool patientCorrespond(const IndexPatients &index, int groupe, const RequeteNom &requete)
{
    return index.noms.correspond(groupe, requete);
}

// Empty for day headings, for quote and empty rows, and for rows without a patient.
QString EntreePatients::libelle() const
{
    return genre == Genre::entete && !vueJour && patient() ? source->nomsComplets.at(groupe) : QString();
}

QString EntreePatients::nomPatient() const
{
    return genre == Genre::devis && patient() ? source->nomsComplets.at(groupe) : QString();
}

// source, groupe and rang are not compared. Two rows from different indexes are equal when their
// patients and quotes are equal records, or both are absent.
bool operator==(const EntreePatients &a, const EntreePatients &b)
{
    if (a.id != b.id || a.genre != b.genre || a.jour != b.jour || a.nombreDevis != b.nombreDevis
        || a.nombreDevisPatient != b.nombreDevisPatient || a.vueJour != b.vueJour)
        return false;
    // Pointer identity is checked first, so rows reading the same index never compare record
    // contents.
    const auto memes = [](const auto *x, const auto *y) { return x == y || (x && y && *x == *y); };
    return memes(a.patient(), b.patient()) && memes(a.devis(), b.devis());
}

ListePatientsCalculee calculerListePatients(const std::shared_ptr<const IndexPatients> &partage, const QString &recherche,
                                            bool vueJour, std::optional<QDate> depuis, std::optional<QDate> jusqua)
{
    const IndexPatients &index = *partage;
    const RequeteNom requete(recherche);
    ListePatientsCalculee resultat;
    // The search runs once per patient. nombrePatients counts every match whatever the view or
    // dates; the quote total only sizes the reservation.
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

    // The patient view ignores `depuis` and `jusqua`.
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
            entete.id = index.groupes.at(g).patient->id;
            resultat.entrees.append(std::move(entete));
            for (int d = 0; d < n; ++d) {
                EntreePatients ligne;
                ligne.genre = EntreePatients::Genre::devis;
                ligne.nombreDevisPatient = n;
                ligne.source = partage;
                ligne.groupe = g;
                // Converts the d-th most recent quote into its position in the group's devis.
                ligne.rang = index.rangsDevis.at(index.premierDevis.at(g) + d);
                ligne.id = index.groupes.at(g).devis.at(ligne.rang)->id;
                resultat.entrees.append(std::move(ligne));
            }
            // A patient with no quotes gets an empty row under the heading, known by the patient
            // id, so they still appear.
            if (n == 0) {
                EntreePatients vide;
                vide.genre = EntreePatients::Genre::vide;
                vide.source = partage;
                vide.groupe = g;
                vide.id = index.groupes.at(g).patient->id;
                resultat.entrees.append(std::move(vide));
            }
        }
        return resultat;
    }

    // Each bound is the local midnight of its day. When either bound is set, undated quotes are
    // dropped; with no bounds they are kept under a single "No date" heading.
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
        // ordreJours keeps each day's quotes together, so a heading is needed only when the day
        // differs from the last heading's. Undated quotes come last and share one heading whose
        // jour is empty.
        if (positionEntete < 0 || resultat.entrees.at(positionEntete).jour != jour) {
            EntreePatients entete;
            entete.genre = EntreePatients::Genre::entete;
            entete.jour = jour;
            entete.vueJour = true;
            // Day headings carry no `source`, so patient() returns null for them. Their id is the
            // Julian day, or the lowest qint64 for "No date".
            entete.id = jour ? jour->toJulianDay() : std::numeric_limits<qint64>::min();
            resultat.entrees.append(std::move(entete));
            positionEntete = resultat.entrees.size() - 1;
        }
        // The heading's count grows through its stored position as each of its quotes is appended.
        ++resultat.entrees[positionEntete].nombreDevis;
        EntreePatients ligne;
        ligne.genre = EntreePatients::Genre::devis;
        ligne.vueJour = true;
        ligne.source = partage;
        ligne.groupe = r.groupe;
        ligne.rang = r.devis;
        ligne.id = d.id;
        resultat.entrees.append(std::move(ligne));
    }
    return resultat;
}
