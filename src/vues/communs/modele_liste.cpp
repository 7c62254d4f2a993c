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

void ModeleListeBase::annoncer(const QList<CleLigne> &nouvellesCles, const Operations &op)
{
    QHash<CleLigne, int> nouvelIndex;
    nouvelIndex.reserve(nouvellesCles.size());
    for (int i = 0; i < nouvellesCles.size(); ++i)
        nouvelIndex.insert(nouvellesCles.at(i), i);
    Q_ASSERT_X(nouvelIndex.size() == nouvellesCles.size(), "ModeleListe", "row keys must be unique");

    // Can the change be told as removals then insertions? Only if the rows that stay keep their
    // order, and the runs to announce are few enough.
    int plages = 0;
    bool ordreGarde = true;
    int dernierGarde = -1;
    bool dansRetrait = false;
    for (int i = 0; i < m_cles.size(); ++i) {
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
    for (const CleLigne &c : nouvellesCles) {
        const bool nouvelleLigne = !m_index.contains(c);
        if (nouvelleLigne && !dansAjout)
            ++plages;
        dansAjout = nouvelleLigne;
    }
    if (!ordreGarde || plages > kSeuilPlages) {
        annoncerDisposition(nouvellesCles, std::move(nouvelIndex), op);
        return;
    }

    bool annonce = false;
    // Removals from the bottom up, so that the rows above keep their numbers.
    for (int fin = int(m_cles.size()) - 1; fin >= 0;) {
        if (nouvelIndex.contains(m_cles.at(fin))) {
            --fin;
            continue;
        }
        int debut = fin;
        while (debut > 0 && !nouvelIndex.contains(m_cles.at(debut - 1)))
            --debut;
        beginRemoveRows({}, debut, fin);
        m_cles.remove(debut, fin - debut + 1);
        op.retirer(debut, fin);
        endRemoveRows();
        annonce = true;
        fin = debut - 1;
    }
    // The rows left are the kept ones, in the new order: insert the new ones where they belong.
    for (int i = 0; i < nouvellesCles.size();) {
        if (m_index.contains(nouvellesCles.at(i))) {
            ++i;
            continue;
        }
        int fin = i;
        while (fin + 1 < nouvellesCles.size() && !m_index.contains(nouvellesCles.at(fin + 1)))
            ++fin;
        const int nombre = fin - i + 1;
        beginInsertRows({}, i, fin);
        m_cles.insert(i, nombre, CleLigne{});
        std::copy(nouvellesCles.begin() + i, nouvellesCles.begin() + fin + 1, m_cles.begin() + i);
        op.inserer(i, i, nombre);
        endInsertRows();
        annonce = true;
        i = fin + 1;
    }
    const QHash<CleLigne, int> anciennes = std::exchange(m_index, std::move(nouvelIndex));

    // Rows that stayed but whose value changed, in runs (inserted rows are new already).
    const auto changee = [&](int i) { return anciennes.contains(m_cles.at(i)) && op.actualiser(i, i); };
    for (int i = 0; i < m_cles.size();) {
        if (!changee(i)) {
            ++i;
            continue;
        }
        int fin = i;
        while (fin + 1 < m_cles.size() && changee(fin + 1))
            ++fin;
        emit dataChanged(index(i, 0), index(fin, nombreColonnes() - 1));
        annonce = true;
        i = fin + 1;
    }
    m_derniereAnnonce = annonce ? Annonce::precise : Annonce::aucune;
}

void ModeleListeBase::annoncerDisposition(const QList<CleLigne> &nouvellesCles, QHash<CleLigne, int> nouvelIndex,
                                          const Operations &op)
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
    m_index = std::move(nouvelIndex);
    op.toutRemplacer();
    QModelIndexList apres;
    apres.reserve(avant.size());
    for (int k = 0; k < avant.size(); ++k) {
        const int rangee = m_index.value(clesAvant.at(k), -1);
        apres.append(rangee < 0 ? QModelIndex() : index(rangee, avant.at(k).column()));
    }
    changePersistentIndexList(avant, apres);
    emit layoutChanged();
    m_derniereAnnonce = Annonce::disposition;
}
