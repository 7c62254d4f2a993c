/*
 * Shows four exclusive chips that pick the period. The custom chip also reveals two bound buttons.
 * Clicking a bound button opens a popup where a date can be typed or picked, and a long press
 * clears that bound. The start bound is stored as the start of its day and the end bound as the
 * end of its day. Both are kept when another chip is chosen. Each change that alters the effective
 * interval emits periodeChangee, and intervalle() then turns the period and bounds into an
 * interval relative to the caller's instant. retraduire rebuilds every button text after a
 * language change and after each bound change.
 */
#include "vues/tableaux/selecteur_periode.h"

#include "l10n/app_localizations.h"
#include "services/format.h"
#include "vues/communs/champ_date.h"
#include "vues/communs/champ_libelle.h"
#include "vues/theme/theme.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// A press held this long clears the bound instead of opening the calendar.
constexpr int kAppuiLong = 600; // ms
}

SelecteurPeriode::SelecteurPeriode(QWidget *parent) : QWidget(parent)
{
    auto *disposition = new QHBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(8);
    m_groupe = new QButtonGroup(this);
    m_groupe->setExclusive(true);
    // Each chip's button id is its Periode cast to int. This lets choisirPeriode, puce and
    // retraduire find a chip from the period alone.
    for (Periode p : {Periode::tout, Periode::anneeEnCours, Periode::moisEnCours, Periode::personnalise}) {
        auto *puce = new QPushButton(this);
        puce->setCheckable(true);
        Theme::definirPuce(puce);
        m_groupe->addButton(puce, int(p));
        disposition->addWidget(puce);
    }
    // This matches the initial `m_periode`, so no signal is needed at construction.
    m_groupe->button(int(Periode::tout))->setChecked(true);
    connect(m_groupe, &QButtonGroup::idClicked, this, [this](int id) { choisirPeriode(Periode(id)); });
    m_boutonDebut = new QPushButton(this);
    m_boutonFin = new QPushButton(this);
    for (QPushButton *b : {m_boutonDebut, m_boutonFin}) {
        Theme::definirVariante(b, Theme::VarianteBouton::contour);
        b->setVisible(false);
        disposition->addWidget(b);
    }
    brancherBouton(m_boutonDebut, true);
    brancherBouton(m_boutonFin, false);
    disposition->addStretch(1);
    retraduire();
}

Intervalle SelecteurPeriode::intervalle(const QDateTime &maintenant) const
{
    return intervalleDe(m_periode, m_debut, m_fin, maintenant);
}

QAbstractButton *SelecteurPeriode::puce(Periode periode) const
{
    return m_groupe->button(int(periode));
}

// Checking the chip again makes a call from code show the same state as a click. The bound buttons
// are shown or hidden on every call, even when the period is unchanged. In that case no signal is
// emitted.
void SelecteurPeriode::choisirPeriode(Periode periode)
{
    m_groupe->button(int(periode))->setChecked(true);
    const bool perso = periode == Periode::personnalise;
    m_boutonDebut->setVisible(perso);
    m_boutonFin->setVisible(perso);
    if (periode == m_periode)
        return;
    m_periode = periode;
    emit periodeChangee();
}

// A bound only counts while the custom period is chosen, so the signal is emitted only then. In
// every other case only the button text changes. A set day becomes the start of that day, at
// midnight.
void SelecteurPeriode::definirDebut(std::optional<QDate> jour)
{
    m_debut = jour ? std::optional(jour->startOfDay()) : std::nullopt;
    retraduire();
    if (m_periode == Periode::personnalise)
        emit periodeChangee();
}

// A set day becomes the end of that day, so a quote dated on the end day still falls inside the
// interval.
void SelecteurPeriode::definirFin(std::optional<QDate> jour)
{
    m_fin = jour ? std::optional(jour->endOfDay()) : std::nullopt;
    retraduire();
    if (m_periode == Periode::personnalise)
        emit periodeChangee();
}

void SelecteurPeriode::brancherBouton(QPushButton *bouton, bool estDebut)
{
    // The timer is parented to the button, so it is destroyed together with it.
    auto *minuteur = new QTimer(bouton);
    minuteur->setSingleShot(true);
    minuteur->setInterval(kAppuiLong);
    // The long-press flag is shared through a shared_ptr by the three lambdas below. A press
    // clears the flag and starts the timer. If the timer fires, it sets the flag and clears the
    // bound. A release stops the timer. Qt emits `clicked` after `released`, so on a long press
    // the click that follows finds the flag set and does not open the calendar.
    auto appuiLong = std::make_shared<bool>(false);
    connect(bouton, &QPushButton::pressed, bouton, [minuteur, appuiLong] {
        *appuiLong = false;
        minuteur->start();
    });
    connect(minuteur, &QTimer::timeout, this, [this, estDebut, appuiLong] {
        *appuiLong = true;
        if (estDebut)
            definirDebut(std::nullopt);
        else
            definirFin(std::nullopt);
    });
    // Releasing before 600 ms stops the timer, so a short click leaves the bound untouched.
    connect(bouton, &QPushButton::released, minuteur, &QTimer::stop);
    connect(bouton, &QPushButton::clicked, this, [this, bouton, estDebut, appuiLong] {
        if (!*appuiLong)
            ouvrirCalendrier(bouton, estDebut);
    });
}

