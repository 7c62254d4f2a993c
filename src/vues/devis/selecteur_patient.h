#pragma once

#include "modeles/provenance.h"
#include "modeles/tables.h"
#include "services/recherche_patients.h"

#include <QWidget>

#include <optional>

class ChampDate;
class ChampSaisie;
class EnteteSaisieNouvelle;
class QCompleter;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;

// Who a quote belongs to. Fixed when the quote is edited or its patient imposed: the patient's
// name, read-only. Otherwise a search among the loaded patients with suggestions, from which the
// user may switch to typing a new patient.
class SelecteurPatient : public QWidget
{
    Q_OBJECT

public:
    enum class Mode { fixe, selection, nouveau };

    explicit SelecteurPatient(std::optional<qint64> patientFixe, QWidget *parent = nullptr);

    // The patients to choose from, read once when the form opens.
    void definirPatients(const QList<Patient> &patients);
    const QList<Patient> &patients() const { return m_patients; }
    // The loaded patient with this id.
    std::optional<Patient> patient(qint64 id) const;

    Mode mode() const { return m_mode; }
    std::optional<qint64> patientChoisi() const { return m_choisi; }
    // The search text, trimmed.
    const QString &recherche() const { return m_recherche; }
    // The suggested patients for the search text, in the loaded order.
    QList<Patient> suggestions() const;
    // The line offering to create the patient that nobody matches.
    bool propositionCreationVisible() const;

    // What choosing a suggestion does.
    void choisirPatient(qint64 id);
    // In selection mode, starts on this patient once the patients are loaded, as if chosen; the
    // user may still search another or type a new one.
    void proposerPatient(qint64 id);
    // "Create this patient" (from the search text) or "New patient".
    void passerEnNouveauPatient(bool depuisRecherche);
    void revenirALaSelection();

    // The new patient's names, trimmed, and date of birth.
    QString nomNouveau() const;
    QString prenomNouveau() const;
    // What the date of birth box holds now, typed or picked.
    std::optional<QDateTime> naissanceNouveau() const;

    // Shows the messages of the fields in error; true when there is none.
    bool valider();
    // The first field in error, for the focus.
    QWidget *premierChampEnErreur() const;

    QLineEdit *champRecherche() const { return m_champRecherche; }
    QLineEdit *champFixe() const;
    QCompleter *completeur() const { return m_completeur; }
    QPushButton *boutonNouveauPatient() const { return m_boutonNouveau; }
    QPushButton *boutonCreerCePatient() const { return m_boutonCreer; }
    QPushButton *boutonRetourSelection() const;
    QLabel *messageRecherche() const { return m_messageRecherche; }
    ChampSaisie *champNom() const { return m_nom; }
    ChampSaisie *champPrenom() const { return m_prenom; }
    ChampDate *champNaissance() const { return m_naissance; }

signals:
    // The origin field must show this: the chosen patient's, or none for a new patient.
    void origineProposee(std::optional<Provenance> provenance);
    // Something the form validates changed.
    void modifie();

protected:
    void changeEvent(QEvent *event) override;

private:
    void rechercheEditee(const QString &texte);
    void actualiserSuggestions();
    void actualiserModes();
    void actualiserProposition();
    void retraduire();

    Mode m_mode;
    std::optional<qint64> m_choisi;
    std::optional<qint64> m_propose;
    QString m_recherche;
    QList<Patient> m_patients;
    RecherchePatients m_index;
    bool m_validationDemandee = false;

    // Fixed patient.
    ChampSaisie *m_fixe = nullptr;
    // Selection.
    QWidget *m_zoneSelection = nullptr;
    QLabel *m_libelleRecherche = nullptr;
    QLineEdit *m_champRecherche = nullptr;
    QPushButton *m_boutonNouveau = nullptr;
    QLabel *m_erreurRecherche = nullptr;
    QWidget *m_proposition = nullptr;
    QLabel *m_messageRecherche = nullptr;
    QPushButton *m_boutonCreer = nullptr;
    QCompleter *m_completeur = nullptr;
    QStandardItemModel *m_modeleSuggestions = nullptr;
    // New patient.
    QWidget *m_zoneNouveau = nullptr;
    EnteteSaisieNouvelle *m_entete = nullptr;
    ChampSaisie *m_nom = nullptr;
    ChampSaisie *m_prenom = nullptr;
    ChampDate *m_naissance = nullptr;
};
