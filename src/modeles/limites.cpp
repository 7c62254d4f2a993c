#include "modeles/limites.h"

namespace limites {

bool couper(QString &texte, int max)
{
    if (texte.size() <= max)
        return false;
    qsizetype fin = max;
    if (fin > 0 && texte.at(fin - 1).isHighSurrogate() && texte.at(fin).isLowSurrogate())
        --fin;
    texte.truncate(fin);
    return true;
}

bool couper(std::string &texte, int max)
{
    // A UTF-8 text never has more UTF-16 units than bytes: most texts are settled without decoding.
    if (texte.size() <= static_cast<std::size_t>(max))
        return false;
    QString t = QString::fromStdString(texte);
    if (!couper(t, max))
        return false;
    texte = t.toStdString();
    return true;
}

} // namespace limites
