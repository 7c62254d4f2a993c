// The list-model base: a new delivery is announced as the rows that were removed, inserted and
// changed, so that the views keep their selection and scroll position; sorting by raw values.
#include "vues/communs/modele_liste.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

#include <random>

namespace {

// Exercises ModeleListe through ModeleEssai, a two-column model of Rangee rows keyed by heading
// flag and id, with a display text and a separate raw value per column. Each test delivers whole
// lists with remplacer and checks what the model announced. Journal logs insertions, removals,
// changes, layout changes and resets; QAbstractItemModelTester checks that the signals stay
// consistent; derniereAnnonce says whether the last delivery was precise, a layout change or
// nothing. A real QTableView and selection models confirm that selection and scrolling survive
// deliveries and sorts, and a seeded random run checks that the rows always end equal to the
// delivery.
struct Rangee
{
    qint64 id = 0;
    QString nom;
    qint64 montant = 0;
    bool entete = false;
    // The defaulted == compares all four fields, which QCOMPARE uses on row lists.
    friend bool operator==(const Rangee &, const Rangee &) = default;
};

class ModeleEssai : public ModeleListe<Rangee>
{
public:
    using ModeleListe::ModeleListe;

protected:
    int nombreColonnes() const override { return 2; }
    QVariant entete(int colonne, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(colonne == 0 ? QStringLiteral("Nom") : QStringLiteral("Montant"))
                                       : QVariant();
    }
    // The heading flag comes first, then the id, so a heading and a row that share id 1 get
    // different keys. RoleGenre returns this first part.
    CleLigne cle(const Rangee &r) const override { return {r.entete ? 1 : 0, r.id}; }
    QVariant donnee(const Rangee &r, int colonne, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        // The display text is the amount as a number followed by a euro sign, and only DisplayRole
        // returns anything.
        return colonne == 0 ? QVariant(r.nom) : QVariant(QString::number(r.montant) + QStringLiteral(" €"));
    }
    QVariant valeurBrute(const Rangee &r, int colonne) const override
    {
        // The raw values used for sorting and for RoleBrut are the name text and the amount as a
        // qint64.
        return colonne == 0 ? QVariant(r.nom) : QVariant(r.montant);
    }
};

// Each id gets the name n<id> and the amount id × 100, so equal ids give equal rows.
QList<Rangee> rangees(std::initializer_list<qint64> ids)
{
    QList<Rangee> l;
    for (qint64 id : ids)
        l.append({id, QStringLiteral("n%1").arg(id), id * 100, false});
    return l;
}

// Returns the ids in displayed row order, read through RoleId.
QList<qint64> ids(const ModeleEssai &m)
{
    QList<qint64> l;
    for (int i = 0; i < m.rowCount(); ++i)
        l.append(m.data(m.index(i, 0), ModeleListeBase::RoleId).toLongLong());
    return l;
}

// Every signal a model can emit about its rows, in order, as short words.
class Journal : public QObject
{
public:
    QStringList evenements;
    // Connects once, at construction, so tests build it after the first delivery and log only the
    // next one. Entries look like "+first-last", "-first-last" and "~first-last".
    explicit Journal(QAbstractItemModel *m)
    {
        connect(m, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &, int a, int b) { evenements << QStringLiteral("+%1-%2").arg(a).arg(b); });
        connect(m, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex &, int a, int b) { evenements << QStringLiteral("-%1-%2").arg(a).arg(b); });
        connect(m, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &a, const QModelIndex &b) {
            evenements << QStringLiteral("~%1-%2").arg(a.row()).arg(b.row());
        });
        connect(m, &QAbstractItemModel::layoutChanged, this, [this] { evenements << QStringLiteral("disposition"); });
        connect(m, &QAbstractItemModel::modelReset, this, [this] { evenements << QStringLiteral("reset"); });
    }
};

} // namespace

// Lets QList<Rangee> serve as a test data column.
Q_DECLARE_METATYPE(Rangee)

