#pragma once

#include <QString>

#include <exception>

enum class CauseEchec;

// The message of a failed write, naming its cause when the error tells it (a full disk, a file
// held by another program), the general one otherwise.
QString texteEchecEnregistrement(const std::exception &e);
QString texteEchecEnregistrement(CauseEchec cause);
QString texteEchecRestauration(const std::exception &e);
