#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

class QMenu;

// The base of every chart: "No data" centred without data, a context menu that saves the chart as
// a PNG picture, and an accessible description listing its figures.
class Graphique : public QWidget
{
    Q_OBJECT

public:
    explicit Graphique(QWidget *parent = nullptr);

    virtual bool aDesDonnees() const = 0;
    // The figures in words, for screen readers; refreshed with the data.
    virtual QString description() const = 0;
    // The whole chart at `echelle` device pixels per logical pixel, white behind it.
    virtual QImage image(qreal echelle = 2) const;
    // Asks for a file name, then writes the picture; a notice tells how it went.
    void enregistrerImage();
    // The context menu as offered, for tests.
    QMenu *creerMenu(QWidget *parent);

protected:
    // Paints the chart when it has data; the base paints "No data" otherwise.
    virtual void peindre(QPainter &peintre) = 0;
    // To call after the data changed.
    void donneesChangees();

    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;
};

// "No data", centred in `zone`, in the muted text colour.
void peindreGraphVide(QPainter &peintre, const QRect &zone, const QPalette &palette);
