#pragma once

#include "donnees/base_de_donnees.h"
#include "modeles/tables.h"
#include "vues/communs/feuille_modale.h"
#include "vues/communs/modele_liste.h"

#include <QStringList>

#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QToolButton;

// One line of the picker: the line that adds the search text to the catalogue, or a procedure.
struct LigneSelecteurActes {
    bool ajout = false;
    qint64 id = 0;
    QString libelle;
    bool coche = false;

    bool operator==(const LigneSelecteurActes &) const = default;
};

// The picker's lines. Ticking a procedure is asked of the dialog through `basculement`.
class ModeleSelecteurActes : public ModeleListe<LigneSelecteurActes>
{
    Q_OBJECT

public:
    enum { RoleAjout = RoleId + 1 };
    using ModeleListe::ModeleListe;

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &valeur, int role = Qt::EditRole) override;

signals:
    void basculement(const QString &libelle);

protected:
    int nombreColonnes() const override { return 1; }
    QVariant entete(int, int) const override { return {}; }
    CleLigne cle(const LigneSelecteurActes &ligne) const override { return {ligne.ajout ? 0 : 1, ligne.id}; }
    QVariant donnee(const LigneSelecteurActes &ligne, int colonne, int role) const override;
    QVariant valeurBrute(const LigneSelecteurActes &ligne, int) const override { return ligne.libelle; }
};

// Choosing the procedures of a quote from the catalogue, to which the search text can be added as a
// new procedure (removing one is done in procedure management only). What is ticked stays listed and
// counted whatever the search; the choice goes back to the caller only on "Confirm".
class SelecteurActes : public FeuilleModale
{
    Q_OBJECT

public:
    static constexpr int kLargeurMax = 480;
    static constexpr qreal kHauteurMaxRelative = 0.85;

    SelecteurActes(BaseDeDonnees &base, const QStringList &choisis, QWidget *parent = nullptr);

    // Runs the dialog; the chosen labels on "Confirm", none when cancelled or closed.
    std::optional<QStringList> executer();

    // The working selection, in the order the labels were chosen.
    const QStringList &selection() const { return m_selection; }
    const QList<Acte> &catalogue() const { return m_catalogue; }
    bool catalogueRecu() const { return m_catalogueRecu; }

    // What the lines do.
    void basculer(const QString &libelle);
    void ajouterRecherche();

    QLineEdit *champRecherche() const { return m_recherche; }
    QListView *liste() const { return m_liste; }
    ModeleSelecteurActes *modele() const { return m_modele; }
    QPushButton *boutonValider() const { return m_valider; }
    QPushButton *boutonAnnuler() const { return m_annuler; }
    QToolButton *boutonFermer() const { return m_fermer; }
    // "3 procedures selected", under the list.
    QLabel *compte() const { return m_compte; }

signals:
    // Each delivery of the catalogue, once shown.
    void catalogueActualise();

protected:
    QWidget *focusInitial() const override;
    void changeEvent(QEvent *event) override;

private:
    void recevoir(const QList<Acte> &actes);
    void actualiserLignes();
    void retraduire();

    BaseDeDonnees &m_base;
    Abonnement m_abonnement;
    QList<Acte> m_catalogue;
    // The labels without accents, made once per delivery for the keystrokes.
    QStringList m_cles;
    bool m_catalogueRecu = false;
    QStringList m_selection;
    // The chosen labels the catalogue may lack, kept listed for the dialog's life.
    QStringList m_horsCatalogue;

    QLabel *m_titre = nullptr;
    QToolButton *m_fermer = nullptr;
    QLineEdit *m_recherche = nullptr;
    QListView *m_liste = nullptr;
    ModeleSelecteurActes *m_modele = nullptr;
    QPushButton *m_annuler = nullptr;
    QPushButton *m_valider = nullptr;
    QLabel *m_compte = nullptr;
};
