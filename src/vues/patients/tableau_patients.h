#pragma once

#include <QListView>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

class ModelePatients;

// Draws the patient list's rows: headings, quote rows in columns, "no quotes" rows.
class DeleguePatients : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kHauteurLigne = 40;

    explicit DeleguePatients(QObject *parent = nullptr) : QStyledItemDelegate(parent) {}
    void paint(QPainter *peintre, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The row a dragged quote hovers (a patient heading), and the row being dragged.
    QPersistentModelIndex survol;
    QPersistentModelIndex tiree;
};

// The list itself: clicks on a row, its menu or a heading's delete button become signals; a quote
// row of the patient view can be dragged onto another patient's heading.
class TableauPatients : public QListView
{
    Q_OBJECT

public:
    static constexpr const char *kTypeMime = "application/x-praxelio-devis";

    explicit TableauPatients(QWidget *parent = nullptr);
    void definirModele(ModelePatients *modele);
    ModelePatients *modele() const { return m_modele; }

signals:
    void ligneActivee(int rangee);
    void menuDemande(int rangee, const QPoint &global);
    void suppressionDemandee(int rangee);
    void deplacementDemande(qint64 devisId, qint64 patientCible);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // The patient heading under `pos` that accepts the dragged quote, or an invalid index.
    QModelIndex cibleDepot(const QPoint &pos, const QMimeData *donnees) const;
    void commencerGlisser(const QModelIndex &index);
    void definirSurvol(const QModelIndex &index);

    ModelePatients *m_modele = nullptr;
    DeleguePatients *m_delegue = nullptr;
    QPoint m_pointDepart;
    QPersistentModelIndex m_appui;
};
