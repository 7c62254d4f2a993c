#include "vues/communs/modele_liste.h"

#include <utility>

ModeleListeBase::ModeleListeBase(QObject *parent) : QAbstractTableModel(parent) {}

int ModeleListeBase::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cles.size());
}

int ModeleListeBase::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : nombreColonnes();
}

QVariant ModeleListeBase::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= nombreColonnes())
        return {};
    return entete(section, role);
}

QHash<int, QByteArray> ModeleListeBase::roleNames() const
{
    QHash<int, QByteArray> noms = QAbstractTableModel::roleNames();
    noms.insert(RoleBrut, "brut");
    noms.insert(RoleGenre, "genre");
    noms.insert(RoleId, "id");
    return noms;
}

void ModeleListeBase::retraduire()
{
    if (nombreColonnes() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, nombreColonnes() - 1);
    if (!m_cles.isEmpty() && nombreColonnes() > 0)
        emit dataChanged(index(0, 0), index(int(m_cles.size()) - 1, nombreColonnes() - 1),
                         {Qt::DisplayRole, Qt::ToolTipRole, Qt::AccessibleTextRole});
}

int ModeleListeBase::ligneDe(const CleLigne &cle) const
{
    if (!m_indexValide) {
        m_index.clear();
        m_index.reserve(m_cles.size());
        for (int i = 0; i < m_cles.size(); ++i)
            m_index.insert(m_cles.at(i), i);
        m_indexValide = true;
    }
    return m_index.value(cle, -1);
}

void ModeleListeBase::annoncer(const QList<CleLigne> &nouvellesCles, const Operations &op)
{
    // A write touches a few rows: the rows before and after them are the same keys in the same
    // places, and only the span between needs hashing.
    const int nAnciennes = int(m_cles.size());
    const int nNouvelles = int(nouvellesCles.size());
    int debut = 0;
    while (debut < nAnciennes && debut < nNouvelles && m_cles.at(debut) == nouvellesCles.at(debut))
        ++debut;
    int suffixe = 0;
    while (suffixe < nAnciennes - debut && suffixe < nNouvelles - debut
           && m_cles.at(nAnciennes - 1 - suffixe) == nouvellesCles.at(nNouvelles - 1 - suffixe))
        ++suffixe;
    const int finAnciennes = nAnciennes - suffixe; // the old span is [debut, finAnciennes)
    const int finNouvelles = nNouvelles - suffixe; // the new span is [debut, finNouvelles)

    QHash<CleLigne, int> nouvelIndex;
    nouvelIndex.reserve(finNouvelles - debut);
    for (int i = debut; i < finNouvelles; ++i)
        nouvelIndex.insert(nouvellesCles.at(i), i);
    Q_ASSERT_X(nouvelIndex.size() == finNouvelles - debut, "ModeleListe", "row keys must be unique");
    QHash<CleLigne, int> ancienIndex;
    ancienIndex.reserve(finAnciennes - debut);
    for (int i = debut; i < finAnciennes; ++i)
        ancienIndex.insert(m_cles.at(i), i);

    // Can the change be told as removals then insertions? Only if the rows that stay keep their
    // order, and the runs to announce are few enough.
    int plages = 0;
    bool ordreGarde = true;
    int dernierGarde = -1;
    bool dansRetrait = false;
    for (int i = debut; i < finAnciennes; ++i) {
        const int nouvelle = nouvelIndex.value(m_cles.at(i), -1);
        if (nouvelle < 0) {
            if (!dansRetrait)
                ++plages;
            dansRetrait = true;
            continue;
        }
        dansRetrait = false;
        if (nouvelle < dernierGarde)
            ordreGarde = false;
        dernierGarde = nouvelle;
    }
    bool dansAjout = false;
    for (int i = debut; i < finNouvelles; ++i) {
        const bool nouvelleLigne = !ancienIndex.contains(nouvellesCles.at(i));
        if (nouvelleLigne && !dansAjout)
            ++plages;
        dansAjout = nouvelleLigne;
    }
    if (!ordreGarde || plages > kSeuilPlages) {
        annoncerDisposition(nouvellesCles, op);
        return;
    }

    bool annonce = false;
    // Removals from the bottom up, so that the rows above keep their numbers.
    for (int fin = finAnciennes - 1; fin >= debut;) {
        if (nouvelIndex.contains(m_cles.at(fin))) {
            --fin;
            continue;
        }
        int premiere = fin;
        while (premiere > debut && !nouvelIndex.contains(m_cles.at(premiere - 1)))
            --premiere;
        beginRemoveRows({}, premiere, fin);
        m_cles.remove(premiere, fin - premiere + 1);
        m_indexValide = false;
        op.retirer(premiere, fin);
        endRemoveRows();
        annonce = true;
        fin = premiere - 1;
    }
    // The rows left are the kept ones, in the new order: insert the new ones where they belong.
    for (int i = debut; i < finNouvelles;) {
        if (ancienIndex.contains(nouvellesCles.at(i))) {
            ++i;
            continue;
        }
        int fin = i;
        while (fin + 1 < finNouvelles && !ancienIndex.contains(nouvellesCles.at(fin + 1)))
            ++fin;
        const int nombre = fin - i + 1;
        beginInsertRows({}, i, fin);
        m_cles.insert(i, nombre, CleLigne{});
        std::copy(nouvellesCles.begin() + i, nouvellesCles.begin() + fin + 1, m_cles.begin() + i);
        m_indexValide = false;
        op.inserer(i, i, nombre);
        endInsertRows();
        annonce = true;
        i = fin + 1;
    }

    // Rows that stayed but whose value changed, in runs (inserted rows are new already). Each row
    // is looked at once: taking a row moves the incoming one.
    const auto gardee = [&](int i) {
        return i < debut || i >= finNouvelles || ancienIndex.contains(m_cles.at(i));
    };
    int debutPlage = -1;
    for (int i = 0; i <= nNouvelles; ++i) {
        const bool changee = i < nNouvelles && gardee(i) && op.actualiser(i, i);
        if (changee && debutPlage < 0) {
            debutPlage = i;
        } else if (!changee && debutPlage >= 0) {
            emit dataChanged(index(debutPlage, 0), index(i - 1, nombreColonnes() - 1));
            annonce = true;
            debutPlage = -1;
        }
    }
    m_derniereAnnonce = annonce ? Annonce::precise : Annonce::aucune;
}

void ModeleListeBase::annoncerDisposition(const QList<CleLigne> &nouvellesCles, const Operations &op)
{
    // One layout change: the views keep the selected and current rows that still exist, wherever
    // they now stand.
    emit layoutAboutToBeChanged();
    const QModelIndexList avant = persistentIndexList();
    QList<CleLigne> clesAvant;
    clesAvant.reserve(avant.size());
    for (const QModelIndex &i : avant)
        clesAvant.append(m_cles.at(i.row()));
    m_cles = nouvellesCles;
    m_indexValide = false;
    op.toutRemplacer();
    QModelIndexList apres;
    apres.reserve(avant.size());
    for (int k = 0; k < avant.size(); ++k) {
        const int rangee = ligneDe(clesAvant.at(k));
        apres.append(rangee < 0 ? QModelIndex() : index(rangee, avant.at(k).column()));
    }
    changePersistentIndexList(avant, apres);
    emit layoutChanged();
    m_derniereAnnonce = Annonce::disposition;
}
