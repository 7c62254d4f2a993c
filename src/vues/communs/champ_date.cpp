#include "vues/communs/champ_date.h"

#include "l10n/app_localizations.h"
#include "services/format.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/icones.h"
#include "vues/theme/theme.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kHauteurBoite = 40;
constexpr int kEcartLibelle = 4;

QFont policeLibelle() { return Theme::police(Theme::Texte::corpsPetit); }

} // namespace

const QDate ChampDate::kPremierJour(1900, 1, 1);
const QDate ChampDate::kDernierJour(2100, 1, 1);

ChampDate::ChampDate(const QString &libelle, std::optional<QDateTime> date, Rappel rappel,
                     std::optional<QDateTime> ouvertureParDefaut, QWidget *parent)
    : QAbstractButton(parent), m_libelle(libelle), m_date(date), m_ouvertureParDefaut(ouvertureParDefaut),
      m_rappel(std::move(rappel))
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);

    m_effacer = new QToolButton(this);
    m_effacer->setIconSize(QSize(20, 20));
    m_effacer->setIcon(iconeMaterial("close"));
    m_effacer->setCursor(Qt::ArrowCursor);
    connect(m_effacer, &QToolButton::clicked, this, &ChampDate::effacer);
    connect(this, &QAbstractButton::clicked, this, &ChampDate::ouvrirCalendrier);
    actualiser();
}

void ChampDate::definirDate(std::optional<QDateTime> date)
{
    m_date = date;
    actualiser();
}

void ChampDate::definirLibelle(const QString &libelle)
{
    m_libelle = libelle;
    actualiser();
}

QString ChampDate::texteAffiche() const
{
    return m_date ? formaterDate(*m_date) : AppLocalizations::of().choisirDate();
}

void ChampDate::actualiser()
{
    const QString effacerTexte = AppLocalizations::of().effacer();
    m_effacer->setToolTip(effacerTexte);
    m_effacer->setAccessibleName(effacerTexte);
    m_effacer->setVisible(m_date.has_value());
    setText(m_libelle);
    setAccessibleName(m_libelle);
    setAccessibleDescription(texteAffiche());
    updateGeometry();
    update();
}

QDate ChampDate::jourOuverture() const
{
    QDate jour = m_date ? m_date->date() : m_ouvertureParDefaut ? m_ouvertureParDefaut->date() : QDate::currentDate();
    if (!jour.isValid())
        jour = QDate::currentDate();
    return qBound(kPremierJour, jour, kDernierJour);
}

void ChampDate::ouvrirCalendrier()
{
    if (calendrierOuvert())
        return;
    auto *surgissant = new QFrame(this, Qt::Popup);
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
    connect(m_calendrier, &QCalendarWidget::clicked, this, choisirEtFermer);
    connect(m_calendrier, &QCalendarWidget::activated, this, choisirEtFermer);
    m_surgissant = surgissant;

    // Below the box, or above it when the screen has no room underneath.
    surgissant->adjustSize();
    QPoint position = mapToGlobal(boite().bottomLeft() + QPoint(0, 4));
    if (const QScreen *ecran = screen()) {
        const QRect zone = ecran->availableGeometry();
        if (position.y() + surgissant->height() > zone.bottom())
            position.setY(mapToGlobal(boite().topLeft()).y() - surgissant->height() - 4);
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
    m_date = qBound(kPremierJour, jour, kDernierJour).startOfDay(); // midnight may not exist that day
    actualiser();
    signaler();
}

void ChampDate::effacer()
{
    m_date.reset();
    actualiser();
    if (m_effacer->hasFocus())
        setFocus(Qt::OtherFocusReason);
    signaler();
}

void ChampDate::signaler()
{
    const std::optional<QDateTime> date = m_date;
    if (m_rappel)
        m_rappel(date);
    emit dateChoisie(date);
}

QRect ChampDate::boite() const
{
    const int haut = QFontMetrics(policeLibelle()).height() + kEcartLibelle;
    return QRect(0, haut, width(), kHauteurBoite);
}

QSize ChampDate::sizeHint() const
{
    const QFontMetrics m(font());
    const int largeur = qMax(m.horizontalAdvance(texteAffiche()), m.horizontalAdvance(QStringLiteral("00/00/0000")));
    return {largeur + 12 + 24 + 36, boite().bottom() + 1};
}

QSize ChampDate::minimumSizeHint() const
{
    return {120, boite().bottom() + 1};
}

void ChampDate::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    const QRect b = boite();
    const int cote = 32;
    m_effacer->setGeometry(b.right() - cote - 4, b.top() + (b.height() - cote) / 2, cote, cote);
}

void ChampDate::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    const bool actif = isEnabled();

    peintre.setFont(policeLibelle());
    peintre.setPen(Couleurs::couleur(hasFocus() ? Couleurs::primary : Couleurs::onSurfaceVariant, actif ? 1.0 : 0.38));
    peintre.drawText(QRect(0, 0, width(), boite().top() - kEcartLibelle), Qt::AlignLeft | Qt::AlignVCenter,
                     m_libelle);

    const QRect b = boite();
    const bool focus = hasFocus();
    QPainterPath cadre;
    const qreal demi = focus ? 1.0 : 0.5;
    cadre.addRoundedRect(QRectF(b).adjusted(demi, demi, -demi, -demi), 4, 4);
    peintre.fillPath(cadre, underMouse() && actif ? Couleurs::couleur(Couleurs::surfaceContainerLow)
                                                  : Couleurs::couleur(Couleurs::surfaceContainerLowest));
    QColor bord = Couleurs::couleur(focus ? Couleurs::primary : Couleurs::outline);
    if (!actif)
        bord = Couleurs::couleur(Couleurs::onSurface, 0.12);
    peintre.setPen(QPen(bord, focus ? 2 : 1));
    peintre.drawPath(cadre);

    const QRect zoneTexte = b.adjusted(12, 0, -44, 0);
    peintre.setFont(font());
    if (m_date) {
        peintre.setPen(Couleurs::couleur(Couleurs::onSurface, actif ? 1.0 : 0.38));
        peintre.drawText(zoneTexte, Qt::AlignLeft | Qt::AlignVCenter, texteAffiche());
    } else {
        peintre.setPen(Couleurs::couleur(Couleurs::outline, actif ? 1.0 : 0.38));
        peintre.drawText(zoneTexte, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(texteAffiche(), Qt::ElideRight, zoneTexte.width()));
        const QRect zoneIcone(b.right() - 32, b.top() + (b.height() - 20) / 2, 20, 20);
        iconeMaterial("calendar_today").paint(&peintre, zoneIcone, Qt::AlignCenter,
                                              actif ? QIcon::Normal : QIcon::Disabled);
    }
}

void ChampDate::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F4:
        ouvrirCalendrier();
        return;
    case Qt::Key_Down:
        if (event->modifiers() & Qt::AltModifier) {
            ouvrirCalendrier();
            return;
        }
        break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        if (m_date) {
            effacer();
            return;
        }
        break;
    default:
        break;
    }
    QAbstractButton::keyPressEvent(event);
}

void ChampDate::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        actualiser();
    QAbstractButton::changeEvent(event);
}

void ChampDate::focusInEvent(QFocusEvent *event)
{
    QAbstractButton::focusInEvent(event);
    update();
}

void ChampDate::focusOutEvent(QFocusEvent *event)
{
    QAbstractButton::focusOutEvent(event);
    update();
}
