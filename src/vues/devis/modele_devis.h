#pragma once

#include "services/liste_devis.h"
#include "vues/communs/modele_liste.h"

#include <QRect>

// The rows of a quote list: one quote with its patient per row, in the order the screen computed.
class ModeleDevis : public ModeleListe<RangeeDevis>
{
    Q_OBJECT

public:
    // The sortable columns first, in the order of ColonneDevis, then the comments.
    enum Colonne { patient, dateRdv, montantDevis, temps, montantAccepte, dateAccord, commentaires, nombre };

    using ModeleListe::ModeleListe;

    // Where each column and the row menu stand in a row of that width.
    static QRect zoneColonne(int colonne, const QRect &rangee);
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
};
