#pragma once

#include "donnees/abonnement.h"
#include "donnees/enregistrement_devis.h"
#include "donnees/erreurs.h"
#include "donnees/ligne_import.h"
#include "donnees/resultat_restauration.h"
#include "modeles/statut.h"
#include "modeles/tables.h"
#include "services/ensemble_signatures.h"

#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <optional>

class Connexion;

// The only way the program touches the database file. Every operation runs on the connection's
// worker and returns a future; live queries deliver on the interface thread.
class BaseDeDonnees : public QObject
{
    Q_OBJECT

public:
    static constexpr int schemaVersion = 10;
    static constexpr const char *kNomFichier = "suivi_patients.sqlite";

    explicit BaseDeDonnees(const QString &chemin, QObject *parent = nullptr);
    ~BaseDeDonnees() override;

    const QString &chemin() const;
    // True once the first operation has found the file empty (zero bytes) and set it up as a new database.
    bool fichierVideInitialise() const;

    // Live queries: a first result, then a new one after every committed write to a table they read.
    Abonnement observerPatient(qint64 id, std::function<void(const std::optional<Patient> &)> rappel);
    // By appointment date, most recent first; quotes without a date last.
    Abonnement observerDevisDuPatient(qint64 patientId, std::function<void(const QList<Devis> &)> rappel);
    // Every patient with their quotes, by family name then given name.
    Abonnement observerPatientsAvecDevis(std::function<void(const QList<GroupePatient> &)> rappel);
    // Every quote whose patient exists, with that patient (by quote id; callers should not rely on it).
    Abonnement observerTousLesDevis(std::function<void(const QList<LigneDevis> &)> rappel);
    // Every quote with an accepted amount above 0, with its patient and payments, by patient name.
    Abonnement observerSuiviPaiements(std::function<void(const QList<DevisAvecPaiements> &)> rappel);
    // A quote's payments by planned date (unplanned first), then creation.
    Abonnement observerPaiements(qint64 devisId, std::function<void(const QList<Paiement> &)> rappel);
    Abonnement observerActes(std::function<void(const QList<Acte> &)> rappel);
    Abonnement observerCorrespondants(std::function<void(const QList<Correspondant> &)> rappel);
    // The expense lines of one month, by category then creation.
    Abonnement observerFrais(int annee, int mois, std::function<void(const QList<Frais> &)> rappel);

    // One-shot reads.
    QFuture<QList<Patient>> listerPatients();
    QFuture<QList<Correspondant>> listerCorrespondants();
    QFuture<QList<Acte>> listerActes();
    QFuture<qint64> compterDevisAvecActe(const QString &libelle);

    // Patients. Texts are written as given.
    QFuture<qint64> creerPatient(const QString &nom, const QString &prenom,
                                 std::optional<QDateTime> dateNaissance = std::nullopt,
                                 std::optional<QString> provenance = std::nullopt);
    QFuture<void> majPatient(qint64 id, const QString &nom, const QString &prenom,
                             std::optional<QDateTime> dateNaissance, std::optional<QString> provenance);
    QFuture<void> majProvenancePatient(qint64 id, std::optional<QString> provenance);
    // Removes the patient's payments, quotes, then the patient, in one transaction.
    QFuture<void> supprimerPatient(qint64 id);

    // Quotes. A row without `patientId` fails with ErreurBase.
    QFuture<qint64> creerDevis(const TableDevisCompanion &devis);
    QFuture<void> majDevis(qint64 id, const TableDevisCompanion &devis);
    QFuture<void> deplacerDevis(qint64 devisId, qint64 patientId);
    // The answer to a quote without the form: pending drops the accepted amount and the acceptance
    // date; accepted takes the quote's own amount as it stands in the file, declined takes 0, both
    // with `dateAccord`. Partial needs an amount (the form): it fails with ErreurBase.
    QFuture<void> majStatutDevis(qint64 id, StatutDevis statut, std::optional<QDateTime> dateAccord);
    QFuture<void> validerDateRdv(qint64 devisId);
    QFuture<void> supprimerDevis(qint64 id);

