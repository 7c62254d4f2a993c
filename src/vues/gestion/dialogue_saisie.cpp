/*
 * Builds the shared entry dialog and the euro amount field of the management screens.
 * DialogueSaisie lays out a title, an empty column that callers fill through champs(), and a
 * Cancel/Save row; Save runs the optional validation before accepting. ChampMontantEuro pairs a
 * line edit, whose validator groups digits as they are typed, with its label, and reads back cents
 * through parserMontantEnCentimes. texteMontantModifiable writes the starting text that
 * definirDepart puts into that field.
 */
#include "vues/gestion/dialogue_saisie.h"

#include "l10n/app_localizations.h"
#include "services/format.h"
#include "vues/communs/champ_libelle.h"
#include "vues/communs/montant_saisie.h"
#include "vues/theme/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

DialogueSaisie::DialogueSaisie(const QString &titre, QWidget *parent) : FeuilleModale(parent)
{
    definirLargeurMax(420);
    definirRemplirLargeur(true);
    setWindowTitle(titre);
    setAccessibleName(titre);

    auto *disposition = new QVBoxLayout(carte());
    disposition->setContentsMargins(24, 24, 24, 20);
    disposition->setSpacing(0);
    m_titre = new QLabel(titre, carte());
    m_titre->setFont(Theme::police(Theme::Texte::titreSection));
    m_titre->setWordWrap(true);
    disposition->addWidget(m_titre);
    disposition->addSpacing(16);
    m_champs = new QVBoxLayout;
    m_champs->setSpacing(12);
    disposition->addLayout(m_champs);
    disposition->addSpacing(24);

    const AppLocalizations &l = AppLocalizations::of();
    auto *rangee = new QHBoxLayout;
    rangee->setSpacing(8);
    rangee->addStretch(1);
    m_annuler = new QPushButton(l.annuler(), carte());
    Theme::definirVariante(m_annuler, Theme::VarianteBouton::texte);
    // Keeps Enter on a focused Cancel from rejecting; Save holds the default role, so Enter
    // elsewhere goes through the validation below.
    m_annuler->setAutoDefault(false);
    m_enregistrer = new QPushButton(l.enregistrer(), carte());
    Theme::definirVariante(m_enregistrer, Theme::VarianteBouton::rempli);
    m_enregistrer->setDefault(true);
    rangee->addWidget(m_annuler);
    rangee->addWidget(m_enregistrer);
    disposition->addLayout(rangee);
    connect(m_annuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_enregistrer, &QPushButton::clicked, this, [this] {
        // With no validation set, Save accepts at once; a validation that returns false leaves the
        // dialog open and does nothing else.
        if (!m_validation || m_validation())
            accept();
    });
}

QWidget *DialogueSaisie::focusInitial() const
{
    // Falls back to the sheet's own choice when no field was named through definirFocus.
    return m_focus ? m_focus : FeuilleModale::focusInitial();
}

ChampMontantEuro::ChampMontantEuro(const QString &libelle, QWidget *parent) : QWidget(parent)
{
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(4);
    QLabel *etiquette = creerLibelleChamp(this);
    etiquette->setText(libelle);
    colonne->addWidget(etiquette);
    auto *rangee = new QHBoxLayout;
    rangee->setSpacing(8);
    m_edition = new QLineEdit(this);
    m_edition->setValidator(new MontantAvecEspaces(m_edition));
    m_edition->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_edition->setAccessibleName(libelle);
    etiquette->setBuddy(m_edition);
    rangee->addWidget(m_edition, 1);
    rangee->addWidget(new QLabel(QStringLiteral("€"), this));
    colonne->addLayout(rangee);
}

Centimes ChampMontantEuro::centimes() const
{
    // An unreadable text and an empty text both give 0, so neither can be told apart from a typed
    // zero.
    return parserMontantEnCentimes(m_edition->text()).value_or(0);
}

void ChampMontantEuro::definirDepart(Centimes montant)
{
    // Set without the formatter: the amount starts as a plain number, grouped only once edited.
    const QValidator *formatteur = m_edition->validator();
    // Detaching does not delete the validator: it stays parented to the edit since the
    // constructor, which is why it can be put back right after.
    m_edition->setValidator(nullptr);
    m_edition->setText(montant != 0 ? texteMontantModifiable(montant) : QString());
    m_edition->setValidator(formatteur);
}

QString texteMontantModifiable(Centimes centimes)
{
    const bool negatif = centimes < 0;
    // Negating in unsigned arithmetic keeps the most negative value from overflowing. Example: -5
    // gives absolu 5, so "-0" then ",05", that is "-0,05".
    const quint64 absolu = negatif ? quint64(0) - quint64(centimes) : quint64(centimes);
    QString texte = (negatif ? QStringLiteral("-") : QString()) + QString::number(absolu / 100);
    if (absolu % 100 != 0)
        texte += QLatin1Char(',') + QStringLiteral("%1").arg(absolu % 100, 2, 10, QLatin1Char('0'));
    return texte;
}
