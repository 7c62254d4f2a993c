#pragma once

#include "modeles/tables.h"
#include "vues/communs/modele_liste.h"

#include <QListView>
#include <QStyledItemDelegate>

// The quotes of one patient, one line each: the amount and the status badge, then the
// appointment date and the procedures, and a menu button at the end.
class ModeleDevisPatient : public ModeleListe<Devis>
{
    Q_OBJECT

public:
    enum RoleDevis {
        // StatutDevis as an int.
        RoleStatut = RoleId + 1,
        // The second line: "dd/MM/yyyy · procedures", either part left out when empty.
        RoleDetail,
    };

    using ModeleListe<Devis>::ModeleListe;

    // The second line of a quote.
    static QString detail(const Devis &devis);

protected:
    int nombreColonnes() const override { return 1; }
    QVariant entete(int, int) const override { return {}; }
    CleLigne cle(const Devis &devis) const override { return {0, devis.id}; }
    QVariant donnee(const Devis &devis, int colonne, int role) const override;
    QVariant valeurBrute(const Devis &devis, int colonne) const override;
};

// Paints a quote line; the menu button is drawn, and the view reports clicks on it.
class DelegueDevisPatient : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kHauteur = 72;

    using QStyledItemDelegate::QStyledItemDelegate;

    // Where the menu button of a line sits.
    static QRect zoneMenu(const QRect &ligne);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *peintre, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *vue, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
};

// The list itself, as tall as its lines (the page scrolls, not the list). Arrows move between
// lines; Enter or a click opens the quote, Delete asks to delete it, the menu button, a right
// click or the menu key offer both.
class VueDevisPatient : public QListView
{
    Q_OBJECT

public:
    explicit VueDevisPatient(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    void setModel(QAbstractItemModel *modele) override;

    // The quote on the current line, or 0.
    qint64 devisCourant() const;

signals:
    void ouvertureDemandee(qint64 devisId);
    void suppressionDemandee(qint64 devisId);
    // `position`: where the menu opens, in global coordinates.
    void menuDemande(qint64 devisId, const QPoint &position);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void currentChanged(const QModelIndex &courant, const QModelIndex &precedent) override;

private:
    QPersistentModelIndex m_presse;
};
