/*
 * Builds a demonstration practice in memory and then writes it in one transaction. Each procedure
 * label is priced through `baremeActeTest`, either from a fixed table or from a hash of its French
 * form. `genererPatientsTest` first draws patients and their quotes, then sets each quote's answer
 * so that yearly revenue lands near fixed targets, and only then creates referrers, patients and
 * quotes through `operations`. Every step draws from one shared `Tirage`, so changing the order or
 * number of draws changes everything drawn after it. `BaseDeDonnees::genererPatientsTest` runs the
 * whole job on the connection and returns the patient count.
 */
#include "donnees/donnees_test.h"

#include "donnees/base_de_donnees.h"
#include "donnees/connexion.h"
#include "donnees/operations.h"
#include "donnees/requetes.h"
#include "donnees/session.h"
#include "modeles/actes.h"
#include "modeles/provenance.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace donnees_test {

namespace {

const std::array<const char *, 50> kNoms = {
    "MARTIN",   "BERNARD",  "THOMAS",   "PETIT",    "ROBERT",   "RICHARD",  "DURAND",   "DUBOIS",   "MOREAU",
    "LAURENT",  "SIMON",    "MICHEL",   "LEFEBVRE", "LEROY",    "ROUX",     "DAVID",    "BERTRAND", "MOREL",
    "FOURNIER", "GIRARD",   "BONNET",   "DUPONT",   "LAMBERT",  "FONTAINE", "ROUSSEAU", "VINCENT",  "MULLER",
    "LEFEVRE",  "FAURE",    "ANDRE",    "MERCIER",  "BLANC",    "GUERIN",   "BOYER",    "GARNIER",  "CHEVALIER",
    "FRANCOIS", "LEGRAND",  "GAUTHIER", "GARCIA",   "PERRIN",   "ROBIN",    "CLEMENT",  "MORIN",    "NICOLAS",
    "HENRY",    "ROUSSEL",  "MATHIEU",  "GAUTIER",  "MASSON",
};

const std::array<const char *, 40> kPrenoms = {
    "Marie",   "Jean",    "Pierre",  "Michel",  "Anne",    "Sophie",  "Nicolas", "Isabelle", "Catherine", "Philippe",
    "Nathalie", "Julien", "Camille", "Léa",     "Lucas",   "Hugo",    "Emma",    "Louise",   "Chloé",     "Thomas",
    "Sarah",   "Manon",   "Antoine", "Paul",    "Claire",  "Élodie",  "Mathieu", "Laura",    "Céline",    "Jacques",
    "Sylvie",  "Hélène",  "Olivier", "Julie",   "Bernard", "Valérie", "Alain",   "Émilie",   "François",  "Inès",
};

// Each run passes all ten names to `creerCorrespondant`; the result reports only the rows the
// table gained, measured around these calls.
const std::array<const char *, 10> kCorrespondants = {
    "Dr FERRAND", "Dr LEMAIRE", "Dr BARBIER", "Dr ARNAUD",  "Dr CARON",
    "Dr RENAUD",  "Dr COLLET",  "Dr BRUNEL",  "Dr MARCHAL", "Dr PICARD",
};

// Price in whole euros and chair time in minutes, by French label.
const QHash<QString, std::pair<int, int>> &tableDesPrix()
{
    // Built on first use and keyed by French label only; `baremeActeTest` turns euros into
    // centimes (×100), and labels missing here are priced from a hash.
    static const QHash<QString, std::pair<int, int>> table = {
        {QStringLiteral("Détartrage"), {50, 45}},
        {QStringLiteral("Assainissement parodontal"), {120, 60}},
        {QStringLiteral("Surfaçage parodontal"), {95, 45}},
        {QStringLiteral("Curetage parodontal"), {100, 45}},
        {QStringLiteral("Maintenance parodontale"), {85, 40}},
        {QStringLiteral("Contention parodontale"), {150, 45}},
        {QStringLiteral("Greffe gingivale"), {500, 75}},
        {QStringLiteral("Allongement de couronne clinique"), {300, 60}},
        {QStringLiteral("Gingivoplastie"), {250, 45}},
        {QStringLiteral("Extraction"), {90, 30}},
        {QStringLiteral("Sutures"), {55, 15}},
        {QStringLiteral("Composite"), {120, 40}},
        {QStringLiteral("Inlay composite"), {250, 60}},
        {QStringLiteral("Inlay céramique"), {350, 60}},
        {QStringLiteral("Overlay céramique"), {400, 70}},
        {QStringLiteral("Endodontie molaire"), {550, 90}},
        {QStringLiteral("Endodontie prémolaire"), {400, 70}},
        {QStringLiteral("Endodontie incisive"), {300, 55}},
        {QStringLiteral("Reconstitution tenon fibré"), {180, 40}},
        {QStringLiteral("Inlay-core"), {230, 45}},
        {QStringLiteral("Couronne provisoire"), {120, 30}},
        {QStringLiteral("Couronne céramo-céramique"), {750, 90}},
        {QStringLiteral("Couronne full zircone"), {720, 90}},
        {QStringLiteral("Couronne céramo-métallique"), {600, 90}},
        {QStringLiteral("Couronne métallique"), {500, 80}},
        {QStringLiteral("Couronne Implanto-portée"), {900, 75}},
        {QStringLiteral("Facette"), {900, 90}},
        {QStringLiteral("Facette provisoire"), {150, 40}},
        {QStringLiteral("Implant"), {1000, 60}},
        {QStringLiteral("Sinus-lift"), {900, 90}},
        {QStringLiteral("Comblement"), {350, 45}},
        {QStringLiteral("Membrane"), {300, 30}},
        {QStringLiteral("Greffe osseuse"), {600, 75}},
        {QStringLiteral("Cone-beam"), {120, 15}},
        {QStringLiteral("Panoramique dentaire"), {60, 10}},
        {QStringLiteral("Radiographie rétroalvéolaire"), {25, 5}},
        {QStringLiteral("Prothèse amovible complète (1 arcade)"), {1300, 150}},
        {QStringLiteral("Prothèse amovible complète (2 arcades)"), {2300, 210}},
        {QStringLiteral("Prothèse amovible partielle transitoire"), {600, 90}},
        {QStringLiteral("Stellite (Châssis métallique)"), {1100, 120}},
        {QStringLiteral("Bridge céramo-céramique"), {2000, 150}},
        {QStringLiteral("Bridge céramo-métallique"), {1700, 150}},
        {QStringLiteral("Coiffe pédodontique"), {110, 40}},
        {QStringLiteral("Sealant"), {45, 15}},
        {QStringLiteral("Orthèse d'avancée mandibulaire"), {700, 60}},
        {QStringLiteral("Plan de libération occlusale (gouttière thermoformée contre le bruxisme)"), {350, 45}},
        {QStringLiteral("Gouttières de fluoration"), {120, 20}},
        {QStringLiteral("Guide chirurgical"), {400, 30}},
    };
    return table;
}

// Procedures without bought elements.
const QSet<QString> &sansCout()
{
    // Some labels here have no row in the price table; they are priced from the hash but still get
    // a zero cost.
    static const QSet<QString> liste = {
        QStringLiteral("Allongement de couronne clinique"), QStringLiteral("Assainissement parodontal"),
        QStringLiteral("Comblement"),                       QStringLiteral("Cone-beam"),
        QStringLiteral("Curetage parodontal"),              QStringLiteral("Dépose d'implant"),
        QStringLiteral("Détartrage"),                       QStringLiteral("Endodontie molaire"),
        QStringLiteral("Endodontie prémolaire"),            QStringLiteral("Endodontie incisive"),
        QStringLiteral("Extraction"),                       QStringLiteral("Gingivoplastie"),
        QStringLiteral("Greffe gingivale"),                 QStringLiteral("Greffe osseuse"),
        QStringLiteral("Maintenance parodontale"),          QStringLiteral("Membrane"),
        QStringLiteral("Ostéoplastie"),                     QStringLiteral("Panoramique dentaire"),
        QStringLiteral("Radiographie rétroalvéolaire"),     QStringLiteral("Reconstitution tenon fibré"),
        QStringLiteral("Régénération paro"),                QStringLiteral("Sealant"),
        QStringLiteral("Sinus-lift"),                       QStringLiteral("Surfaçage parodontal"),
        QStringLiteral("Sutures"),                          QStringLiteral("Vis de cicatrisation"),
        QStringLiteral("Vis de couverture"),
    };
    return liste;
}

// The label's row in the default lists (French first), or -1.
int rangParDefaut(const QString &libelle)
{
    // Lists are searched in the order `toutesLesListesParDefaut` gives, and the first match wins;
    // the row index is then read in the first (French) list.
    for (const QStringList *liste : toutesLesListesParDefaut()) {
        const qsizetype i = liste->indexOf(libelle);
        if (i >= 0)
            return int(i);
    }
    return -1;
}

qint64 arrondi(double x)
{
    // std::llround takes halves away from zero.
    return std::llround(x);
}

// In centimes: 180 000 € two years ago, then +5 % each year (189 000 €, then 198 450 € for the
// whole current year).
constexpr Centimes kObjectifAnnee0 = 18'000'000;
constexpr Centimes kObjectifAnnee1 = 18'900'000;
constexpr Centimes kObjectifAnneeEnCours = 19'845'000;

class Tirage
{
public:
    // With a given seed the engine repeats the same series of draws.
    explicit Tirage(quint64 graine) : m_moteur(graine) {}
    // Uniform in 0 … n − 1.
    int operator()(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_moteur); }

