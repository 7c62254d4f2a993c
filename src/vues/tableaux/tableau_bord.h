#pragma once

#include "modeles/statistiques.h"
#include "services/synthese.h"
#include "vues/communs/vue_tableau.h"

#include <QHash>
#include <QList>

#include <array>
#include <optional>

class GraphiqueAnneau;
class GraphiqueBarresGroupees;
class GraphiqueBarresH;
class GraphiqueSynthese;
class Legende;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class SelecteurPeriode;

// The practice's figures at a glance: the multi-year synthesis, six key figures, the month chart,
// three doughnuts, the procedures and the patients' origins, for a period of appointment dates.
class TableauBord : public VueTableau
{
    Q_OBJECT

public:
    explicit TableauBord(BaseDeDonnees &base, QWidget *parent = nullptr);

    enum Kpi { kpiNombre = 0, kpiTaux, kpiPropose, kpiAccepte, kpiTransfo, kpiDelai };
    static constexpr int kNombreKpi = 6;

    SelecteurPeriode *selecteur() const { return m_selecteur; }
    QString texteKpi(int kpi) const;
    const StatsTableau &stats() const { return m_stats; }
    GraphiqueSynthese *graphiqueSynthese() const { return m_synthese; }
    GraphiqueBarresGroupees *graphiqueMois() const { return m_mois; }
    GraphiqueAnneau *anneauStatut() const { return m_statut; }
    GraphiqueAnneau *anneauMontant() const { return m_montant; }
    GraphiqueBarresH *barresTaux() const { return m_taux; }
    GraphiqueBarresH *graphiqueActes() const { return m_actes; }
    GraphiqueAnneau *anneauProvenance() const { return m_provenance; }
    GraphiqueBarresH *barresProvenance() const { return m_caProvenance; }
    Legende *legendeSynthese() const { return m_legendeSynthese; }
    // The synthesis warnings as shown; empty when hidden.
    QStringList avertissementsSynthese() const;
    QString noteSynthese() const;

protected:
    void actualiser() override;
    void retraduire() override;

private:
    struct Calcul {
        std::optional<StatsTableau> stats;
        std::optional<Synthese> synthese;
        std::optional<StatsProvenance> provenance;
        QString clePeriode; // empty for a period that moves with the clock
        // Deliveries the computation started from: a result older than the latest delivery is
        // shown, but leaves its part out of date.
        quint64 versionDevis = 0;
        quint64 versionPatients = 0;
    };
    void appliquer(Calcul calcul);
    void afficherStats();
    void afficherSynthese();
    void afficherProvenance();
    QWidget *carte(const QString &nom, QLabel **titre, QWidget *graphique, int hauteur, QVBoxLayout **corps = nullptr);

    Abonnement m_abonnementPatients;
    std::optional<QList<GroupePatient>> m_groupes;
    quint64 m_versionDevis = 0;
    quint64 m_versionPatients = 0;
    bool m_statsPerimees = true;
    bool m_synthesePerimee = true;
    bool m_provenancePerimee = true;
    bool m_statsRecues = false;
    StatsTableau m_stats;
    // Figures of the periods with fixed bounds, kept until the next delivery: going back to a
    // period already shown costs nothing.
    QHash<QString, StatsTableau> m_statsParPeriode;
    Synthese m_syntheseCalculee;
    std::optional<StatsProvenance> m_statsProvenance;

    QScrollArea *m_defilement = nullptr;
    SelecteurPeriode *m_selecteur = nullptr;
    QLabel *m_titreSynthese = nullptr;
    GraphiqueSynthese *m_synthese = nullptr;
    Legende *m_legendeSynthese = nullptr;
    QLabel *m_noteSynthese = nullptr;
    QWidget *m_avertRenta = nullptr;
    QLabel *m_texteAvertRenta = nullptr;
    QWidget *m_avertAnnees = nullptr;
    QLabel *m_texteAvertAnnees = nullptr;
    std::array<QLabel *, kNombreKpi> m_libellesKpi{};
    std::array<QLabel *, kNombreKpi> m_valeursKpi{};
    QLabel *m_titreMois = nullptr;
    GraphiqueBarresGroupees *m_mois = nullptr;
    Legende *m_legendeMois = nullptr;
    QLabel *m_titreStatut = nullptr;
    GraphiqueAnneau *m_statut = nullptr;
    Legende *m_legendeStatut = nullptr;
    QLabel *m_titreMontant = nullptr;
    GraphiqueAnneau *m_montant = nullptr;
    Legende *m_legendeMontant = nullptr;
    QLabel *m_titreTaux = nullptr;
    GraphiqueBarresH *m_taux = nullptr;
    Legende *m_legendeTaux = nullptr;
    QLabel *m_titreActes = nullptr;
    GraphiqueBarresH *m_actes = nullptr;
    QLabel *m_titreProvenance = nullptr;
    QLabel *m_titreProvenanceNb = nullptr;
    QLabel *m_titreProvenanceCa = nullptr;
    QWidget *m_contenuProvenance = nullptr;
    QLabel *m_videProvenance = nullptr;
    GraphiqueAnneau *m_provenance = nullptr;
    GraphiqueBarresH *m_caProvenance = nullptr;
    Legende *m_legendeProvenance = nullptr;
    QLabel *m_noteProvenance = nullptr;
};
