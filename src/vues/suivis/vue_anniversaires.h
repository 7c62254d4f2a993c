#pragma once

#include "donnees/base_de_donnees.h"
#include "vues/communs/modele_liste.h"
#include "vues/suivis/vue_suivi.h"

#include <QDate>

class ListeSuivi;

// A patient whose birthday falls this month, with the age reached this year.
struct LigneAnniversaire {
    Patient patient;
    int age = 0;

    bool operator==(const LigneAnniversaire &) const = default;
};

class ModeleAnniversaires : public ModeleListe<LigneAnniversaire>
{
    Q_OBJECT

public:
    using ModeleListe::ModeleListe;

    // "Born on 12/03/1980 · 45 years".
    static QString details(const LigneAnniversaire &l);

protected:
    int nombreColonnes() const override { return 1; }
    QVariant entete(int, int) const override { return {}; }
    CleLigne cle(const LigneAnniversaire &l) const override { return {0, l.patient.id}; }
    QVariant donnee(const LigneAnniversaire &l, int colonne, int role) const override;
    QVariant valeurBrute(const LigneAnniversaire &l, int) const override { return l.patient.dateNaissance.value_or(QDateTime()); }
};

// The patients born in the current month, by day of birth; a line opens the patient's record page.
class VueAnniversaires : public VueSuivi
{
    Q_OBJECT

public:
    explicit VueAnniversaires(BaseDeDonnees &base, QWidget *parent = nullptr);

    ModeleAnniversaires *modele() const { return m_modele; }
    ListeSuivi *liste() const { return m_liste; }
    void activerLigne(int rangee);
    DocumentSuivi documentImpression() const override;

protected:
    void actualiser() override;
    void retraduire() override;

private:
    BaseDeDonnees &m_base;
    Abonnement m_abonnement;
    std::optional<QList<GroupePatient>> m_groupes;

    ListeSuivi *m_liste = nullptr;
    ModeleAnniversaires *m_modele = nullptr;
};
