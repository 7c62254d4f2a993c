#pragma once

#include "donnees/base_de_donnees.h"
#include "services/listes_suivi.h"
#include "vues/communs/modele_liste.h"
#include "vues/suivis/vue_suivi.h"

class ListeSuivi;
class QCheckBox;
class QLabel;

// The incomplete-record lines; a patient's line is keyed by what it reports, a date line by its quote.
class ModeleFiches : public ModeleListe<EntreeFiche>
{
    Q_OBJECT

public:
    using ModeleListe::ModeleListe;

    enum Genre { genreNaissance = 0, genreProvenance = 1, genreDate = 2 };

protected:
    int nombreColonnes() const override { return 1; }
    QVariant entete(int, int) const override { return {}; }
    CleLigne cle(const EntreeFiche &e) const override;
    QVariant donnee(const EntreeFiche &e, int colonne, int role) const override;
    QVariant valeurBrute(const EntreeFiche &e, int) const override { return e.cle; }
};

// Records missing a birth date or an origin, and quotes whose appointment date looks wrong, for the
// criteria ticked (kept in the settings). A line opens the patient form, or the quote form for a
// date line, whose date can also be kept as it is.
class VueFichesIncompletes : public VueSuivi
{
    Q_OBJECT

public:
    explicit VueFichesIncompletes(BaseDeDonnees &base, QWidget *parent = nullptr);

    ModeleFiches *modele() const { return m_modele; }
    ListeSuivi *liste() const { return m_liste; }
    QCheckBox *critereNaissance() const { return m_naissance; }
    QCheckBox *critereProvenance() const { return m_provenance; }
    QCheckBox *critereDate() const { return m_date; }
    // Whether the patients are being read (not while no criterion is ticked).
    bool abonnee() const { return m_abonnement.actif(); }

    void activerLigne(int rangee);
    // Asks, then marks the date of line `rangee`'s quote as confirmed.
    void garderDate(int rangee);

protected:
    void actualiser() override;
    void retraduire() override;

private:
    CriteresFiches criteres() const;
    // Follows the settings: boxes, then the query and the lines.
    void suivreCriteres();

    BaseDeDonnees &m_base;
    Abonnement m_abonnement;
    std::optional<QList<GroupePatient>> m_groupes;

    QLabel *m_libelleCriteres = nullptr;
    QCheckBox *m_naissance = nullptr;
    QCheckBox *m_provenance = nullptr;
    QCheckBox *m_date = nullptr;
    ListeSuivi *m_liste = nullptr;
    ModeleFiches *m_modele = nullptr;
};
