/*
 * A labelled date box: the user types a date, clears it or picks it in a popup calendar, and the
 * field reports each new value once, through its callback and the dateChoisie signal. Text is
 * parsed by lireSaisieDate. m_date holds the value last set or chosen, keeping its time of day
 * when the typed day matches it. m_dateSignalee holds the value last reported, so a change is
 * announced only when date() differs from it. A filter forwards digits and separators typed in the
 * open calendar back to the box.
 */
#include "vues/communs/champ_date.h"

#include "l10n/app_localizations.h"
#include "services/format.h"
#include "vues/communs/champ_libelle.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/icones.h"
#include "vues/theme/theme.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTableView>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Passes what is typed into a calendar to a text box.
class FiltreSaisieCalendrier : public QObject
{
public:
    FiltreSaisieCalendrier(QObject *parent, std::function<void(const QString &)> versSaisie)
        : QObject(parent), m_versSaisie(std::move(versSaisie))
    {
    }

protected:
    bool eventFilter(QObject *objet, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *touche = static_cast<QKeyEvent *>(event);
            const QString texte = touche->text();
            // Only digits and the separators / . - are taken; arrows, Enter and Escape still reach
            // the calendar.
            if (texte.size() == 1 && (texte[0].isDigit() || texte[0] == u'/' || texte[0] == u'.' || texte[0] == u'-')) {
                m_versSaisie(texte);
                return true;
            }
        }
        return QObject::eventFilter(objet, event);
    }

private:
    std::function<void(const QString &)> m_versSaisie;
};

QToolButton *boutonDe(QAction *action)
{
    // A line edit shows each of its actions through a tool button associated with that action;
    // this finds the button, or returns null.
    for (QObject *objet : action->associatedObjects()) {
        if (auto *bouton = qobject_cast<QToolButton *>(objet))
            return bouton;
    }
    return nullptr;
}

// The box's digits make a whole date with its four-digit year: taken at once, as a list filter
// wants, without waiting for Enter. A two-digit year may still be the start of four.
bool anneeComplete(const QString &texte)
{
    qsizetype chiffres = 0;
    qsizetype derniers = 0;
    for (QChar c : texte) {
        if (c.isDigit()) {
            ++chiffres;
            ++derniers;
        } else {
            derniers = 0;
        }
    }
    // Counts all digits and the trailing run of digits: 1/2/3456 ends in four digits; 12345678
    // typed without separators is eight digits in one run; 1/2/34 ends in two and waits.
    return derniers == 4 || (chiffres == 8 && derniers == 8);
}

} // namespace

void brancherSaisieCalendrier(QCalendarWidget *calendrier, std::function<void(const QString &)> versSaisie)
{
    // The calendar's own typed-date editor is turned off so that keys go to the filter instead.
    calendrier->setDateEditEnabled(false);
    auto *filtre = new FiltreSaisieCalendrier(calendrier, std::move(versSaisie));
    calendrier->installEventFilter(filtre);
    // The day grid holds focus while navigating and receives keys itself, so it needs the filter
    // as well as the calendar.
    if (auto *grille = calendrier->findChild<QTableView *>())
        grille->installEventFilter(filtre);
}

// Every date chosen, or shown on opening the calendar, is clamped between these two days.
const QDate ChampDate::kPremierJour(1900, 1, 1);
const QDate ChampDate::kDernierJour(2100, 1, 1);

