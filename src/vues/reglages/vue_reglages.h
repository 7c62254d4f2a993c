#pragma once

#include "vues/communs/vue_section.h"

#include <QFutureWatcher>
#include <QList>
#include <QString>

#include <optional>

class BaseDeDonnees;
class Interrupteur;
class QButtonGroup;
class QLabel;
class QPushButton;
class SectionMaj;
class SectionSauvegardesAuto;

// The settings: interface language, backup and restore, the backup reminder on closing, the
// automatic backups, updates.
// Keeps no state of its own: every control reads and writes the settings store or runs an action.
class VueReglages : public VueSection
{
    Q_OBJECT

public:
    explicit VueReglages(BaseDeDonnees &base, QWidget *parent = nullptr);

    // Stores the language (none: the system's) and brings the procedure catalogue in step with it.
    void choisirLangue(const std::optional<QString> &code);

    // The language chips, in display order: System, then fr, en, es, it, pt.
    QList<QPushButton *> pucesLangue() const { return m_puces; }
    // The code each chip stores, in the same order.
    static QList<std::optional<QString>> codesLangue();
    Interrupteur *interrupteurRappel() const { return m_rappel; }
    QPushButton *boutonSauvegarder() const { return m_sauvegarder; }
    QPushButton *boutonRestaurer() const { return m_restaurer; }
    SectionMaj *sectionMaj() const { return m_sectionMaj; }
    SectionSauvegardesAuto *sectionSauvegardesAuto() const { return m_sauvegardesAuto; }

protected:
    void actualiser() override {}
    void retraduire() override;
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    void afficherLangue(const std::optional<QString> &code);
    void afficherRappel(bool masque);
    void lancer(QFuture<bool> action);

    BaseDeDonnees &m_base;
    QLabel *m_titreLangue = nullptr;
    QButtonGroup *m_groupeLangue = nullptr;
    QList<QPushButton *> m_puces;
    QLabel *m_titreSauvegarde = nullptr;
    QPushButton *m_sauvegarder = nullptr;
    QPushButton *m_restaurer = nullptr;
    QLabel *m_libelleRappel = nullptr;
    Interrupteur *m_rappel = nullptr;
    SectionMaj *m_sectionMaj = nullptr;
    SectionSauvegardesAuto *m_sauvegardesAuto = nullptr;
    // The backup or restore under way: its buttons wait for it.
    QFutureWatcher<bool> m_action;
};
