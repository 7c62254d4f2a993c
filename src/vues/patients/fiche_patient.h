#pragma once

#include "donnees/base_de_donnees.h"
#include "modeles/tables.h"

#include <QWidget>

#include <optional>

class ModeleDevisPatient;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class VueDevisPatient;

// The page of one patient: who they are and all their quotes, following the database live. Its
// title is the patient's name and its actions edit and delete the patient (the window's page frame
// shows them in its top bar). It closes itself once the patient no longer exists.
class FichePatient : public QWidget
{
    Q_OBJECT

public:
    FichePatient(BaseDeDonnees &base, qint64 patientId, QWidget *parent = nullptr);

    qint64 patientId() const { return m_patientId; }
    // None until the patient arrives, and once it is gone.
    const std::optional<Patient> &patient() const { return m_patient; }
    bool patientRecu() const { return m_patient.has_value(); }
    bool devisRecus() const { return m_devisRecus; }

    QAction *actionModifier() const { return m_actionModifier; }
    QAction *actionSupprimer() const { return m_actionSupprimer; }
    QLabel *titreInformations() const { return m_titreInformations; }
    QLabel *ligneDateNaissance() const { return m_dateNaissance; }
    QLabel *titreDevis() const { return m_titreDevis; }
    QLabel *messageAucunDevis() const { return m_aucunDevis; }
    VueDevisPatient *listeDevis() const { return m_liste; }
    ModeleDevisPatient *modeleDevis() const { return m_modele; }
    QPushButton *boutonNouveauDevis() const { return m_nouveauDevis; }

    // The user's actions, as the buttons, the lines and their menu run them.
    void modifierPatient();
    void supprimerPatient();
    void nouveauDevis();
    void modifierDevis(qint64 devisId);
    void supprimerDevis(qint64 devisId);
    // The menu of a quote line: Edit, Delete. Deleted once closed.
    QMenu *creerMenuDevis(qint64 devisId);

signals:
    // The patient (or their quotes) as just drawn from a delivery.
    void contenuAffiche();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void recevoirPatient(const std::optional<Patient> &patient);
    void recevoirDevis(const QList<Devis> &devis);
    void afficherPatient();
    void afficherDevis();
    void fermerBientot();
    void placerBoutonFlottant();
    void retraduire();

    BaseDeDonnees &m_base;
    qint64 m_patientId;
    std::optional<Patient> m_patient;
    bool m_devisRecus = false;
    bool m_fermetureDemandee = false;
    Abonnement m_abonnementPatient;
    Abonnement m_abonnementDevis;

    QStackedLayout *m_etats = nullptr;
    QScrollArea *m_defilement = nullptr;
    QAction *m_actionModifier = nullptr;
    QAction *m_actionSupprimer = nullptr;
    QLabel *m_titreInformations = nullptr;
    QLabel *m_dateNaissance = nullptr;
    QLabel *m_titreDevis = nullptr;
    QLabel *m_aucunDevis = nullptr;
    ModeleDevisPatient *m_modele = nullptr;
    VueDevisPatient *m_liste = nullptr;
    QPushButton *m_nouveauDevis = nullptr;
};
