// CSV import: the separator (";", "," or tab) that splits the header line into the most cells;
// fields may be quoted, bad quoting is tolerated, every cell stays text. Cells are stretches of the
// decoded text itself.
#include "services/import_table.h"

#include <QVarLengthArray>

#include <algorithm>

namespace {

// Splits the text into rows of cells, each cell a stretch of the text or, where quotes had to be
// undone, of the text added after it.
class Decoupage
{
public:
    Decoupage(FeuilleBrute &feuille, QStringView texte, QChar separateur, const SuiviLecture &suivi)
        : m_feuille(feuille), m_c(texte.data()), m_n(texte.size()), m_separateur(separateur), m_suivi(suivi)
    {
    }

    void decouper()
    {
        qsizetype i = 0;
        // One cell per turn.
        while (i < m_n) {
            if (m_suivi && i >= m_prochainSuivi) {
                if (!m_suivi(int(i * 1000 / m_n)))
                    throw ImportInterrompu();
                m_prochainSuivi = (i | 0xFFFF) + 1;
            }
            i = m_c[i] == u'"' ? celluleEntreGuillemets(i) : celluleSimple(i);
            if (i >= m_n) {
                finirRangee();
            } else if (m_c[i] == m_separateur) {
                // A separator that ends the text leaves one empty cell after it.
                if (++i == m_n) {
                    ajouter(i, 0, true);
                    finirRangee();
                }
            } else {
                i += m_c[i] == u'\r' ? 2 : 1;
                finirRangee();
            }
        }
        // The cells made of pieces go after the text, where their stretches point.
        m_feuille.ajouterAuTexte(m_ajoute);
    }

private:
    // A "\r\n" counts as "\n" everywhere, inside quotes too; it is skipped over while splitting
    // rather than replaced beforehand, which would move the whole text.
    bool finLigne(qsizetype i) const
    {
        return m_c[i] == u'\n' || (m_c[i] == u'\r' && i + 1 < m_n && m_c[i + 1] == u'\n');
    }
    bool finCellule(qsizetype i) const { return m_c[i] == m_separateur || finLigne(i); }

    void ajouter(qsizetype debut, qsizetype longueur, bool blanche)
    {
        if (++m_cellules > kCellulesMax)
            throw ErreurLectureImport("trop de cellules");
        m_feuille.ajouterEtendue(debut, longueur, blanche);
    }

    void finirRangee() { m_feuille.finirRangee(++m_rangee); }

    // Unquoted: taken as written up to the separator or the end of the line, any quote inside
    // included.
    qsizetype celluleSimple(qsizetype i)
    {
        const qsizetype debut = i;
        while (i < m_n && !finCellule(i))
            ++i;
        // Most cells start with a visible character: only the others are looked at whole.
        bool blanche = true;
        for (qsizetype k = debut; k < i && blanche; ++k)
            blanche = m_c[k].isSpace();
        ajouter(debut, i - debut, blanche);
        return i;
    }

    // Quoted: separators and line breaks included, a doubled quote is one quote; text after the
    // closing quote is kept as written, and a missing closing quote tolerated. A cell that is one
    // run of characters is a stretch of the text; one made of several runs is written after it.
    qsizetype celluleEntreGuillemets(qsizetype i)
    {
        qsizetype debut = ++i;
        bool entreGuillemets = true;
        m_morceaux.resize(0);
        const auto reprendre = [&](qsizetype fin) {
            if (fin > debut)
                m_morceaux.append({debut, fin});
        };
        while (i < m_n) {
            if (!entreGuillemets) {
                if (finCellule(i))
                    break;
                ++i;
            } else if (m_c[i] == u'\r' && i + 1 < m_n && m_c[i + 1] == u'\n') {
                reprendre(i);
                debut = ++i;
            } else if (m_c[i] == u'"') {
                reprendre(i);
                if (i + 1 < m_n && m_c[i + 1] == u'"') {
                    debut = i + 1;
                    i += 2;
                } else {
                    entreGuillemets = false;
                    debut = ++i;
                }
            } else {
                ++i;
            }
        }
        reprendre(i);
        if (m_morceaux.size() <= 1) {
            const auto [d, f] = m_morceaux.isEmpty() ? std::pair<qsizetype, qsizetype>{debut, debut}
                                                     : m_morceaux.front();
            ajouter(d, f - d, QStringView(m_c + d, f - d).trimmed().isEmpty());
            return i;
        }
        const qsizetype place = m_n + m_ajoute.size();
        for (const auto &[d, f] : m_morceaux)
            m_ajoute.append(m_c + d, f - d);
        const QStringView cellule = QStringView(m_ajoute).sliced(place - m_n);
        ajouter(place, cellule.size(), cellule.trimmed().isEmpty());
        return i;
    }

    FeuilleBrute &m_feuille;
    const QChar *m_c;
    qsizetype m_n;
    QChar m_separateur;
    const SuiviLecture &m_suivi;
    qsizetype m_prochainSuivi = 0;
    qint64 m_cellules = 0;
    int m_rangee = 0;
    QVarLengthArray<std::pair<qsizetype, qsizetype>, 4> m_morceaux;
    QString m_ajoute;
};

} // namespace

namespace {

// The most non-empty cells that `separateur` splits one of the first lines into (quotes kept
// whole): the header line, or a title above it that splits into fewer.
qsizetype cellulesAuPlus(QStringView t, QChar separateur)
{
    constexpr int kLignesVues = 10;
    const qsizetype n = t.size();
    qsizetype meilleur = 0;
    qsizetype i = 0;
    for (int lignes = 0; i < n && lignes < kLignesVues;) {
        qsizetype nonVides = 0;
        for (;;) {
            bool visible = false;
            if (i < n && t[i] == u'"') {
                for (++i; i < n; ++i) {
                    if (t[i] == u'"') {
                        if (i + 1 < n && t[i + 1] == u'"') {
                            ++i;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    visible = visible || !t[i].isSpace();
                }
            }
            for (; i < n && t[i] != separateur && t[i] != u'\n' && t[i] != u'\r'; ++i)
                visible = visible || !t[i].isSpace();
            if (visible)
                ++nonVides;
            if (i < n && t[i] == separateur) {
                ++i;
                continue;
            }
            while (i < n && t[i] == u'\r')
                ++i;
            if (i < n && t[i] == u'\n')
                ++i;
            break;
        }
        if (nonVides > 0) {
            ++lignes;
            meilleur = std::max(meilleur, nonVides);
        }
    }
    return meilleur;
}

} // namespace

QChar separateurCsv(QStringView texte)
{
    // On a tie (one column), the order of preference.
    QChar choisi = QLatin1Char(';');
    qsizetype plus = 0;
    for (const QChar c : {QChar(u';'), QChar(u','), QChar(u'\t')}) {
        const qsizetype n = cellulesAuPlus(texte, c);
        if (n > plus) {
            plus = n;
            choisi = c;
        }
    }
    return choisi;
}

ClasseurBrut lireClasseurCsv(const QByteArray &octets, const SuiviLecture &suivi)
{
    FeuilleBrute feuille;
    feuille.definirTexte(decoderTexteCsv(octets));
    // The cells point into the sheet's own text, which stays as it is until the split ends.
    const QStringView texte = feuille.texte();
    Decoupage(feuille, texte, separateurCsv(texte), suivi).decouper();
    ClasseurBrut classeur;
    classeur.feuilles.append(std::move(feuille));
    return classeur;
}
