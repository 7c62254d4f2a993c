#pragma once

#include "donnees/enregistrement_devis.h"
#include "modeles/statut.h"
#include "modeles/tables.h"
#include "vues/communs/dialogues.h"

#include <QStringList>

#include <optional>

class BaseDeDonnees;
class BlocFormulaire;
class ChampActes;
class ChampDate;
class ChampProvenance;
class ChampSaisie;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class SelecteurCorrespondant;
class SelecteurPatient;

// The modal form in which a quote is created or edited, with the little of the patient a quote
// needs: the patient (chosen, or created on the spot), the patient's origin, and the specialist
// the patient is referred to. The patients and referrers are read once when it opens; one save
// writes everything in one transaction, then closes the dialog.
class FormulaireDevis : public CadreFormulaireDialogue
{
    Q_OBJECT

public:
    FormulaireDevis(BaseDeDonnees &base, std::optional<Devis> devis, std::optional<qint64> patientImpose,
                    QWidget *parent = nullptr);
    ~FormulaireDevis() override;

    // Opens the procedure picker on the current procedures; they are replaced when it confirms.
    void choisirActes();
    // Validates, then stores; the dialog is accepted once the write is done.
    void enregistrer();
    // Shows the messages of the fields in error; true when there is none.
    bool valider();
    // What a save would write, read from the fields.
    EnregistrementDevis enregistrement() const;

    StatutDevis statut() const;
    void definirStatut(StatutDevis statut);
    // The fields as they are now become what closing compares with: values a caller sets before
    // the user starts (a proposed patient, a status) are not changes to be asked about.
    void partirDeLEtatActuel();

    SelecteurPatient *selecteurPatient() const { return m_patient; }
    ChampProvenance *champProvenance() const { return m_provenance; }
    ChampDate *champDateRdv() const { return m_dateRdv; }
    QLineEdit *champMontant() const;
    QLineEdit *champCout() const;
    QLineEdit *champTemps() const;
    ChampActes *champActes() const { return m_actes; }
    QComboBox *listeStatut() const { return m_statut; }
    QLineEdit *champMontantTotal() const;
    ChampSaisie *champMontantPartiel() const { return m_montantPartiel; }
    ChampDate *champDateAccord() const { return m_dateAccord; }
    SelecteurCorrespondant *selecteurCorrespondant() const { return m_correspondant; }
    ChampDate *champDateRdvCorrespondant() const { return m_dateRdvCorrespondant; }
    QPlainTextEdit *champCommentaires() const { return m_commentaires; }
    // The payment block and its "Manage payments" button, shown while payment follow-up is on for a
    // stored quote with an accepted amount.
    BlocFormulaire *blocPaiements() const { return m_blocPaiements; }
    QPushButton *boutonGererPaiements() const { return m_gererPaiements; }
    // The blocks, in display order (the payment block only while shown).
    QList<BlocFormulaire *> blocs() const;

signals:
    // The patients and referrers have arrived and the fields are shown.
    void pret();

protected:
    void changeEvent(QEvent *event) override;

private:
    void construire();
    void remplir();
    void charger();
    void finirChargement();
    void actualiserStatut();
    void validerSiDemande();
    void retraduire();
    void actualiserBlocPaiements();
    void gererPaiements();
    // What the fields hold, to tell whether closing would lose anything.
    QStringList etatChamps() const;
    // The date fields that a save reads, in the order of the form.
    QList<ChampDate *> champsDate() const;

    BaseDeDonnees &m_base;
    std::optional<Devis> m_devis;
    std::optional<qint64> m_patientImpose;
    QList<Patient> m_patientsCharges;
    QList<Correspondant> m_correspondantsCharges;
    int m_listesAttendues = 2;
    bool m_validationDemandee = false;
    bool m_enregistrementEnCours = false;

    BlocFormulaire *m_blocPatient = nullptr;
    SelecteurPatient *m_patient = nullptr;
    ChampProvenance *m_provenance = nullptr;
    BlocFormulaire *m_blocRdv = nullptr;
    ChampDate *m_dateRdv = nullptr;
    BlocFormulaire *m_blocDevis = nullptr;
    ChampSaisie *m_montant = nullptr;
    ChampSaisie *m_cout = nullptr;
    QLabel *m_aideCout = nullptr;
    ChampSaisie *m_temps = nullptr;
    BlocFormulaire *m_blocActes = nullptr;
    ChampActes *m_actes = nullptr;
    BlocFormulaire *m_blocStatut = nullptr;
    QLabel *m_libelleStatut = nullptr;
    QComboBox *m_statut = nullptr;
    ChampSaisie *m_montantTotal = nullptr;
    ChampSaisie *m_montantPartiel = nullptr;
    ChampDate *m_dateAccord = nullptr;
    BlocFormulaire *m_blocPaiements = nullptr;
    QPushButton *m_gererPaiements = nullptr;
    BlocFormulaire *m_blocAdresse = nullptr;
    QLabel *m_explicationAdresse = nullptr;
    SelecteurCorrespondant *m_correspondant = nullptr;
    ChampDate *m_dateRdvCorrespondant = nullptr;
    BlocFormulaire *m_blocCommentaires = nullptr;
    QPlainTextEdit *m_commentaires = nullptr;
    QLabel *m_erreurCommentaires = nullptr;
};
