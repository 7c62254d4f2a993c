#include "l10n/app_localizations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <atomic>

namespace {

std::atomic<const AppLocalizations *> s_enVigueur{nullptr};

// Qt's own texts (standard buttons, file dialogs) in the language of the interface. English
// needs none. Installing or removing a translator sends LanguageChange to every widget.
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
    // The new catalogue is in force before anyone is told, so that every rebuild reads it.
    installerTraductionQt(langue);
    emit CatalogueTextes::instance()->langueChangee(langue);
}

CatalogueTextes *CatalogueTextes::instance()
{
    static CatalogueTextes instance;
    return &instance;
}
