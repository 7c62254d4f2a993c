#pragma once

#include "vues/suivis/vue_patients_suivis.h"

#include <QDate>

// A patient whose birthday falls this month, with the age reached this year.
struct LigneAnniversaire {
    Partage<Patient> patient;
    int age = 0;

    bool operator==(const LigneAnniversaire &) const = default;
};

class ModeleAnniversaires : public ModelePatientsSuivis<LigneAnniversaire>
{
    Q_OBJECT

public:
    using ModelePatientsSuivis::ModelePatientsSuivis;

protected:
    // "Born on 12/03/1980 · 45 years".
    QString sousTitre(const LigneAnniversaire &l) const override;
    QString icone() const override { return QStringLiteral("cake"); }
    CleLigne cle(const LigneAnniversaire &l) const override { return {0, l.patient->id}; }
    QVariant valeurBrute(const LigneAnniversaire &l, int) const override { return l.patient->dateNaissance.value_or(QDateTime()); }
};

// The patients born in the current month, by day of birth; a line opens the patient's record page.
class VueAnniversaires : public VuePatientsSuivisAvec<ModeleAnniversaires>
{
    Q_OBJECT

public:
    explicit VueAnniversaires(BaseDeDonnees &base, QWidget *parent = nullptr);

    DocumentSuivi documentImpression() const override;

protected:
    void actualiser() override;
    void retraduire() override;

private:
    Abonnement m_abonnement;
    std::optional<QList<GroupePatient>> m_groupes;
};
