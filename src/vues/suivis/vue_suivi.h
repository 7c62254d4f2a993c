#pragma once

#include "vues/communs/vue_tableau.h"

#include <QDateTime>

#include <functional>

class QLabel;
class QMenu;
class QToolButton;
struct DocumentSuivi;

// What the four follow-up lists share: a title bar, then a loading indicator, a centred text when
// there is nothing to show, or the content. Lists that a front desk works through on paper add a
// print button (preview, or PDF).
class VueSuivi : public VueTableau
{
    Q_OBJECT

public:
    enum class Etat { chargement, vide, contenu };
    Etat etat() const;
    QString texteVide() const;

    // The clock the lists read (tests).
    void definirHorloge(std::function<QDateTime()> horloge) { m_horloge = std::move(horloge); }

    // The document "Print…" and "Save as PDF…" lay out.
    virtual DocumentSuivi documentImpression() const;
    void imprimer();
    void enregistrerPdf();

protected:
    explicit VueSuivi(QWidget *parent = nullptr);

    // Puts the content page in place; called once by the subclass.
    void definirContenu(QWidget *contenu);
    // Adds the print button to the title bar.
    void ajouterImpression();
    void afficherChargement();
    void afficherVide(const QString &texte);
    void afficherContenu();
    QDateTime maintenant() const { return m_horloge(); }
    // The instant a computation starts from; the list is then computed again when it is shown on a
    // later day (birthdays of another month, specialist dates that have passed).
    QDateTime instantDeCalcul();
    // Puts the computed lines in the model, then shows them, or `texteVide` when there are none.
    template <typename Modele, typename Lignes>
    void presenter(Modele *modele, Lignes lignes, const QString &texteVide)
    {
        const bool vide = lignes.isEmpty();
        modele->remplacer(std::move(lignes));
        if (vide)
            afficherVide(texteVide);
        else
            afficherContenu();
        marquerContenuPret();
    }

    void retraduireImpression();
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_vide = nullptr;
    QWidget *m_contenu = nullptr;
    QToolButton *m_impression = nullptr;
    QMenu *m_menuImpression = nullptr;
    QAction *m_actionImprimer = nullptr;
    QAction *m_actionPdf = nullptr;
    std::function<QDateTime()> m_horloge;
    QDate m_jourCalcule;
};
