// generer: a synthetic practice of N patients over the ten years up to today, for measurements.
#include "commandes.h"
#include "outils_bench.h"

#include "donnees/acces_interne.h"
#include "donnees/operations.h"
#include "modeles/actes.h"
#include "modeles/provenance.h"

#include <QDate>
#include <QElapsedTimer>

#include <cstdio>
#include <random>

namespace {

// Most names are capitalised French surnames; the last four carry an accent, an apostrophe, a
// space and a diaeresis, and are not capitalised.
const QStringList kNoms = {
    "MARTIN",  "BERNARD", "THOMAS",  "PETIT",    "ROBERT",   "RICHARD", "DURAND",  "DUBOIS",  "MOREAU",
    "LAURENT", "SIMON",   "MICHEL",  "LEFEBVRE", "LEROY",    "ROUX",    "DAVID",   "BERTRAND", "MOREL",
    "FOURNIER", "GIRARD", "BONNET",  "DUPONT",   "LAMBERT",  "FONTAINE", "ROUSSEAU", "VINCENT", "MULLER",
    "LEFEVRE", "FAURE",   "ANDRE",   "MERCIER",  "BLANC",    "GUERIN",  "BOYER",   "GARNIER", "CHEVALIER",
    "FRANCOIS", "LEGRAND", "GAUTHIER", "GARCIA", "PERRIN",   "ROBIN",   "CLEMENT", "MORIN",   "NICOLAS",
    "HENRY",   "ROUSSEL", "MATHIEU", "GAUTIER",  "MASSON",   "Élie",    "d'Artois", "van Berg", "Ödegaard",
};
const QStringList kPrenoms = {
    "Marie",  "Jean",   "Pierre", "Michel",  "Anne",     "Philippe", "Nathalie", "Isabelle", "Alain",
    "Sylvie", "Nicolas", "Catherine", "Éric", "Christophe", "Sophie", "Valérie", "Laurent",  "Sandrine",
    "Stéphane", "Céline", "Julien", "Camille", "Léa",  "Manon",    "Hugo",     "Lucas",    "Chloé",
    "Emma",   "Louis",  "Zoé",    "Inès",    "Jérôme",   "Agnès",    "François", "Hélène",   "Noël",
};
const QStringList kCorrespondants = {
    "Dr Arnaud", "Dr Benoit", "Dr Carpentier", "Dr Dumas", "Dr Étienne", "Dr Fabre", "Dr Gilbert",
    "Dr Hubert", "Dr Joly",   "Dr Klein",      "Dr Lucas", "Dr Marchand", "Dr Noël",  "Dr Olivier",
    "Dr Picard", "Dr Renard", "Dr Schmitt",    "Dr Tessier", "Dr Vidal",  "Dr Weber",
};
const QStringList kCommentaires = {
    "Rappeler en fin de mois", "Hésite, voir avec le conjoint", "Mutuelle à consulter", "Devis comparé",
    "Souhaite étaler le paiement", "Urgent", "A revoir au prochain contrôle",
};

// A plausible price, chair time and cost for each label, fixed by the label alone.
struct Bareme {
    Centimes prix;
    qint64 minutes;
    Centimes cout;
};

// A 32-bit hash starting at 7, times 31 plus each UTF-16 unit, wrapping on overflow. The price is
// 40 to 1439 euros in cents and the time 10 to 119 minutes; the cost is zero when the hash is a
// multiple of 3, else euros times 10 to 29 cents, that is 10 to 29 percent of the price. E.g. 100
// euros with the hash giving 5 modulo 20 costs 1500 cents, 15 percent of 10000.
Bareme baremeDe(const QString &libelle)
{
    quint32 h = 7;
    for (QChar c : libelle)
        h = h * 31 + c.unicode();
    const Centimes euros = 40 + h % 1400;
    return {euros * 100, 10 + static_cast<qint64>((h / 7) % 110), h % 3 == 0 ? 0 : euros * (10 + h % 20)};
}

class Generateur
{
public:
    // Every draw comes from m_alea, so one seed, day and mean give the same sequence of records
    // for the same acts catalogue.
    Generateur(quint64 graine, QDate aujourdhui, double moyenne)
        : m_alea(graine), m_aujourdhui(aujourdhui), m_moyenne(moyenne)
    {
    }

    // Tallies of the rows written, printed by the command once the writing has been committed.
    struct Comptes {
        qint64 patients = 0, devis = 0, paiements = 0, frais = 0;
    };

