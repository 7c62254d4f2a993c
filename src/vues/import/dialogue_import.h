#pragma once

#include "services/import_lignes.h"
#include "services/import_table.h"
#include "vues/communs/feuille_modale.h"

#include <array>

class BaseDeDonnees;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

// The display label of an import field.
QString libelleChampImport(ChampImport champ);

// The sentences that name what an import leaves out: the rows skipped, by reason, with their
// numbers in the file, and the formula cells of the sheet that hold no result. None when nothing is.
QStringList textesIgnores(const QList<RangeeIgnoree> &ignorees, const FeuilleBrute &feuille);

// The column-mapping dialog: where the table is (the sheet of a workbook, the header row), then
// one drop-down list per field, proposed from the headers when it opens and again whenever the
// sheet or the header row changes; "Import" shows the preview, settles duplicates and writes every
// accepted row in one transaction. It stays open after a failure and closes after a success.
class DialogueMappage : public FeuilleModale
{
    Q_OBJECT

public:
    // Opens on the table that `choixTablePropose` finds in the workbook.
    DialogueMappage(BaseDeDonnees &base, ClasseurBrut classeur, QWidget *parent = nullptr);

    const TableBrute &table() const { return m_table; }
    const ChoixTable &choix() const { return m_choix; }
    // Hidden when the file has one sheet with rows.
    QComboBox *listeFeuilles() const { return m_feuilles; }
    QComboBox *listeRangeesEntete() const { return m_rangeesEntete; }
    const MappageImport &mappage() const { return m_mappage; }
    bool importEnCours() const { return m_importEnCours; }
    // After the preview, while the lines and the duplicates are worked out off the interface thread.
    bool preparationEnCours() const { return m_preparation; }
    QComboBox *liste(ChampImport champ) const { return m_listes[std::size_t(champ)]; }
    QPushButton *boutonImporter() const { return m_boutonImporter; }
    QPushButton *boutonAnnuler() const { return m_boutonAnnuler; }
    QLabel *messageNomRequis() const { return m_nomRequis; }

    void importer();
    // Escape and the close button do nothing while the rows are being written.
    void reject() override;

private:
    QWidget *section(const QString &titre, std::initializer_list<ChampImport> champs);
    QWidget *ligneChamp(ChampImport champ);
    QWidget *emplacementTable();
    void remplirRangeesEntete();
    void remplirListe(QComboBox *liste) const;
    // The table of m_choix, its columns offered and mapped anew.
    void appliquerChoix();
    void majEtat();
    void trierEtEcrire(const QList<LigneImport> &lignes, const QList<ClasseLigneImport> &classes, qint64 coupees,
                       const QStringList &ignores);
    void echec();

    BaseDeDonnees &m_base;
    ClasseurBrut m_classeur;
    ChoixTable m_choix;
    TableBrute m_table;
    MappageImport m_mappage;
    QComboBox *m_feuilles = nullptr;
    QComboBox *m_rangeesEntete = nullptr;
    QLabel *m_nombreLignes = nullptr;
    bool m_importEnCours = false;
    bool m_preparation = false;
    std::array<QComboBox *, kNombreChampsImport> m_listes{};
    QPushButton *m_boutonImporter = nullptr;
    QPushButton *m_boutonAnnuler = nullptr;
    QLabel *m_nomRequis = nullptr;
    QTimer *m_animation = nullptr;
};

// The preview of the first rows as they will be imported, and of what is left out (`ignorees`,
// from rangeesIgnorees); true to go on.
class DialogueApercu : public FeuilleModale
{
    Q_OBJECT

public:
    DialogueApercu(const TableBrute &table, const MappageImport &mappage, const QList<RangeeIgnoree> &ignorees,
                   QWidget *parent = nullptr);

    QPushButton *boutonValider() const { return m_valider; }
    QPushButton *boutonAnnuler() const { return m_annuler; }

private:
    QPushButton *m_valider = nullptr;
    QPushButton *m_annuler = nullptr;
};

bool dialogueApercu(QWidget *parent, const TableBrute &table, const MappageImport &mappage,
                    const QList<RangeeIgnoree> &ignorees);

// The duplicate question: (apply to all, add this one).
DecisionDoublon demanderDoublon(QWidget *parent, const QString &nom);

// Shows the mapping dialog modally; returns when it closes.
void ouvrirDialogueImport(QWidget *parent, BaseDeDonnees &base, ClasseurBrut classeur);

// The whole flow from the patient list: file choice, reading (with a cancellable progress dialog
// for large files, off the interface thread), then the mapping dialog.
void importerPatients(QWidget *ecran, BaseDeDonnees &base);
