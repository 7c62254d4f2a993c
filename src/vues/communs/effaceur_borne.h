#pragma once

#include <QObject>
#include <QTimer>

class ChampDate;

// Makes a date bound of a filter clearable: a right click or a long press on the field clears it.
// Owned by the field.
class EffaceurBorne : public QObject
{
public:
    explicit EffaceurBorne(ChampDate *champ);

protected:
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    ChampDate *m_champ;
    QTimer m_appuiLong;
    bool m_efface = false;
};
