#pragma once

#include "modeles/provenance.h"

#include <QWidget>

#include <functional>
#include <optional>

class AppLocalizations;
class QComboBox;
class QLabel;

// The label of a patient origin.
QString libelleProvenance(const AppLocalizations &l, Provenance provenance);
QString libelleProvenance(Provenance provenance);

// A full-width drop-down list of patient origins under its label; the first entry stands for none.
class ChampProvenance : public QWidget
{
    Q_OBJECT

public:
    using Rappel = std::function<void(std::optional<Provenance>)>;

    ChampProvenance(std::optional<Provenance> valeur, Rappel rappel = {}, QWidget *parent = nullptr);

    std::optional<Provenance> valeur() const;
    // Changes the shown value without calling back.
    void definirValeur(std::optional<Provenance> valeur);
    QComboBox *liste() const { return m_liste; }

signals:
    void provenanceChoisie(std::optional<Provenance> valeur);

protected:
    void changeEvent(QEvent *event) override;

private:
    void remplir();

    QLabel *m_libelle = nullptr;
    QComboBox *m_liste = nullptr;
    Rappel m_rappel;
};
