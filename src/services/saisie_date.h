#pragma once

#include <QDate>
#include <QLocale>
#include <QStringView>

class AppLocalizations;

// What kind of date a field holds: a two-digit year of a birth date is always in the past, and a
// birth date may not be in the future; other dates (appointments, agreements, payments, period
// bounds) take the century within 80 years before and 20 after this year, as the import does.
enum class GenreDate { ordinaire, naissance };

enum class EtatSaisieDate {
    vide,       // nothing typed
    valide,     // `jour` holds the date
    incomplete, // a date being typed: day and month without a year, too few digits
    impossible, // 31/02, month 13, day 0
    illisible,  // not a date at all
    horsBornes, // before 1900 or after 1 January 2100
    future,     // a birth date after today
};

struct SaisieDate {
    EtatSaisieDate etat = EtatSaisieDate::vide;
    QDate jour;

    bool acceptable() const { return etat == EtatSaisieDate::vide || etat == EtatSaisieDate::valide; }
};

// The year of a two-digit year `an2` on that day and month: for a birth date, the century that
// puts it in the past (today included); else within the 80 years before this one and the 20 after.
int anSurQuatreChiffres(int an2, int jour, int mois, GenreDate genre, const QDate &aujourdhui);

// Reads a typed date: dd/mm/yyyy, dd/mm/yy, ddmmyyyy, ddmmyy, yyyy-mm-dd, with "/", ".", "-" or
// spaces between the parts, and the order of `locale`'s short date form when day-first reads as no
// date (06/15/1990 in a month-first locale).
SaisieDate lireSaisieDate(QStringView texte, GenreDate genre, const QDate &aujourdhui,
                          const QLocale &locale = QLocale());

// The message shown under a field whose text reads as `etat`; empty for an acceptable one.
QString messageSaisieDate(EtatSaisieDate etat, const AppLocalizations &l);