class TestModeleListe : public QObject
{
    Q_OBJECT

private slots:
    void livraison_annonceCeQuiAChange_data();
    void livraison_annonceCeQuiAChange();
    void livraisonIdentique_nEmetRien();
    void livraison_gardeSelectionEtDefilement();
    void tri_parValeurBrute_stableEtSuiviParLesLivraisons();
    void genresDeLignes_clesDistinctes();
    void grandeLivraison_tenueParLeTesteur();
};

void TestModeleListe::livraison_annonceCeQuiAChange_data()
{
    QTest::addColumn<QList<Rangee>>("avant");
    QTest::addColumn<QList<Rangee>>("apres");
    QTest::addColumn<QStringList>("signaux");

    // Row 2 (id 3) keeps its key, but its amount becomes 7.
    QList<Rangee> change = rangees({1, 2, 3, 4});
    change[2].montant = 7;
    QList<Rangee> deuxChangees = rangees({1, 2, 3, 4});
    deuxChangees[1].nom = QStringLiteral("x");
    deuxChangees[2].nom = QStringLiteral("y");

    QTest::newRow("premiere livraison") << QList<Rangee>{} << rangees({1, 2, 3}) << QStringList{"+0-2"};
    QTest::newRow("tout retire") << rangees({1, 2, 3}) << QList<Rangee>{} << QStringList{"-0-2"};
    // Ids 3 and 4 form one block, so there is a single insertion at rows 2 to 3.
    QTest::newRow("insertion au milieu") << rangees({1, 2, 5}) << rangees({1, 2, 3, 4, 5}) << QStringList{"+2-3"};
    // Id 1 goes in at row 0 first, which moves id 3 to row 2, so id 4 goes in at row 3.
    QTest::newRow("insertion en tete et en fin") << rangees({2, 3}) << rangees({1, 2, 3, 4})
                                                 << QStringList{"+0-0", "+3-3"};
    // From the bottom up, so that the numbers announced are those of the rows at that moment.
    QTest::newRow("retraits separes") << rangees({1, 2, 3, 4, 5}) << rangees({1, 3, 5})
                                      << QStringList{"-3-3", "-1-1"};
    QTest::newRow("une ligne changee") << rangees({1, 2, 3, 4}) << change << QStringList{"~2-2"};
    QTest::newRow("deux lignes voisines changees") << rangees({1, 2, 3, 4}) << deuxChangees
                                                   << QStringList{"~1-2"};
    // Trace: id 2 leaves row 1, id 4 enters at row 2, then the rename at row 0 is reported. The
    // order is removals, then insertions, then changes.
    QTest::newRow("retrait, ajout et changement") << rangees({1, 2, 3}) << [] {
        QList<Rangee> l = rangees({1, 3, 4});
        l[0].nom = QStringLiteral("z");
        return l;
    }() << QStringList{"-1-1", "+2-2", "~0-0"};
    // Rows that stay but change places: one layout change.
    QTest::newRow("ordre change") << rangees({1, 2, 3}) << rangees({3, 1, 2}) << QStringList{"disposition"};
}

void TestModeleListe::livraison_annonceCeQuiAChange()
{
    QFETCH(QList<Rangee>, avant);
    QFETCH(QList<Rangee>, apres);
    QFETCH(QStringList, signaux);

    ModeleEssai modele;
    // The tester is attached before any delivery, so it sees every signal.
    QAbstractItemModelTester testeur(&modele, QAbstractItemModelTester::FailureReportingMode::QtTest);
    modele.remplacer(avant);
    Journal journal(&modele);
    modele.remplacer(apres);
    QCOMPARE(journal.evenements, signaux);
    QCOMPARE(modele.lignes(), apres);
    QCOMPARE(modele.rowCount(), apres.size());
    for (int i = 0; i < apres.size(); ++i) {
        // ligneDe finds each row by its key {0, id} after the delivery.
        QCOMPARE(modele.ligneDe({0, apres.at(i).id}), i);
        QCOMPARE(modele.data(modele.index(i, 0)).toString(), apres.at(i).nom);
    }
}

