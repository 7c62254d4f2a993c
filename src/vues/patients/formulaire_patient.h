#pragma once

#include "donnees/erreurs.h"
#include "modeles/provenance.h"
#include "modeles/tables.h"
#include "vues/communs/dialogues.h"

#include <QStringList>

#include <optional>

class BaseDeDonnees;
class ChampDate;
class ChampProvenance;
class QLabel;
class QLineEdit;

// The dialog in which a patient is created or edited: last name, first name, date of birth and
// origin. Saving validates, stores the trimmed names as typed, and closes with true.
class FormulairePatient : public CadreFormulaireDialogue
{
    Q_OBJECT

public:
    // `patient`: the patient to edit, none to create one.
    FormulairePatient(BaseDeDonnees &base, std::optional<Patient> patient, QWidget *parent = nullptr);

    bool creation() const { return !m_patient.has_value(); }
    // The new patient's id, once a creation is stored.
    std::optional<qint64> idCree() const { return m_idCree; }

    QLineEdit *champNom() const { return m_nom; }
    QLineEdit *champPrenom() const { return m_prenom; }
    ChampDate *champDateNaissance() const { return m_dateNaissance; }
    ChampProvenance *champProvenance() const { return m_provenance; }
    // The messages under the name fields, empty while they are valid.
    QString erreurNom() const;
    QString erreurPrenom() const;
    // Shown when the write failed; the form stays open with what was typed.
    QLabel *messageEchec() const { return m_echec; }

    // Checks the required fields and shows their messages; true when the form may be saved.
    bool valider();
    // The save action: validate, write, then close with true.
    void enregistrer();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retraduire();
    // What the fields hold, to tell whether closing would lose anything.
    QStringList etatChamps() const;

    BaseDeDonnees &m_base;
    std::optional<Patient> m_patient;
    std::optional<QDateTime> m_date;
    std::optional<Provenance> m_origine;
    std::optional<qint64> m_idCree;
    // Why the last write failed, for its message in the language of the moment.
    std::optional<CauseEchec> m_causeEchec;
    bool m_enCours = false;

    QLabel *m_libelleNom = nullptr;
    QLineEdit *m_nom = nullptr;
    QLabel *m_erreurNom = nullptr;
    QLabel *m_libellePrenom = nullptr;
    QLineEdit *m_prenom = nullptr;
    QLabel *m_erreurPrenom = nullptr;
    ChampDate *m_dateNaissance = nullptr;
    ChampProvenance *m_provenance = nullptr;
    QLabel *m_echec = nullptr;
};
