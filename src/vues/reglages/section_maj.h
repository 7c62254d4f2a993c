#pragma once

#include "services/mises_a_jour.h"

#include <QFuture>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

// The settings' update section: the installed version, a button that checks the maker's site on
// request, and the outcome of the last check. The outcome lives only while the section is shown:
// coming back to the settings shows the section without it.
class SectionMaj : public QWidget
{
    Q_OBJECT

public:
    using Verificateur = std::function<QFuture<ResultatMaj>()>;
    using Ouvreur = std::function<bool(const QUrl &)>;

    explicit SectionMaj(QWidget *parent = nullptr);

    // What runs a check (the real one by default) and what opens a download page (the browser).
    void definirVerificateur(Verificateur verificateur) { m_verificateur = std::move(verificateur); }
    void definirOuvreur(Ouvreur ouvreur) { m_ouvreur = std::move(ouvreur); }

    // Runs a check and shows its outcome once it arrives, if the section is still shown.
    void verifier();
    void effacerResultat();
    // Opens the announced version's page, only if it is a web page.
    void telecharger();

    bool verificationEnCours() const { return m_enCours; }
    const std::optional<ResultatMaj> &resultat() const { return m_resultat; }

    QPushButton *boutonVerifier() const { return m_verifier; }
    QPushButton *boutonTelecharger() const { return m_telecharger; }
    QLabel *texteAJour() const { return m_texteAJour; }
    QLabel *texteErreur() const { return m_texteErreur; }
    QLabel *texteDisponible() const { return m_texteDisponible; }
    QLabel *notes() const { return m_notes; }

signals:
    // A check's outcome is on screen.
    void resultatAffiche();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void retraduire();
    void afficherEtat();

    Verificateur m_verificateur;
    Ouvreur m_ouvreur;
    bool m_enCours = false;
    bool m_masquee = false;
    std::optional<ResultatMaj> m_resultat;
    QTimer m_animation;

    QLabel *m_titre = nullptr;
    QLabel *m_version = nullptr;
    QPushButton *m_verifier = nullptr;
    QWidget *m_ligneAJour = nullptr;
    QLabel *m_texteAJour = nullptr;
    QWidget *m_ligneErreur = nullptr;
    QLabel *m_texteErreur = nullptr;
    QWidget *m_blocDisponible = nullptr;
    QLabel *m_texteDisponible = nullptr;
    QLabel *m_notes = nullptr;
    QPushButton *m_telecharger = nullptr;
};
