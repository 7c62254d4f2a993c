#pragma once

#include "services/liste_devis.h"

#include <QAbstractButton>
#include <QList>
#include <QListView>
#include <QStyledItemDelegate>

class ModeleDevis;

// Draws a quote row in its columns, with the row menu's button at the end.
class DelegueDevis : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kHauteurLigne = 40;

    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *peintre, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The rows of a quote list: a click opens the quote, a click on the row's menu button (or the menu
// key) asks for its menu, Enter opens and Delete deletes the current row.
class TableauDevis : public QListView
{
    Q_OBJECT

public:
    explicit TableauDevis(QWidget *parent = nullptr);
    void definirModele(ModeleDevis *modele);
    ModeleDevis *modele() const { return m_modele; }

signals:
    void ligneActivee(int rangee);
    void menuDemande(int rangee, const QPoint &global);
    void suppressionDemandee(int rangee);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    ModeleDevis *m_modele = nullptr;
    QPersistentModelIndex m_appui;
};

// One heading of the table; the sortable ones are buttons (mouse, Tab then Space) showing the
// direction of the sort with an arrow.
class BoutonEnteteDevis : public QAbstractButton
{
    Q_OBJECT

public:
    BoutonEnteteDevis(int colonne, QWidget *parent);
    int colonne() const { return m_colonne; }
    // Arrow up (ascending), down, or none.
    void definirFleche(std::optional<bool> ascendant);
    std::optional<bool> fleche() const { return m_fleche; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_colonne;
    std::optional<bool> m_fleche;
};

// The row of headings, placed as the rows place their cells.
class EnTeteDevis : public QWidget
{
    Q_OBJECT

public:
    EnTeteDevis(TableauDevis *tableau, QWidget *parent);
    void definirTri(const TriDevis &tri);
    // Headings again from the model (language change).
    void retraduire();
    BoutonEnteteDevis *bouton(int colonne) const { return m_boutons.at(colonne); }

signals:
    void triDemande(ColonneDevis colonne);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placer();

    TableauDevis *m_tableau;
    QList<BoutonEnteteDevis *> m_boutons;
};
