#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QTreeWidget;

// The automatic daily backups, newest first, with their dates and sizes; any of them can be
// restored through the usual restore.
class SectionSauvegardesAuto : public QWidget
{
    Q_OBJECT

public:
    explicit SectionSauvegardesAuto(QWidget *parent = nullptr);

    // Reads the folder again.
    void actualiser();
    void retraduire();
    void definirActif(bool actif);

    QTreeWidget *liste() const { return m_liste; }
    QPushButton *boutonRestaurer() const { return m_restaurer; }

signals:
    void restaurationDemandee(const QString &chemin);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void majBouton();

    QLabel *m_titre = nullptr;
    QLabel *m_explication = nullptr;
    QLabel *m_aucune = nullptr;
    QTreeWidget *m_liste = nullptr;
    QPushButton *m_restaurer = nullptr;
    bool m_actif = true;
};
