#pragma once

#include <QStringList>

#include <functional>
#include <map>
#include <string>

// Each sub-command lives in its own file and registers itself here.
struct CommandeBench {
    std::string usage;
    std::function<int(const QStringList &arguments)> executer;
};

std::map<std::string, CommandeBench> &commandesBench();

struct EnregistrementCommande {
    EnregistrementCommande(const std::string &nom, CommandeBench commande)
    {
        commandesBench()[nom] = std::move(commande);
    }
};

// Value of "--name VALUE" in the arguments, or the fallback.
QString optionBench(const QStringList &arguments, const QString &nom, const QString &defaut = {});
