/*
 * Turns a date field's mouse events into clearing its bound: a right click clears it at once, and
 * a left press held 600 ms on a field that has a date clears it, after which the release is
 * swallowed.
 */
#include "vues/communs/effaceur_borne.h"

#include "vues/communs/champ_date.h"

#include <QEvent>
#include <QMouseEvent>

EffaceurBorne::EffaceurBorne(ChampDate *champ) : QObject(champ), m_champ(champ)
{
    m_appuiLong.setSingleShot(true);
    m_appuiLong.setInterval(600);
    connect(&m_appuiLong, &QTimer::timeout, this, [this] {
        m_efface = true;
        // Unpresses the field before clearing, so it is not left drawn as pressed while the button
        // is still held.
        m_champ->setDown(false);
        m_champ->effacer();
    });
    champ->installEventFilter(this);
}

bool EffaceurBorne::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ContextMenu:
        m_champ->effacer();
        return true;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && m_champ->date()) {
            m_efface = false;
            m_appuiLong.start();
        }
        return false;
    case QEvent::MouseButtonRelease:
        m_appuiLong.stop();
        // The press already cleared the bound: the release must not open the calendar.
        if (m_efface) {
            m_efface = false;
            m_champ->setDown(false);
            return true;
        }
        return false;
    default:
        return false;
    }
}
