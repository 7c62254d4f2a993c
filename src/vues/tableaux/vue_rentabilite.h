#pragma once

#include "modeles/tableaux_renta.h"
#include "vues/communs/vue_tableau.h"

#include <QDateTime>
#include <QHash>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class SelecteurPeriode;
class TableauPeint;

// Everything the profitability tables show for one period.
struct ResultatsRenta {
    std::optional<FenetreAnnees> fenetre;
    QList<StatMoisCalendaire> meilleursMois;
    QList<LigneRenta> tranches;
    QList<LigneRenta> actes;
    QList<LigneRenta> ages;
    QList<LigneRenta> tempsActes;
    QList<AnneeRenta> parMois;
};

// Margin per hour of the won quotes with a time, in up to six tables the user chooses.
class VueRentabilite : public VueTableau
{
    Q_OBJECT

public:
    explicit VueRentabilite(BaseDeDonnees &base, QWidget *parent = nullptr);

    SelecteurPeriode *selecteur() const { return m_selecteur; }
    QCheckBox *caseTableau(TableauRenta t) const { return m_cases.at(int(t)); }
    const ResultatsRenta &resultats() const { return m_resultats; }
    // The card of a table, or nullptr while it is hidden.
    QWidget *carte(TableauRenta t) const;
    // The texts shown in a card, in reading order (tests).
    QStringList textesCarte(TableauRenta t) const;
    // Opens or closes a year of the monthly summary.
    void basculerAnnee(int annee);
    bool anneeOuverte(int annee) const;
    // "Now" for the periods, the year opened first and the month under way (tests fix it).
    void definirHorloge(std::function<QDateTime()> horloge);
    // The monthly summary's table of a year, or nullptr (tests).
    TableauPeint *tableAnnee(int annee) const;

protected:
    void actualiser() override;
    void retraduire() override;

private:
    void reconstruire();
    QWidget *carteLignes(const QString &titre, const QList<LigneRenta> &lignes);
    QWidget *carteMeilleursMois();
    QWidget *carteMois();
    TableauPeint *tableLignes(const QList<LigneRenta> &lignes, const QString &portee, const struct ExtremesRenta *global,
                              QWidget *parent, std::optional<qsizetype> moisEnCours = std::nullopt);

    std::function<QDateTime()> m_horloge;
    ResultatsRenta m_resultats;
    quint64 m_versionDevis = 0;
    // Results of the periods with fixed bounds, kept until the next delivery or change of language.
    QHash<QString, ResultatsRenta> m_resultatsParPeriode;
    bool m_calcule = false;
    QHash<int, bool> m_ouverts;

    QScrollArea *m_defilement = nullptr;
    SelecteurPeriode *m_selecteur = nullptr;
    QLabel *m_libelleChoix = nullptr;
    QList<QCheckBox *> m_cases;
    QLabel *m_note = nullptr;
    QWidget *m_tables = nullptr;
    QVBoxLayout *m_dispositionTables = nullptr;
    QHash<int, QWidget *> m_cartes;
};
