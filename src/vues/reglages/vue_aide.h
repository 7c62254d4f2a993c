#pragma once

#include "vues/communs/vue_section.h"

#include <QAbstractButton>
#include <QFrame>
#include <QList>

class AppLocalizations;
class QLabel;

// The header of a help card: icon, title and chevron. Focusable; a click, Space or Enter opens or
// closes the card. Checked while the card is open.
class EnteteCarteAide : public QAbstractButton
{
    Q_OBJECT

public:
    EnteteCarteAide(const char *icone, QWidget *parent = nullptr);

    void definirTitre(const QString &titre);
    QString titre() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void checkStateSet() override;
    void nextCheckState() override;
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }

private:
    void afficherChevron();

    QLabel *m_titre = nullptr;
    QLabel *m_chevron = nullptr;
    bool m_focusClavier = false;
};

// One help section: a card whose header opens or closes its body.
class CarteAide : public QFrame
{
    Q_OBJECT

public:
    CarteAide(const char *icone, QWidget *parent = nullptr);

    void definirTextes(const QString &titre, const QString &corps);
    bool ouverte() const;
    void definirOuverte(bool ouverte);

    EnteteCarteAide *entete() const { return m_entete; }
    QLabel *corps() const { return m_corps; }
    // The body's text as written in the catalogue.
    QString texteCorps() const { return m_texteCorps; }

private:
    EnteteCarteAide *m_entete = nullptr;
    QLabel *m_corps = nullptr;
    QString m_texteCorps;
};

// Help: a short introduction and nine sections that open and close, the first one open at first;
// the last lists the keyboard shortcuts. Reads nothing but the text catalogue.
class VueAide : public VueSection
{
    Q_OBJECT

public:
    static constexpr int kLargeurMax = 720;

    explicit VueAide(QWidget *parent = nullptr);

    QLabel *introduction() const { return m_intro; }
    QList<CarteAide *> cartes() const { return m_cartes; }

protected:
    void actualiser() override {}
    void retraduire() override;

private:
    QLabel *m_intro = nullptr;
    QList<CarteAide *> m_cartes;
    CarteAide *m_carteRaccourcis = nullptr;
};

// The shortcuts card's text: one line per shortcut, as the keyboard writes it, then what it does.
QString texteRaccourcis(const AppLocalizations &l);