    template <typename T>
    void melanger(QList<T> &liste)
    {
        // Fisher–Yates: each position from the last down to 1 swaps with a uniform index in 0 … i;
        // lists of zero or one item are left as they are.
        for (qsizetype i = liste.size() - 1; i > 0; --i)
            liste.swapItemsAt(i, (*this)(int(i) + 1));
    }

private:
    std::mt19937_64 m_moteur;
};

struct DevisTest {
    int patient = 0;
    int annee = 0; // 0 two years ago, 1 last year, 2 this year
    QDateTime dateRdv;
    // In centimes; the sum of the procedures' prices, or 20 000 when none is priced.
    Centimes montant = 0;
    Centimes cout = 0;
    qint64 minutes = 0;
    QStringList actes;
    // None means no answer yet, 0 means refused, `montant` means fully accepted, and anything in
    // between is partial.
    std::optional<Centimes> accepte;

    // Partial agreements are excluded, so the revenue adjustments below only ever refuse fully
    // accepted quotes.
    bool entierementAccepte() const { return montant > 0 && accepte && *accepte == montant; }
    bool refuse() const { return accepte && *accepte < 1; }
};

struct PatientTest {
    QString nom;
    QString prenom;
    QDateTime dateNaissance;
    std::optional<QString> provenance;
    std::optional<qint64> correspondantId;
    // Indices into the list of `DevisTest`, not database ids.
    QList<int> devis;
};

} // namespace