void SelecteurPeriode::ouvrirCalendrier(QPushButton *bouton, bool estDebut)
{
    // A box to type the bound in, the calendar under it as a help.
    auto *surgissant = new QFrame(bouton, Qt::Popup);
    // The Popup flag closes the frame on a click outside it. The frame then deletes itself when
    // closed, so each opening builds a fresh popup.
    surgissant->setAttribute(Qt::WA_DeleteOnClose);
    surgissant->setObjectName(QStringLiteral("calendrierPeriode"));
    surgissant->setStyleSheet(Theme::feuille(u"#calendrierPeriode { background: $surfaceContainerHigh; "
                                             u"border: 1px solid $outlineVariant; }"));
    auto *colonne = new QVBoxLayout(surgissant);
    colonne->setContentsMargins(8, 8, 8, 8);
    colonne->setSpacing(6);
    const AppLocalizations &l = AppLocalizations::of();
    // The popup edits whichever bound the button stands for. The box is prefilled with that
    // bound's date, or left empty when the bound is unset.
    const std::optional<QDateTime> &borne = estDebut ? m_debut : m_fin;
    auto *saisie = new QLineEdit(borne ? formaterDate(*borne) : QString(), surgissant);
    saisie->setObjectName(QStringLiteral("saisieBorne"));
    saisie->setPlaceholderText(l.formatDateSaisie());
    saisie->setAccessibleName(estDebut ? l.periodeApres() : l.periodeAvant());
    // Selecting the prefilled text means typing replaces it rather than appending to it.
    saisie->selectAll();
    colonne->addWidget(saisie);
    QLabel *erreur = creerMessageErreur(surgissant);
    colonne->addWidget(erreur);
    auto *calendrier = new QCalendarWidget(surgissant);
    calendrier->setDateRange(ChampDate::kPremierJour, ChampDate::kDernierJour);
    // The calendar opens on the bound's day, or on today when the bound is unset.
    calendrier->setSelectedDate(borne ? borne->date() : QDate::currentDate());
    calendrier->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    colonne->addWidget(calendrier);

    // The popup is closed before the bound is applied. The lambda is copied into each connection
    // below, so it stays valid for the popup's lifetime.
    const auto appliquer = [this, estDebut, surgissant](std::optional<QDate> jour) {
        surgissant->close();
        if (estDebut)
            definirDebut(jour);
        else
            definirFin(jour);
    };
    // Activating a day and clicking a day both apply it at once.
    connect(calendrier, &QCalendarWidget::activated, this, appliquer);
    connect(calendrier, &QCalendarWidget::clicked, this, appliquer);
    // Text handed over from the calendar is inserted into the box. If the box does not have focus
    // yet, it is cleared and focused first, so the typing starts a new date rather than extending
    // the prefill.
    brancherSaisieCalendrier(calendrier, [saisie](const QString &texte) {
        if (!saisie->hasFocus()) {
            saisie->clear();
            saisie->setFocus(Qt::OtherFocusReason);
        }
        saisie->insert(texte);
    });
    // Enter takes the typed date; an empty box removes the bound; anything else says why.
    connect(saisie, &QLineEdit::returnPressed, this, [saisie, erreur, appliquer] {
        // The text is read as an ordinary date, relative to today.
        const SaisieDate lue = lireSaisieDate(saisie->text(), GenreDate::ordinaire, QDate::currentDate());
        if (lue.etat == EtatSaisieDate::valide)
            appliquer(lue.jour);
        else if (lue.etat == EtatSaisieDate::vide)
            appliquer(std::nullopt);
        else
            definirMessageErreur(erreur, messageSaisieDate(lue.etat, AppLocalizations::of()));
    });
    // Any edit removes the previous error message.
    connect(saisie, &QLineEdit::textEdited, erreur, [erreur] { definirMessageErreur(erreur, {}); });
    surgissant->adjustSize();
    // The popup is placed just below the button and aligned with its left edge.
    surgissant->move(bouton->mapToGlobal(QPoint(0, bouton->height())));
    surgissant->show();
    // Focus goes to the box so the user can type at once.
    saisie->setFocus(Qt::PopupFocusReason);
}

void SelecteurPeriode::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retraduire();
    QWidget::changeEvent(event);
}

void SelecteurPeriode::retraduire()
{
    const AppLocalizations &l = AppLocalizations::of();
    m_groupe->button(int(Periode::tout))->setText(l.periodeTout());
    m_groupe->button(int(Periode::anneeEnCours))->setText(l.periodeAnnee());
    m_groupe->button(int(Periode::moisEnCours))->setText(l.periodeMois());
    m_groupe->button(int(Periode::personnalise))->setText(l.periodePerso());
    // A bound button shows its label followed by the date when the bound is set, and the label
    // alone otherwise.
    const auto texte = [](const QString &libelle, const std::optional<QDateTime> &d) {
        return d ? libelle + QLatin1Char(' ') + formaterDate(d) : libelle;
    };
    m_boutonDebut->setText(texte(l.periodeApres(), m_debut));
    m_boutonFin->setText(texte(l.periodeAvant(), m_fin));
}
