/*
 * Builds each language's texts from a compiled table of `char16_t` constants. Fixed texts are
 * wrapped without copying; templates and plurals go through one pass of placeholder substitution.
 * The macro block expands cles.inc into one public method per key, which forwards to texte,
 * remplir or pluriel. Language codes are cut to their bare language part and checked against the
 * five supported codes. lookupAppLocalizations hands out one static instance per language, built
 * on its first call.
 */
#include "l10n/app_localizations.h"

#include "services/langue.h"

#include <array>
#include <string>

namespace {

// The text of a table as a QString that points at the compiled constant, without copying it.
QString chaine(const char16_t *texte)
{
    // `fromRawData` keeps a pointer instead of a copy, so the text must outlive every QString made
    // from it; the tables' string literals last for the whole program.
    const auto longueur = static_cast<qsizetype>(std::char_traits<char16_t>::length(texte));
    return QString::fromRawData(reinterpret_cast<const QChar *>(texte), longueur);
}

// Both overloads let a MODELE key take numbers and strings alike; a number becomes its decimal
// text.
QString enTexte(qint64 n) { return QString::number(n); }
const QString &enTexte(const QString &texte) { return texte; }

template<typename... Arguments>
std::array<QString, sizeof...(Arguments)> enTextes(const Arguments &...arguments)
{
    // The array has one QString per argument, in order, so `{1}` is the first argument.
    return {enTexte(arguments)...};
}

// One pass over the text: an argument that itself holds "{2}" or "%1" is inserted as it is.
QString substituer(const char16_t *texte, std::span<const QString> arguments, const QString *compte)
{
    const QString source = chaine(texte);
    QString resultat;
    resultat.reserve(source.size() + 32);
    qsizetype i = 0;
    while (i < source.size()) {
        const QChar c = source.at(i);
        if (c == u'{') {
            const qsizetype fin = source.indexOf(u'}', i + 1);
            // An unclosed `{` (indexOf gives -1) and an empty `{}` fail this test and are copied
            // as they are.
            if (fin > i + 1) {
                const QStringView marque = QStringView(source).mid(i + 1, fin - i - 1);
                if (compte && marque == u"n") {
                    resultat += *compte;
                    i = fin + 1;
                    continue;
                }
                bool estNombre = false;
                const int numero = marque.toInt(&estNombre);
                // A number outside 1..size is left in the text: `{3}` with two arguments stays
                // `{3}`.
                if (estNombre && numero >= 1 && static_cast<std::size_t>(numero) <= arguments.size()) {
                    resultat += arguments[static_cast<std::size_t>(numero - 1)];
                    i = fin + 1;
                    continue;
                }
            }
        }
        resultat += c;
        ++i;
    }
    return resultat;
}

const QList<QString> &codesSupportes()
{
    static const QList<QString> codes = {QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("fr"),
                                         QStringLiteral("it"), QStringLiteral("pt")};
    return codes;
}

// "fr_CA", "fr-CA" and "fr" all name French; deprecated codes are replaced.
QString codeDeLangue(const QString &code)
{
    // "fr_CA" and " FR-ca " both become "fr" before normalising.
    QString langue = code.trimmed().toLower();
    for (qsizetype i = 0; i < langue.size(); ++i) {
        if (langue.at(i) == u'_' || langue.at(i) == u'-') {
            langue.truncate(i);
            break;
        }
    }
    return normaliserCodeLangue(langue);
}

} // namespace

AppLocalizations::AppLocalizations(const char *code, std::span<const EntreeTexte> textes)
    : m_code(QString::fromLatin1(code)), m_textes(textes.data())
{
}

QString AppLocalizations::texte(Cle cle) const
{
    return chaine(entree(cle).texte);
}

QString AppLocalizations::remplir(Cle cle, std::span<const QString> arguments) const
{
    return substituer(entree(cle).texte, arguments, nullptr);
}

QString AppLocalizations::pluriel(Cle cle, qint64 n) const
{
    const EntreeTexte &e = entree(cle);
    const char16_t *forme = e.texte;
    // Without a zero form, 0 takes the general form. For example, 0 gives `zero` or else `texte`,
    // 1 gives `un`, and 5 or -1 gives `texte`.
    if (n == 0 && e.zero)
        forme = e.zero;
    else if (n == 1)
        forme = e.un;
    const QString compte = QString::number(n);
    // No arguments are passed, so only `{n}` is replaced.
    return substituer(forme, {}, &compte);
}

#define TEXTE(cle) \
    QString AppLocalizations::cle() const { return texte(Cle::cle); }
#define MODELE(cle, signature, ...) \
    QString AppLocalizations::cle signature const { return remplir(Cle::cle, enTextes(__VA_ARGS__)); }
#define PLURIEL(cle) \
    QString AppLocalizations::cle(qint64 n) const { return pluriel(Cle::cle, n); }
#define PLURIEL_ZERO(cle) PLURIEL(cle)
#include "l10n/cles.inc"
#undef TEXTE
#undef MODELE
#undef PLURIEL
#undef PLURIEL_ZERO

bool AppLocalizations::isSupported(const QLocale &locale)
{
    return codesSupportes().contains(codeLangueDe(locale));
}

bool AppLocalizations::isSupported(const QString &code)
{
    return codesSupportes().contains(codeDeLangue(code));
}

QList<QLocale> AppLocalizations::supportedLocales()
{
    QList<QLocale> locales;
    for (const QString &code : codesSupportes())
        locales.append(QLocale(code));
    return locales;
}

QString AppLocalizations::langueInterface(const QString &code)
{
    const QString langue = codeDeLangue(code);
    // "de_DE" reduces to "de", which is not in the list, so the result is "en".
    return codesSupportes().contains(langue) ? langue : QStringLiteral("en");
}

const AppLocalizations &lookupAppLocalizations(const QString &code)
{
    // Each catalogue is built on the first call and lives until the program exits, so the
    // references returned here never dangle.
    static const AppLocalizationsEn en;
    static const AppLocalizationsEs es;
    static const AppLocalizationsFr fr;
    static const AppLocalizationsIt it;
    static const AppLocalizationsPt pt;
    const QString langue = codeDeLangue(code);
    if (langue == u"en")
        return en;
    if (langue == u"es")
        return es;
    if (langue == u"fr")
        return fr;
    if (langue == u"it")
        return it;
    if (langue == u"pt")
        return pt;
    throw LocaleNonSupportee(
        QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\". This is likely an "
                       "issue with the localizations generation tool. Please file an issue on GitHub with a "
                       "reproducible sample app and the gen-l10n configuration that was used.")
            .arg(langue)
            .toStdString());
}

const AppLocalizations &lookupAppLocalizations(const QLocale &locale)
{
    return lookupAppLocalizations(codeLangueDe(locale));
}
