/*
 * Provides the dialogs the rest of the code reaches through dialogues(): file pickers that start
 * in the last used folder and remember the new one, and a question dialog built on FeuilleModale.
 * dialogues() returns the object set by definirDialogues, or the built-in implementation when none
 * is set, so another one can be swapped in. The question dialog blocks in exec() and returns the
 * clicked button's choice, plus the check box state when one was asked for.
 */
#include "vues/communs/interface_dialogues.h"

#include "vues/communs/feuille_modale.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/icones.h"
#include "vues/theme/theme.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

constexpr int kLargeurContenuDefaut = 360;

QString filtre(const QStringList &extensions)
{
    QStringList motifs;
    for (const QString &e : extensions)
        motifs.append(QStringLiteral("*.") + e);
    // Builds a name filter such as (*.pdf *.csv) from bare extensions.
    return QStringLiteral("(%1)").arg(motifs.join(QLatin1Char(' ')));
}

Theme::VarianteBouton variante(BoutonQuestion::Style style)
{
    switch (style) {
    case BoutonQuestion::Style::texte: return Theme::VarianteBouton::texte;
    case BoutonQuestion::Style::tonal: return Theme::VarianteBouton::tonal;
    case BoutonQuestion::Style::rempli: return Theme::VarianteBouton::rempli;
    case BoutonQuestion::Style::destructif: return Theme::VarianteBouton::destructif;
    }
    // Reached only for a value outside the enum, which falls back to a text button.
    return Theme::VarianteBouton::texte;
}

// A Material 3 basic dialog: optional icon, headline, supporting text, check box, actions at the end.
ReponseQuestion poserQuestion(QWidget *parent, const Question &q)
{
    FeuilleModale d(parent);
    d.setWindowTitle(q.titre);
    d.setAccessibleName(q.titre);
    d.setAccessibleDescription(q.texte);
    d.definirFermableDehors(q.fermableDehors);
    const int largeur = q.largeurContenu > 0 ? q.largeurContenu : kLargeurContenuDefaut;
    // The card width is the content width plus 24 px of margin on each side; with the default of
    // 360, the card is at most 408 px wide.
    d.definirLargeurMax(largeur + 48);

    auto *disposition = new QVBoxLayout(d.carte());
    disposition->setContentsMargins(24, 24, 24, 20);
    disposition->setSpacing(0);

    const QIcon icone = q.icone.isEmpty() ? QIcon() : iconeMaterial(q.icone, Couleurs::couleur(Couleurs::secondary));
    if (!icone.isNull()) {
        auto *image = new QLabel(d.carte());
        image->setPixmap(icone.pixmap(QSize(24, 24), d.devicePixelRatioF()));
        image->setAlignment(Qt::AlignHCenter);
        disposition->addWidget(image);
        disposition->addSpacing(16);
    }
    auto *titre = new QLabel(q.titre, d.carte());
    titre->setFont(Theme::police(Theme::Texte::titreSection));
    titre->setWordWrap(true);
    titre->setAlignment(icone.isNull() ? Qt::AlignLeft : Qt::AlignHCenter);
    // The title's minimum width sets the card layout's minimum, which choisirMode compares with
    // the window to decide between overlay and window.
    titre->setMinimumWidth(largeur);
    disposition->addWidget(titre);
    disposition->addSpacing(16);

    auto *texte = new QLabel(q.texte, d.carte());
    texte->setWordWrap(true);
    texte->setFont(Theme::police(Theme::Texte::corps));
    QPalette p = texte->palette();
    p.setColor(QPalette::WindowText, Couleurs::couleur(Couleurs::onSurfaceVariant));
    texte->setPalette(p);
    texte->setTextInteractionFlags(Qt::TextSelectableByMouse);
    disposition->addWidget(texte);

    QCheckBox *caseACocher = nullptr;
    if (q.caseACocher) {
        disposition->addSpacing(8);
        caseACocher = new QCheckBox(*q.caseACocher, d.carte());
        disposition->addWidget(caseACocher);
    }
    disposition->addSpacing(24);

    auto *rangee = new QHBoxLayout;
    rangee->setSpacing(8);
    rangee->addStretch(1);
    ReponseQuestion reponse;
    for (const BoutonQuestion &b : q.boutons) {
        auto *bouton = new QPushButton(b.texte, d.carte());
        Theme::definirVariante(bouton, variante(b.style));
        // Filled and destructive buttons are marked as default, so Enter presses them.
        bouton->setDefault(b.style == BoutonQuestion::Style::rempli || b.style == BoutonQuestion::Style::destructif);
        // Captures reponse and d by reference; both outlive the connection because exec() blocks
        // until the dialog closes.
        QObject::connect(bouton, &QPushButton::clicked, &d, [&reponse, &d, choix = b.choix] {
            reponse.choix = choix;
            d.accept();
        });
        rangee->addWidget(bouton);
    }
    disposition->addLayout(rangee);

    // Escape or a click on the scrim rejects with no button clicked, which leaves reponse.choix at
    // its default value.
    d.exec();
    // Read after exec() returns, while the dialog and its children still exist.
    if (caseACocher)
        reponse.caseCochee = caseACocher->isChecked();
    return reponse;
}

class DialoguesReels : public InterfaceDialogues
{
public:
    std::optional<QString> choisirFichierAEnregistrer(QWidget *parent, const QString &titre,
                                                      const QString &nomPropose, const QString &extension) override
    {
        QFileDialog d(parent, titre, dossierDesFichiers(), filtre({extension}));
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setDefaultSuffix(extension);
        d.selectFile(nomPropose);
        // Cancelling, or accepting with no selection, yields nullopt; the default suffix adds the
        // extension when the name lacks one.
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
            return std::nullopt;
        const QString fichier = d.selectedFiles().constFirst();
        memoriserDossierDesFichiers(fichier);
        return fichier;
    }

    std::optional<QString> choisirFichierAOuvrir(QWidget *parent, const QString &titre,
                                                 const QStringList &extensions) override
    {
        const QString f = QFileDialog::getOpenFileName(parent, titre, dossierDesFichiers(), filtre(extensions));
        // An empty name from the static picker means the user cancelled.
        if (f.isEmpty())
            return std::nullopt;
        memoriserDossierDesFichiers(f);
        return f;
    }

    ReponseQuestion demander(QWidget *parent, const Question &q) override
    {
        return poserQuestion(parent, q);
    }
};

DialoguesReels g_reels;
InterfaceDialogues *g_courants = nullptr;

} // namespace

QString dossierDesFichiers()
{
    const QString dernier = QSettings().value(QLatin1String(kCleDernierDossier)).toString();
    // The remembered folder is used only if it still exists as a directory; otherwise the
    // Documents folder is used, created if missing.
    if (!dernier.isEmpty() && QFileInfo(dernier).isDir())
        return dernier;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir().mkpath(documents);
    return documents;
}

void memoriserDossierDesFichiers(const QString &fichier)
{
    if (fichier.isEmpty())
        return;
    // Stores the folder of the file, not the file itself.
    QSettings().setValue(QLatin1String(kCleDernierDossier), QFileInfo(fichier).absolutePath());
}

InterfaceDialogues &dialogues()
{
    // With no override set, the built-in dialogs are used; passing null to definirDialogues goes
    // back to them.
    return g_courants ? *g_courants : g_reels;
}

void definirDialogues(InterfaceDialogues *d)
{
    g_courants = d;
}
