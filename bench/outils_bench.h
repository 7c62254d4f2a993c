#pragma once

#include <QElapsedTimer>
#include <QFuture>
#include <QList>
#include <QString>

#include <algorithm>
#include <functional>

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
