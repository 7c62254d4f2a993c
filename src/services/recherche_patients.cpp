#include "services/recherche_patients.h"

#include "modeles/actes.h"

#include <QStringView>

namespace {

// A name's words beyond this many cannot be searched: each is one bit of a mask.
constexpr int kMotsMax = 32;

bool estApostrophe(QChar c)
{
    switch (c.unicode()) {
    case 0x0027: // '
    case 0x0060: // `
    case 0x00B4: // ´
    case 0x2018: // ‘
    case 0x2019: // ’
    case 0x02BC: // ʼ
        return true;
    default:
        return false;
    }
}

// Cuts `texte` into runs of words joined by apostrophes. For each run, `surSuite(run, parts)`
// receives its letters without the apostrophes and where each of its words starts in them.
template <typename SurSuite>
void couper(const QString &texte, SurSuite surSuite)
{
    const QString s = sansAccents(texte);
    QString suite;
    QList<qint32> parts;
    bool nouvellePart = true;
    const auto finir = [&] {
        if (!suite.isEmpty())
            surSuite(suite, parts);
        suite.clear();
        parts.clear();
        nouvellePart = true;
    };
    for (const QChar c : s) {
        // A combining accent (a name typed decomposed) belongs to its letter and is dropped.
        if (c.isMark())
            continue;
        if (c.isLetterOrNumber()) {
            if (nouvellePart)
                parts.append(qint32(suite.size()));
            nouvellePart = false;
            suite.append(c);
        } else if (estApostrophe(c)) {
            nouvellePart = true;
        } else {
            finir();
        }
    }
    finir();
}

// Whether each search word can take a different word of the name: `masques[j]` holds the words
// that search word `j` matches. A search has few words, so trying them in turn is quick.
bool affecter(const quint32 *masques, qsizetype n, qsizetype j, quint32 pris)
{
    if (j == n)
        return true;
    for (quint32 libres = masques[j] & ~pris; libres; libres &= libres - 1) {
        if (affecter(masques, n, j + 1, pris | (libres & (~libres + 1))))
            return true;
    }
    return false;
}

} // namespace

RequeteNom::RequeteNom(const QString &texte)
{
    // A search word is matched against the whole of a name's words, apostrophes left out.
    couper(texte, [this](const QString &suite, const QList<qint32> &) { m_mots.append(suite); });
}

void IndexNoms::reserver(qsizetype patients)
{
    m_premier.reserve(patients + 1);
    m_mots.reserve(patients);
    // Two words of eight letters and a few entries each: enough that most practices never grow them.
    m_texte.reserve(patients * 16);
    m_debuts.reserve(patients * 3);
}

void IndexNoms::ajouter(const QString &nom, const QString &prenom)
{
    qint32 mots = 0;
    const auto surSuite = [&](const QString &suite, const QList<qint32> &parts) {
        const qint32 base = qint32(m_texte.size());
        const qint32 fin = base + qint32(suite.size());
        m_texte.append(suite);
        for (qsizetype k = 0; k < parts.size() && mots < kMotsMax; ++k, ++mots) {
            const qint32 debut = base + parts.at(k);
            const qint32 finPart = k + 1 < parts.size() ? base + parts.at(k + 1) : fin;
            m_debuts.append({debut, finPart, mots});
            // The rest of the run typed as one word, "dart" for D'Artagnan.
            if (finPart != fin)
                m_debuts.append({debut, fin, mots});
        }
    };
    couper(nom, surSuite);
    couper(prenom, surSuite);
    m_premier.append(qint32(m_debuts.size()));
    m_mots.append(mots);
}

void IndexNoms::reprendre(const IndexNoms &autre, qsizetype i)
{
    const qint32 premier = autre.m_premier.at(i);
    const qint32 dernier = autre.m_premier.at(i + 1);
    if (dernier > premier) {
        // The patient's text is one stretch of the other index: copied whole, its entries shifted.
        const qint32 depuis = autre.m_debuts.at(premier).position;
        qint32 jusqua = depuis;
        for (qint32 k = premier; k < dernier; ++k)
            jusqua = qMax(jusqua, autre.m_debuts.at(k).fin);
        const qint32 decalage = qint32(m_texte.size()) - depuis;
        m_texte.append(QStringView(autre.m_texte).sliced(depuis, jusqua - depuis));
        for (qint32 k = premier; k < dernier; ++k) {
            Debut d = autre.m_debuts.at(k);
            d.position += decalage;
            d.fin += decalage;
            m_debuts.append(d);
        }
    }
    m_premier.append(qint32(m_debuts.size()));
    m_mots.append(autre.m_mots.at(i));
}

template <typename Test>
bool IndexNoms::apparier(qsizetype i, const RequeteNom &requete, Test test) const
{
    const QStringList &mots = requete.mots();
    if (mots.isEmpty())
        return true;
    if (mots.size() > m_mots.at(i))
        return false;
    const QStringView texte(m_texte);
    const Debut *premier = m_debuts.constData() + m_premier.at(i);
    const Debut *dernier = m_debuts.constData() + m_premier.at(i + 1);
    quint32 masques[kMotsMax];
    for (qsizetype j = 0; j < mots.size(); ++j) {
        quint32 masque = 0;
        for (const Debut *d = premier; d != dernier; ++d) {
            if (test(texte.sliced(d->position, d->fin - d->position), QStringView(mots.at(j))))
                masque |= 1u << d->mot;
        }
        if (!masque)
            return false;
        masques[j] = masque;
    }
    return mots.size() == 1 || affecter(masques, mots.size(), 0, 0);
}

bool IndexNoms::correspond(qsizetype i, const RequeteNom &requete) const
{
    return apparier(i, requete, [](QStringView mot, QStringView cherche) { return mot.startsWith(cherche); });
}

bool IndexNoms::contient(qsizetype i, const RequeteNom &requete) const
{
    return apparier(i, requete, [](QStringView mot, QStringView cherche) { return mot.contains(cherche); });
}

bool nomCorrespond(const QString &nom, const QString &prenom, const QString &recherche)
{
    IndexNoms index;
    index.ajouter(nom, prenom);
    return index.correspond(0, RequeteNom(recherche));
}

RecherchePatients::RecherchePatients(const QList<Patient> &patients)
{
    m_noms.reserver(patients.size());
    for (const Patient &p : patients)
        m_noms.ajouter(p.nom, p.prenom);
}

QList<int> RecherchePatients::suggestions(const QString &recherche, int max) const
{
    const RequeteNom requete(recherche);
    QList<int> lignes;
    if (requete.vide())
        return lignes;
    for (qsizetype i = 0; i < m_noms.taille() && lignes.size() < max; ++i) {
        if (m_noms.correspond(i, requete))
            lignes.append(int(i));
    }
    return lignes;
}