    // Payments of accepted quotes.
    QFuture<qint64> ajouterPaiement(qint64 devisId, Centimes montant,
                                    std::optional<QDateTime> datePrevue = std::nullopt,
                                    std::optional<QDateTime> datePaiement = std::nullopt);
    QFuture<void> modifierPaiement(qint64 id, const TablePaiementsCompanion &paiement);
    // Sets the payment date; none marks the payment unpaid.
    QFuture<void> marquerPaiement(qint64 id, std::optional<QDateTime> date);
    QFuture<void> supprimerPaiement(qint64 id);

    // Procedure catalogue. Labels are trimmed; an empty one gives false without writing.
    QFuture<bool> ajouterActe(const QString &libelle);
    // False when the label belongs to another row.
    QFuture<bool> renommerActe(qint64 id, const QString &libelle);
    QFuture<void> supprimerActe(qint64 id);

    // The referrer with exactly that trimmed name, created when there is none.
    QFuture<qint64> creerCorrespondant(const QString &nom);

    // Expenses.
    QFuture<qint64> ajouterFrais(int annee, int mois, const QString &categorie, const QString &libelle,
                                 Centimes montant);
    QFuture<void> modifierFrais(qint64 id, const TableFraisCompanion &frais);
    QFuture<void> supprimerFrais(qint64 id);
    // Copies the previous month's lines into (annee, mois); returns how many.
    QFuture<int> copierFraisMoisPrecedent(int annee, int mois);

    // The quote form's save: the patient's origin or the new patient, the named referrer, then the
    // quote, in one transaction. Fails with ErreurBase, writing nothing, when the existing patient
    // is gone.
    QFuture<DevisEnregistre> enregistrerFormulaireDevis(const EnregistrementDevis &enregistrement);

    // One new patient per row (rows without any name are skipped), in one transaction.
    QFuture<ResultatImport> creerLignesImport(const QList<LigneImport> &lignes);
    // The import signatures of what is stored now: one per patient without quotes, one per quote.
    QFuture<EnsembleSignatures> signaturesImport();

    // Procedure catalogue at start-up and when the language changes.
    QFuture<void> semerActesSiVide(const QString &langue);
    QFuture<bool> resynchroniserActesParDefaut(const QString &langue);
    QFuture<int> nettoyerLibellesActes();

    // Maintenance, also run at every open.
    QFuture<void> nettoyerDevisOrphelins();
    QFuture<int> nettoyerCorrespondantsDoublons();
    // Adds a demonstration practice (1200 patients, quotes over this year and the two before it, 10
    // referrers found or created) in one transaction; returns the number of patients added.
    // `graine` repeats a series of draws, `maintenant` stands for the clock (tests, benchmark).
    QFuture<int> genererPatientsTest(std::optional<quint64> graine = std::nullopt,
                                     std::optional<QDateTime> maintenant = std::nullopt);

    // Deletes every quote, patient and referrer; payments, expenses and the catalogue stay.
    QFuture<void> viderBase();

    // Backup document: patients with their quotes, procedure labels, referrers by name.
    QFuture<nlohmann::ordered_json> exporterSauvegarde();
    // The backup file's text (UTF-8), the same as the encoded document, written straight from the tables.
    QFuture<QByteArray> exporterTexteSauvegarde();
    // Replaces patients, quotes, catalogue and referrers with the document's, in one transaction.
    // A document of another program or version, or with a value of the wrong type, fails with
    // ErreurBase and changes nothing. Texts past their bounds (modeles/limites.h) are cut and counted.
    QFuture<ResultatRestauration> restaurerSauvegarde(nlohmann::ordered_json document);
    // The same from a backup file, read as it streams on the worker: no size limit, one patient in
    // memory at a time. A file that cannot be read fails like an invalid document.
    QFuture<ResultatRestauration> restaurerFichierSauvegarde(const QString &chemin);

private:
    // Tests and the benchmark reach the connection through donnees/acces_interne.h.
    friend Connexion &connexionInterne(BaseDeDonnees &base);

    std::unique_ptr<Connexion> m_connexion;
};
