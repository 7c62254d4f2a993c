#pragma once

#include "modeles/periode.h"

#include <QDateTime>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QButtonGroup;
class QPushButton;

// The period chips of the analysis views, and the two date buttons of the custom period. The
// custom bounds are kept while another period is chosen.
class SelecteurPeriode : public QWidget
{
    Q_OBJECT

public:
    explicit SelecteurPeriode(QWidget *parent = nullptr);

    Periode periode() const { return m_periode; }
    std::optional<QDateTime> debut() const { return m_debut; }
    // The end of the chosen day: a quote of that day is inside.
    std::optional<QDateTime> fin() const { return m_fin; }
    Intervalle intervalle(const QDateTime &maintenant) const;

    void choisirPeriode(Periode periode);
    void definirDebut(std::optional<QDate> jour);
    void definirFin(std::optional<QDate> jour);

    QAbstractButton *puce(Periode periode) const;
    QPushButton *boutonDebut() const { return m_boutonDebut; }
    QPushButton *boutonFin() const { return m_boutonFin; }

signals:
    void periodeChangee();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retraduire();
    // A click opens the calendar; a long press clears the bound.
    void brancherBouton(QPushButton *bouton, bool estDebut);
    void ouvrirCalendrier(QPushButton *bouton, bool estDebut);

    Periode m_periode = Periode::tout;
    std::optional<QDateTime> m_debut;
    std::optional<QDateTime> m_fin;
    QButtonGroup *m_groupe = nullptr;
    QPushButton *m_boutonDebut = nullptr;
    QPushButton *m_boutonFin = nullptr;
};
