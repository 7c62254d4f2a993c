#pragma once

#include "modeles/tables.h"

#include <QList>
#include <QString>
#include <QStringList>

// Finding a patient by parts of the name, the one rule of every patient search.
//
// Names and searches are cut into words the same way. Accents and case go first (sansAccents);
// then any character that is not a letter, a digit or an apostrophe separates words, so
// "Jean-Pierre", "Jean Pierre" and "jean-pierre" all give the words jean and pierre. An apostrophe
// separates words too, but the words it joins can also be typed as one: "D'Artagnan" is found by
// "d art", "dart", "d'art" and "artagnan".
//
// A patient matches when every word of the search is the start of a different word of the family
// or given name, in any order: "martinez zo", "zoe mart" and "MARTINEZ Zoé" find Zoé Martinez.
// A one-word search thus finds the names that start with it, as it always did, and now also the
// later words of a compound name. The quote lists are looser: each word of the search may stand
// anywhere inside a different word of the name ("ma" finds Thomas).

// A search cut into words, once per keystroke.
class RequeteNom
{
public:
    RequeteNom() = default;
    explicit RequeteNom(const QString &texte);

    bool vide() const { return m_mots.isEmpty(); }
    const QStringList &mots() const { return m_mots; }

private:
    QStringList m_mots;
};

// The words of many patients' names, cut once per delivery and kept flat, so that a keystroke
// over 50 000 patients reads memory in order and cuts nothing.
class IndexNoms
{
public:
    void reserver(qsizetype patients);
    // Adds a patient; its number is the count of those added before.
    void ajouter(const QString &nom, const QString &prenom);
    // Adds patient `i` of `autre` as it was cut there, for names that did not change.
    void reprendre(const IndexNoms &autre, qsizetype i);
    qsizetype taille() const { return m_premier.size() - 1; }

    // Every word of the search starts a different word of patient `i`'s names; an empty search
    // finds everyone.
    bool correspond(qsizetype i, const RequeteNom &requete) const;
    // Every word of the search stands anywhere inside a different word of the names.
    bool contient(qsizetype i, const RequeteNom &requete) const;

    bool operator==(const IndexNoms &) const = default;

private:
    // Where a word, or a run of words joined by apostrophes, can be matched: m_texte from
    // `position` to `fin`, standing for the patient's word number `mot`.
    struct Debut
    {
        qint32 position = 0;
        qint32 fin = 0;
        qint32 mot = 0;
        bool operator==(const Debut &) const = default;
    };

    template <typename Test>
    bool apparier(qsizetype i, const RequeteNom &requete, Test test) const;

    QString m_texte;
    QList<Debut> m_debuts;
    // Patient i's entries are m_debuts[m_premier[i]] up to m_premier[i + 1]; the count of its
    // words is m_mots[i].
    QList<qint32> m_premier = {0};
    QList<qint32> m_mots;
};

// The rule for one patient, without an index.
bool nomCorrespond(const QString &nom, const QString &prenom, const QString &recherche);

// The suggestions of the patient pickers: the loaded patients, in their order, that the search
// finds.
class RecherchePatients
{
public:
    static constexpr int kMaxSuggestions = 50;

    RecherchePatients() = default;
    // The names are cut once here, not at every keystroke.
    explicit RecherchePatients(const QList<Patient> &patients);

    // Rows of the given list, in its order, that `recherche` finds; none for a blank search.
    // At most `max` rows.
    QList<int> suggestions(const QString &recherche, int max = kMaxSuggestions) const;
    // Whether any patient matches.
    bool trouve(const QString &recherche) const { return !suggestions(recherche, 1).isEmpty(); }

private:
    IndexNoms m_noms;
};
