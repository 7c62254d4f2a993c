#pragma once

#include "modeles/tables.h"
#include "vues/communs/feuille_modale.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The small entry dialogs of the management screens: a title, a few fields, then "Cancel" and a
// filled "Save". Save (or Enter) accepts once the validation, if any, agrees; Cancel and Escape reject.
class DialogueSaisie : public FeuilleModale
{
    Q_OBJECT

public:
    explicit DialogueSaisie(const QString &titre, QWidget *parent = nullptr);

    QVBoxLayout *champs() const { return m_champs; }
    QLabel *titre() const { return m_titre; }
    QPushButton *boutonAnnuler() const { return m_annuler; }
    QPushButton *boutonEnregistrer() const { return m_enregistrer; }
    // The field that has the focus on opening.
    void definirFocus(QWidget *champ) { m_focus = champ; }
    // Run by Save before accepting: false keeps the dialog open (it shows its own messages).
    void definirValidation(std::function<bool()> validation) { m_validation = std::move(validation); }

protected:
    QWidget *focusInitial() const override;

private:
    QLabel *m_titre = nullptr;
    QVBoxLayout *m_champs = nullptr;
    QPushButton *m_annuler = nullptr;
    QPushButton *m_enregistrer = nullptr;
    QWidget *m_focus = nullptr;
    std::function<bool()> m_validation;
};

// An amount field under its label, followed by "€": grouped digits as typed, a decimal keypad.
class ChampMontantEuro : public QWidget
{
    Q_OBJECT

public:
    explicit ChampMontantEuro(const QString &libelle, QWidget *parent = nullptr);

    QLineEdit *edition() const { return m_edition; }
    // The typed amount; 0 when empty or unreadable.
    Centimes centimes() const;
    // Starts with `montant` as a plain number to edit (none or 0 leaves the field empty).
    void definirDepart(Centimes montant);

private:
    QLineEdit *m_edition = nullptr;
};

// An amount as a plain number to edit: two decimals, no grouping, no currency sign, and no ",00"
// ending. 150000 gives "1500", 123456 gives "1234,56".
QString texteMontantModifiable(Centimes centimes);
