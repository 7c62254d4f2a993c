/*
 * Builds and queries the text-cell sheets the readers fill, and picks the table an import
 * proposes. A FeuilleBrute keeps one text, stretches into it, and for each kept row its first
 * stretch index and its number in the file. Readers add cells row by row and call finirRangee,
 * which keeps the row or drops it when all its cells are blank. TableBrute views a sheet from the
 * row after its header row. lireClasseurDepuisFichier checks that a file can be read and is not
 * too large, then sends it to the reader its name's ending chooses.
 */
#include "services/import_table.h"

#include "services/import_lignes.h"

#include <QFile>

#include <algorithm>
#include <limits>

namespace {

bool blanc(QStringView t)
{
    for (QChar c : t) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

} // namespace

QString referenceCellule(const RepereCellule &cellule)
{
    QString lettres;
    // Column letters in bijective base 26: column 27 gives c = 28, first 'B' ((28 - 1) % 26 = 1),
    // then c = 1 gives 'A', so row 4 reads "AB4".
    for (int c = cellule.colonne + 1; c > 0; c = (c - 1) / 26)
        lettres.prepend(QChar(u'A' + (c - 1) % 26));
    return lettres + QString::number(cellule.rangee);
}

// m_debuts always holds one more entry than there are kept rows; its last entry is where the row
// being built starts in m_cellules.
FeuilleBrute::FeuilleBrute() : m_debuts{0} {}

void FeuilleBrute::noterFormuleSansResultat(RepereCellule cellule, qint64 fois)
{
    // Every call adds to the count, but only the first kFormulesNommees cells are kept by
    // position.
    formulesSansResultat += fois;
    if (premieresFormulesSansResultat.size() < kFormulesNommees)
        premieresFormulesSansResultat.append(cellule);
}

qsizetype FeuilleBrute::indexRangee(int numero) const
{
    // The numbers grow from row to row in every reader.
    const auto it = std::lower_bound(m_numeros.cbegin(), m_numeros.cend(), numero);
    return it != m_numeros.cend() && *it == numero ? it - m_numeros.cbegin() : -1;
}

QStringList FeuilleBrute::entetes(qsizetype r) const
{
    const int n = numero(r);
    qsizetype largeurRangee = largeur(r);
    // A merged header over columns the row does not spell out still names them.
    for (const ZoneFusionnee &z : fusions) {
        // The row is widened to the last column of any area covering it, capped at kColonnesMax;
        // an area starting at or past that cap is ignored.
        if (z.premiereRangee <= n && n <= z.derniereRangee && z.premiereColonne < kColonnesMax)
            largeurRangee = std::max<qsizetype>(largeurRangee, std::min(z.derniereColonne + 1, kColonnesMax));
    }
    QStringList textes;
    textes.reserve(largeurRangee);
    for (qsizetype c = 0; c < largeurRangee; ++c)
        textes.append(cellule(r, c).trimmed().toString());
    // Every covered column then takes the area's first cell, read from the area's first row, or
    // empty when that row was dropped; the first cell itself is left alone. An area over rows 1 to
    // 2 and columns 0 to 1 with "Nom" first gives "Nom", "Nom" on both rows.
    for (const ZoneFusionnee &z : fusions) {
        if (z.premiereRangee > n || n > z.derniereRangee)
            continue;
        const qsizetype premiere = z.premiereRangee == n ? r : indexRangee(z.premiereRangee);
        const QString texte = premiere < 0 ? QString() : cellule(premiere, z.premiereColonne).trimmed().toString();
        for (qsizetype c = std::max(0, z.premiereColonne); c <= z.derniereColonne && c < textes.size(); ++c) {
            if (c != z.premiereColonne || premiere != r)
                textes[c] = texte;
        }
    }
    return textes;
}

QStringView FeuilleBrute::cellule(qsizetype rangee, qsizetype colonne) const
{
    const qsizetype debut = m_debuts.at(rangee);
    // The row's width is the gap between its start and the next row's; a column outside it,
    // negative included, gives an empty view, while at() requires a kept row.
    if (colonne < 0 || colonne >= m_debuts.at(rangee + 1) - debut)
        return {};
    const EtendueCellule &e = m_cellules.at(debut + colonne);
    return QStringView(m_texte.constData() + e.debut, e.longueur);
}

QStringList FeuilleBrute::rangee(qsizetype r) const
{
    QStringList cellules;
    const qsizetype n = largeur(r);
    cellules.reserve(n);
    for (qsizetype c = 0; c < n; ++c)
        cellules.append(cellule(r, c).toString());
    return cellules;
}

void FeuilleBrute::definirTexte(QString texte)
{
    m_texte = std::move(texte);
}

void FeuilleBrute::ajouterAuTexte(QStringView texte)
{
    // The stretches are 32-bit: the file size limits keep every sheet's text well below.
    if (m_texte.size() + texte.size() > qsizetype(std::numeric_limits<quint32>::max()))
        throw ErreurLectureImport("texte trop grand");
    m_texte.append(texte);
}

void FeuilleBrute::ajouterEtendue(qsizetype debut, qsizetype longueur, bool blanche)
{
    m_cellules.append({quint32(debut), quint32(longueur)});
    // A row counts as non-blank once any of its cells is; finirRangee reads and resets the flag.
    m_rangeeNonBlanche = m_rangeeNonBlanche || !blanche;
}

void FeuilleBrute::ajouterCellule(QStringView texte)
{
    const qsizetype debut = m_texte.size();
    ajouterAuTexte(texte);
    ajouterEtendue(debut, texte.size(), blanc(texte));
}

void FeuilleBrute::placerCellule(qsizetype colonne, QStringView texte)
{
    const qsizetype largeur = largeurEnCours();
    if (colonne >= largeur) {
        // Skipped columns get empty stretches (start 0, length 0): with two cells placed and
        // colonne 5, cells 2 to 4 are empty and the text lands at 5.
        for (qsizetype i = largeur; i < colonne; ++i)
            m_cellules.append(EtendueCellule{});
        ajouterCellule(texte);
        return;
    }
    // A column already given: the new text goes to the end of the sheet's text and the stretch is
    // repointed, leaving the old characters unused. Blankness is not updated here, so the row is
    // marked for finirRangee to rescan.
    const qsizetype debut = m_texte.size();
    ajouterAuTexte(texte);
    m_cellules[m_debuts.constLast() + colonne] = {quint32(debut), quint32(texte.size())};
    m_rangeeReecrite = true;
}

void FeuilleBrute::finirRangee(int numero)
{
    if (m_rangeeReecrite) {
        // A cell given twice may have replaced the only visible one.
        m_rangeeNonBlanche = false;
        const qsizetype r = m_debuts.constLast();
        for (qsizetype i = r; i < m_cellules.size() && !m_rangeeNonBlanche; ++i) {
            const EtendueCellule &e = m_cellules.at(i);
            m_rangeeNonBlanche = !blanc(QStringView(m_texte.constData() + e.debut, e.longueur));
        }
        m_rangeeReecrite = false;
    }
    if (!m_rangeeNonBlanche) {
        // A blank row's cells are cut off, so the next row starts at the same index; its
        // characters stay in m_texte.
        m_cellules.resize(m_debuts.constLast());
        return;
    }
    // The end of this row becomes the start of the next.
    m_debuts.append(m_cellules.size());
    m_numeros.append(numero);
    m_rangeeNonBlanche = false;
}

bool FeuilleBrute::operator==(const FeuilleBrute &autre) const
{
    // Compares row numbers and visible cells, not the raw text, so leftover characters from
    // rewritten or dropped cells do not matter; equal m_numeros keeps the row loop within both
    // sheets.
    if (nom != autre.nom || fusions != autre.fusions || formulesSansResultat != autre.formulesSansResultat
        || premieresFormulesSansResultat != autre.premieresFormulesSansResultat || m_numeros != autre.m_numeros)
        return false;
    for (qsizetype r = 0; r < nombreRangees(); ++r) {
        if (largeur(r) != autre.largeur(r))
            return false;
        for (qsizetype c = 0; c < largeur(r); ++c) {
            if (cellule(r, c) != autre.cellule(r, c))
                return false;
        }
    }
    return true;
}

TableBrute::TableBrute(FeuilleBrute feuille, qsizetype rangeeEntete)
    : m_feuille(std::move(feuille)), m_entete(rangeeEntete)
{
    // Headers are taken once, here, with merged areas applied; with -1 they stay empty.
    if (m_entete >= 0)
        entetes = m_feuille.entetes(m_entete);
}

qsizetype TableBrute::nombreLignes() const
{
    // With rangeeEntete -1 every row is a data row; a default table gives 0.
    return m_feuille.nombreRangees() - (m_entete + 1);
}

bool TableBrute::operator==(const TableBrute &autre) const
{
    if (entetes != autre.entetes || nombreLignes() != autre.nombreLignes())
        return false;
    for (qsizetype l = 0; l < nombreLignes(); ++l) {
        if (largeur(l) != autre.largeur(l))
            return false;
        for (qsizetype c = 0; c < largeur(l); ++c) {
            if (cellule(l, c) != autre.cellule(l, c))
                return false;
        }
    }
    return true;
}

TableBrute tableDepuisLignes(const QStringList &entetes, const QList<QStringList> &lignes)
{
    FeuilleBrute feuille;
    int numero = 0;
    for (const QStringList &ligne : lignes) {
        for (const QString &c : ligne)
            feuille.ajouterCellule(c);
        // Numbers count every input line from 1, blank ones too, so a dropped line still advances
        // the next line's number.
        feuille.finirRangee(++numero);
    }
    // Built without a header row, then given the headers as they are: untrimmed, and with no
    // merged areas.
    TableBrute table(std::move(feuille), -1);
    table.entetes = entetes;
    return table;
}

ChoixTable choixTablePropose(const ClasseurBrut &classeur)
{
    ChoixTable repli;
    for (qsizetype i = 0; i < classeur.feuilles.size(); ++i) {
        const FeuilleBrute &f = classeur.feuilles.at(i);
        // Sheets without rows are never chosen, not even as the fallback.
        if (f.nombreRangees() == 0)
            continue;
        const qsizetype entete = rangeeEnteteProposee(f);
        // The fallback is the first sheet with rows and its proposed header row, kept even when
        // that sheet is passed over.
        if (repli.feuille < 0)
            repli = {i, entete};
        // A summary or notes sheet before the table is passed over.
        if (entete + 1 < f.nombreRangees() && autoDetecter(f.entetes(entete))[ChampImport::nom] >= 0)
            return {i, entete};
    }
    return repli;
}

TableBrute tableProposee(const ClasseurBrut &classeur)
{
    const ChoixTable choix = choixTablePropose(classeur);
    // No sheet has rows: a default table, with no headers and no lines.
    if (choix.feuille < 0)
        return {};
    return TableBrute(classeur.feuilles.at(choix.feuille), choix.rangeeEntete);
}

ClasseurBrut lireClasseurDepuisFichier(const QString &chemin, const SuiviLecture &suivi)
{
    // The format is chosen by the lowercased name's ending, only after the file opens and its size
    // passes.
    const QString bas = chemin.toLower();
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        throw ErreurLectureImport("fichier illisible");
    if (fichier.size() > kTailleMaxFichierImport)
        throw ErreurLectureImport("fichier trop grand");
    if (bas.endsWith(QLatin1String(".xls"))) {
        // FreeXL opens files by name, so the file is closed here and only its path is passed on.
        fichier.close();
        return lireClasseurXls(chemin, suivi);
    }
    // Read in one piece, one byte past the limit: a file that grows meanwhile, or a device, is
    // refused too. Not mapped: another program truncating the file meanwhile would end this one.
    const QByteArray octets = fichier.read(kTailleMaxFichierImport + 1);
    if (octets.size() > kTailleMaxFichierImport)
        throw ErreurLectureImport("fichier trop grand");
    // A read error after partial data is refused rather than importing a cut file.
    if (fichier.error() != QFileDevice::NoError)
        throw ErreurLectureImport("fichier illisible");
    if (bas.endsWith(QLatin1String(".xlsx")))
        return lireClasseurXlsx(octets, suivi);
    if (bas.endsWith(QLatin1String(".ods")))
        return lireClasseurOds(octets, suivi);
    // Any other ending, or none, is read as text.
    return lireClasseurCsv(octets, suivi);
}

TableBrute lireTableDepuisFichier(const QString &chemin, const SuiviLecture &suivi)
{
    return tableProposee(lireClasseurDepuisFichier(chemin, suivi));
}

TableBrute lireTableCsv(const QByteArray &octets, const SuiviLecture &suivi)
{
    return tableProposee(lireClasseurCsv(octets, suivi));
}

TableBrute lireTableXlsx(const QByteArray &octets, const SuiviLecture &suivi)
{
    return tableProposee(lireClasseurXlsx(octets, suivi));
}