// Prices a label from the table when its French form has a row there; otherwise the price and
// chair time are derived from the hash. The cost is zero for labels in `sansCout`, otherwise 12 %
// to 30 % of the price.
BaremeActe baremeActeTest(const QString &libelle)
{
    const int rang = rangParDefaut(libelle);
    const QString francais = rang >= 0 ? toutesLesListesParDefaut().constFirst()->at(rang) : libelle;
    // The hash runs over UTF-16 units with a multiplier of 31, modulo 2^31, so it stays
    // non-negative and small enough for the products below. For example, "A" gives (7·31 + 65) mod
    // 2^31 = 282.
    qint64 hash = 7;
    for (QChar c : francais)
        hash = (hash * 31 + c.unicode()) % (qint64(1) << 31);

    qint64 prix = 0;
    qint64 minutes = 0;
    const auto it = tableDesPrix().constFind(francais);
    if (it != tableDesPrix().constEnd()) {
        prix = it->first;
        minutes = it->second;
    } else {
        // Hash 282 gives a price of 120 + 282 = 402 €, an hourly rate of 250 + 40 = 290 €, and 402
        // / 290 · 60 ≈ 83.2, which rounds to 83 minutes (always kept within 15 … 240).
        prix = 120 + hash % 781;
        const double parHeure = 250 + (hash / 7) % 251;
        minutes = std::clamp<qint64>(arrondi(double(prix) / parHeure * 60), 15, 240);
    }
    // The cost is in centimes, prix · k with k from 12 to 30, while the amount is prix · 100, so
    // the cost is k % of the price.
    const Centimes cout = sansCout().contains(francais) ? 0 : prix * (12 + hash % 19);
    return {prix * 100, cout, minutes};
}

