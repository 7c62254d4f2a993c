#pragma once

#include "modeles/tables.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// Money and dates are written the French way in every interface language.
// Groups of three digits are separated by U+202F, the euro sign follows a U+00A0.

// Digits grouped by three from the right, `separateur` between groups: "1234567" gives "1 234 567".
// Every grouping of digits goes through here; the digits themselves are left as they are.
QString grouperParTrois(QStringView chiffres, QChar separateur = QChar(0x202F));

// Whole euros, halves rounded away from zero: 149950 gives "1 500 €".
QString formaterCentimesEntier(Centimes centimes);
// Euros with two decimals: 123456789 gives "1 234 567,89 €".
QString formaterCentimes(Centimes centimes);

// "dd/MM/yyyy"; an absent or invalid date gives the empty text.
QString formaterDate(const QDate &date);
QString formaterDate(const QDateTime &date);
QString formaterDate(const std::optional<QDateTime> &date);

// A typed amount ("1 234,5 €", "12.30") in cents; none when it does not read as a finite number.
std::optional<Centimes> parserMontantEnCentimes(const QString &texte);
std::optional<Centimes> parserMontantEnCentimes(QStringView texte);

// Where the birth-date picker opens for a patient without one: today eighteen years ago, at midnight.
QDateTime dateDefautNaissance(const QDate &aujourdhui = QDate::currentDate());

// A column heading over at most two lines; a short unit in parentheses stays with the word before it.
QString enteteColonne(const QString &texte);
