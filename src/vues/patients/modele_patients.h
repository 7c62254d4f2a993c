#pragma once

#include "services/liste_patients.h"
#include "vues/communs/modele_liste.h"

#include <QRect>

// The patient list's rows: patient or day headings, quote rows and "no quotes" rows.
class ModelePatients : public ModeleListe<EntreePatients>
{
    Q_OBJECT

public:
    enum Colonne { premiere, montant, temps, actes, statut, commentaires, nombre };
    enum Genre { genreEntete = 0, genreDevis = 1, genreVide = 2, genreJour = 3 };

    using ModeleListe::ModeleListe;

    void definirVueJour(bool vueJour);
    bool vueJour() const { return m_vueJour; }

    // Where each column, the row menu and a heading's delete button stand in a row of that width.
    static QRect zoneColonne(int colonne, const QRect &rangee, bool vueJour);
    static QRect zoneMenu(const QRect &rangee);
    static constexpr int kMargeGauche = 24;
    static constexpr int kMargeDroite = 12;

protected:
    int nombreColonnes() const override { return nombre; }
    QVariant entete(int colonne, int role) const override;
    CleLigne cle(const EntreePatients &e) const override;
    QVariant donnee(const EntreePatients &e, int colonne, int role) const override;
    QVariant valeurBrute(const EntreePatients &e, int colonne) const override;

private:
    bool m_vueJour = false;
};
