#pragma once

#include <QtGlobal>

// What a restore did beyond replacing the data: the texts longer than the program keeps, cut to
// their bounds (a backup written before the bounds existed may hold some).
struct ResultatRestauration {
    qint64 textesCoupes = 0;

    bool operator==(const ResultatRestauration &) const = default;
};
