#include "l10n/app_localizations.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QTranslator>

#include <atomic>

namespace {

std::atomic<const AppLocalizations *> s_enVigueur{nullptr};

// Qt's own texts (standard buttons, file dialogs) in the language of the interface. English
// needs none.
void installerTraductionQt(const QString &langue)
{
    static QTranslator *s_traduction = nullptr;
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return;
    if (s_traduction) {
        QCoreApplication::removeTranslator(s_traduction);
        delete s_traduction;
        s_traduction = nullptr;
    }
    if (langue == u"en")
        return;
    auto *traduction = new QTranslator(application);
    // By locale, so that "pt" also finds the Brazilian file when it is the only one shipped.
    if (traduction->load(QLocale(langue), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(traduction)) {
        s_traduction = traduction;
    } else {
        delete traduction;
    }
}

} // namespace

const AppLocalizations &AppLocalizations::of()
{
    const AppLocalizations *catalogue = s_enVigueur.load();
    return catalogue ? *catalogue : lookupAppLocalizations(QStringLiteral("en"));
}

void AppLocalizations::installer(const QString &code)
{
    const QString langue = langueInterface(code);
    const AppLocalizations &catalogue = lookupAppLocalizations(langue);
    const AppLocalizations *precedent = s_enVigueur.exchange(&catalogue);
    if ((precedent ? precedent : &lookupAppLocalizations(QStringLiteral("en"))) == &catalogue)
        return;
    // The new catalogue is in force before anyone is told, so that every widget reads it.
    installerTraductionQt(langue);
    // Every widget hears of it through the language change event, even where no Qt translation
    // came or went (English); Qt merges the events into one per window.
    if (QCoreApplication *application = QCoreApplication::instance()) {
        QEvent changement(QEvent::LanguageChange);
        QCoreApplication::sendEvent(application, &changement);
    }
}
