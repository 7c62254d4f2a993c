#pragma once

#include "services/liberation.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>

// Identifies a row across deliveries: its kind (heading, quote, empty row…) and the record's id.
struct CleLigne
{
    int genre = 0;
    qint64 id = 0;
    friend bool operator==(const CleLigne &, const CleLigne &) = default;
};

inline size_t qHash(const CleLigne &cle, size_t graine = 0) noexcept
{
    return qHashMulti(graine, cle.genre, cle.id);
}

// What every list model shares: the roles, the column headings, and turning a new list of row keys
// into the precise signals that keep the views' selection and scroll position.
class ModeleListeBase : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role {
        // The cell's value as sorting compares it (numbers as numbers, dates as date-times).
        RoleBrut = Qt::UserRole + 1,
        // The row's kind (CleLigne::genre), for delegates drawing rows of several kinds.
        RoleGenre,
        // The record's id (CleLigne::id).
        RoleId,
    };

    // Above this many separate runs of inserted or removed rows, one layout change is cheaper for
    // the views than announcing each run.
    static constexpr int kSeuilPlages = 64;
    // Below this many rows given up by a delivery, they are freed on the spot.
    static constexpr int kLignesLibereesAuLoin = 2000;

    explicit ModeleListeBase(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The row holding this key, or -1.
    int ligneDe(const CleLigne &cle) const;
    CleLigne cle(int ligne) const { return m_cles.at(ligne); }

    std::optional<int> colonneTri() const { return m_colonneTri; }
    Qt::SortOrder ordreTri() const { return m_ordreTri; }

    // Headings and display texts again, in the catalogue now in force.
    void retraduire();

    // How the last delivery was announced (tests, benchmarks).
    enum class Annonce { aucune, precise, disposition };
    Annonce derniereAnnonce() const { return m_derniereAnnonce; }

protected:
    virtual int nombreColonnes() const = 0;
    virtual QVariant entete(int colonne, int role) const = 0;

    // What the typed model does to its stored rows while the base announces a delivery.
    struct Operations
    {
        // Removes stored rows premiere…derniere.
        std::function<void(int premiere, int derniere)> retirer;
        // Inserts at `position` the incoming rows depuis…depuis+nombre-1.
        std::function<void(int position, int depuis, int nombre)> inserer;
        // Replaces the stored row at `rangee` by the incoming row `nouvelle` when they differ;
        // says whether it did.
        std::function<bool(int rangee, int nouvelle)> actualiser;
        // Replaces every stored row by the incoming ones.
        std::function<void()> toutRemplacer;
    };

    // Called by the typed model once the incoming rows are in their final order.
    void annoncer(const QList<CleLigne> &nouvellesCles, const Operations &op);

    // Orders row numbers 0…n-1 of the incoming list for the sort in force.
    virtual void trier(QList<int> &ordre) const = 0;

    std::optional<int> m_colonneTri;
    Qt::SortOrder m_ordreTri = Qt::AscendingOrder;

private:
    void annoncerDisposition(const QList<CleLigne> &nouvellesCles, const Operations &op);

    QList<CleLigne> m_cles;
    // Built on the first lookup after a change.
    mutable QHash<CleLigne, int> m_index;
    mutable bool m_indexValide = false;
    Annonce m_derniereAnnonce = Annonce::aucune;
};

// A list model over records of type `Ligne` (a value type with operator==). Subclasses say how a
// row is keyed and what each cell shows; `remplacer` takes each new delivery.
template <typename Ligne>
class ModeleListe : public ModeleListeBase
{
public:
    using ModeleListeBase::ModeleListeBase;

    // Takes a new list of rows (already filtered by the screen). The sort in force is applied, then
    // only what changed is announced: a re-delivery that changes nothing emits nothing.
    void remplacer(QList<Ligne> lignes)
    {
        QList<int> ordre(lignes.size());
        std::iota(ordre.begin(), ordre.end(), 0);
        m_entrantes = &lignes;
        if (m_colonneTri)
            trier(ordre);
        m_entrantes = nullptr;

        QList<Ligne> triees;
        triees.reserve(lignes.size());
        QList<CleLigne> cles;
        cles.reserve(lignes.size());
        for (int i : std::as_const(ordre)) {
            cles.append(cle(lignes.at(i)));
            triees.append(std::move(lignes[i]));
        }
        Operations op;
        op.retirer = [this](int premiere, int derniere) {
            m_lignes.remove(premiere, derniere - premiere + 1);
        };
        op.inserer = [this, &triees](int position, int depuis, int nombre) {
            m_lignes.insert(position, nombre, Ligne{});
            std::move(triees.begin() + depuis, triees.begin() + depuis + nombre, m_lignes.begin() + position);
        };
        op.actualiser = [this, &triees](int rangee, int nouvelle) {
            const bool change = !(m_lignes.at(rangee) == triees.at(nouvelle));
            // An equal row is taken as well: it may share newer data, and the older can then go.
            std::swap(m_lignes[rangee], triees[nouvelle]);
            return change;
        };
        op.toutRemplacer = [this, &triees] { m_lignes.swap(triees); };
        annoncer(cles, op);
        // `triees` now holds the rows given up: freeing 100 000 of them, and the delivery they may
        // be the last to hold, is no work for the interface thread.
        if (triees.size() > kLignesLibereesAuLoin)
            libererEnArrierePlan(std::move(triees));
    }

    const Ligne &ligne(int rangee) const { return m_lignes.at(rangee); }
    const QList<Ligne> &lignes() const { return m_lignes; }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        const Ligne &l = m_lignes.at(index.row());
        switch (role) {
        case RoleBrut:
            return valeurBrute(l, index.column());
        case RoleGenre:
            return cle(l).genre;
        case RoleId:
            return cle(l).id;
        default:
            return donnee(l, index.column(), role);
        }
    }

    void sort(int colonne, Qt::SortOrder ordre = Qt::AscendingOrder) override
    {
        if (colonne < 0 || colonne >= nombreColonnes()) {
            m_colonneTri.reset();
            return;
        }
        if (m_colonneTri == colonne && m_ordreTri == ordre)
            return;
        m_colonneTri = colonne;
        m_ordreTri = ordre;
        QList<Ligne> copie = m_lignes;
        remplacer(std::move(copie));
    }

protected:
    virtual CleLigne cle(const Ligne &ligne) const = 0;
    // What a cell shows for a role other than the model's own.
    virtual QVariant donnee(const Ligne &ligne, int colonne, int role) const = 0;
    // The value that sorting compares for a column.
    virtual QVariant valeurBrute(const Ligne &ligne, int colonne) const = 0;
    // True when `a` sorts before `b` in ascending order; by default the raw values compared, ties
    // left in delivery order (the sort is stable).
    virtual bool avant(const Ligne &a, const Ligne &b, int colonne) const
    {
        return QVariant::compare(valeurBrute(a, colonne), valeurBrute(b, colonne)) == QPartialOrdering::Less;
    }

    void trier(QList<int> &ordre) const override
    {
        const QList<Ligne> &l = *m_entrantes;
        const int colonne = *m_colonneTri;
        if (m_ordreTri == Qt::AscendingOrder)
            std::stable_sort(ordre.begin(), ordre.end(), [&](int a, int b) { return avant(l.at(a), l.at(b), colonne); });
        else
            std::stable_sort(ordre.begin(), ordre.end(), [&](int a, int b) { return avant(l.at(b), l.at(a), colonne); });
    }

private:
    QList<Ligne> m_lignes;
    const QList<Ligne> *m_entrantes = nullptr;
};
