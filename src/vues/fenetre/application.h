#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class BaseDeDonnees;
class Racine;

// The application root: installs the text catalogue of the interface language, shows the main
// window, and installs the new language when the setting changes (every widget then retranslates).
class ApplicationSuiviPatients : public QObject
{
    Q_OBJECT

public:
    explicit ApplicationSuiviPatients(BaseDeDonnees &base, QObject *parent = nullptr);
    ~ApplicationSuiviPatients() override;

    void afficher();
    Racine *fenetre() const;

    // The interface language: the `langue` setting when set, else the system's language when it is
    // one of en, es, fr, it, pt, else English.
    static QString langueInterface();

private:
    void changerLangue();

    BaseDeDonnees &m_base;
    QPointer<Racine> m_fenetre;
};
