#include "vues/fenetre/erreur_ouverture.h"

#include "donnees/connexion.h"

#include <QDir>

namespace {

enum Langue { en, es, fr, it, pt };

Langue langueDe(const QString &code)
{
    if (code == QLatin1String("fr")) return fr;
    if (code == QLatin1String("es")) return es;
    if (code == QLatin1String("it")) return it;
    if (code == QLatin1String("pt")) return pt;
    return en;
}

} // namespace

QString titreErreurOuverture(const QString &langue)
{
    static const char *const titres[] = {
        "Database unavailable", "Base de datos no disponible", "Base de données indisponible",
        "Database non disponibile", "Base de dados indisponível"};
    return QString::fromUtf8(titres[langueDe(langue)]);
}

QString messageErreurOuverture(const ErreurOuverture &erreur, const QString &langue)
{
    // One sentence per reason, then the same closing line; %1 is the file's path.
    static const char *const raisons[5][5] = {
        // impossibleAOuvrir
        {"The database file %1 cannot be opened or created.",
         "No se puede abrir ni crear el archivo de base de datos %1.",
         "Le fichier de base de données %1 ne peut être ni ouvert ni créé.",
         "Impossibile aprire o creare il file di database %1.",
         "Não é possível abrir nem criar o ficheiro de base de dados %1."},
        // lectureSeule
        {"The database file %1 cannot be written: check that you may write to this folder and this file.",
         "No se puede escribir en el archivo de base de datos %1: compruebe los permisos de la carpeta y del archivo.",
         "Le fichier de base de données %1 ne peut pas être modifié : vérifiez les droits d’écriture sur ce dossier et ce fichier.",
         "Il file di database %1 non è scrivibile: verifichi i permessi della cartella e del file.",
         "Não é possível escrever no ficheiro de base de dados %1: verifique as permissões da pasta e do ficheiro."},
        // pasUneBase
        {"The file %1 is not a Praxelio database.",
         "El archivo %1 no es una base de datos de Praxelio.",
         "Le fichier %1 n’est pas une base de données Praxelio.",
         "Il file %1 non è un database di Praxelio.",
         "O ficheiro %1 não é uma base de dados do Praxelio."},
        // endommagee
        {"The database file %1 is damaged.",
         "El archivo de base de datos %1 está dañado.",
         "Le fichier de base de données %1 est endommagé.",
         "Il file di database %1 è danneggiato.",
         "O ficheiro de base de dados %1 está danificado."},
        // versionPlusRecente
        {"The database file %1 was written by a newer version of Praxelio. Install that version to open it.",
         "El archivo de base de datos %1 procede de una versión más reciente de Praxelio. Instale esa versión para abrirlo.",
         "Le fichier de base de données %1 provient d’une version plus récente de Praxelio. Installez cette version pour l’ouvrir.",
         "Il file di database %1 proviene da una versione più recente di Praxelio. Installi quella versione per aprirlo.",
         "O ficheiro de base de dados %1 provém de uma versão mais recente do Praxelio. Instale essa versão para o abrir."},
    };
    static const char *const fin[] = {
        "The file has not been changed. Praxelio will now close.",
        "El archivo no se ha modificado. Praxelio se cerrará.",
        "Le fichier n’a pas été modifié. Praxelio va se fermer.",
        "Il file non è stato modificato. Praxelio verrà chiuso.",
        "O ficheiro não foi alterado. O Praxelio vai fechar."};
    const Langue l = langueDe(langue);
    const int r = static_cast<int>(erreur.raison());
    return QString::fromUtf8(raisons[r][l]).arg(QDir::toNativeSeparators(erreur.chemin())) +
           QStringLiteral("\n\n") + QString::fromUtf8(fin[l]);
}
