/*
 * Parses typed dates by splitting the text into runs of ASCII digits separated by slashes, dots,
 * hyphens or spaces. It picks the day, month and year parts from the number of runs and their
 * lengths. depuisParties then checks the lengths, widens a two-digit year, validates the calendar
 * date and applies the bounds and the birth-date rule. The locale's date order is consulted only
 * when the day-first reading is impossible.
 */
#include "services/saisie_date.h"

#include "l10n/app_localizations.h"

#include <QList>

#include <array>

namespace {

const QDate kPremierJour(1900, 1, 1);
const QDate kDernierJour(2100, 1, 1);

bool estSeparateur(QChar c)
{
    return c == u'/' || c == u'.' || c == u'-' || c.isSpace();
}

enum class Ordre { jma, mja, amj };

// The order of day, month and year in the locale's short date form.
Ordre ordreDe(const QLocale &locale)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype j = format.indexOf(u'd');
    const qsizetype m = format.indexOf(u'M');
    const qsizetype a = format.indexOf(u'y');
    // A format lacking any of the three letters falls back to day first.
    if (j < 0 || m < 0 || a < 0)
        return Ordre::jma;
    if (a < m && m < j)
        return Ordre::amj;
    if (m < j && j < a)
        return Ordre::mja;
    return Ordre::jma;
}


struct Parties {
    QStringView jour, mois, an;
};

SaisieDate depuisParties(const Parties &p, GenreDate genre, const QDate &aujourdhui)
{
    // Checked first, so a five-digit year is illisible rather than incomplete.
    if (p.jour.size() > 2 || p.mois.size() > 2 || p.an.size() > 4)
        return {EtatSaisieDate::illisible, {}};
    // One or three year digits mean typing in progress, e.g. 12/05/199.
    if (p.an.size() == 1 || p.an.size() == 3)
        return {EtatSaisieDate::incomplete, {}};
    const int jour = p.jour.toInt();
    const int mois = p.mois.toInt();
    int an = p.an.toInt();
    if (p.an.size() == 2)
        an = anSurQuatreChiffres(an, jour, mois, genre, aujourdhui);
    const QDate date(an, mois, jour);
    if (!date.isValid())
        return {EtatSaisieDate::impossible, {}};
    if (date < kPremierJour || date > kDernierJour)
        return {EtatSaisieDate::horsBornes, {}};
    if (genre == GenreDate::naissance && date > aujourdhui)
        return {EtatSaisieDate::future, {}};
    return {EtatSaisieDate::valide, date};
}

} // namespace

SaisieDate lireSaisieDate(QStringView texte, GenreDate genre, const QDate &aujourdhui, const QLocale &locale)
{
    texte = texte.trimmed();
    if (texte.isEmpty())
        return {EtatSaisieDate::vide, {}};

    QList<QStringView> parties;
    qsizetype debut = -1;
    // Looping to texte.size() inclusive closes the last digit run at the end; any other
    // non-separator, or a non-ASCII digit, makes the whole text illisible.
    for (qsizetype i = 0; i <= texte.size(); ++i) {
        const bool fin = i == texte.size();
        if (!fin && texte[i].isDigit() && texte[i].unicode() < 128) {
            if (debut < 0)
                debut = i;
            continue;
        }
        if (!fin && !estSeparateur(texte[i]))
            return {EtatSaisieDate::illisible, {}};
        if (debut >= 0)
            parties.append(texte.sliced(debut, i - debut));
        debut = -1;
    }

    if (parties.size() == 1) {
        const QStringView chiffres = parties.constFirst();
        if (chiffres.size() == 8)
            return depuisParties({chiffres.sliced(0, 2), chiffres.sliced(2, 2), chiffres.sliced(4)}, genre, aujourdhui);
        if (chiffres.size() == 6)
            return depuisParties({chiffres.sliced(0, 2), chiffres.sliced(2, 2), chiffres.sliced(4)}, genre, aujourdhui);
        if (chiffres.size() > 8)
            return {EtatSaisieDate::illisible, {}};
        return {EtatSaisieDate::incomplete, {}};
    }
    if (parties.size() == 2)
        return {EtatSaisieDate::incomplete, {}};
    if (parties.size() > 3)
        return {EtatSaisieDate::illisible, {}};

    // A four-digit first part reads as year-month-day, e.g. 1990-06-15.
    if (parties[0].size() == 4)
        return depuisParties({parties[2], parties[1], parties[0]}, genre, aujourdhui);
    const SaisieDate jourEnTete = depuisParties({parties[0], parties[1], parties[2]}, genre, aujourdhui);
    // Month-first is tried only in a month-first locale after day-first gave impossible;
    // 06/15/1990 then reads 15 June, and if both fail the day-first result is kept.
    if (jourEnTete.etat != EtatSaisieDate::impossible || ordreDe(locale) != Ordre::mja)
        return jourEnTete;
    const SaisieDate moisEnTete = depuisParties({parties[1], parties[0], parties[2]}, genre, aujourdhui);
    return moisEnTete.etat == EtatSaisieDate::valide ? moisEnTete : jourEnTete;
}

QString messageSaisieDate(EtatSaisieDate etat, const AppLocalizations &l)
{
    switch (etat) {
    case EtatSaisieDate::vide:
    case EtatSaisieDate::valide: return {};
    case EtatSaisieDate::incomplete: return l.dateIncomplete();
    case EtatSaisieDate::impossible: return l.dateImpossible();
    case EtatSaisieDate::illisible: return l.dateIllisible();
    case EtatSaisieDate::horsBornes: return l.dateHorsBornes();
    case EtatSaisieDate::future: return l.dateNaissanceFuture();
    }
    return {};
}
