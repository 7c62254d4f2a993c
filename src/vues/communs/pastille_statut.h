#pragma once

#include "modeles/statut.h"

#include <QColor>
#include <QString>
#include <QWidget>

class AppLocalizations;
class QPainter;

// The colour and short label of a quote status, in badges and status cells.
struct InfoStatut {
    QColor couleur;
    QString libelle;
};
InfoStatut infoStatut(const AppLocalizations &l, StatutDevis statut);
InfoStatut infoStatut(StatutDevis statut);
// The same for a payment status.
InfoStatut infoStatutPaiement(const AppLocalizations &l, StatutPaiement statut);

// A rounded badge: the text in its colour on a 15 % fill of it, with a 1-pixel border.
class PastilleStatut : public QWidget
{
    Q_OBJECT

public:
    PastilleStatut(const QString &texte, const QColor &couleur, QWidget *parent = nullptr);
    explicit PastilleStatut(StatutDevis statut, QWidget *parent = nullptr);

    void definir(const QString &texte, const QColor &couleur);
    QString texte() const { return m_texte; }
    QColor couleur() const { return m_couleur; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static QFont police();
    // The badge drawn by hand, for delegates that paint rows rather than hold widgets.
    static QSize taillePour(const QString &texte);
    static void peindre(QPainter &peintre, const QRect &cadre, const QString &texte, const QColor &couleur);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_texte;
    QColor m_couleur;
};
