#pragma once

#include <QFuture>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>
#include <variant>

// The check for a newer version: a small JSON manifest fetched from the maker's site on request.
// Nothing is downloaded or installed; a newer version only offers its download page.

// The installed version, as the sidebar's footer shows it.
inline constexpr char kVersionInstallee[] = "1.1";

// The installed version is the latest.
struct MajAJour {
    bool operator==(const MajAJour &) const = default;
};
// The check failed, whatever the reason.
struct MajErreur {
    bool operator==(const MajErreur &) const = default;
};
// A newer version exists; `url` is its download page, always http or https.
struct MajDisponible {
    QString version;
    QString url;
    std::optional<QString> notes;
    bool operator==(const MajDisponible &) const = default;
};
using ResultatMaj = std::variant<MajAJour, MajErreur, MajDisponible>;

namespace mises_a_jour {

// Where the manifest lives on the site, and how long the whole answer may take.
inline constexpr char kCheminManifeste[] = "/version-mac.json";
inline constexpr std::chrono::milliseconds kDelaiParDefaut{10'000};
// A manifest is a few lines; anything bigger is not one.
inline constexpr qint64 kTailleMaxManifeste = 16 * 1024;

// The site's base URL of this build.
QUrl siteParDefaut();

// The result for a manifest's body; the manifest's version compared with `installee`.
ResultatMaj lireManifeste(const QByteArray &corps, const QString &installee = QString::fromLatin1(kVersionInstallee));

} // namespace mises_a_jour

// True when `version` (numbers separated by dots) is newer than `installee`. Parts are compared from
// the left as whole numbers, an unreadable part as 0 and a missing one as 0.
bool versionPlusRecente(const QString &version, const QString &installee = QString::fromLatin1(kVersionInstallee));

// Fetches the manifest from `site` + "/version-mac.json" and compares it with the installed version.
// Never fails: any trouble (network, time limit, status, size, content) gives MajErreur. To call
// from a thread with an event loop (the interface thread); the answer arrives on that thread.
QFuture<ResultatMaj> verifierMiseAJour(const QUrl &site = mises_a_jour::siteParDefaut(),
                                       std::chrono::milliseconds delai = mises_a_jour::kDelaiParDefaut);