ChampDate::ChampDate(const QString &libelle, std::optional<QDateTime> date, Rappel rappel,
                     std::optional<QDateTime> ouvertureParDefaut, QWidget *parent)
    : QWidget(parent), m_libelle(libelle), m_ouvertureParDefaut(ouvertureParDefaut), m_rappel(std::move(rappel))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(4);
    m_etiquette = creerLibelleChamp(this);
    disposition->addWidget(m_etiquette);
    m_edition = new QLineEdit(this);
    m_edition->setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhNoPredictiveText);
    m_edition->setMaxLength(32);
    // Lets eventFilter open the calendar on F4 or Alt+Down.
    m_edition->installEventFilter(this);
    m_etiquette->setBuddy(m_edition);
    disposition->addWidget(m_edition);
    m_erreur = creerMessageErreur(this);
    disposition->addWidget(m_erreur);
    setFocusProxy(m_edition);

    // The line edit's own buttons never take focus: Tab goes from box to box.
    m_calendrierAction = m_edition->addAction(iconeMaterial("calendar_today"), QLineEdit::TrailingPosition);
    m_effacer = m_edition->addAction(iconeMaterial("close"), QLineEdit::TrailingPosition);
    connect(m_calendrierAction, &QAction::triggered, this, &ChampDate::ouvrirCalendrier);
    connect(m_effacer, &QAction::triggered, this, &ChampDate::effacer);
    for (QAction *action : {m_calendrierAction, m_effacer}) {
        if (QToolButton *bouton = boutonDe(action)) {
            bouton->setFocusPolicy(Qt::NoFocus);
            bouton->setCursor(Qt::ArrowCursor);
        }
    }

    connect(m_edition, &QLineEdit::textEdited, this, &ChampDate::texteEdite);
    connect(m_edition, &QLineEdit::editingFinished, this, &ChampDate::valeurFixee);
    definirDate(date);
    retraduire();
}

void ChampDate::definirGenre(GenreDate genre)
{
    m_genre = genre;
}

SaisieDate ChampDate::saisie() const
{
    return lireSaisieDate(m_edition->text(), m_genre, QDate::currentDate());
}

std::optional<QDateTime> ChampDate::date() const
{
    const SaisieDate lue = saisie();
    if (lue.etat != EtatSaisieDate::valide)
        return std::nullopt;
    // When the typed day is the same as the value set, that value's time of day is kept, so
    // retyping the date does not lose it.
    if (m_date && m_date->date() == lue.jour)
        return m_date;
    return lue.jour.startOfDay(); // midnight may not exist that day
}

void ChampDate::definirDate(std::optional<QDateTime> date)
{
    // An invalid date-time is treated as none, so the box shows empty.
    if (date && !date->isValid())
        date.reset();
    m_date = date;
    // Set together with m_date so that a date given by code is not reported back as a change.
    m_dateSignalee = date;
    m_edition->setText(date ? formaterDate(*date) : QString());
    m_effacer->setVisible(date.has_value());
    montrerErreur({});
}

void ChampDate::definirLibelle(const QString &libelle)
{
    m_libelle = libelle;
    m_etiquette->setText(libelle);
    m_etiquette->setVisible(!libelle.isEmpty());
    m_edition->setAccessibleName(libelle.isEmpty() ? AppLocalizations::of().formatDateSaisie() : libelle);
}

QString ChampDate::texteAffiche() const
{
    return m_edition->text().isEmpty() ? m_edition->placeholderText() : m_edition->text();
}

bool ChampDate::valider()
{
    const SaisieDate lue = saisie();
    montrerErreur(messageSaisieDate(lue.etat, AppLocalizations::of()));
    return lue.acceptable();
}

QString ChampDate::erreur() const
{
    return m_erreur->isHidden() ? QString() : m_erreur->text();
}

void ChampDate::montrerErreur(const QString &message)
{
    if (message == erreur())
        return;
    marquerChampEnErreur(m_edition, m_erreur, message);
}

void ChampDate::texteEdite()
{
    m_effacer->setVisible(!m_edition->text().isEmpty());
    const SaisieDate lue = saisie();
    // A message already shown goes as soon as the text is mended; a new one waits for the end.
    if (!erreur().isEmpty() && lue.acceptable())
        montrerErreur({});
    // While typing, a value is reported only when the box is emptied or holds a valid date with a
    // complete year; 1/2/20 stays silent until it is finished or editing ends.
    if (lue.etat == EtatSaisieDate::vide || (lue.etat == EtatSaisieDate::valide && anneeComplete(m_edition->text())))
        signalerSiChange();
}

