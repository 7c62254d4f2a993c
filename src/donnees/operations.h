#pragma once

#include "donnees/ligne_import.h"
#include "modeles/statut.h"
#include "modeles/tables.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class Session;

// The writes, run on the worker. Each reports the tables it changed to the session; those that
// write several statements do so in one transaction. Callers on the worker may group several of
// them in a transaction of their own.
namespace operations {

qint64 creerPatient(Session &s, const QString &nom, const QString &prenom,
                    const std::optional<QDateTime> &dateNaissance, const std::optional<QString> &provenance);
void majPatient(Session &s, qint64 id, const QString &nom, const QString &prenom,
                const std::optional<QDateTime> &dateNaissance, const std::optional<QString> &provenance);
void majProvenancePatient(Session &s, qint64 id, const std::optional<QString> &provenance);
void supprimerPatient(Session &s, qint64 id);

// Refuses a row without `patientId` before it reaches SQLite.
qint64 creerDevis(Session &s, const TableDevisCompanion &devis);
void majDevis(Session &s, qint64 id, const TableDevisCompanion &devis);
void deplacerDevis(Session &s, qint64 devisId, qint64 patientId);
// Pending, accepted in full or declined, as the quote form would store it; a partial answer needs
// an amount and is refused.
void majStatutDevis(Session &s, qint64 id, StatutDevis statut, const std::optional<QDateTime> &dateAccord);
void validerDateRdv(Session &s, qint64 devisId);
void supprimerDevis(Session &s, qint64 id);

qint64 ajouterPaiement(Session &s, qint64 devisId, Centimes montant, const std::optional<QDateTime> &datePrevue,
                       const std::optional<QDateTime> &datePaiement);
void modifierPaiement(Session &s, qint64 id, const TablePaiementsCompanion &paiement);
void marquerPaiement(Session &s, qint64 id, const std::optional<QDateTime> &date);
void supprimerPaiement(Session &s, qint64 id);

bool ajouterActe(Session &s, const QString &libelle);
bool renommerActe(Session &s, qint64 id, const QString &libelle);
void supprimerActe(Session &s, qint64 id);

qint64 creerCorrespondant(Session &s, const QString &nom);

qint64 ajouterFrais(Session &s, int annee, int mois, const QString &categorie, const QString &libelle,
                    Centimes montant);
void modifierFrais(Session &s, qint64 id, const TableFraisCompanion &frais);
void supprimerFrais(Session &s, qint64 id);
int copierFraisMoisPrecedent(Session &s, int annee, int mois);

ResultatImport creerLignesImport(Session &s, const QList<LigneImport> &lignes);
void viderBase(Session &s);

} // namespace operations
