#pragma once

#include <QObject>
#include <QPointer>

class BaseDeDonnees;
#include <QWidget>

// The application root: shows the main window and rebuilds it when the language changes.
class ApplicationSuiviPatients : public QObject
{
    Q_OBJECT

public:
    explicit ApplicationSuiviPatients(BaseDeDonnees &base, QObject *parent = nullptr);
    ~ApplicationSuiviPatients() override;

    void afficher();
    QWidget *fenetre() const { return m_fenetre; }

private:
    void construire();

    BaseDeDonnees &m_base;
    QPointer<QWidget> m_fenetre;
};
