#pragma once

#include <QObject>

// Run-time switches of the process. Never persisted: modeV2 is off at every start.
class Config : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool modeV2 READ modeV2 WRITE definirModeV2 NOTIFY modeV2Change)

public:
    static Config &instance();

    bool modeV2() const { return m_modeV2; }
    void definirModeV2(bool actif);
    void inverserModeV2() { definirModeV2(!m_modeV2); }

signals:
    void modeV2Change(bool actif);

private:
    Config() = default;
    bool m_modeV2 = false;
};

// True while payment follow-up and expenses are shown.
inline bool kSuiviPaiementsActif() { return Config::instance().modeV2(); }