ResultatDonneesTest genererPatientsTest(Session &s, const OptionsDonneesTest &options)
{
    // Without a seed, two draws of `std::random_device` are mixed, so each run differs.
    Tirage tirer(options.graine ? *options.graine : std::random_device{}() * 0x9E3779B97F4A7C15ull ^ std::random_device{}());
    const QDateTime maintenant = options.maintenant.value_or(QDateTime::currentDateTime());
    const QDate aujourdhui = maintenant.date();
    const int annee = aujourdhui.year();
    // Keeps this year's dates up to today and prorates this year's target.
    const int jourAnnee = aujourdhui.dayOfYear();

    // Preparation: the scaling label and the treatment labels.
    const int rangDetartrage = int(actesParDefautPour(QStringLiteral("fr")).indexOf(QStringLiteral("Détartrage")));
    QString detartrage;
    QStringList soins;
    // The first procedure on the scaling's default row, in any language, becomes the scaling
    // label. Every other procedure, including later ones on that same row, becomes a treatment.
    for (const Acte &a : requetes::actesTries(s)) {
        if (detartrage.isEmpty() && rangParDefaut(a.libelle) == rangDetartrage)
            detartrage = a.libelle;
        else
            soins.append(a.libelle);
    }

    // One transaction: a failure leaves nothing half-made, and the open views refresh once.
    Transaction t(s);
    // Counted before any referrer is created, so the result reports only the rows this run adds.
    const qint64 correspondantsAvant = s.db().execAndGet("SELECT COUNT(*) FROM table_correspondants").getInt64();
    QList<qint64> correspondants;
    for (const char *nom : kCorrespondants)
        correspondants.append(operations::creerCorrespondant(s, QString::fromUtf8(nom)));

    QList<PatientTest> patients;
    QList<DevisTest> devis;
    patients.reserve(kNombrePatients);

    // Year i is annee − 2 + i. Past years use offsets 0 … 364 from 1 January; this year uses 0 …
    // jourAnnee − 1, so on day 41 (10 February) no date falls after that day.
    const auto dateDansAnnee = [&](int i) {
        const QDate debut(annee - 2 + i, 1, 1);
        return QDateTime(debut.addDays(tirer(i == 2 ? jourAnnee : 365)), QTime(0, 0));
    };
    // Appends to `patients[k].devis`, so patient k must already be in `patients`. The index is
    // taken before the append, so it equals the quote's position. Every quote starts fully
    // accepted.
    const auto ajouterDevis = [&](int k, int i, const QStringList &libelles) {
        DevisTest d;
        d.patient = k;
        d.annee = i;
        d.dateRdv = dateDansAnnee(i);
        d.actes = libelles;
        for (const QString &l : libelles) {
            const BaremeActe b = baremeActeTest(l);
            d.montant += b.montant;
            d.cout += b.cout;
            d.minutes += b.minutes;
        }
        if (d.montant == 0) {
            d.montant = 20'000;
            d.cout = 6'000;
            d.minutes = 30;
        }
        d.accepte = d.montant;
        patients[k].devis.append(int(devis.size()));
        devis.append(d);
    };
    // Draws one treatment, and with a 25 % chance a second one; if the second equals the first, it
    // is dropped. With no treatments the quote gets the 200 € fallback.
    const auto devisSoins = [&](int k, int i) {
        QStringList libelles;
        if (!soins.isEmpty()) {
            libelles.append(soins.at(tirer(int(soins.size()))));
            if (tirer(100) < 25) {
                const QString second = soins.at(tirer(int(soins.size())));
                if (!libelles.contains(second))
                    libelles.append(second);
            }
        }
        ajouterDevis(k, i, libelles);
    };
    const auto devisDetartrage = [&](int k, int i) {
        // With no scaling procedure in the list, a treatment quote takes its place.
        if (detartrage.isEmpty())
            devisSoins(k, i);
        else
            ajouterDevis(k, i, {detartrage});
    };

    // Patients 0–249 get one scaling quote and patients 250–499 a scaling plus a treatment. The
    // rest get 1, 2 or 3 treatment quotes (70 %, 22 %, 8 %). All of a patient's quotes share one
    // year: 40 % two years ago, 40 % last year, 20 % this year.
    for (int k = 0; k < kNombrePatients; ++k) {
        PatientTest p;
        const int rAnnee = tirer(100);
        const int i = rAnnee < 40 ? 0 : rAnnee < 80 ? 1 : 2;
        // Origins: 30 % recommendation, 23 % doctolib, 8 % referrer, 11 % internet, 9 % website, 8
        // % other, and 11 % none (r from 89 to 99).
        const int r = tirer(100);
        std::optional<Provenance> provenance;
        if (r < 30)
            provenance = Provenance::recommandation;
        else if (r < 53)
            provenance = Provenance::doctolib;
        else if (r < 61)
            provenance = Provenance::correspondant;
        else if (r < 72)
            provenance = Provenance::internet;
        else if (r < 81)
            provenance = Provenance::siteWeb;
        else if (r <= 88)
            provenance = Provenance::autre;
        if (provenance)
            p.provenance = codeProvenance(*provenance);
        // Only patients referred by a correspondent get a referrer, drawn among the ten created in
        // this run.
        if (provenance == Provenance::correspondant)
            p.correspondantId = correspondants.at(tirer(int(correspondants.size())));
        p.nom = QString::fromUtf8(kNoms[tirer(int(kNoms.size()))]);
        p.prenom = QString::fromUtf8(kPrenoms[tirer(int(kPrenoms.size()))]);
        // Birth years fall in 1945–2004; days stop at 28 so that every month is valid.
        const int anneeNaissance = 1945 + tirer(60);
        const int moisNaissance = 1 + tirer(12);
        const int jourNaissance = 1 + tirer(28);
        p.dateNaissance = QDateTime(QDate(anneeNaissance, moisNaissance, jourNaissance), QTime(0, 0));
        // Must come before the quotes are added, since `ajouterDevis` indexes `patients[k]`.
        patients.append(p);

        if (k < 250) {
            devisDetartrage(k, i);
        } else if (k < 500) {
            devisDetartrage(k, i);
            devisSoins(k, i);
        } else {
            const int n = tirer(100);
            const int nombre = n <= 69 ? 1 : n <= 91 ? 2 : 3;
            for (int j = 0; j < nombre; ++j)
                devisSoins(k, i);
        }
    }

    // Statuses: pending answers this year, a few partial agreements.
    for (DevisTest &d : devis) {
        // A quarter of this year's quotes wait for an answer. Every other quote has a 6 % chance
        // of being accepted at 60 %, with integer division: 12 345 becomes 7 407.
        if (d.annee == 2 && tirer(100) < 25) {
            d.accepte.reset();
            continue;
        }
        if (tirer(100) < 6)
            d.accepte = d.montant * 6 / 10;
    }

    // Last years' revenue brought down to their targets by refusals.
    const Centimes objectifs[2] = {kObjectifAnnee0, kObjectifAnnee1};
    // For each past year, fully accepted quotes are refused in random order until accepted revenue
    // no longer exceeds the target. The result can end below the target by up to one quote's
    // amount; partial agreements are kept.
    for (int i = 0; i < 2; ++i) {
        QList<int> ordre;
        Centimes somme = 0;
        for (int j = 0; j < devis.size(); ++j) {
            if (devis[j].annee == i) {
                ordre.append(j);
                somme += devis[j].accepte.value_or(0);
            }
        }
        tirer.melanger(ordre);
        for (int j : ordre) {
            if (somme <= objectifs[i])
                break;
            DevisTest &d = devis[j];
            if (d.entierementAccepte()) {
                somme -= d.montant;
                d.accepte = 0;
            }
        }
    }

    // This year: the revenue to date, counting on the pending quotes at the usual acceptance rate.
    QList<int> ordre;
    Centimes enAttente = 0;
    for (int j = 0; j < devis.size(); ++j) {
        if (devis[j].annee == 2) {
            ordre.append(j);
            if (!devis[j].accepte)
                enAttente += devis[j].montant;
        }
    }
    tirer.melanger(ordre);
    // The target prorated to nine days past today. On day 100 this gives 109 · 19 845 000 / 365 ≈
    // 5 926 315 centimes.
    const double attendu = arrondi(double(jourAnnee + 9) * double(kObjectifAnneeEnCours) / 365.0);
    // The acceptance rate counts answers across all years, and each pass changes it, so the rate
    // and the target are recomputed four times. With no answers at all, the rate is taken as 75 %.
    for (int passe = 0; passe < 4; ++passe) {
        qint64 refus = 0;
        qint64 accords = 0;
        for (const DevisTest &d : devis) {
            if (!d.accepte)
                continue;
            if (*d.accepte < 1)
                ++refus;
            else
                ++accords;
        }
        const double taux = accords + refus == 0 ? 0.75 : double(accords) / double(accords + refus);
        // Revenue to date plus the pending amount at the usual rate should meet the prorated
        // target. With attendu 5 926 315, a rate of 0.8 and 1 000 000 pending, the target is 5 126
        // 315.
        const Centimes cible = std::clamp<Centimes>(arrondi(attendu - taux * double(enAttente)), 0, kObjectifAnneeEnCours);
        Centimes somme = 0;
        for (int j : ordre)
            somme += devis[j].accepte.value_or(0);
        if (cible < somme) {
            for (int j : ordre) {
                if (cible >= somme)
                    break;
                DevisTest &d = devis[j];
                if (d.entierementAccepte()) {
                    somme -= d.montant;
                    d.accepte = 0;
                }
            }
        } else {
            // This year's quotes start accepted, partial or pending, so this branch only takes
            // back refusals made by an earlier pass.
            for (int j : ordre) {
                if (somme >= cible)
                    break;
                DevisTest &d = devis[j];
                if (d.refuse()) {
                    somme += d.montant;
                    d.accepte = d.montant;
                }
            }
        }
    }

    // Writing, patient by patient.
    ResultatDonneesTest resultat;
    for (const PatientTest &p : patients) {
        const qint64 patientId = operations::creerPatient(s, p.nom, p.prenom, p.dateNaissance, p.provenance);
        ++resultat.patients;
        for (int j : p.devis) {
            const DevisTest &d = devis[j];
            TableDevisCompanion ligne;
            ligne.patientId = patientId;
            ligne.dateRdv = std::optional<QDateTime>(d.dateRdv);
            std::optional<QDateTime> accord;
            if (d.accepte)
                accord = std::min(d.dateRdv.addDays(tirer(20)), maintenant);
            ligne.dateAccord = accord;
            ligne.correspondantId = p.correspondantId;
            std::optional<QDateTime> rdvCorrespondant;
            if (p.correspondantId)
                rdvCorrespondant = d.dateRdv.addDays(-3 + tirer(25));
            ligne.dateRdvCorrespondant = rdvCorrespondant;
            ligne.montantDevis = d.montant;
            ligne.montantAccepte = d.accepte;
            const bool partiel = d.accepte && *d.accepte > 0 && *d.accepte < d.montant;
            // A partial agreement scales cost and time by the accepted share: accepting 60 % of a
            // 6 000 cost gives 3 600. Refused and pending quotes keep their full cost and time.
            ligne.coutElements = partiel ? d.cout * *d.accepte / d.montant : d.cout;
            ligne.tempsEstimeMin =
                partiel ? arrondi(double(d.minutes) * double(*d.accepte) / double(d.montant)) : d.minutes;
            ligne.actes = encoderActes(d.actes);
            ligne.commentaires = QString();
            ligne.dateRdvValidee = false;
            operations::creerDevis(s, ligne);
            ++resultat.devis;
        }
    }
    resultat.correspondants =
        int(s.db().execAndGet("SELECT COUNT(*) FROM table_correspondants").getInt64() - correspondantsAvant);
    // Committed only once every row is written.
    t.valider();
    return resultat;
}

} // namespace donnees_test

QFuture<int> BaseDeDonnees::genererPatientsTest(std::optional<quint64> graine, std::optional<QDateTime> maintenant)
{
    // The job runs through the connection with its arguments copied into the closure; the future
    // yields the number of patients written.
    return m_connexion->executer([=](Session &s) {
        return donnees_test::genererPatientsTest(s, {graine, maintenant}).patients;
    });
}
