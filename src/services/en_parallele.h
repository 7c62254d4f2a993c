#pragma once

#include <QFuture>
#include <QList>
#include <QThreadPool>
#include <QUnhandledException>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <vector>

// Runs independent pieces of work on the pool, the calling thread included, and returns once all
// are done; the first exception thrown by a piece is thrown again here, once none runs any more.
// Each piece goes to the first thread free: a pool thread still busy when the work starts (freeing
// an old list, say) joins as soon as it is done. QtConcurrent's blocking map only starts the
// threads free at its start, and on two cores then often ran every piece on the calling thread.
inline void executerEnParallele(std::vector<std::function<void()>> travaux)
{
    std::atomic<std::size_t> suivant{0};
    const auto prendre = [&travaux, &suivant] {
        for (std::size_t i = suivant.fetch_add(1); i < travaux.size(); i = suivant.fetch_add(1))
            travaux[i]();
    };
    const int aides = std::min(int(travaux.size()) - 1, QThreadPool::globalInstance()->maxThreadCount());
    QList<QFuture<void>> futurs;
    for (int i = 0; i < aides; ++i)
        futurs.append(QtConcurrent::run(prendre));
    std::exception_ptr erreur;
    try {
        prendre();
    } catch (...) {
        erreur = std::current_exception();
        suivant = travaux.size();
    }
    // A helper not started yet is run here by the wait, and finds nothing left to take.
    for (QFuture<void> &f : futurs) {
        try {
            f.waitForFinished();
        } catch (const QUnhandledException &e) {
            // The pool wraps what is not a QException: the piece's own exception is passed on.
            if (!erreur)
                erreur = e.exception() ? e.exception() : std::current_exception();
        } catch (...) {
            if (!erreur)
                erreur = std::current_exception();
        }
    }
    if (erreur)
        std::rethrow_exception(erreur);
}
