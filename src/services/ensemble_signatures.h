#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// The duplicate signatures of an import: texts kept one after another in a single buffer and found
// through a flat open-addressing table of their hashes, so that adding one costs no allocation of
// its own. Two texts are the same only when their characters are: a shared hash is no match.
// Cheap to copy (the buffer and the table are shared until one copy changes).
class EnsembleSignatures
{
public:
    EnsembleSignatures() = default;

    // Room for `nombre` texts of `caracteres` characters in all.
    void reserver(qsizetype nombre, qsizetype caracteres);
    // True when the text was not there yet (it is now).
    bool inserer(QStringView texte);
    bool contient(QStringView texte) const;
    qsizetype size() const { return m_nombre; }
    bool isEmpty() const { return m_nombre == 0; }

private:
    struct Case {
        quint64 empreinte = 0;
        quint32 debut = 0;
        quint32 longueur = kLibre;
    };
    static constexpr quint32 kLibre = 0xFFFFFFFF;

    static quint64 empreinte(QStringView texte);
    // The case holding `texte`, or the free case where it would go.
    qsizetype chercher(QStringView texte, quint64 h) const;
    void agrandir(qsizetype cases);

    QString m_textes;
    QList<Case> m_cases;
    qsizetype m_nombre = 0;
};
