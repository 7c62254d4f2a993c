#pragma once

#include "donnees/base_de_donnees.h"
#include "services/relance_adresses.h"
#include "vues/communs/modele_liste.h"
#include "vues/suivis/vue_suivi.h"

#include <QDate>
#include <QHash>

class ListeSuivi;

// The referrals in the order the follow-up gives them, one line per referring quote.
class ModeleRelances : public ModeleListe<RelanceAdresse>
{
    Q_OBJECT

public:
    using ModeleListe::ModeleListe;

    // The line of details: specialist, specialist appointment, next appointment.
    static QString details(const RelanceAdresse &r);

protected:
    int nombreColonnes() const override { return 1; }
    QVariant entete(int, int) const override { return {}; }
    CleLigne cle(const RelanceAdresse &r) const override { return {0, r.devisId}; }
    QVariant donnee(const RelanceAdresse &r, int colonne, int role) const override;
    QVariant valeurBrute(const RelanceAdresse &r, int) const override { return r.dateRdvCorrespondant.value_or(QDateTime()); }
};

// Patients referred to a specialist whom the practice should call back; a line opens the
// patient's record page.
class VueRelanceAdresses : public VueSuivi
{
    Q_OBJECT

public:
    explicit VueRelanceAdresses(BaseDeDonnees &base, QWidget *parent = nullptr);

    ModeleRelances *modele() const { return m_modele; }
    ListeSuivi *liste() const { return m_liste; }
    void activerLigne(int rangee);
    DocumentSuivi documentImpression() const override;

protected:
    void actualiser() override;
    void retraduire() override;

private:
    BaseDeDonnees &m_base;
    Abonnement m_abonnementCorrespondants;
    Abonnement m_abonnementPatients;
    std::optional<QHash<qint64, QString>> m_noms;
    std::optional<QList<GroupePatient>> m_groupes;

    ListeSuivi *m_liste = nullptr;
    ModeleRelances *m_modele = nullptr;
};
