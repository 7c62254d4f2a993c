#pragma once

#include <QListView>
#include <QStyledItemDelegate>

// The lines of the follow-up lists: a leading icon (plain or in a round avatar), the patient's
// name, one line of details, an optional text button, and a trailing icon; thin dividers between
// lines. Models give each part through these roles.
namespace liste_suivi {
enum Role {
    RoleSousTitre = Qt::UserRole + 40,
    // Material icon names.
    RoleIcone,
    RoleIconeFin,
    RoleCouleurIcone,
    // True: the icon in a round avatar.
    RoleAvatar,
    // The text button's label; none when empty.
    RoleBouton,
};
}

class DelegueSuivi : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kHauteur = 64;
    static constexpr int kMarge = 16;

    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *peintre, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Where the text button of the line stands; empty when it has none.
    static QRect zoneBouton(const QRect &ligne, const QModelIndex &index);
};

class ListeSuivi : public QListView
{
    Q_OBJECT

public:
    explicit ListeSuivi(QWidget *parent = nullptr);

    QRect zoneBouton(int rangee) const;

signals:
    // A click on a line outside its text button, or Enter on it.
    void ligneActivee(int rangee);
    void boutonActive(int rangee);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
