#pragma once

#include "modeles/tableaux_renta.h"
#include "modeles/tables.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// The user's preferences: eight observable values, loaded once at start and written through at once.
class Reglages : public QObject
{
    Q_OBJECT

public:
    static Reglages &instance();

    // Reads every value from the preferences store; absent keys give the defaults.
    void charger();

    Centimes objectifCentimes() const { return m_objectifCentimes; }
    std::optional<QString> langue() const { return m_langue; }
    bool rappelSauvegardeMasque() const { return m_rappelSauvegardeMasque; }
    bool fichesCritereDateNaissance() const { return m_fichesCritereDateNaissance; }
    bool fichesCritereProvenance() const { return m_fichesCritereProvenance; }
    bool fichesCritereDateAberrante() const { return m_fichesCritereDateAberrante; }
    // The hidden tables, in the order they were hidden.
    QList<TableauRenta> tableauxRentaMasques() const { return m_tableauxRentaMasques; }
    bool tableauRentaVisible(TableauRenta t) const { return !m_tableauxRentaMasques.contains(t); }
    bool afficherAnalysesPilotage() const { return m_afficherAnalysesPilotage; }

    void definirObjectif(Centimes centimes);
    // No code removes the key: the system language applies again.
    void definirLangue(const std::optional<QString> &code);
    void definirRappelSauvegardeMasque(bool masque);
    void definirFichesCritereDateNaissance(bool actif);
    void definirFichesCritereProvenance(bool actif);
    void definirFichesCritereDateAberrante(bool actif);
    void definirTableauRentaVisible(TableauRenta tableau, bool visible);
    void definirAfficherAnalysesPilotage(bool afficher);

    // The store's keys, as earlier releases wrote them.
    static constexpr const char *kCleObjectif = "objectif_annuel_centimes";
    static constexpr const char *kCleLangue = "langue";
    static constexpr const char *kCleRappelSauvegardeMasque = "rappel_sauvegarde_masque";
    static constexpr const char *kCleFichesDateNaissance = "fiches_critere_date_naissance";
    static constexpr const char *kCleFichesProvenance = "fiches_critere_provenance";
    static constexpr const char *kCleFichesDateAberrante = "fiches_critere_date_aberrante";
    static constexpr const char *kCleTableauxRentaMasques = "rentabilite_tableaux_masques";
    static constexpr const char *kCleAfficherAnalysesPilotage = "pilotage_afficher_analyses";

signals:
    void objectifCentimesChange(Centimes centimes);
    void langueChange(const std::optional<QString> &code);
    void rappelSauvegardeMasqueChange(bool masque);
    void fichesCritereDateNaissanceChange(bool actif);
    void fichesCritereProvenanceChange(bool actif);
    void fichesCritereDateAberranteChange(bool actif);
    void tableauxRentaMasquesChange(const QList<TableauRenta> &masques);
    void afficherAnalysesPilotageChange(bool afficher);

private:
    Reglages() = default;
    void ecrire(const char *cle, const QVariant &valeur);

    Centimes m_objectifCentimes = 0;
    std::optional<QString> m_langue;
    bool m_rappelSauvegardeMasque = false;
    bool m_fichesCritereDateNaissance = true;
    bool m_fichesCritereProvenance = true;
    bool m_fichesCritereDateAberrante = true;
    QList<TableauRenta> m_tableauxRentaMasques;
    bool m_afficherAnalysesPilotage = true;
};

inline Reglages &reglages() { return Reglages::instance(); }
