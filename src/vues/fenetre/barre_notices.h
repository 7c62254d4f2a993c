#pragma once

#include "vues/fenetre/notices.h"

#include <QFrame>
#include <QTimer>

class QLabel;
class QPushButton;
class QToolButton;

// The notice bar: a short message floating at the bottom of the area it covers. A plain notice
// leaves by itself after a few seconds; one with an action stays until acted on or dismissed.
// A new notice replaces the one shown.
class BarreNotices : public QFrame, public InterfaceNotices
{
    Q_OBJECT

public:
    static constexpr int kDureeMs = 4000;

    // `zone`: the widget whose bottom the bar floats over; it becomes the parent.
    explicit BarreNotices(QWidget *zone);

    void afficher(const QString &texte, std::optional<ActionNotice> action = std::nullopt) override;
    // How long a notice without action stays, in milliseconds.
    void definirDuree(int millisecondes) { m_duree = millisecondes; }
    void masquer();

    QString texte() const;
    // The action's label, empty when the notice has none.
    QString texteAction() const;
    void declencherAction();

protected:
    bool eventFilter(QObject *objet, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void placer();
    void retraduire();

    QLabel *m_texte = nullptr;
    QPushButton *m_action = nullptr;
    QToolButton *m_fermer = nullptr;
    QTimer m_minuterie;
    std::function<void()> m_rappel;
    int m_duree = kDureeMs;
};
