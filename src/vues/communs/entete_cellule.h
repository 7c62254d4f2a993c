#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

// The tooltip of a table heading: the full label, then a blank line and the help text when
// there is one; empty for a blank label.
QString infobulleEntete(const QString &libelle, const QString &aide = {});

// One header cell of a table: the label shortened by enteteColonne over at most two lines, cut
// with an ellipsis beyond, in a box `largeur` pixels wide. `style` defaults to the small body text
// in bold.
class CelluleEntete : public QWidget
{
    Q_OBJECT

public:
    CelluleEntete(const QString &libelle, int largeur, const QString &aide = {}, bool droite = true,
                  std::optional<QFont> style = std::nullopt, QWidget *parent = nullptr);

    // The lines as drawn.
    QStringList lignes() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_texte;
    bool m_droite;
    QFont m_police;
};

CelluleEntete *enteteCellule(const QString &libelle, int largeur, const QString &aide = {}, bool droite = true,
                             std::optional<QFont> style = std::nullopt, QWidget *parent = nullptr);

// The cells with a 16-pixel gap widget between neighbours, none before the first or after the last.
QList<QWidget *> avecEspacesColonnes(const QList<QWidget *> &cellules);
