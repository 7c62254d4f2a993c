#pragma once

#include <QAbstractButton>
#include <QDate>
#include <QDateTime>
#include <QPointer>

#include <functional>
#include <optional>

class QCalendarWidget;
class QFrame;
class QToolButton;

// A date field: its label above a box showing the date, or a prompt. Dates are never typed: a
// click, Space, F4 or Alt+Down opens a calendar; the clear button reports no date.
class ChampDate : public QAbstractButton
{
    Q_OBJECT

public:
    using Rappel = std::function<void(std::optional<QDateTime>)>;

    static const QDate kPremierJour; // 1 January 1900
    static const QDate kDernierJour; // 1 January 2100

    ChampDate(const QString &libelle, std::optional<QDateTime> date, Rappel rappel = {},
              std::optional<QDateTime> ouvertureParDefaut = std::nullopt, QWidget *parent = nullptr);

    std::optional<QDateTime> date() const { return m_date; }
    // Changes the shown date without calling back.
    void definirDate(std::optional<QDateTime> date);
    void definirLibelle(const QString &libelle);
    QString libelle() const { return m_libelle; }
    // The text in the box: the date, or the prompt when there is none.
    QString texteAffiche() const;

    // Where the calendar opens: the field's date, else the caller's fallback, else today.
    QDate jourOuverture() const;
    void ouvrirCalendrier();
    bool calendrierOuvert() const;
    QCalendarWidget *calendrier() const;

    // What the calendar and the clear button do; the callback and the signal follow.
    void choisir(const QDate &jour);
    void effacer();
    QToolButton *boutonEffacer() const { return m_effacer; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void dateChoisie(std::optional<QDateTime> date);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QRect boite() const;
    void actualiser();
    void signaler();

    QString m_libelle;
    std::optional<QDateTime> m_date;
    std::optional<QDateTime> m_ouvertureParDefaut;
    Rappel m_rappel;
    QToolButton *m_effacer = nullptr;
    QPointer<QFrame> m_surgissant;
    QPointer<QCalendarWidget> m_calendrier; // goes with the popup
};
