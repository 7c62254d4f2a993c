#pragma once

#include <QListView>
#include <QStringList>
#include <QStyledItemDelegate>

// The lines of the management screens: a title, an optional subtitle, then at the end an optional
// status badge and a few icon buttons; thin dividers between lines.
namespace liste_lignes {
enum Role {
    RoleSousTitre = Qt::UserRole + 20,
    RolePastilleTexte,
    RolePastilleCouleur,
};
}

class DelegueLignes : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kTailleBouton = 36;
    static constexpr int kMarge = 16;

    DelegueLignes(int nombreBoutons, QObject *parent = nullptr)
        : QStyledItemDelegate(parent), m_nombreBoutons(nombreBoutons)
    {
    }
    void paint(QPainter *peintre, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Where button `i` stands in a line's rectangle.
    QRect zoneBouton(const QRect &ligne, int i) const;

    QStringList icones;

private:
    int m_nombreBoutons;
};

class ListeLignes : public QListView
{
    Q_OBJECT

public:
    // One button per icon name, in order, with its tooltip.
    ListeLignes(const QStringList &icones, QWidget *parent = nullptr);

    void definirInfobulles(const QStringList &infobulles) { m_infobulles = infobulles; }
    // The button under `pos` in the viewport, or -1.
    int boutonSous(const QPoint &pos) const;
    QRect zoneBouton(int rangee, int bouton) const;

signals:
    // A click on a line outside its buttons, or Enter on it.
    void ligneActivee(int rangee);
    void boutonActive(int rangee, int bouton);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    DelegueLignes *m_delegue = nullptr;
    QStringList m_infobulles;
};