void TestModeleListe::livraisonIdentique_nEmetRien()
{
    ModeleEssai modele;
    QAbstractItemModelTester testeur(&modele, QAbstractItemModelTester::FailureReportingMode::QtTest);
    modele.remplacer(rangees({1, 2, 3}));
    Journal journal(&modele);
    QSignalSpy avantDisposition(&modele, &QAbstractItemModel::layoutAboutToBeChanged);
    // The same list again, then an empty list twice: only the first emptying emits anything, as
    // one removal of rows 0 to 2.
    modele.remplacer(rangees({1, 2, 3}));
    modele.remplacer({});
    modele.remplacer({});
    QCOMPARE(journal.evenements, QStringList{"-0-2"});
    // No layout change was even begun.
    QCOMPARE(avantDisposition.size(), 0);
    // The last delivery was already empty and announced nothing.
    QCOMPARE(modele.derniereAnnonce(), ModeleListeBase::Annonce::aucune);
}

void TestModeleListe::livraison_gardeSelectionEtDefilement()
{
    ModeleEssai modele;
    QAbstractItemModelTester testeur(&modele, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QList<Rangee> lignes;
    for (int i = 1; i <= 2000; ++i)
        lignes.append({i, QStringLiteral("n%1").arg(i, 5, 10, QLatin1Char('0')), i, false});
    modele.remplacer(lignes);

    QTableView vue;
    vue.setModel(&modele);
    vue.resize(400, 300);
    vue.show();
    // Scrolling needs real geometry, so the test waits until the window is shown.
    QVERIFY(QTest::qWaitForWindowExposed(&vue));
    // Row 1500 holds id 1501, because ids start at 1.
    vue.selectRow(1500);
    vue.scrollTo(modele.index(1500, 0), QAbstractItemView::PositionAtTop);
    const int defilement = vue.verticalScrollBar()->value();

    // A write elsewhere: a row far below goes, a row is added at the end, the selected row changes.
    lignes.removeAt(1800);
    lignes.append({5000, QStringLiteral("zz"), 1, false});
    lignes[1500].montant = 42;
    modele.remplacer(lignes);
    // A few changes are announced one by one, which is what "precise" means here.
    QCOMPARE(modele.derniereAnnonce(), ModeleListeBase::Annonce::precise);
    QCOMPARE(vue.selectionModel()->selectedRows().size(), 1);
    QCOMPARE(vue.selectionModel()->selectedRows().constFirst().row(), 1500);
    QCOMPARE(vue.verticalScrollBar()->value(), defilement);

    // Many scattered removals (a filter typed): told as one layout change, the selected row followed.
    QList<Rangee> filtrees;
    // Keeps the ids divisible by 3, plus 1501, which is not (1501 = 3 × 500 + 1), so the selected
    // row survives the filter.
    for (const Rangee &r : std::as_const(lignes))
        if (r.id % 3 == 0 || r.id == 1501)
            filtrees.append(r);
    modele.remplacer(filtrees);
    // About two thirds of the rows go, scattered, and the model reports one layout change instead
    // of many removals.
    QCOMPARE(modele.derniereAnnonce(), ModeleListeBase::Annonce::disposition);
    const QModelIndexList choisies = vue.selectionModel()->selectedRows();
    QCOMPARE(choisies.size(), 1);
    // The selection still points at id 1501, now on a different row.
    QCOMPARE(modele.data(choisies.constFirst(), ModeleListeBase::RoleId).toLongLong(), 1501);
}

void TestModeleListe::tri_parValeurBrute_stableEtSuiviParLesLivraisons()
{
    ModeleEssai modele;
    QAbstractItemModelTester testeur(&modele, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Amounts as numbers: 900 before 1000, whereas the texts "1000 €" < "900 €".
    QList<Rangee> l = {{1, "a", 1000, false}, {2, "b", 900, false}, {3, "c", 1000, false}, {4, "d", 50, false}};
    modele.remplacer(l);
    // RoleBrut gives the number 1000, not the text with the euro sign.
    QCOMPARE(modele.data(modele.index(0, 1), ModeleListeBase::RoleBrut), QVariant(qint64(1000)));

    QItemSelectionModel selection(&modele);
    // Selects row 2, which holds id 3.
    selection.select(modele.index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Trace, ascending by amount: 50 (id 4), 900 (id 2), then the two 1000s, ids 1 and 3 in
    // delivery order.
    modele.sort(1, Qt::AscendingOrder);
    QCOMPARE(ids(modele), (QList<qint64>{4, 2, 1, 3})); // ties keep delivery order
    QCOMPARE(selection.selectedRows().constFirst().row(), 3); // the selection follows its row
    modele.sort(1, Qt::DescendingOrder);
    // Descending order also keeps ties in delivery order, 1 before 3, rather than reversing them.
    QCOMPARE(ids(modele), (QList<qint64>{1, 3, 2, 4}));
    modele.sort(0, Qt::DescendingOrder);
    // By name, descending: d, c, b, a.
    QCOMPARE(ids(modele), (QList<qint64>{4, 3, 2, 1}));

    // A new delivery is sorted the same way before it is compared.
    l.append({5, "e", 1, false});
    // Id 5, named e, sorts first under the descending name order.
    modele.remplacer(l);
    QCOMPARE(ids(modele), (QList<qint64>{5, 4, 3, 2, 1}));
    // One row inserted at the top gives a precise announcement.
    QCOMPARE(modele.derniereAnnonce(), ModeleListeBase::Annonce::precise);
}

void TestModeleListe::genresDeLignes_clesDistinctes()
{
    // A heading and a row of the same id are two rows.
    ModeleEssai modele;
    QAbstractItemModelTester testeur(&modele, QAbstractItemModelTester::FailureReportingMode::QtTest);
    modele.remplacer({{1, "Dupont", 0, true}, {1, "devis", 100, false}});
    QCOMPARE(modele.rowCount(), 2);
    // RoleGenre reads back the first part of the key: 1 for the heading, 0 for the row.
    QCOMPARE(modele.data(modele.index(0, 0), ModeleListeBase::RoleGenre).toInt(), 1);
    QCOMPARE(modele.data(modele.index(1, 0), ModeleListeBase::RoleGenre).toInt(), 0);
    Journal journal(&modele);
    modele.remplacer({{1, "Dupont", 0, true}});
    // Only the row goes; the heading stays at row 0.
    QCOMPARE(journal.evenements, QStringList{"-1-1"});
}

void TestModeleListe::grandeLivraison_tenueParLeTesteur()
{
    // Random deliveries in a row: whatever path is taken, the model ends equal to the delivery and
    // the tester sees consistent signals throughout.
    ModeleEssai modele;
    QAbstractItemModelTester testeur(&modele, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QItemSelectionModel selection(&modele);
    // The fixed seed makes every run repeat the same deliveries.
    QRandomGenerator alea(7);
    for (int tour = 0; tour < 40; ++tour) {
        QList<Rangee> l;
        for (int id = 0; id < 300; ++id) {
            // About a quarter of the ids are dropped each round.
            if (alea.bounded(4) == 0)
                continue;
            // Names are drawn from n0, n1 and n2, so rows that stay often change.
            l.append({id, QStringLiteral("n%1").arg(alea.bounded(3)), id, false});
        }
        // Every fifth round is shuffled, which forces a reordering.
        if (tour % 5 == 0)
            std::shuffle(l.begin(), l.end(), std::mt19937(tour));
        // Selecting a row before each delivery gives the model a persistent index to carry
        // through; the guard avoids drawing a row from an empty model.
        if (modele.rowCount() > 0)
            selection.select(modele.index(alea.bounded(modele.rowCount()), 0),
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        modele.remplacer(l);
        // The rows must equal the delivery exactly, in the same order.
        QCOMPARE(modele.lignes(), l);
    }
}

// QTEST_MAIN is used, not the GUI-less variant, because the test creates a QTableView.
QTEST_MAIN(TestModeleListe)
#include "tst_modele_liste.moc"
