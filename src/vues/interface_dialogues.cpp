/*
 * Gives the whole program one dialog service. dialogues() returns the implementation installed by
 * definirDialogues or, while none is installed, a built-in one that opens real Qt file dialogs and
 * a question dialog built from a Question. Callers go through dialogues() on each use, so
 * installing another implementation redirects every later call, and passing null brings back the
 * built-in one. Both file choosers report a cancelled choice as an empty optional.
 */
#include "vues/interface_dialogues.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Turns bare extensions into a file-dialog filter: {"csv", "xlsx"} gives "(*.csv *.xlsx)", and an
// empty list gives "()".
QString filtre(const QStringList &extensions)
{
    QStringList motifs;
    for (const QString &e : extensions)
        motifs.append(QStringLiteral("*.") + e);
    return QStringLiteral("(%1)").arg(motifs.join(QLatin1Char(' ')));
}

class DialoguesReels : public InterfaceDialogues
{
public:
    std::optional<QString> choisirFichierAEnregistrer(QWidget *parent, const QString &titre,
                                                      const QString &nomPropose, const QString &extension) override
    {
        QFileDialog d(parent, titre, nomPropose, filtre({extension}));
        d.setAcceptMode(QFileDialog::AcceptSave);
        // A typed name without a suffix gets the extension added: with "csv", "bilan" comes back
        // as "bilan.csv".
        d.setDefaultSuffix(extension);
        d.selectFile(nomPropose);
        // Cancelling, or accepting with nothing selected, both yield no path.
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
            return std::nullopt;
        return d.selectedFiles().constFirst();
    }

    std::optional<QString> choisirFichierAOuvrir(QWidget *parent, const QString &titre,
                                                 const QStringList &extensions) override
    {
        const QString f = QFileDialog::getOpenFileName(parent, titre, QString(), filtre(extensions));
        // getOpenFileName returns an empty string when the user cancels.
        if (f.isEmpty())
            return std::nullopt;
        return f;
    }

    ReponseQuestion demander(QWidget *parent, const Question &q) override
    {
        // The dialog lives on the stack, and the layout, labels and buttons are its children, so
        // they all go when it leaves scope.
        QDialog d(parent);
        d.setWindowTitle(q.titre);
        auto *disposition = new QVBoxLayout(&d);
        auto *titre = new QLabel(q.titre, &d);
        QFont f = titre->font();
        // The heading is drawn at 1.3 times the normal size, so 10 pt becomes 13 pt.
        f.setPointSizeF(f.pointSizeF() * 1.3);
        titre->setFont(f);
        disposition->addWidget(titre);
        auto *texte = new QLabel(q.texte, &d);
        texte->setWordWrap(true);
        if (q.largeurContenu > 0)
            texte->setFixedWidth(q.largeurContenu);
        disposition->addWidget(texte);
        QCheckBox *caseACocher = nullptr;
        if (q.caseACocher) {
            disposition->addSpacing(8);
            caseACocher = new QCheckBox(*q.caseACocher, &d);
            disposition->addWidget(caseACocher);
        }
        auto *boutons = new QDialogButtonBox(&d);
        ReponseQuestion reponse;
        // Each button writes its choice and accepts the dialog. A dialog closed with Escape or the
        // window button writes no choice, so reponse.choix keeps its initial value. The filled
        // button becomes the default one, which Enter presses.
        for (const BoutonQuestion &b : q.boutons) {
            auto *bouton = boutons->addButton(b.texte, QDialogButtonBox::ActionRole);
            bouton->setDefault(b.style == BoutonQuestion::Style::rempli);
            // Capturing reponse and d by reference holds because exec() below does not return
            // until the dialog has closed.
            QObject::connect(bouton, &QPushButton::clicked, &d, [&reponse, &d, choix = b.choix] {
                reponse.choix = choix;
                d.accept();
            });
        }
        disposition->addWidget(boutons);
        d.exec();
        // The box is read whichever way the dialog was closed.
        if (caseACocher)
            reponse.caseCochee = caseACocher->isChecked();
        return reponse;
    }
};

DialoguesReels g_reels;
InterfaceDialogues *g_courants = nullptr;

} // namespace

InterfaceDialogues &dialogues()
{
    return g_courants ? *g_courants : g_reels;
}

void definirDialogues(InterfaceDialogues *d)
{
    g_courants = d;
}
