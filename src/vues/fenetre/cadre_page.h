#pragma once

#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;

// A page opened over a section: a top bar with a back button, the page's title (its window title)
// and its actions as icon buttons, then the page itself. The page leaves by closing itself
// (QWidget::close); the back button, Escape and Alt+Left close it too.
class CadrePage : public QWidget
{
    Q_OBJECT

public:
    // Takes the page.
    explicit CadrePage(QWidget *page, QWidget *parent = nullptr);
    ~CadrePage() override;

    QWidget *page() const { return m_page; }
    QToolButton *boutonRetour() const { return m_retour; }
    QLabel *titre() const { return m_titre; }
    // The buttons of the page's actions, in the page's order.
    QList<QToolButton *> boutonsActions() const { return m_boutonsActions; }

    // Asks the page to close.
    void revenir();

signals:
    // The page closed itself or was destroyed: the frame has nothing left to show.
    void pageFermee();

protected:
    bool eventFilter(QObject *objet, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retraduire();
    void reconstruireActions();
    void verifierFermeture();

    QPointer<QWidget> m_page;
    QToolButton *m_retour = nullptr;
    QLabel *m_titre = nullptr;
    QHBoxLayout *m_actions = nullptr;
    QList<QToolButton *> m_boutonsActions;
    bool m_fermee = false;
};
