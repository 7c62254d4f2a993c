#pragma once

#include "modeles/tableaux_renta.h"
#include "modeles/tables.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <array>
#include <optional>

// The user's preferences: eight observable values, loaded once at start and written through at once.
// Each is one line of the settings table (reglages.cpp): its key in the store, its default and how
// it is read; every value is read, compared and written by the same code.
class Reglages : public QObject
{
    Q_OBJECT

public:
    enum class Cle {
        objectif,
        langue,
        rappelSauvegardeMasque,
        fichesCritereDateNaissance,
        fichesCritereProvenance,
        fichesCritereDateAberrante,
        tableauxRentaMasques,
        afficherAnalysesPilotage,
    };
    static constexpr std::size_t kNombre = 8;

    static Reglages &instance();

    // Reads every value from the preferences store; absent keys give the defaults.
    void charger();

    Centimes objectifCentimes() const;
    std::optional<QString> langue() const;
    bool rappelSauvegardeMasque() const { return valeur(Cle::rappelSauvegardeMasque).toBool(); }
    bool fichesCritereDateNaissance() const { return valeur(Cle::fichesCritereDateNaissance).toBool(); }
    bool fichesCritereProvenance() const { return valeur(Cle::fichesCritereProvenance).toBool(); }
    bool fichesCritereDateAberrante() const { return valeur(Cle::fichesCritereDateAberrante).toBool(); }
    // The hidden tables, in the order they were hidden.
    QList<TableauRenta> tableauxRentaMasques() const;
    bool tableauRentaVisible(TableauRenta t) const { return !tableauxRentaMasques().contains(t); }
    bool afficherAnalysesPilotage() const { return valeur(Cle::afficherAnalysesPilotage).toBool(); }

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
    // The store could not be written (full or read-only disk): the value holds for this run only.
    void ecritureEchouee();

private:
    Reglages();
    const QVariant &valeur(Cle cle) const { return m_valeurs[static_cast<std::size_t>(cle)]; }
    // Keeps, announces and writes a value, unless it is the one already held.
    void definir(Cle cle, const QVariant &valeur);

    // Each value in the form the store keeps it; an invalid QVariant is an absent key.
    std::array<QVariant, kNombre> m_valeurs;
};

inline Reglages &reglages() { return Reglages::instance(); }
