#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// One button of a question dialog; `choix` is what the dialog returns when it is pressed.
struct BoutonQuestion {
    enum class Style { texte, tonal, rempli, destructif };
    QString texte;
    QString choix;
    Style style = Style::texte;
};

// A modal question: icon (a Material icon name), title, text, buttons in display order and an
// optional check box shown unticked.
struct Question {
    QString icone;
    QString titre;
    QString texte;
    QList<BoutonQuestion> boutons;
    std::optional<QString> caseACocher;
    // False when a click outside the dialog must not close it.
    bool fermableDehors = true;
    // Width of the content in logical pixels; 0 lets the dialog decide.
    int largeurContenu = 0;
};

struct ReponseQuestion {
    // None when the dialog was closed without pressing a button.
    std::optional<QString> choix;
    bool caseCochee = false;
};

// Every file chooser and message box goes through here, so that tests can preset the answers.
class InterfaceDialogues
{
public:
    virtual ~InterfaceDialogues() = default;

    // A file name to write, or none when the user cancelled. `extension` without the dot.
    virtual std::optional<QString> choisirFichierAEnregistrer(QWidget *parent, const QString &titre,
                                                              const QString &nomPropose,
                                                              const QString &extension) = 0;
    // A file to read, or none when the user cancelled. `extensions` without the dots.
    virtual std::optional<QString> choisirFichierAOuvrir(QWidget *parent, const QString &titre,
                                                         const QStringList &extensions) = 0;
    virtual ReponseQuestion demander(QWidget *parent, const Question &question) = 0;
};

// Where the real file choosers open: the folder of the last file chosen in one of them, else the
// documents folder (also when that last folder is gone, an unplugged drive for instance).
QString dossierDesFichiers();
// Remembers the folder of `fichier` for the next file chooser.
void memoriserDossierDesFichiers(const QString &fichier);
// The key of that folder in the preferences store.
inline constexpr char kCleDernierDossier[] = "dernier_dossier_fichiers";

// The implementation in force: the real dialogs unless a test installed its own.
InterfaceDialogues &dialogues();
// Installs `d` (not owned); nullptr restores the real dialogs.
void definirDialogues(InterfaceDialogues *d);
