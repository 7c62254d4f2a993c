// praxelio-bench: measures the program at scale and prints engine reports.
#include "commandes.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstring>
#include <memory>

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
    // Captures, screen timings and demo run the real window, offscreen unless a display is asked for;
    // the rest needs no GUI.
    const bool graphique = argc > 1 && (std::strcmp(argv[1], "captures") == 0 || std::strcmp(argv[1], "mesurer-ecrans") == 0
                                        || std::strcmp(argv[1], "mesurer-tableaux") == 0
                                        || std::strcmp(argv[1], "demo") == 0 || std::strcmp(argv[1], "mesurer-suivis") == 0
                                        || std::strcmp(argv[1], "captures-import") == 0
                                        || std::strcmp(argv[1], "mesurer-sections") == 0);
    if (graphique && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> application =
        graphique ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication &app = *application;
    QCoreApplication::setOrganizationName(QStringLiteral("Praxelio"));
    QCoreApplication::setApplicationName(QStringLiteral("Praxelio"));
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty() || !commandesBench().count(arguments.first().toStdString())) {
        std::fprintf(stderr, "usage: praxelio-bench COMMAND [options]\n");
        for (const auto &[nom, commande] : commandesBench())
            std::fprintf(stderr, "  %s %s\n", nom.c_str(), commande.usage.c_str());
        return 2;
    }
    // A failure no command foresaw still ends with its message and a failing status.
    try {
        return commandesBench()[arguments.first().toStdString()].executer(arguments.mid(1));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "praxelio-bench %s: %s\n", qUtf8Printable(arguments.first()), e.what());
        return 1;
    }
}
