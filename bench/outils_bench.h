#pragma once

#include <QElapsedTimer>
#include <QFuture>
#include <QList>
#include <QString>

#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <memory>

// Turns the event loop until `fini` holds (deliveries of live queries arrive through it).
void attendreQue(const std::function<bool()> &fini);

template <typename T>
T attendreFutur(QFuture<T> f)
{
    f.waitForFinished();
    return f.result();
}

inline void attendreFutur(QFuture<void> f)
{
    f.waitForFinished();
}

// Milliseconds with a fraction, from a running timer.
inline double millisecondes(const QElapsedTimer &t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

inline double mediane(QList<double> valeurs)
{
    if (valeurs.isEmpty())
        return 0;
    std::sort(valeurs.begin(), valeurs.end());
    const qsizetype n = valeurs.size();
    return n % 2 ? valeurs[n / 2] : (valeurs[n / 2 - 1] + valeurs[n / 2]) / 2;
}

// What a screen measurement starts from: a copy of --base in a temporary folder (measurements
// write), the number of --tours, the widgets application themed, settings in test mode.
struct CopieBanc {
    std::unique_ptr<QTemporaryDir> dossier;
    QString chemin;
    int tours = 0;
    int erreur = 0; // the exit status when the set-up failed
};
CopieBanc preparerMesureEcran(const QStringList &arguments, const char *commande);

// --base (required) and --langue (`langueParDefaut` when absent) of a command that prints in the
// interface's language; `autresValides` says whether the command's own options were right. Installs
// the language and gives the base, or prints `usage` and gives an empty string.
QString baseEtLangueBench(const QStringList &arguments, const char *langueParDefaut, bool autresValides, const char *usage);
