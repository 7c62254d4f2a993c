#pragma once

#include "services/liste_devis.h"
#include "vues/communs/modele_liste.h"

#include <QDateTime>
#include <QRect>

// The rows of a quote list: one quote with its patient per row, in the order the screen computed.
class ModeleDevis : public ModeleListe<RangeeDevis>
{
    Q_OBJECT

public:
    // The sortable columns first, in the order of ColonneDevis, then the others. The order shown
    // is the preset's (colonnesMontrees).
    enum Colonne {
        patient,
        dateRdv,
        montantDevis,
        temps,
        montantAccepte,
        dateAccord,
        commentaires,
        statut,
        actes,
        joursAttente,
        nombre
    };
    enum RoleDevis {
        // The patient's date of birth as shown beside the name, empty when unknown.
        RoleNaissance = RoleId + 1,
    };

    explicit ModeleDevis(PresetDevis preset = PresetDevis::tous, QObject *parent = nullptr);

    PresetDevis preset() const { return m_preset; }
    // The moment the days waiting count from.
    void definirMaintenant(const QDateTime &maintenant);

    // The columns the preset shows, in their order: "All quotes" has the answer columns, "Quotes
    // to follow up" (pending quotes only, where they would stay empty) the days waiting instead.
    QList<Colonne> colonnesMontrees() const;
    // Where each column (empty when it is not shown: not the preset's, or no room left for it)
    // and the row menu stand in a row of that width.
    QRect zoneColonne(int colonne, const QRect &rangee) const;
    static QRect zoneMenu(const QRect &rangee);
    static Qt::Alignment alignement(int colonne);
    static constexpr int kMargeGauche = 24;
    static constexpr int kMargeDroite = 12;

protected:
    int nombreColonnes() const override { return nombre; }
    QVariant entete(int colonne, int role) const override;
    CleLigne cle(const RangeeDevis &r) const override { return {0, r.id}; }
    QVariant donnee(const RangeeDevis &r, int colonne, int role) const override;
    QVariant valeurBrute(const RangeeDevis &r, int colonne) const override;

private:
    const PresetDevis m_preset;
    QDateTime m_maintenant;
};