    // All rows go through one Transaction, validated only after the last expense. Referrers are
    // created first so their ids can be drawn for patients, and quotes always use the French
    // default acts whatever language the file was seeded in.
    Comptes ecrire(Session &s, int nbPatients)
    {
        Comptes c;
        Transaction t(s);
        QList<qint64> correspondants;
        for (const QString &nom : kCorrespondants)
            correspondants.append(operations::creerCorrespondant(s, nom));
        const QStringList &actes = actesParDefautPour(QStringLiteral("fr"));
        for (int i = 0; i < nbPatients; ++i) {
            const std::optional<QString> provenance = tirerProvenance();
            // About 92 percent of patients get a date of birth; the rest get none.
            const qint64 patient = operations::creerPatient(s, choisir(kNoms), choisir(kPrenoms),
                                                            tirer(100) < 92 ? std::optional(naissance()) : std::nullopt,
                                                            provenance);
            ++c.patients;
            // Only patients with the correspondant provenance get a referrer drawn for each of
            // their quotes.
            for (int k = nombreDeDevis(); k > 0; --k) {
                ecrireDevis(s, c, patient, actes, provenance == QStringLiteral("correspondant")
                                                       ? std::optional(correspondants[tirer(correspondants.size())])
                                                       : std::nullopt);
            }
        }
        // Two years of monthly expenses.
        for (int m = 0; m < 24; ++m) {
            // m = 0 is the month of the reference day, going back 23 more months, three expense
            // rows each.
            const QDate mois = m_aujourdhui.addMonths(-m);
            operations::ajouterFrais(s, mois.year(), mois.month(), QStringLiteral("fixe"), QStringLiteral("Loyer"),
                                     250000);
            operations::ajouterFrais(s, mois.year(), mois.month(), QStringLiteral("variable"),
                                     QStringLiteral("Laboratoire"), 400000 + tirer(300000));
            operations::ajouterFrais(s, mois.year(), mois.month(), QStringLiteral("divers"),
                                     QStringLiteral("Fournitures"), 20000 + tirer(30000));
            c.frais += 3;
        }
        t.valider();
        return c;
    }

private:
    // Uniform enough for small bounds: tirer(100) gives 0 to 99. The bound must be positive, since
    // it is used as a divisor.
    qint64 tirer(qint64 borne) { return static_cast<qint64>(m_alea() % static_cast<quint64>(borne)); }
    const QString &choisir(const QStringList &l) { return l[tirer(l.size())]; }

    // About 8 percent get no provenance; then x from 8 to 37 gives the first provenance (30
    // percent), to 59 the second (22), to 74 the third (15), to 84 the fourth (10), to 93 the
    // fifth (9) and to 99 the sixth (6).
    std::optional<QString> tirerProvenance()
    {
        const qint64 x = tirer(100);
        if (x < 8)
            return std::nullopt;
        static const int seuils[] = {38, 60, 75, 85, 94, 100};
        for (std::size_t i = 0; i < toutesLesProvenances.size(); ++i) {
            if (x < seuils[i])
                return codeProvenance(toutesLesProvenances[i]);
        }
        return codeProvenance(Provenance::autre);
    }

    // 0 to 4, `m_moyenne` on average: four draws of probability m_moyenne / 4.
    int nombreDeDevis()
    {
        // With the default 1.5 the threshold is 375 per thousand, so each of the four draws
        // succeeds 37.5 percent of the time and the mean is 4 × 0.375 = 1.5.
        int n = 0;
        for (int i = 0; i < 4; ++i)
            n += tirer(1000) < static_cast<qint64>(m_moyenne * 250) ? 1 : 0;
        return n;
    }

    // Spread over 30000 days from the day in the code, always at midnight.
    QDateTime naissance() { return QDateTime(QDate(1935, 1, 1).addDays(tirer(30000)), QTime(0, 0)); }

    QDateTime jourPasse(int joursMax, bool heure)
    {
        // Drawing up to joursMax + 1 lets today itself come out; times are 8:00 plus 0 to 40
        // quarter hours, so 8:00 to 18:00.
        const QDate j = m_aujourdhui.addDays(-tirer(joursMax + 1));
        return QDateTime(j, heure ? QTime(8, 0).addSecs(900 * tirer(41)) : QTime(0, 0));
    }

