#pragma once

#include "donnees/base_de_donnees.h"
#include "vues/communs/vue_section.h"

#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

// What the sections of figures and lists share: a title bar, then a loading indicator until the
// first result, then the content. Most of them read every quote and compute again on each
// delivery.
class VueTableau : public VueSection
{
    Q_OBJECT

public:
    bool enChargement() const;
    QString titre() const;

protected:
    // `margeSousTitre`: the room left under the title bar.
    explicit VueTableau(int margeSousTitre, QWidget *parent = nullptr);

    void definirTitre(const QString &titre);
    // Buttons added there stand right of the title.
    QHBoxLayout *barreTitre() const { return m_barre; }
    // Puts `bande` between the title bar and the pages (the criteria bar).
    void insererSousTitre(QWidget *bande);

    // A page next to the loading one, shown by `afficherPage`.
    void ajouterPage(QWidget *page);
    // A frameless scroll area as a page: the content of most sections.
    QScrollArea *ajouterPageDefilante();
    void afficherPage(QWidget *page);
    void afficherChargement();
    QWidget *pageAffichee() const;

    // Keeps the quotes of each delivery in `devis()` and recomputes; `aLaLivraison` runs first
    // (to drop what was computed from the previous quotes).
    void suivreTousLesDevis(BaseDeDonnees &base, std::function<void()> aLaLivraison = {});
    const std::optional<QList<LigneDevis>> &devis() const { return m_devis; }

private:
    QVBoxLayout *m_disposition = nullptr;
    QHBoxLayout *m_barre = nullptr;
    QLabel *m_titre = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_chargement = nullptr;
    Abonnement m_abonnementDevis;
    std::optional<QList<LigneDevis>> m_devis;
};
