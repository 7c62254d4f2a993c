#pragma once

#include "modeles/tableaux_renta.h"
#include "modeles/tables.h"
#include "services/selection_devis.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>

#include <array>
#include <optional>

// Margin per hour of chair time, grouped by procedure, amount band, age band and month.
// Pure functions: the table functions add up whatever quotes they are given, so callers pass
// devisRentables of their rows, or a selection of the profitable ones.

// Won with at least one minute of estimated time.
bool estRentable(const Devis &devis);
// The quotes that are estRentable, in input order.
QList<LigneDevis> devisRentables(const QList<LigneDevis> &lignes);

// Per-procedure lines, best margin per hour first (a line without time counts as -1),
// at most `limite` of them; none means every line.
QList<LigneRenta> rentaParActe(const SelectionDevis &lignes, std::optional<qsizetype> limite = 12);
// rentaParActe of devisRentables(lignes), without copying the rows.
QList<LigneRenta> rentaParActeRentables(const QList<LigneDevis> &lignes, std::optional<qsizetype> limite = 12);

// The 12 per-procedure lines with the most estimated time.
QList<LigneRenta> actesChronophages(const SelectionDevis &lignes);

// The fixed label of an amount band, the same in every language.
QString libelleTrancheMontant(int tranche);
// Always four lines, lowest band first.
QList<LigneRenta> rentaParTranche(const SelectionDevis &lignes);

// Age bands at `reference`: 29 or less, 30 to 49, 50 to 69, 70 or more.
inline constexpr int kNombreTranchesAge = 4;
// Lines in band order then the no-birth-date line; a band without quotes has no line.
QList<LigneRenta> rentaParAge(const SelectionDevis &lignes, const QDate &reference,
                              const std::array<QString, kNombreTranchesAge> &libellesTranches,
                              const QString &ageInconnu);

// Age in whole years on `reference`; none without a birth date.
std::optional<int> ageDe(const std::optional<QDateTime> &naissance, const QDate &reference);

// Per year (latest first), one line per month (December first) keyed by the month's name in
// `locale`, first letter upper-cased.
QList<AnneeRenta> rentaParMoisGroupe(const SelectionDevis &lignes, const QLocale &locale);

// Earliest and latest appointment dates; none when no quote has one.
std::optional<BornesRdv> periodeDevis(const SelectionDevis &lignes);

// The longest run of whole twelve-month years inside the span of the appointments.
std::optional<FenetreAnnees> fenetreAnneesCompletes(const SelectionDevis &lignes);

// Margins per calendar month over the complete years, January first; empty without a window.
QList<StatMoisCalendaire> moisLesPlusRentables(const SelectionDevis &lignes);
