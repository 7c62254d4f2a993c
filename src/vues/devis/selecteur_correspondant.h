#pragma once

#include "modeles/tables.h"

#include <QWidget>

#include <optional>

class ChampSaisie;
class EnteteSaisieNouvelle;
class QComboBox;
class QLabel;
class QPushButton;

// The specialist a patient is referred to: chosen from the loaded list, or named in place.
class SelecteurCorrespondant : public QWidget
{
    Q_OBJECT

public:
    explicit SelecteurCorrespondant(std::optional<qint64> correspondant, QWidget *parent = nullptr);

    // The referrers to choose from, read once when the form opens.
    void definirCorrespondants(const QList<Correspondant> &correspondants);

    bool modeNouveau() const { return m_modeNouveau; }
    // In list mode, the chosen referrer.
    std::optional<qint64> correspondantChoisi() const;
    // In new-referrer mode, the typed name, trimmed.
    QString nomNouveau() const;

    void passerEnNouveau();
    void revenirALaListe();

    QComboBox *liste() const { return m_liste; }
    QPushButton *boutonNouveau() const { return m_boutonNouveau; }
    QPushButton *boutonRetour() const;
    ChampSaisie *champNom() const { return m_nom; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void remplir();
    void retraduire();

    std::optional<qint64> m_choisi;
    QList<Correspondant> m_correspondants;
    bool m_modeNouveau = false;

    QWidget *m_zoneListe = nullptr;
    QLabel *m_libelleListe = nullptr;
    QComboBox *m_liste = nullptr;
    QPushButton *m_boutonNouveau = nullptr;
    QWidget *m_zoneNouveau = nullptr;
    EnteteSaisieNouvelle *m_entete = nullptr;
    ChampSaisie *m_nom = nullptr;
};
