#pragma once

#include "donnees/resultat_restauration.h"
#include "donnees/session.h"

#include <QHash>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <unordered_set>

namespace sauvegarde {

// Writes a backup's content into the tables one element at a time, in one transaction: the restore
// of a document held in memory and that of a file read as it streams both go through it. Every
// method throws ErreurBase on a value of the wrong type; the transaction then rolls back.
class Restauration
{
public:
    explicit Restauration(Session &s);

    // Empties patients, quotes, payments, catalogue and referrers, once, before the first element.
    void commencer();
    // One label of the catalogue; a label already restored is skipped.
    void acte(const nlohmann::ordered_json &libelle);
    // One patient with its quotes and their payments.
    void patient(const nlohmann::ordered_json &patient);
    // Empties the expense lines: a backup that carries the list replaces them.
    void commencerFrais();
    void frais(const nlohmann::ordered_json &ligne);
    // Commits.
    ResultatRestauration valider();

private:
    std::string borne(std::string texte, int max);
    std::optional<std::string> borne(std::optional<std::string> texte, int max);
    std::optional<qint64> correspondant(const nlohmann::ordered_json &devis);
    void paiements(const nlohmann::ordered_json &devis, qint64 devisId);

    Session &m_s;
    Transaction m_transaction;
    bool m_commence = false;
    bool m_fraisVides = false;
    std::unordered_set<std::string> m_actes;
    // Referrers are matched on their trimmed name within this restore.
    QHash<QString, qint64> m_correspondants;
    ResultatRestauration m_resultat;
};

} // namespace sauvegarde
