#pragma once

#include "l10n/cles.h"

#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>

#include <span>
#include <stdexcept>

// The interface texts of one language: one method per key of cles.inc, named as the key.
// Views ask AppLocalizations::of() each time they build their texts, never keeping it across
// a language change.
class AppLocalizations
{
public:
    AppLocalizations(const AppLocalizations &) = delete;
    AppLocalizations &operator=(const AppLocalizations &) = delete;

    // The language code: "en", "es", "fr", "it" or "pt".
    const QString &localeName() const { return m_code; }
    QLocale locale() const { return QLocale(m_code); }

#define TEXTE(cle) QString cle() const;
#define MODELE(cle, signature, ...) QString cle signature const;
#define PLURIEL(cle) QString cle(qint64 n) const;
#define PLURIEL_ZERO(cle) QString cle(qint64 n) const;
#include "l10n/cles.inc"
#undef TEXTE
#undef MODELE
#undef PLURIEL
#undef PLURIEL_ZERO

    // The raw entry of a key, as the language file writes it.
    const EntreeTexte &entree(Cle cle) const { return m_textes[static_cast<std::size_t>(cle)]; }

    // The catalogue in force; English until another one is installed.
    static const AppLocalizations &of();
    // Puts the catalogue of a language in force together with Qt's own translation of it, then
    // sends the language change event, on which every widget sets its texts again. A language
    // without a catalogue gives English.
    static void installer(const QString &code);
    // The language the interface uses for a language code: the code itself when supported, else "en".
    static QString langueInterface(const QString &code);

    static bool isSupported(const QLocale &locale);
    static bool isSupported(const QString &code);
    // en, es, fr, it, pt.
    static QList<QLocale> supportedLocales();

protected:
    AppLocalizations(const char *code, std::span<const EntreeTexte> textes);

private:
    QString texte(Cle cle) const;
    QString remplir(Cle cle, std::span<const QString> arguments) const;
    QString pluriel(Cle cle, qint64 n) const;

    QString m_code;
    const EntreeTexte *m_textes;
};

class AppLocalizationsEn final : public AppLocalizations
{
public:
    AppLocalizationsEn();
};

class AppLocalizationsEs final : public AppLocalizations
{
public:
    AppLocalizationsEs();
};

class AppLocalizationsFr final : public AppLocalizations
{
public:
    AppLocalizationsFr();
};

class AppLocalizationsIt final : public AppLocalizations
{
public:
    AppLocalizationsIt();
};

class AppLocalizationsPt final : public AppLocalizations
{
public:
    AppLocalizationsPt();
};

// Raised for a language without a catalogue.
class LocaleNonSupportee : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The catalogue of a locale, by its language code alone (country and script ignored, deprecated
// codes replaced). Throws LocaleNonSupportee for any language but the five.
const AppLocalizations &lookupAppLocalizations(const QLocale &locale);
const AppLocalizations &lookupAppLocalizations(const QString &code);

