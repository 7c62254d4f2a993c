#pragma once

#include <QLocale>
#include <QString>

#include <optional>

// Language codes as the program resolves them: deprecated ISO 639 codes replaced by current ones.
QString normaliserCodeLangue(const QString &code);
// The language code of a locale, normalised.
QString codeLangueDe(const QLocale &locale);
// The language of the catalogue: the `langue` setting when set, else the system's language.
QString langueResolue(const std::optional<QString> &reglage, const QLocale &systeme = QLocale::system());