void ChampDate::valeurFixee()
{
    if (!valider()) {
        // An unacceptable text still reports: date() is then empty, so a value reported earlier
        // changes to none.
        signalerSiChange();
        return;
    }
    const std::optional<QDateTime> lue = date();
    // The parsed value, with its kept time of day, becomes the field's value before the text is
    // rewritten.
    m_date = lue;
    // The date is shown as every date is written, whatever way it was typed.
    const QString texte = lue ? formaterDate(*lue) : QString();
    if (m_edition->text() != texte)
        m_edition->setText(texte);
    m_effacer->setVisible(lue.has_value());
    signalerSiChange();
}

void ChampDate::signalerSiChange()
{
    const std::optional<QDateTime> actuelle = date();
    // Comparing with the last reported value rather than m_date keeps typing, picking, clearing
    // and finishing an edit from reporting the same value twice.
    if (actuelle == m_dateSignalee)
        return;
    m_dateSignalee = actuelle;
    if (m_rappel)
        m_rappel(actuelle);
    emit dateChoisie(actuelle);
}

QDate ChampDate::jourOuverture() const
{
    // The date typed, else the one given (shown even out of range), else the fallback.
    std::optional<QDateTime> actuelle = date();
    // A given date outside the accepted range may not parse, yet while its text is still shown the
    // calendar opens on it.
    if (!actuelle && m_date && m_edition->text() == formaterDate(*m_date))
        actuelle = m_date;
    QDate jour = actuelle ? actuelle->date() : m_ouvertureParDefaut ? m_ouvertureParDefaut->date() : QDate::currentDate();
    if (!jour.isValid())
        jour = QDate::currentDate();
    // Clamped because the calendar's range stops at kPremierJour and kDernierJour.
    return qBound(kPremierJour, jour, kDernierJour);
}

void ChampDate::ouvrirCalendrier()
{
    // A request while the popup is showing does nothing.
    if (calendrierOuvert())
        return;
    auto *surgissant = new QFrame(this, Qt::Popup);
    // The popup is deleted once closed, so each opening builds a new frame and calendar.
    surgissant->setAttribute(Qt::WA_DeleteOnClose);
    surgissant->setFrameShape(QFrame::StyledPanel);
    surgissant->setObjectName(QStringLiteral("calendrierDate"));
    surgissant->setStyleSheet(Theme::feuille(u"#calendrierDate { background: $surfaceContainerHigh; "
                                             u"border: 1px solid $outlineVariant; border-radius: 0; }"));
    auto *disposition = new QVBoxLayout(surgissant);
    disposition->setContentsMargins(8, 8, 8, 8);
    m_calendrier = new QCalendarWidget(surgissant);
    m_calendrier->setDateRange(kPremierJour, kDernierJour);
    m_calendrier->setSelectedDate(jourOuverture());
    m_calendrier->setGridVisible(false);
    m_calendrier->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendrier->setFirstDayOfWeek(locale().firstDayOfWeek());
    QTextCharFormat finDeSemaine;
    finDeSemaine.setForeground(Couleurs::couleur(Couleurs::onSurfaceVariant));
    m_calendrier->setWeekdayTextFormat(Qt::Saturday, finDeSemaine);
    m_calendrier->setWeekdayTextFormat(Qt::Sunday, finDeSemaine);
    disposition->addWidget(m_calendrier);
    // Material chevrons instead of the style's arrows.
    if (auto *precedent = m_calendrier->findChild<QToolButton *>(QStringLiteral("qt_calendar_prevmonth")))
        precedent->setIcon(iconeMaterial("chevron_left"));
    if (auto *suivant = m_calendrier->findChild<QToolButton *>(QStringLiteral("qt_calendar_nextmonth")))
        suivant->setIcon(iconeMaterial("chevron_right"));
    const auto choisirEtFermer = [this, surgissant](const QDate &jour) {
        surgissant->close();
        choisir(jour);
    };
    // A click or Enter on a day both chooses it and closes the popup.
    connect(m_calendrier, &QCalendarWidget::clicked, this, choisirEtFermer);
    connect(m_calendrier, &QCalendarWidget::activated, this, choisirEtFermer);
    // Typing a date while the calendar is open types it into the box.
    brancherSaisieCalendrier(m_calendrier, [this, surgissant](const QString &texte) {
        // The first key replaces the box's text; any that reach the closing calendar follow it.
        if (surgissant->isVisible()) {
            surgissant->close();
            m_edition->clear();
            m_edition->setFocus(Qt::PopupFocusReason);
        }
        // Later keys are appended at the end without selecting, so 1, 2 and / typed quickly build
        // 12/ in the box.
        m_edition->end(false);
        m_edition->insert(texte);
        texteEdite();
    });
    m_surgissant = surgissant;

    // Below the box, or above it when the screen has no room underneath.
    surgissant->adjustSize();
    const QRect boite = m_edition->geometry();
    QPoint position = mapToGlobal(boite.bottomLeft() + QPoint(0, 4));
    if (const QScreen *ecran = screen()) {
        const QRect zone = ecran->availableGeometry();
        // When the popup's bottom would pass the screen's usable area, it is placed above the box
        // instead, 4 pixels clear.
        if (position.y() + surgissant->height() > zone.bottom())
            position.setY(mapToGlobal(boite.topLeft()).y() - surgissant->height() - 4);
        // Keeps the popup's right edge on screen; on a screen narrower than the popup, its left
        // edge stays at the screen's left.
        position.setX(qBound(zone.left(), position.x(), qMax(zone.left(), zone.right() - surgissant->width())));
    }
    surgissant->move(position);
    surgissant->show();
    m_calendrier->setFocus(Qt::PopupFocusReason);
}

