#pragma once

#include "vues/communs/champ_libelle.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// Pieces of the quote form.

// A card of the form: a rounded block on the highest container colour with a thin border and a
// soft shadow, headed by its title as a small green pill.
class BlocFormulaire : public QWidget
{
    Q_OBJECT

public:
    explicit BlocFormulaire(QWidget *parent = nullptr);

    void definirTitre(const QString &titre);
    QString titre() const;
    QVBoxLayout *contenu() const { return m_contenu; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_titre = nullptr;
    QVBoxLayout *m_contenu = nullptr;
};

// A one-line text field under its label, with its validation message underneath.
class ChampSaisie : public QWidget
{
    Q_OBJECT

public:
    explicit ChampSaisie(QWidget *parent = nullptr);

    void definirLibelle(const QString &libelle);
    QLineEdit *edition() const { return m_edition; }
    QString texte() const;

    // Shows the message under the field and marks it; an empty message clears both.
    void definirErreur(const QString &message);
    QString erreur() const;

    // Read-only and filled, for a value the form computes.
    void definirLectureSeule(bool lectureSeule);

private:
    QLabel *m_libelle = nullptr;
    QLineEdit *m_edition = nullptr;
    QLabel *m_erreur = nullptr;
};

// A heading line of a mode typed in place (a new patient, a new specialist): a person-add icon in
// the primary colour, the title in semi-bold, and a text button at the far end.
class EnteteSaisieNouvelle : public QWidget
{
    Q_OBJECT

public:
    EnteteSaisieNouvelle(const char *iconeBouton, QWidget *parent = nullptr);

    void definirTextes(const QString &titre, const QString &bouton);
    QPushButton *bouton() const { return m_bouton; }

private:
    QLabel *m_titre = nullptr;
    QPushButton *m_bouton = nullptr;
};
