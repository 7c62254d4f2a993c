#pragma once

#include "vues/communs/feuille_modale.h"

#include <QList>

#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// The frame of the quote and patient forms: a dialog at most 540 pixels wide and 85 % of the
// window's height. A title row with a close button, the fields in a scrolling list that shrinks
// to its content, then "Cancel" and a filled "Save". While loading, only a progress indicator.
// Cancel, the close button and Escape reject, after asking when the form has changes; Save (or
// Enter) runs the save action, which validates the form and accepts the dialog itself.
class CadreFormulaireDialogue : public FeuilleModale
{
    Q_OBJECT

public:
    static constexpr int kLargeurMax = 540;
    static constexpr qreal kHauteurMaxRelative = 0.85;

    explicit CadreFormulaireDialogue(const QString &titre, QWidget *parent = nullptr);

    void definirTitre(const QString &titre);
    // Appends a field to the scrolling list (the frame takes it).
    void ajouterChamp(QWidget *champ);
    void definirChamps(const QList<QWidget *> &champs);
    // The list's layout, for fields that come in rows of their own.
    QVBoxLayout *dispositionChamps() const { return m_champs; }

    void definirActionEnregistrer(std::function<void()> action) { m_enregistrer = std::move(action); }
    // Whether the fields differ from what the form opened with: closing without saving then asks
    // before discarding them.
    void definirModifie(std::function<bool()> modifie) { m_modifie = std::move(modifie); }
    void definirChargement(bool chargement);
    bool chargement() const { return m_chargement; }

    // Runs the dialog; true when the save action accepted it.
    bool executer();
    void reject() override;

    QPushButton *boutonEnregistrer() const { return m_boutonEnregistrer; }
    QPushButton *boutonAnnuler() const { return m_boutonAnnuler; }
    QToolButton *boutonFermer() const { return m_boutonFermer; }

protected:
    // The first field rather than the close button.
    QWidget *focusInitial() const override;
    void changeEvent(QEvent *event) override;

private:
    void retraduire();
    void enregistrer();

    QStackedWidget *m_pages = nullptr;
    QLabel *m_titre = nullptr;
    QToolButton *m_boutonFermer = nullptr;
    QScrollArea *m_defilement = nullptr;
    QVBoxLayout *m_champs = nullptr;
    QPushButton *m_boutonAnnuler = nullptr;
    QPushButton *m_boutonEnregistrer = nullptr;
    std::function<void()> m_enregistrer;
    std::function<bool()> m_modifie;
    bool m_chargement = false;
};
