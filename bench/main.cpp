// praxelio-bench: measures the program at scale and prints engine reports.
#include "commandes.h"

#include <QCoreApplication>

#include <cstdio>

std::map<std::string, CommandeBench> &commandesBench()
{
    static std::map<std::string, CommandeBench> commandes;
    return commandes;
}

QString optionBench(const QStringList &arguments, const QString &nom, const QString &defaut)
{
    const qsizetype i = arguments.indexOf(nom);
    if (i < 0 || i + 1 >= arguments.size())
        return defaut;
    return arguments.at(i + 1);
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Praxelio"));
    QCoreApplication::setApplicationName(QStringLiteral("Praxelio"));
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty() || !commandesBench().count(arguments.first().toStdString())) {
        std::fprintf(stderr, "usage: praxelio-bench COMMAND [options]\n");
        for (const auto &[nom, commande] : commandesBench())
            std::fprintf(stderr, "  %s %s\n", nom.c_str(), commande.usage.c_str());
        return 2;
    }
    return commandesBench()[arguments.first().toStdString()].executer(arguments.mid(1));
}
