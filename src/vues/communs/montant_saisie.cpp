/*
 * Reformats amount text as it is typed and formats stored amounts for display.
 * formaterSaisieMontant keeps the digits and the first '.' or ',', groups the integer part by
 * thousands through grouperMilliers, and moves the caret to follow the same digit.
 * MontantAvecEspaces hands each edit to it. texteChampMontant builds the same shape from a count
 * of centimes.
 */
#include "vues/communs/montant_saisie.h"

#include "services/format.h"

namespace {

bool estChiffre(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QString chiffresSeuls(QStringView texte)
{
    QString resultat;
    for (QChar c : texte) {
        if (estChiffre(c))
            resultat.append(c);
    }
    return resultat;
}

} // namespace

QString grouperMilliers(const QString &chiffres)
{
    // Leading zeros go, but a lone zero stays; typed amounts use a plain space.
    qsizetype debut = 0;
    // The loop stops one short of the end, so "007" gives "7" and "000" gives "0".
    while (debut < chiffres.size() - 1 && chiffres.at(debut) == QLatin1Char('0'))
        ++debut;
    return grouperParTrois(QStringView(chiffres).mid(debut), QLatin1Char(' '));
}

SaisieMontant formaterSaisieMontant(const SaisieMontant &edition)
{
    const QString &nouveau = edition.texte;
    if (nouveau.isEmpty())
        return edition;

    QString formate;
    qsizetype separateur = -1;
    for (qsizetype i = 0; i < nouveau.size(); ++i) {
        // The first point or comma is the separator; any later one is dropped along with the other
        // non-digits.
        if (nouveau.at(i) == QLatin1Char('.') || nouveau.at(i) == QLatin1Char(',')) {
            separateur = i;
            break;
        }
    }
    if (separateur < 0) {
        formate = grouperMilliers(chiffresSeuls(nouveau));
    } else {
        const QString entiers = chiffresSeuls(QStringView(nouveau).left(separateur));
        // The decimals are cut to two, so "1,234" gives "1,23".
        const QString decimales = chiffresSeuls(QStringView(nouveau).mid(separateur + 1)).left(2);
        formate = grouperMilliers(entiers) + QLatin1Char(',') + decimales;
    }

    // The caret follows the digit it stood after.
    const int position = qBound(0, edition.curseur < 0 ? int(nouveau.size()) : edition.curseur, int(nouveau.size()));
    // rang counts the digits before the caret. For example, "12345" with the caret at 5 gives rang
    // 5, and the caret lands after the fifth digit of "12 345", at 6.
    int rang = 0;
    for (int i = 0; i < position; ++i) {
        if (estChiffre(nouveau.at(i)))
            ++rang;
    }
    // With no digit before it, the caret goes to the start, unless the separator rule below moves
    // it.
    int curseur = 0;
    if (rang > 0) {
        curseur = int(formate.size());
        int vus = 0;
        for (int i = 0; i < formate.size(); ++i) {
            if (estChiffre(formate.at(i)) && ++vus == rang) {
                curseur = i + 1;
                break;
            }
        }
    }
    // A caret that stood after the separator stays after the comma, or the next digit typed
    // would land in the integer part ("12," then "5" must give "12,5").
    if (separateur >= 0 && separateur < position)
        curseur = qMax(curseur, int(formate.indexOf(QLatin1Char(','))) + 1);
    return {formate, curseur};
}

QString texteChampMontant(Centimes centimes)
{
    const bool negatif = centimes < 0;
    // Negating in unsigned arithmetic avoids signed overflow; -123456 gives "-1 234,56".
    const quint64 absolu = negatif ? quint64(0) - quint64(centimes) : quint64(centimes);
    return (negatif ? QStringLiteral("-") : QString()) + grouperMilliers(QString::number(absolu / 100)) +
           QLatin1Char(',') + QStringLiteral("%1").arg(absolu % 100, 2, 10, QLatin1Char('0'));
}

QValidator::State MontantAvecEspaces::validate(QString &texte, int &position) const
{
    const SaisieMontant resultat = formaterSaisieMontant({texte, position});
    texte = resultat.texte;
    position = resultat.curseur;
    // Every edit is accepted once rewritten, with the caret moved to match.
    return Acceptable;
}
