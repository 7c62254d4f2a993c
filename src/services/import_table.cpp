#include "services/import_table.h"

#include <QFile>

namespace {

bool ligneVide(const QStringList &ligne)
{
    for (const QString &c : ligne) {
        for (QChar ch : c) {
            if (!ch.isSpace())
                return false;
        }
    }
    return true;
}

} // namespace

TableBrute finirTable(QList<QStringList> lignes)
{
    lignes.removeIf(ligneVide);
    TableBrute table;
    if (lignes.isEmpty())
        return table;
    table.entetes = lignes.takeFirst();
    for (QString &e : table.entetes)
        e = e.trimmed();
    table.lignes = std::move(lignes);
    return table;
}

TableBrute lireTableDepuisFichier(const QString &chemin, const SuiviLecture &suivi)
{
    const QString bas = chemin.toLower();
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        throw ErreurLectureImport("fichier illisible");
    if (fichier.size() > kTailleMaxFichierImport)
        throw ErreurLectureImport("fichier trop grand");
    if (bas.endsWith(QLatin1String(".xls"))) {
        fichier.close();
        return lireTableXls(chemin, suivi);
    }
    // Read one byte past the limit: a file that grows meanwhile, or a device, is refused too.
    const QByteArray octets = fichier.read(kTailleMaxFichierImport + 1);
    if (octets.size() > kTailleMaxFichierImport)
        throw ErreurLectureImport("fichier trop grand");
    if (fichier.error() != QFileDevice::NoError)
        throw ErreurLectureImport("fichier illisible");
    if (bas.endsWith(QLatin1String(".xlsx")))
        return lireTableXlsx(octets, suivi);
    return lireTableCsv(octets, suivi);
}
