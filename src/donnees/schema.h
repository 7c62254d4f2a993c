#pragma once

#include <QFlags>

namespace SQLite { class Database; }
class Session;

// The six tables; writes report the ones they changed so that live queries re-run.
enum class Table : unsigned {
    Aucune = 0,
    Patients = 1u << 0,
    Devis = 1u << 1,
    Actes = 1u << 2,
    Correspondants = 1u << 3,
    Paiements = 1u << 4,
    Frais = 1u << 5,
};
Q_DECLARE_FLAGS(Tables, Table)
Q_DECLARE_OPERATORS_FOR_FLAGS(Tables)

namespace schema {

inline constexpr int kVersion = 10;

// The full definition of each table at the current version.
extern const char *const kCreerPatients;
extern const char *const kCreerDevis;
extern const char *const kCreerActes;
extern const char *const kCreerCorrespondants;
extern const char *const kCreerPaiements;
extern const char *const kCreerFrais;

// Creates the six tables of a file without schema and records the version.
void creer(Session &s);
// Brings a file of an earlier version to the current one, step by step.
void mettreANiveau(Session &s, int depuis);

} // namespace schema
