#pragma once

#include <QAbstractButton>
#include <QStringList>

class DispositionFlux;
class QLabel;
class QToolButton;

// The procedures of a quote in the form: a field with a checklist icon showing one chip per
// procedure, each with a remove cross, or a prompt when there is none. A click (or Space, F4)
// asks for the picker through `clicked`. The crosses are not Tab stops: with the field focused,
// Left and Right pick a chip and Delete or Backspace removes it (the last one when none is picked).
class ChampActes : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ChampActes(QWidget *parent = nullptr);

    // The procedures, shown in the order of comparerActes.
    void definirActes(const QStringList &actes);
    const QStringList &actes() const { return m_actes; }

    // The remove cross of each chip, in display order.
    QList<QToolButton *> boutonsRetirer() const;
    // The chip that Delete removes, -1 for none.
    int courante() const { return m_courante; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;

signals:
    // The user took a procedure out with its cross.
    void acteRetire(const QString &libelle);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool hitButton(const QPoint &position) const override { return rect().contains(position); }

private:
    // Where the chips or the prompt go, for a field this wide (height left at 0).
    QRect zoneContenu(int largeur) const;
    void reconstruire();
    void retraduire();
    void definirCourante(int index);
    void marquerCourante();
    void retirerCourante();

    QStringList m_actes;
    QWidget *m_puces = nullptr;
    DispositionFlux *m_flux = nullptr;
    QLabel *m_vide = nullptr;
    int m_courante = -1;
};