    void ecrireDevis(Session &s, Comptes &c, qint64 patient, const QStringList &actes,
                     std::optional<qint64> correspondant)
    {
        TableDevisCompanion d;
        d.patientId = patient;
        // About 3 percent have no appointment date; the date is still drawn so the quote can date
        // its agreement and referrer visit.
        const bool sansDate = tirer(100) < 3;
        const QDateTime rdv = jourPasse(3650, true);
        if (!sansDate)
            d.dateRdv = std::optional(rdv);
        QStringList libelles;
        Centimes montant = 0, cout = 0;
        qint64 minutes = 0;
        // One to four acts, possibly repeated, whose price, cost and time are summed from
        // baremeDe.
        for (qint64 n = 1 + tirer(4); n > 0; --n) {
            const QString &l = actes[tirer(actes.size())];
            const Bareme b = baremeDe(l);
            libelles.append(l);
            montant += b.prix;
            cout += b.cout;
            minutes += b.minutes;
        }
        d.actes = encoderActes(libelles);
        d.montantDevis = montant;
        d.coutElements = cout;
        d.tempsEstimeMin = minutes;
        if (correspondant) {
            d.correspondantId = std::optional(correspondant);
            // The referrer's appointment falls 7 to 86 days before the quote's.
            d.dateRdvCorrespondant = std::optional(rdv.addDays(-7 - tirer(80)));
        }
        // Quotes from the last 30 days are never marked validated and are far more often left
        // pending below.
        const bool recent = rdv.date().daysTo(m_aujourdhui) < 30;
        d.dateRdvValidee = !sansDate && !recent && tirer(100) < 75;
        if (tirer(100) < 20)
            d.commentaires = choisir(kCommentaires);

        // Every status: pending, accepted, partly accepted, declined.
        const qint64 x = tirer(100);
        // For older quotes x of 0 to 11 leaves them pending (12 percent), 12 to 61 accepts in full
        // (50), 62 to 74 accepts 30 to 89 percent of the amount (13) and the rest declines (25);
        // for recent quotes 0 to 59 stays pending and full acceptance shrinks to 2 percent.
        std::optional<Centimes> accepte;
        if (recent ? x < 60 : x < 12)
            accepte = std::nullopt;
        else if (x < 62)
            accepte = montant;
        else if (x < 75)
            accepte = montant * (30 + tirer(60)) / 100;
        else
            accepte = 0;
        d.montantAccepte = std::optional(accepte);
        const QDateTime accord = rdv.addDays(tirer(60));
        // Every quote with an accepted amount above zero gets an agreement date, declined ones
        // half the time, pending ones never.
        if (accepte && (*accepte > 0 || tirer(2) == 0))
            d.dateAccord = std::optional<QDateTime>(accord);
        const qint64 devis = operations::creerDevis(s, d);
        ++c.devis;

        // Only quotes with a positive accepted amount get instalments, and only 70 percent of
        // those.
        if (!accepte || *accepte <= 0 || tirer(100) >= 70)
            return;
        const qint64 tranches = 1 + tirer(3);
        for (qint64 i = 0; i < tranches; ++i) {
            // The last instalment takes the remainder so the parts sum to the accepted amount:
            // 10000 in 3 gives 3333, 3333 and 3334.
            const Centimes part = i + 1 == tranches ? *accepte - (*accepte / tranches) * i : *accepte / tranches;
            const QDateTime prevue = accord.addMonths(static_cast<int>(i));
            // Instalments due before today are paid 85 percent of the time, 0 to 9 days after
            // their due date; later ones stay unpaid.
            const bool paye = prevue.date() < m_aujourdhui && tirer(100) < 85;
            operations::ajouterPaiement(s, devis, part, prevue, paye ? std::optional(prevue.addDays(tirer(10)))
                                                                    : std::nullopt);
            ++c.paiements;
        }
    }

    std::mt19937_64 m_alea;
    QDate m_aujourdhui;
    double m_moyenne;
};

// Returns 2 for bad options, 1 when seeding or generation throws, and 0 once everything is
// written.
int generer(const QStringList &arguments)
{
    const QString chemin = optionBench(arguments, QStringLiteral("--base"));
    bool ok = false;
    const int nbPatients = optionBench(arguments, QStringLiteral("--patients")).toInt(&ok);
    const quint64 graine = optionBench(arguments, QStringLiteral("--graine"), QStringLiteral("1")).toULongLong();
    const QString jour = optionBench(arguments, QStringLiteral("--aujourdhui"));
    // Without --aujourdhui the system date is used; a given day must be an ISO date, or the check
    // below fails.
    const QDate aujourdhui = jour.isEmpty() ? QDate::currentDate() : QDate::fromString(jour, Qt::ISODate);
    const double moyenne = optionBench(arguments, QStringLiteral("--devis-par-patient"), QStringLiteral("1.5")).toDouble();
    // The mean is capped at 4 because nombreDeDevis turns it into a threshold of mean × 250 per
    // thousand, which must stay within 1000.
    if (chemin.isEmpty() || !ok || nbPatients < 0 || !aujourdhui.isValid() || moyenne < 0 || moyenne > 4) {
        std::fprintf(stderr, "generer --base FILE --patients N [--graine S] [--aujourdhui yyyy-MM-dd] "
                             "[--devis-par-patient 0..4]\n");
        return 2;
    }
    BaseDeDonnees base(chemin);
    try {
        attendreFutur(base.semerActesSiVide(QStringLiteral("fr")));
        QElapsedTimer t;
        t.start();
        // The generator is built inside the task from copies of the options; its tallies come back
        // through the future, and an exception from it lands in the catch below.
        const Generateur::Comptes c = attendreFutur(connexionInterne(base).executer(
            [=](Session &s) { return Generateur(graine, aujourdhui, moyenne).ecrire(s, nbPatients); }));
        std::printf("%lld patients, %lld devis, %lld paiements, %lld lignes de frais en %.0f ms\n",
                    static_cast<long long>(c.patients), static_cast<long long>(c.devis),
                    static_cast<long long>(c.paiements), static_cast<long long>(c.frais), millisecondes(t));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

const EnregistrementCommande enregistrement(
    "generer",
    {"--base FILE --patients N [--graine S] [--aujourdhui yyyy-MM-dd] [--devis-par-patient 1.5]", generer});

} // namespace
