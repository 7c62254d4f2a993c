#pragma once

#include <QDialog>
#include <QPointer>

class QFrame;

// A modal dialog drawn inside its window, as Material 3 shows dialogs: a scrim over the whole
// window and a rounded card in the middle. Escape rejects, Enter presses the default button, Tab
// stays inside the card. When there is no window to cover, or it is too small for the card, the
// dialog opens as an ordinary window instead.
class FeuilleModale : public QDialog
{
    Q_OBJECT

public:
    explicit FeuilleModale(QWidget *parent = nullptr);
    ~FeuilleModale() override;

    // Where the content goes; give it a layout.
    QFrame *carte() const { return m_carte; }

    // Whether a click on the scrim closes the dialog like Escape (rejected). Yes by default.
    void definirFermableDehors(bool fermable) { m_fermableDehors = fermable; }
    bool fermableDehors() const { return m_fermableDehors; }
    // The card's largest width, in logical pixels.
    void definirLargeurMax(int largeur);
    // Whether the card takes its largest width rather than its content's.
    void definirRemplirLargeur(bool remplir) { m_remplirLargeur = remplir; }
    // The card's largest height as a fraction of the window's.
    void definirHauteurMaxRelative(qreal fraction);
    // True while drawn inside the window rather than as a window of its own.
    bool estSuperposee() const { return m_hote != nullptr; }

    void setVisible(bool visible) override;

protected:
    // The widget that has the focus when the dialog opens; the first one of the card by default.
    virtual QWidget *focusInitial() const;

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *objet, QEvent *event) override;
    bool focusNextPrevChild(bool suivant) override;
    bool event(QEvent *event) override;

private:
    void choisirMode();
    void placerCarte();
    QRect zoneCarte() const;
    bool appartient(QObject *objet) const;
    void donnerFocusInitial();

    QFrame *m_carte = nullptr;
    QPointer<QWidget> m_parentDemande;
    QPointer<QWidget> m_hote;
    QPointer<QWidget> m_focusAvant;
    bool m_fermableDehors = true;
    int m_largeurMax = 560;
    bool m_remplirLargeur = false;
    qreal m_hauteurMaxRelative = 0.85;
};
