/*
 * Keeps a set of texts in one character buffer, indexed by a power-of-two table of cases probed
 * linearly from each text's hash. Insertion grows the table first, so the table stays at most half
 * full and every probe reaches a free case. Growing moves only the cases; the texts keep their
 * place in the buffer, and each case keeps its offset and length.
 */
#include "services/ensemble_signatures.h"

#include <QHashFunctions>

#include <limits>
#include <stdexcept>

namespace {

qsizetype puissanceDeDeux(qsizetype n)
{
    // The smallest power of two not below n, and at least 16: n = 40 gives 64, n = 3 gives 16. The
    // masks in chercher and agrandir need a power of two.
    qsizetype p = 16;
    while (p < n)
        p *= 2;
    return p;
}

} // namespace

quint64 EnsembleSignatures::empreinte(QStringView texte)
{
    // The seed is fixed: copies of the set, made on other threads, find the same cases.
    return quint64(qHash(texte, 0));
}

void EnsembleSignatures::reserver(qsizetype nombre, qsizetype caracteres)
{
    m_textes.reserve(caracteres);
    // At most half full.
    if (2 * nombre > m_cases.size())
        agrandir(puissanceDeDeux(2 * nombre));
}

qsizetype EnsembleSignatures::chercher(QStringView texte, quint64 h) const
{
    // The loop ends because the table always keeps free cases. An equal hash alone is no match:
    // the length and the characters must match too.
    const qsizetype masque = m_cases.size() - 1;
    qsizetype i = qsizetype(h) & masque;
    const Case *cases = m_cases.constData();
    for (;;) {
        const Case &c = cases[i];
        if (c.longueur == kLibre)
            return i;
        if (c.empreinte == h && c.longueur == quint32(texte.size())
            && QStringView(m_textes.constData() + c.debut, c.longueur) == texte)
            return i;
        i = (i + 1) & masque;
    }
}

bool EnsembleSignatures::contient(QStringView texte) const
{
    // An empty set may not have a table yet, and chercher needs at least one case.
    if (m_nombre == 0)
        return false;
    return m_cases.at(chercher(texte, empreinte(texte))).longueur != kLibre;
}

bool EnsembleSignatures::inserer(QStringView texte)
{
    // The table grows before the search, so the index found belongs to the table the text is
    // stored in.
    if (2 * (m_nombre + 1) > m_cases.size())
        agrandir(puissanceDeDeux(2 * (m_nombre + 1)));
    const quint64 h = empreinte(texte);
    const qsizetype i = chercher(texte, h);
    if (m_cases.at(i).longueur != kLibre)
        return false;
    // Offsets and lengths are kept in 32 bits, and kLibre marks a free case. No text may end at or
    // beyond that value.
    if (m_textes.size() + texte.size() >= qsizetype(kLibre))
        throw std::length_error("signatures");
    m_cases[i] = {h, quint32(m_textes.size()), quint32(texte.size())};
    m_textes.append(texte);
    ++m_nombre;
    return true;
}

void EnsembleSignatures::agrandir(qsizetype cases)
{
    QList<Case> anciennes(cases);
    anciennes.swap(m_cases);
    const qsizetype masque = m_cases.size() - 1;
    Case *nouvelles = m_cases.data();
    for (const Case &c : std::as_const(anciennes)) {
        if (c.longueur == kLibre)
            continue;
        // The same linear probing as chercher, with no text comparison: the old cases are known to
        // be distinct.
        qsizetype i = qsizetype(c.empreinte) & masque;
        while (nouvelles[i].longueur != kLibre)
            i = (i + 1) & masque;
        nouvelles[i] = c;
    }
}
