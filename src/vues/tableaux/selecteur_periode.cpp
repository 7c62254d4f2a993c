#include "vues/tableaux/selecteur_periode.h"

#include "l10n/app_localizations.h"
#include "services/format.h"
#include "vues/communs/champ_date.h"
#include "vues/theme/theme.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QWidgetAction>

namespace {
constexpr int kAppuiLong = 600; // ms
}

SelecteurPeriode::SelecteurPeriode(QWidget *parent) : QWidget(parent)
{
    auto *disposition = new QHBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(8);
    m_groupe = new QButtonGroup(this);
    m_groupe->setExclusive(true);
    for (Periode p : {Periode::tout, Periode::anneeEnCours, Periode::moisEnCours, Periode::personnalise}) {
        auto *puce = new QPushButton(this);
        puce->setCheckable(true);
        Theme::definirPuce(puce);
        m_groupe->addButton(puce, int(p));
        disposition->addWidget(puce);
    }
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

void SelecteurPeriode::definirDebut(std::optional<QDate> jour)
{
    m_debut = jour ? std::optional(jour->startOfDay()) : std::nullopt;
    retraduire();
    if (m_periode == Periode::personnalise)
        emit periodeChangee();
}

void SelecteurPeriode::definirFin(std::optional<QDate> jour)
{
    m_fin = jour ? std::optional(jour->endOfDay()) : std::nullopt;
    retraduire();
    if (m_periode == Periode::personnalise)
        emit periodeChangee();
}

void SelecteurPeriode::brancherBouton(QPushButton *bouton, bool estDebut)
{
    auto *minuteur = new QTimer(bouton);
    minuteur->setSingleShot(true);
    minuteur->setInterval(kAppuiLong);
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
    connect(bouton, &QPushButton::released, minuteur, &QTimer::stop);
    connect(bouton, &QPushButton::clicked, this, [this, bouton, estDebut, appuiLong] {
        if (!*appuiLong)
            ouvrirCalendrier(bouton, estDebut);
    });
}

void SelecteurPeriode::ouvrirCalendrier(QPushButton *bouton, bool estDebut)
{
    auto *menu = new QMenu(bouton);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto *calendrier = new QCalendarWidget(menu);
    calendrier->setDateRange(ChampDate::kPremierJour, ChampDate::kDernierJour);
    const std::optional<QDateTime> &borne = estDebut ? m_debut : m_fin;
    calendrier->setSelectedDate(borne ? borne->date() : QDate::currentDate());
    calendrier->setObjectName(QStringLiteral("calendrierPeriode"));
    auto *action = new QWidgetAction(menu);
    action->setDefaultWidget(calendrier);
    menu->addAction(action);
    connect(calendrier, &QCalendarWidget::activated, this, [this, menu, estDebut](const QDate &jour) {
        if (estDebut)
            definirDebut(jour);
        else
            definirFin(jour);
        menu->close();
    });
    connect(calendrier, &QCalendarWidget::clicked, calendrier, &QCalendarWidget::activated);
    menu->popup(bouton->mapToGlobal(QPoint(0, bouton->height())));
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
    const auto texte = [](const QString &libelle, const std::optional<QDateTime> &d) {
        return d ? libelle + QLatin1Char(' ') + formaterDate(d) : libelle;
    };
    m_boutonDebut->setText(texte(l.periodeApres(), m_debut));
    m_boutonFin->setText(texte(l.periodeAvant(), m_fin));
}
