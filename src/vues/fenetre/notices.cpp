/*
 * Keeps the notice implementation in force as a global pointer, not owned, falling back to a local
 * object that logs each text through qInfo and ignores any action.
 */
#include "vues/fenetre/notices.h"

#include <QtGlobal>

namespace {

class NoticesParDefaut : public InterfaceNotices
{
public:
    void afficher(const QString &texte, std::optional<ActionNotice>) override
    {
        qInfo("%s", qUtf8Printable(texte));
    }
};

NoticesParDefaut g_parDefaut;
InterfaceNotices *g_courantes = nullptr;

} // namespace

InterfaceNotices &notices()
{
    return g_courantes ? *g_courantes : g_parDefaut;
}

void definirNotices(InterfaceNotices *n)
{
    g_courantes = n;
}
