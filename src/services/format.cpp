/*
 * Formats cents and dates for display: digits grouped by three, a comma before the cents, a
 * no-break space and the euro sign, and dates as dd/MM/yyyy. It also reads typed amounts back into
 * cents. A plain decimal is read exactly, digit by digit, and only other number forms go through a
 * double. Two helpers prepare defaults and headers for forms and tables: the default birth date
 * and the splitting of a column header over two lines.
 */
#include "services/format.h"

#include <QRegularExpression>

#include <QVarLengthArray>

#include <cmath>
#include <limits>

namespace {

const QChar kEspaceFine(0x202F);
const QChar kEspaceInsecable(0x00A0);

QString avecSigneEtDevise(bool negatif, const QString &nombre)
{
    return (negatif ? QStringLiteral("-") : QString()) + nombre + kEspaceInsecable + QChar(0x20AC);
}

// |centimes| without overflow, even for the smallest qint64.
quint64 valeurAbsolue(Centimes centimes)
{
    return centimes < 0 ? quint64(0) - quint64(centimes) : quint64(centimes);
}

// Exact reading of "[sign]digits[.digits]" in cents, halves away from zero; none on overflow.
// `reconnu` says whether the text has that form with at least one digit. Read by hand: amounts are
// parsed for every cell of an import.
std::optional<Centimes> lireDecimal(QStringView texte, bool &reconnu)
{
    const auto chiffre = [](QChar c) { return c >= u'0' && c <= u'9'; };
    qsizetype i = 0;
    const qsizetype n = texte.size();
    // The sign is noted before it is skipped, so "-12" and "+12" both reach the digits at index 1.
    const bool negatif = i < n && texte[i] == u'-';
    if (i < n && (texte[i] == u'-' || texte[i] == u'+'))
        ++i;
    const qsizetype debutEntiers = i;
    while (i < n && chiffre(texte[i]))
        ++i;
    const QStringView entiers = texte.sliced(debutEntiers, i - debutEntiers);
    QStringView decimales;
    if (i < n && texte[i] == u'.') {
        const qsizetype debut = ++i;
        while (i < n && chiffre(texte[i]))
            ++i;
        decimales = texte.sliced(debut, i - debut);
    }
    // The whole text must be consumed, with a digit on one side of the point at least. "12." and
    // ".5" are recognised; ".", "-" and "1.2x" are not.
    reconnu = i == n && (!entiers.isEmpty() || !decimales.isEmpty());
    if (!reconnu)
        return std::nullopt;
    constexpr quint64 kMax = quint64(std::numeric_limits<Centimes>::max());
    quint64 valeur = 0;
    for (QChar c : entiers) {
        const quint64 ch = quint64(c.unicode() - u'0');
        // This test keeps valeur × 10 + ch within kMax.
        if (valeur > (kMax - ch) / 10)
            return std::nullopt;
        valeur = valeur * 10 + ch;
    }
    // "12.345" gives 1200, then 1200 + 30 + 4 = 1234, and the third decimal 5 makes it 1235.
    if (valeur > kMax / 100)
        return std::nullopt;
    valeur *= 100;
    if (!decimales.isEmpty())
        valeur += quint64(decimales[0].unicode() - u'0') * 10;
    if (decimales.size() > 1)
        valeur += quint64(decimales[1].unicode() - u'0');
    // The third decimal decides; anything after a 5 only confirms the rounding up.
    if (decimales.size() > 2 && decimales[2] >= QLatin1Char('5'))
        ++valeur;
    // Rounding up can carry a value that was exactly kMax past it.
    if (valeur > kMax)
        return std::nullopt;
    const Centimes resultat = Centimes(valeur);
    // The value is at most kMax here, so its negation fits in Centimes.
    return negatif ? -resultat : resultat;
}

} // namespace

QString grouperParTrois(QStringView chiffres, QChar separateur)
{
    QString resultat;
    resultat.reserve(chiffres.size() + chiffres.size() / 3);
    const qsizetype n = chiffres.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A separator goes before each digit that leaves a multiple of three digits to its right:
        // "1234567" becomes "1 234 567" (i = 1 and i = 4).
        if (i > 0 && (n - i) % 3 == 0)
            resultat.append(separateur);
        resultat.append(chiffres.at(i));
    }
    return resultat;
}

