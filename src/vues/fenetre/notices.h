#pragma once

#include <QString>

#include <functional>
#include <optional>

// An action offered beside a notice, such as "Cancel"; the notice then stays until acted on or dismissed.
struct ActionNotice {
    QString texte;
    std::function<void()> rappel;
};

// Short transient messages at the bottom of the main window.
class InterfaceNotices
{
public:
    virtual ~InterfaceNotices() = default;
    virtual void afficher(const QString &texte, std::optional<ActionNotice> action = std::nullopt) = 0;
};

// The implementation in force: the main window's notice bar once it exists, else a fallback that
// writes to the standard error output.
InterfaceNotices &notices();
// Installs `n` (not owned); nullptr restores the fallback.
void definirNotices(InterfaceNotices *n);
