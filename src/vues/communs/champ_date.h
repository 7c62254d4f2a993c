#pragma once

#include "services/saisie_date.h"

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QCalendarWidget;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;

// A date field: its label above, a box where the date is typed (dd/mm/yyyy, ddmmyyyy, dd/mm/yy…)
// with a calendar to pick it instead, and the field's message underneath. A text that is not a date
// is never taken for one: the field shows why and reports no date until it is mended. The box is
// the only Tab stop; its clear and calendar buttons are reached by Delete and F4 or Alt+Down.
class ChampDate : public QWidget
{
    Q_OBJECT

public:
    using Rappel = std::function<void(std::optional<QDateTime>)>;

    static const QDate kPremierJour; // 1 January 1900
    static const QDate kDernierJour; // 1 January 2100

    ChampDate(const QString &libelle, std::optional<QDateTime> date, Rappel rappel = {},
              std::optional<QDateTime> ouvertureParDefaut = std::nullopt, QWidget *parent = nullptr);

    // Birth dates: a two-digit year is in the past, and a later day than today is refused.
    void definirGenre(GenreDate genre);
    GenreDate genre() const { return m_genre; }

    // The date the box holds now: the one typed, picked or given (its time of day kept while the
    // day is unchanged); none when the box is empty or does not read as a date.
    std::optional<QDateTime> date() const;
    // Changes the shown date without calling back; clears any message.
    void definirDate(std::optional<QDateTime> date);
    void definirLibelle(const QString &libelle);
    QString libelle() const { return m_libelle; }
    // The text in the box, or its prompt when it is empty.
    QString texteAffiche() const;

    // How the box's text reads.
    SaisieDate saisie() const;
    // Whether the box is empty or holds a date: what a form checks before it saves.
    bool saisieValide() const { return saisie().acceptable(); }
    // Shows the message of the box's text, if any; true when it may be saved.
    bool valider();
    QString erreur() const;
    QLineEdit *edition() const { return m_edition; }

    // Where the calendar opens: the field's date, else the caller's fallback, else today.
    QDate jourOuverture() const;
    void ouvrirCalendrier();
    bool calendrierOuvert() const;
    QCalendarWidget *calendrier() const;

    // What the calendar and the clear button do; the callback and the signal follow.
    void choisir(const QDate &jour);
    void effacer();
    QToolButton *boutonEffacer() const;
    QToolButton *boutonCalendrier() const;

signals:
    void dateChoisie(std::optional<QDateTime> date);

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    void retraduire();
    void texteEdite();
    void valeurFixee();
    void signalerSiChange();
    void montrerErreur(const QString &message);

    QString m_libelle;
    GenreDate m_genre = GenreDate::ordinaire;
    std::optional<QDateTime> m_date;       // the date last given, picked or fixed by typing
    std::optional<QDateTime> m_dateSignalee; // what the callback last heard
    std::optional<QDateTime> m_ouvertureParDefaut;
    Rappel m_rappel;
    QLabel *m_etiquette = nullptr;
    QLineEdit *m_edition = nullptr;
    QLabel *m_erreur = nullptr;
    QAction *m_effacer = nullptr;
    QAction *m_calendrierAction = nullptr;
    QPointer<QFrame> m_surgissant;
    QPointer<QCalendarWidget> m_calendrier; // goes with the popup
};

// A calendar that does not edit dates from the keyboard itself (Qt's editor shows garbage for a typed
// day); `versSaisie` receives the first character typed into it instead.
void brancherSaisieCalendrier(QCalendarWidget *calendrier, std::function<void(const QString &)> versSaisie);