QString formaterCentimesEntier(Centimes centimes)
{
    // Halves round away from zero: 150 cents gives 2 euros, 149 gives 1, and -49 gives 0, written
    // without a sign.
    const quint64 euros = (valeurAbsolue(centimes) + 50) / 100;
    // A value that rounds to zero is written without a sign.
    return avecSigneEtDevise(centimes < 0 && euros > 0, grouperParTrois(QString::number(euros)));
}

QString formaterCentimes(Centimes centimes)
{
    const quint64 absolu = valeurAbsolue(centimes);
    // Cents are padded to two digits: 5 cents gives "05", so 105 reads "1,05".
    const QString decimales = QStringLiteral("%1").arg(absolu % 100, 2, 10, QLatin1Char('0'));
    return avecSigneEtDevise(centimes < 0,
                             grouperParTrois(QString::number(absolu / 100)) + QLatin1Char(',') + decimales);
}

QString formaterDate(const QDate &date)
{
    if (!date.isValid())
        return {};
    return QStringLiteral("%1/%2/%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString formaterDate(const QDateTime &date)
{
    return date.isValid() ? formaterDate(date.date()) : QString();
}

QString formaterDate(const std::optional<QDateTime> &date)
{
    return date ? formaterDate(*date) : QString();
}

std::optional<Centimes> parserMontantEnCentimes(const QString &texte)
{
    return parserMontantEnCentimes(QStringView(texte));
}

std::optional<Centimes> parserMontantEnCentimes(QStringView texte)
{
    // "1 234,50 €" loses its whitespace and euro sign and becomes "1234.50", which reads as 123450
    // cents.
    const QStringView coupe = texte.trimmed();
    if (coupe.isEmpty())
        return std::nullopt;
    QVarLengthArray<QChar, 64> nettoye;
    nettoye.reserve(coupe.size());
    for (QChar c : coupe) {
        if (c.isSpace() || c == QChar(0x20AC))
            continue;
        nettoye.append(c == QLatin1Char(',') ? QLatin1Char('.') : c);
    }
    bool decimalSimple = false;
    const QStringView vue(nettoye.constData(), nettoye.size());
    const std::optional<Centimes> exact = lireDecimal(vue, decimalSimple);
    // A recognised form returns its exact result, or none on overflow. An overflowing plain
    // decimal never falls back to the double.
    if (decimalSimple)
        return exact;
    // Other number forms (an exponent, for instance) go through a double.
    bool ok = false;
    // For instance, "1e3" is not a plain decimal; it reads as 1000, which gives 100000 cents.
    const double valeur = vue.toDouble(&ok);
    if (!ok || !std::isfinite(valeur))
        return std::nullopt;
    const double centimes = std::round(valeur * 100.0);
    // This bound lies just below the largest qint64, so the conversion below stays in range.
    if (std::abs(centimes) >= 9.2e18)
        return std::nullopt;
    return Centimes(centimes);
}

QDateTime dateDefautNaissance(const QDate &aujourdhui)
{
    const int annee = aujourdhui.year() - 18;
    QDate date(annee, aujourdhui.month(), aujourdhui.day());
    if (!date.isValid()) // February 29 in a year that has none
        date = QDate(annee, 3, 1);
    return date.startOfDay(); // 00:00 does not exist where the clock skips midnight
}

QString enteteColonne(const QString &texte)
{
    const QString coupe = texte.trimmed();
    // A blank header is returned untouched, spaces included.
    if (coupe.isEmpty())
        return texte;
    static const QRegularExpression blancs(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    QStringList mots;
    for (const QString &mot : coupe.split(blancs, Qt::SkipEmptyParts)) {
        // A short parenthesised unit such as "(€)" is joined to the word before it by a no-break
        // space, so it never starts a line alone.
        const bool unite = mot.startsWith(QLatin1Char('(')) && mot.size() <= 3;
        if (unite && !mots.isEmpty())
            mots.last() += kEspaceInsecable + mot;
        else
            mots.append(mot);
    }
    if (mots.size() == 1)
        return mots.constFirst();
    // With an odd count, the first line gets the fewer words: three words give one, then two.
    const qsizetype moitie = mots.size() / 2;
    return mots.mid(0, moitie).join(QLatin1Char(' ')) + QLatin1Char('\n') + mots.mid(moitie).join(QLatin1Char(' '));
}
