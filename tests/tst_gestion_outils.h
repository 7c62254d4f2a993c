#pragma once

// Helpers of the management screens' tests: scripted questions, noted notices, and acting on the
// next modal dialog while it runs.
#include "vues/communs/interface_dialogues.h"
#include "vues/fenetre/notices.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class DialoguesScriptes : public InterfaceDialogues
{
public:
    QList<Question> posees;
    QList<ReponseQuestion> reponses;

    std::optional<QString> choisirFichierAEnregistrer(QWidget *, const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    std::optional<QString> choisirFichierAOuvrir(QWidget *, const QString &, const QStringList &) override
    {
        return std::nullopt;
    }
    ReponseQuestion demander(QWidget *, const Question &q) override
    {
        posees.append(q);
        return reponses.isEmpty() ? ReponseQuestion{} : reponses.takeFirst();
    }
};

class NoticesNotees : public InterfaceNotices
{
public:
    QStringList textes;
    void afficher(const QString &texte, std::optional<ActionNotice>) override { textes.append(texte); }
};

// Runs `action` on the next dialog of type D once its modal loop runs (a dialog drawn inside its
// window is no top-level modal widget: it is looked for among the visible widgets). When there is
// none, every open dialog is rejected, so that a failing test ends instead of waiting.
template <typename D>
void pendantDialogue(std::function<void(D *)> action, bool *vu = nullptr)
{
    QTimer::singleShot(0, [action = std::move(action), vu] {
        D *d = nullptr;
        for (QWidget *w : QApplication::allWidgets()) {
            if (auto *candidat = qobject_cast<D *>(w); candidat && candidat->isVisible())
                d = candidat;
        }
        if (vu)
            *vu = d != nullptr;
        if (!d) {
            for (QWidget *w : QApplication::allWidgets()) {
                if (auto *dialogue = qobject_cast<QDialog *>(w); dialogue && dialogue->isVisible())
                    dialogue->reject();
            }
            return;
        }
        QPointer<D> garde(d);
        action(d);
        // A check that failed inside `action` left it open.
        if (garde && garde->isVisible())
            garde->reject();
    });
}

inline ReponseQuestion reponse(const char *choix)
{
    ReponseQuestion r;
    r.choix = QString::fromLatin1(choix);
    return r;
}