bool ChampDate::calendrierOuvert() const
{
    return m_surgissant && m_surgissant->isVisible();
}

QCalendarWidget *ChampDate::calendrier() const
{
    return m_calendrier;
}

void ChampDate::choisir(const QDate &jour)
{
    if (!jour.isValid())
        return;
    // A day outside the range is clamped to its nearest bound before it becomes the value.
    m_date = qBound(kPremierJour, jour, kDernierJour).startOfDay(); // midnight may not exist that day
    m_edition->setText(formaterDate(*m_date));
    m_effacer->setVisible(true);
    montrerErreur({});
    signalerSiChange();
}

void ChampDate::effacer()
{
    m_date.reset();
    m_edition->clear();
    // Clearing reports none at once if a date had been reported.
    m_effacer->setVisible(false);
    montrerErreur({});
    signalerSiChange();
}

QToolButton *ChampDate::boutonEffacer() const
{
    return boutonDe(m_effacer);
}

QToolButton *ChampDate::boutonCalendrier() const
{
    return boutonDe(m_calendrierAction);
}

bool ChampDate::eventFilter(QObject *objet, QEvent *event)
{
    if (objet == m_edition && event->type() == QEvent::KeyPress) {
        const auto *touche = static_cast<QKeyEvent *>(event);
        // F4 and Alt+Down, the usual drop-down keys, open the calendar and are consumed.
        if (touche->key() == Qt::Key_F4
            || (touche->key() == Qt::Key_Down && (touche->modifiers() & Qt::AltModifier))) {
            ouvrirCalendrier();
            return true;
        }
    }
    return QWidget::eventFilter(objet, event);
}

void ChampDate::retraduire()
{
    const AppLocalizations &l = AppLocalizations::of();
    m_edition->setPlaceholderText(l.formatDateSaisie());
    m_effacer->setToolTip(l.effacer());
    m_effacer->setText(l.effacer());
    m_calendrierAction->setToolTip(l.ouvrirCalendrier());
    m_calendrierAction->setText(l.ouvrirCalendrier());
    definirLibelle(m_libelle);
    // A message already shown follows the language.
    if (!erreur().isEmpty())
        valider();
}

void ChampDate::changeEvent(QEvent *event)
{
    // Sent when the translator changes; every text the field set is applied again.
    if (event->type() == QEvent::LanguageChange)
        retraduire();
    QWidget::changeEvent(event);
}
