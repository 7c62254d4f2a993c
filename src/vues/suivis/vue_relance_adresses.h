#pragma once

#include "services/relance_adresses.h"
#include "vues/suivis/vue_patients_suivis.h"

#include <QDate>
#include <QHash>

// The referrals in the order the follow-up gives them, one line per referring quote.
class ModeleRelances : public ModelePatientsSuivis<RelanceAdresse>
{
    Q_OBJECT

public:
    using ModelePatientsSuivis::ModelePatientsSuivis;

protected:
    // The line of details: specialist, specialist appointment, next appointment.
    QString sousTitre(const RelanceAdresse &r) const override;
    QString icone() const override { return QStringLiteral("outbox"); }
    CleLigne cle(const RelanceAdresse &r) const override { return {0, r.devisId}; }
    QVariant valeurBrute(const RelanceAdresse &r, int) const override { return r.dateRdvCorrespondant.value_or(QDateTime()); }
};

// Patients referred to a specialist whom the practice should call back; a line opens the
// patient's record page.
class VueRelanceAdresses : public VuePatientsSuivisAvec<ModeleRelances>
{
    Q_OBJECT

public:
    explicit VueRelanceAdresses(BaseDeDonnees &base, QWidget *parent = nullptr);

    DocumentSuivi documentImpression() const override;

protected:
    void actualiser() override;
    void retraduire() override;

private:
    Abonnement m_abonnementCorrespondants;
    Abonnement m_abonnementPatients;
    std::optional<QHash<qint64, QString>> m_noms;
    std::optional<QList<GroupePatient>> m_groupes;
};
