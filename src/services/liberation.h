#pragma once

#include <QThreadPool>

#include <memory>

// Destroys a value on a pool thread: freeing a list of 100 000 rows takes tens of milliseconds
// that the interface thread should spend drawing. The value must not be in use elsewhere in a way
// that needs its destruction at a set moment.
template <typename T>
void libererEnArrierePlan(T valeur)
{
    auto tenu = std::make_shared<T>(std::move(valeur));
    QThreadPool::globalInstance()->start([tenu]() mutable { tenu.reset(); });
}
