#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QTreeWidget;

// The automatic daily backups, newest first, with their dates and sizes; any of them can be
// restored through the usual restore. A failed copy is shown above them, with "Try again", until a
// copy is written.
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
    QWidget *ligneEchec() const { return m_ligneEchec; }
    QLabel *texteEchec() const { return m_texteEchec; }
    QPushButton *boutonReessayer() const { return m_reessayer; }

signals:
    void restaurationDemandee(const QString &chemin);
    void reessaiDemande();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void majBouton();
    void majEchec();

    QLabel *m_titre = nullptr;
    QLabel *m_explication = nullptr;
    QLabel *m_aucune = nullptr;
    QTreeWidget *m_liste = nullptr;
    QPushButton *m_restaurer = nullptr;
    QWidget *m_ligneEchec = nullptr;
    QLabel *m_texteEchec = nullptr;
    QPushButton *m_reessayer = nullptr;
    bool m_actif = true;
};
