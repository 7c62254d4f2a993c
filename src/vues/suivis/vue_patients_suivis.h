#pragma once

#include "donnees/base_de_donnees.h"
#include "vues/communs/modele_liste.h"
#include "vues/suivis/liste_suivi.h"
#include "vues/suivis/vue_suivi.h"

// The model of a follow-up list whose lines each name a patient (`Ligne::patient`): the name, a
// line of details under it and an icon in an avatar.
template <typename Ligne>
class ModelePatientsSuivis : public ModeleListe<Ligne>
{
public:
    using ModeleListe<Ligne>::ModeleListe;

protected:
    // The line under the name.
    virtual QString sousTitre(const Ligne &l) const = 0;
    // The Material icon of every line.
    virtual QString icone() const = 0;

    int nombreColonnes() const override { return 1; }
    QVariant entete(int, int) const override { return {}; }
    QVariant donnee(const Ligne &l, int, int role) const override
    {
        switch (role) {
        case Qt::DisplayRole:
            return l.patient->nomComplet();
        case Qt::AccessibleTextRole:
            return l.patient->nomComplet() + QStringLiteral(", ") + sousTitre(l);
        case liste_suivi::RoleSousTitre:
            return sousTitre(l);
        case liste_suivi::RoleIcone:
            return icone();
        case liste_suivi::RoleAvatar:
            return true;
        case liste_suivi::RoleIconeFin:
            return QStringLiteral("chevron_right");
        default:
            return {};
        }
    }
};

// A printable follow-up list of patients; a line opens the patient's record page.
class VuePatientsSuivis : public VueSuivi
{
    Q_OBJECT

public:
    ListeSuivi *liste() const { return m_liste; }
    void activerLigne(int rangee);

protected:
    VuePatientsSuivis(BaseDeDonnees &base, QWidget *parent);

    // Shows `modele` in the list; called once by the subclass.
    void definirModele(ModeleListeBase *modele);
    // The patient of a line of the model.
    virtual qint64 patientDeLigne(int rangee) const = 0;
    // Sets the title and, when shown, the empty text again, and the model's texts.
    void retraduireListe(const QString &titre, const QString &texteVide);

    BaseDeDonnees &m_base;

private:
    ListeSuivi *m_liste = nullptr;
    ModeleListeBase *m_modele = nullptr;
};

// The same, with its model of type `Modele` (a ModelePatientsSuivis).
template <typename Modele>
class VuePatientsSuivisAvec : public VuePatientsSuivis
{
public:
    Modele *modele() const { return m_modele; }

protected:
    VuePatientsSuivisAvec(BaseDeDonnees &base, QWidget *parent) : VuePatientsSuivis(base, parent), m_modele(new Modele(this))
    {
        definirModele(m_modele);
    }
    qint64 patientDeLigne(int rangee) const override { return m_modele->ligne(rangee).patient->id; }

    Modele *const m_modele;
};
