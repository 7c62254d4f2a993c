/*
 * Builds the spreadsheet import dialogs: a mapping dialog where the user picks the sheet, the
 * header row and the column that feeds each field, then a preview of the first rows that will be
 * imported. The choice in m_choix gives m_table, and auto-detection on its headers gives
 * m_mappage, which each field's list then edits. Import first shows the preview. The lines are
 * then built on a worker thread, classed against the stored signatures, and sorted with duplicate
 * questions on the interface thread before the base writes them. The flags m_preparation and
 * m_importEnCours drive majEtat, which locks the selectors and turns the Import button into a
 * progress indicator.
 */
#include "vues/import/dialogue_import.h"

#include "donnees/base_de_donnees.h"
#include "l10n/app_localizations.h"
#include "l10n/typographie.h"
#include "services/format.h"
#include "vues/communs/champ_provenance.h"
#include "vues/communs/indicateur_progression.h"
#include "vues/communs/interface_dialogues.h"
#include "vues/fenetre/notices.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/icones.h"
#include "vues/theme/theme.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Maximum width shared by the mapping dialog and the preview dialog.
constexpr int kLargeurDialogue = 560;
// Width of each field's label box and of the logo above them, so the header row lines up with the
// label column.
constexpr int kLargeurLibelle = 160;
// Rows of each reason, and characters of a header row's cells, that the texts spell out.
constexpr int kRangeesNommees = 5;
// An overlong preview is cut to this many characters, the last one being the ellipsis: a
// 75-character preview keeps its first 59 characters plus "…".
constexpr int kApercuRangee = 60;

// Wrapping label in a theme font whose colour goes through the palette's WindowText role, in the
// muted text colour unless another is given.
QLabel *texte(const QString &t, Theme::Texte police, QWidget *parent, QRgb couleur = Couleurs::onSurfaceVariant)
{
    auto *l = new QLabel(t, parent);
    l->setFont(Theme::police(police));
    l->setWordWrap(true);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Couleurs::couleur(couleur));
    l->setPalette(p);
    return l;
}

// Wrapping dialog title in the section title font, keeping the palette's default colour.
QLabel *titreDialogue(const QString &t, QWidget *parent)
{
    auto *l = new QLabel(t, parent);
    l->setFont(Theme::police(Theme::Texte::titreSection));
    l->setWordWrap(true);
    return l;
}

// The label of a field in bold, made smaller until it fits one line of the box.
void ajusterPolice(QLabel *libelle, int largeur)
{
    QFont police = Theme::police(Theme::Texte::etiquette);
    police.setBold(true);
    // Shrinks in half-point steps and stops at 6 points even if the text still does not fit. For
    // example, a text too wide at 10 and 9.5 points but fitting at 9 ends at 9 points.
    while (police.pointSizeF() > 6 && QFontMetrics(police).horizontalAdvance(libelle->text()) > largeur)
        police.setPointSizeF(police.pointSizeF() - 0.5);
    libelle->setFont(police);
}

} // namespace

// Returns one sentence per reason with at least one skipped row, always in the order no name,
// repeated header, total. The skipped formulas come last. The same texts appear in the preview and
// in the final notice.
QStringList textesIgnores(const QList<RangeeIgnoree> &ignorees, const FeuilleBrute &feuille)
{
    const AppLocalizations &l = AppLocalizations::of();
    const QString suite = QStringLiteral(", …");
    QStringList textes;
    for (RaisonIgnoree raison : {RaisonIgnoree::sansNom, RaisonIgnoree::enteteRepetee, RaisonIgnoree::total}) {
        qint64 nombre = 0;
        QStringList rangees;
        for (const RangeeIgnoree &r : ignorees) {
            if (r.raison != raison)
                continue;
            // Every row is counted, but only the first kRangeesNommees are named. With seven total
            // rows, the sentence gives the count 7, five row numbers and ", …".
            if (++nombre <= kRangeesNommees)
                rangees.append(l.importNumeroLigne(r.numero));
        }
        if (nombre == 0)
            continue;
        const QString compte = raison == RaisonIgnoree::sansNom         ? l.importIgnoreesSansNom(nombre)
                               : raison == RaisonIgnoree::enteteRepetee ? l.importIgnoreesEntete(nombre)
                                                                        : l.importIgnoreesTotal(nombre);
        textes.append(compte + typographie::deuxPoints(l) + rangees.join(QStringLiteral(", "))
                      + (nombre > kRangeesNommees ? suite : QString()) + QLatin1Char('.'));
    }
    // The ellipsis appears when the number of formulas without a result is larger than the list of
    // first cells kept for the sheet, so how many cells get named depends on that list.
    if (feuille.formulesSansResultat > 0) {
        QStringList cellules;
        for (const RepereCellule &c : feuille.premieresFormulesSansResultat)
            cellules.append(referenceCellule(c));
        textes.append(l.importFormulesSansResultat(feuille.formulesSansResultat) + typographie::deuxPoints(l)
                      + cellules.join(QStringLiteral(", "))
                      + (feuille.formulesSansResultat > cellules.size() ? suite : QString()) + QStringLiteral(". ")
                      + l.importFormulesConseil());
    }
    return textes;
}

// Localised label of an import field, used for the mapping rows, the list accessible names and the
// preview headers. The empty string after the switch is reached only for a value outside the
// listed enumerators.
QString libelleChampImport(ChampImport champ)
{
    const AppLocalizations &l = AppLocalizations::of();
    switch (champ) {
    case ChampImport::nom: return l.nom();
    case ChampImport::prenom: return l.prenom();
    case ChampImport::dateNaissance: return l.dateNaissance();
    case ChampImport::provenance: return l.provenance();
    case ChampImport::dateRdv: return l.colDateRdv();
    case ChampImport::montantDevis: return l.colMontantDevis();
    case ChampImport::coutElements: return l.colCoutElements();
    case ChampImport::tempsEstime: return l.colTempsEstime();
    case ChampImport::actes: return l.colActes();
    case ChampImport::dateAccord: return l.colDateAccord();
    case ChampImport::montantAccepte: return l.colMontantAccepte();
    case ChampImport::commentaires: return l.commentaires();
    }
    return {};
}

// m_choix is computed from m_classeur in the initialiser list, so m_classeur has to be declared,
// and therefore built, before m_choix.
DialogueMappage::DialogueMappage(BaseDeDonnees &base, ClasseurBrut classeur, QWidget *parent)
    : FeuilleModale(parent), m_base(base), m_classeur(std::move(classeur)), m_choix(choixTablePropose(m_classeur))
{
    // A negative sheet means no sheet was proposed. The table then stays empty until
    // appliquerChoix rebuilds it at the end of the constructor.
    if (m_choix.feuille >= 0)
        m_table = TableBrute(m_classeur.feuilles.at(m_choix.feuille), m_choix.rangeeEntete);
    const AppLocalizations &l = AppLocalizations::of();
    setWindowTitle(l.importMappageTitre());
    setAccessibleName(l.importMappageTitre());
    definirLargeurMax(kLargeurDialogue);
    definirRemplirLargeur(true);
    // Closing by a click outside would lose the mapping being made.
    definirFermableDehors(false);

    auto *disposition = new QVBoxLayout(carte());
    disposition->setContentsMargins(24, 24, 24, 20);
    disposition->setSpacing(16);
    disposition->addWidget(titreDialogue(l.importMappageTitre(), carte()));

    // With the horizontal scroll bar off and the widget resizable, the field rows follow the width
    // of the viewport and only scroll vertically.
    auto *defilement = new QScrollArea(carte());
    defilement->setWidgetResizable(true);
    defilement->setFrameShape(QFrame::NoFrame);
    defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *contenu = new QWidget(defilement);
    auto *champs = new QVBoxLayout(contenu);
    champs->setContentsMargins(0, 0, 8, 0);
    champs->setSpacing(10);
    champs->addWidget(texte(l.importMappageIntro(), Theme::Texte::corpsPetit, contenu));
    champs->addWidget(emplacementTable());

    // Header row: the logo above the fields, "Your spreadsheet" above the lists.
    auto *entete = new QHBoxLayout;
    auto *logo = new QLabel(contenu);
    const QPixmap image(QStringLiteral(":/images/praxelio_logo.png"));
    // If the image resource does not load, the label stays empty but keeps its fixed width, so the
    // column alignment holds.
    if (!image.isNull()) {
        const qreal dpr = devicePixelRatioF();
        // Scaled to 28 logical pixels times the device ratio, then tagged with that ratio. At a
        // ratio of 2 the pixmap is 56 pixels high and drawn 28 high, so it stays sharp.
        QPixmap petit = image.scaledToHeight(qRound(28 * dpr), Qt::SmoothTransformation);
        petit.setDevicePixelRatio(dpr);
        logo->setPixmap(petit);
    }
    logo->setFixedWidth(kLargeurLibelle);
    entete->addWidget(logo);
    entete->addSpacing(56);
    auto *votreTableau = texte(l.importVotreTableau(), Theme::Texte::titrePetit, contenu, Couleurs::onSurface);
    entete->addWidget(votreTableau, 1);
    champs->addLayout(entete);
    champs->addWidget(Theme::separateur(Qt::Horizontal, contenu));

    // Each section builds its field rows and fills m_listes. appliquerChoix and majEtat walk
    // m_listes, so these rows must exist before the call at the end of the constructor.
    champs->addWidget(section(l.patient(), {ChampImport::nom, ChampImport::prenom, ChampImport::dateNaissance,
                                            ChampImport::provenance}));
    auto *astuce = new QHBoxLayout;
    auto *info = new QLabel(contenu);
    info->setPixmap(iconeMaterial("info_outline", Couleurs::couleur(Couleurs::onSurfaceVariant))
                        .pixmap(QSize(18, 18), devicePixelRatioF()));
    info->setAlignment(Qt::AlignTop);
    astuce->addWidget(info);
    auto *texteAstuce = texte(l.importAstuceNomPrenom(), Theme::Texte::corpsPetit, contenu);
    QFont italique = texteAstuce->font();
    italique.setItalic(true);
    texteAstuce->setFont(italique);
    astuce->addWidget(texteAstuce, 1);
    champs->addLayout(astuce);
    champs->addWidget(section(l.importSectionDevis(),
                              {ChampImport::dateRdv, ChampImport::montantDevis, ChampImport::coutElements,
                               ChampImport::tempsEstime, ChampImport::actes, ChampImport::dateAccord,
                               ChampImport::montantAccepte, ChampImport::commentaires}));
    // Hint shown by majEtat while the name field is not mapped. It must exist before the first
    // majEtat call.
    m_nomRequis = texte(l.importNomRequis(), Theme::Texte::corpsPetit, contenu, Couleurs::error);
    champs->addWidget(m_nomRequis);
    champs->addStretch(1);
    defilement->setWidget(contenu);
    defilement->setMinimumHeight(360);
    disposition->addWidget(defilement, 1);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    m_boutonAnnuler = new QPushButton(l.annuler(), carte());
    Theme::definirVariante(m_boutonAnnuler, Theme::VarianteBouton::texte);
    // Cancel goes through the overridden reject, which ignores the request while the write is
    // running.
    connect(m_boutonAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    actions->addWidget(m_boutonAnnuler);
    m_boutonImporter = new QPushButton(l.importer(), carte());
    Theme::definirVariante(m_boutonImporter, Theme::VarianteBouton::rempli);
    m_boutonImporter->setDefault(true);
    connect(m_boutonImporter, &QPushButton::clicked, this, &DialogueMappage::importer);
    actions->addWidget(m_boutonImporter);
    disposition->addLayout(actions);

    // The indicator in the button turns with the clock: repaint while importing.
    m_animation = new QTimer(this);
    // A 16 ms interval gives about 60 repaints a second for the spinning icon.
    m_animation->setInterval(16);
    // qOverload picks the no-argument overload of QWidget::update, since update is overloaded.
    connect(m_animation, &QTimer::timeout, m_boutonImporter, qOverload<>(&QWidget::update));

    // The proposal replaces the initial "not imported" of every field.
    appliquerChoix();
}

// Builds the sheet and header-row selectors plus the line count label. The bloc is created without
// a parent and gets one when the caller adds it to a layout. These widgets are used by
// appliquerChoix and majEtat, so this runs in the constructor before either.
QWidget *DialogueMappage::emplacementTable()
{
    const AppLocalizations &l = AppLocalizations::of();
    auto *bloc = new QWidget;
    auto *grille = new QGridLayout(bloc);
    grille->setContentsMargins(0, 0, 0, 0);
    grille->setHorizontalSpacing(8);
    grille->setVerticalSpacing(8);
    grille->setColumnStretch(1, 1);
    // Labels of column 0 do not wrap, so each one stays on a single line beside its selector.
    const auto libelle = [&](const QString &t) {
        QLabel *e = texte(typographie::apresLibelle(l, t), Theme::Texte::etiquette, bloc, Couleurs::onSurface);
        e->setWordWrap(false);
        return e;
    };

    // Every sheet with rows, by its name in the workbook.
    m_feuilles = new QComboBox(bloc);
    m_feuilles->setAccessibleName(l.importFeuille());
    // Sheets without rows are skipped, so the item data holds the sheet's index in the workbook,
    // not the list position. An unnamed sheet is shown by its 1-based position. For example, an
    // empty sheet 0 followed by sheet 1 named "Devis" gives a single item "Devis" with data 1.
    for (qsizetype i = 0; i < m_classeur.feuilles.size(); ++i) {
        const FeuilleBrute &f = m_classeur.feuilles.at(i);
        if (f.nombreRangees() > 0)
            m_feuilles->addItem(f.nom.isEmpty() ? QString::number(i + 1) : f.nom, int(i));
    }
    // findData returns -1 when the proposed sheet is not listed, for example when none was
    // proposed, and max falls back to the first item. No handler is connected yet, so this
    // selection triggers nothing.
    m_feuilles->setCurrentIndex(std::max(0, m_feuilles->findData(int(m_choix.feuille))));
    QLabel *libelleFeuille = libelle(l.importFeuille());
    grille->addWidget(libelleFeuille, 0, 0);
    grille->addWidget(m_feuilles, 0, 1);
    // With one listed sheet or none, the choice is hidden along with its label.
    libelleFeuille->setVisible(m_feuilles->count() > 1);
    m_feuilles->setVisible(m_feuilles->count() > 1);

    m_rangeesEntete = new QComboBox(bloc);
    m_rangeesEntete->setAccessibleName(l.importLigneEntete());
    // Keeps long row previews from widening the dialog, while still leaving room for 20
    // characters.
    m_rangeesEntete->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_rangeesEntete->setMinimumContentsLength(20);
    remplirRangeesEntete();
    grille->addWidget(libelle(l.importLigneEntete()), 1, 0);
    grille->addWidget(m_rangeesEntete, 1, 1);
    m_nombreLignes = texte(QString(), Theme::Texte::corpsPetit, bloc);
    grille->addWidget(m_nombreLignes, 2, 1);

    // A new sheet gets its own proposed header row, then appliquerChoix rebuilds the table and
    // re-detects every mapping, so column choices made by hand on the old sheet are discarded.
    connect(m_feuilles, &QComboBox::currentIndexChanged, this, [this] {
        m_choix.feuille = m_feuilles->currentData().toInt();
        m_choix.rangeeEntete = rangeeEnteteProposee(m_classeur.feuilles.at(m_choix.feuille));
        remplirRangeesEntete();
        appliquerChoix();
    });
    // A different header row changes the column names, so the whole mapping is detected again and
    // manual choices are lost.
    connect(m_rangeesEntete, &QComboBox::currentIndexChanged, this, [this] {
        m_choix.rangeeEntete = m_rangeesEntete->currentData().toInt();
        appliquerChoix();
    });
    return bloc;
}

void DialogueMappage::remplirRangeesEntete()
{
    const AppLocalizations &l = AppLocalizations::of();
    // Blocked so that clearing and refilling do not fire the handler, which would overwrite
    // m_choix.rangeeEntete and rebuild the table in the middle of the refill.
    const QSignalBlocker bloque(m_rangeesEntete);
    m_rangeesEntete->clear();
    // With no sheet chosen the list stays empty.
    if (m_choix.feuille < 0)
        return;
    // The first rows, each by its number in the file and the start of what it holds.
    const FeuilleBrute &f = m_classeur.feuilles.at(m_choix.feuille);
    // Only the first kRangeesEnteteMax rows of the sheet are offered as header candidates.
    const qsizetype n = std::min<qsizetype>(f.nombreRangees(), kRangeesEnteteMax);
    for (qsizetype r = 0; r < n; ++r) {
        QStringList cellules = f.entetes(r);
        // Empty cells are dropped, so the preview joins only filled cells with " · ".
        cellules.removeAll(QString());
        QString apercu = cellules.join(QStringLiteral(" · "));
        if (apercu.size() > kApercuRangee)
            apercu = apercu.left(kApercuRangee - 1) + QChar(u'…');
        // The visible text uses the row number as the file shows it, while the item data keeps the
        // index r that TableBrute expects.
        m_rangeesEntete->addItem(l.importLigneEnteteChoix(f.numero(r), apercu), int(r));
    }
    // Falls back to the first row when the chosen header row is not among those listed.
    m_rangeesEntete->setCurrentIndex(std::max(0, m_rangeesEntete->findData(int(m_choix.rangeeEntete))));
}

// Fills one field's list: first "not imported" with data -1, then each column of the current table
// by its index. A column with an empty header is shown as "Colonne" plus its 1-based position. The
// blocker keeps the refill from writing into m_mappage.
void DialogueMappage::remplirListe(QComboBox *liste) const
{
    const QSignalBlocker bloque(liste);
    liste->clear();
    liste->addItem(AppLocalizations::of().importColonneNon(), -1);
    for (qsizetype i = 0; i < m_table.entetes.size(); ++i) {
        const QString &entete = m_table.entetes.at(i);
        liste->addItem(entete.isEmpty() ? QStringLiteral("Colonne %1").arg(i + 1) : entete, int(i));
    }
}

// Rebuilds the table from the current choice, detects the mapping on its headers, and refills each
// field's list with its detected column selected. A -1 mapping finds the "not imported" item at
// index 0.
void DialogueMappage::appliquerChoix()
{
    m_table = m_choix.feuille < 0 ? TableBrute()
                                  : TableBrute(m_classeur.feuilles.at(m_choix.feuille), m_choix.rangeeEntete);
    m_mappage = autoDetecter(m_table.entetes);
    for (ChampImport c : tousLesChampsImport) {
        QComboBox *liste = m_listes[std::size_t(c)];
        remplirListe(liste);
        // Blocked so that each selection neither writes back into m_mappage nor calls majEtat;
        // majEtat runs once after the loop instead.
        const QSignalBlocker bloque(liste);
        liste->setCurrentIndex(std::max(0, liste->findData(m_mappage[c])));
    }
    m_nombreLignes->setText(AppLocalizations::of().importVerifTotal(m_table.nombreLignes()));
    majEtat();
}

// A coloured title band followed by one row per field, in the order given.
QWidget *DialogueMappage::section(const QString &titre, std::initializer_list<ChampImport> champs)
{
    auto *bloc = new QWidget;
    auto *disposition = new QVBoxLayout(bloc);
    disposition->setContentsMargins(0, 4, 0, 4);
    disposition->setSpacing(8);
    auto *bande = new QLabel(titre, bloc);
    QFont police = Theme::police(Theme::Texte::titrePetit);
    police.setBold(true);
    bande->setFont(police);
    bande->setStyleSheet(Theme::feuille(
        u"QLabel { color: $vertTitreBloc; background: $vertFondTitreBloc:0.32; border-radius: 8px; padding: 6px 10px; }"));
    disposition->addWidget(bande);
    for (ChampImport c : champs)
        disposition->addWidget(ligneChamp(c));
    return bloc;
}

// One row per field: the label box, the "associated with" arrow and the column list. The list is
// stored in m_listes at the field's enum value, and a user choice writes the column index, or -1,
// into m_mappage.
QWidget *DialogueMappage::ligneChamp(ChampImport champ)
{
    const AppLocalizations &l = AppLocalizations::of();
    auto *ligne = new QWidget;
    auto *disposition = new QHBoxLayout(ligne);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(8);

    QString libelle = libelleChampImport(champ);
    // The asterisk marks the only field that must be mapped. Both majEtat and importer check that
    // it is.
    if (champ == ChampImport::nom)
        libelle += QLatin1String(" *");
    auto *boite = new QLabel(libelle, ligne);
    boite->setFixedWidth(kLargeurLibelle);
    boite->setStyleSheet(Theme::feuille(
        u"QLabel { color: $onSecondaryContainer; background: $secondaryContainer; border-radius: 8px; padding: 8px 10px; }"));
    // Fits inside the fixed width minus the 10-pixel padding on each side of the box.
    ajusterPolice(boite, kLargeurLibelle - 20);
    disposition->addWidget(boite);

    auto *lien = new QVBoxLayout;
    lien->setSpacing(0);
    auto *associe = texte(l.importAssocieA(), Theme::Texte::etiquettePetite, ligne);
    associe->setWordWrap(false);
    associe->setAlignment(Qt::AlignHCenter);
    lien->addWidget(associe);
    auto *fleche = new QLabel(ligne);
    fleche->setPixmap(iconeMaterial("swap_horiz", Couleurs::couleur(Couleurs::primary)).pixmap(QSize(20, 20), devicePixelRatioF()));
    fleche->setAlignment(Qt::AlignHCenter);
    lien->addWidget(fleche);
    disposition->addLayout(lien);

    auto *liste = new QComboBox(ligne);
    liste->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    liste->setAccessibleName(libelleChampImport(champ));
    remplirListe(liste);
    connect(liste, &QComboBox::currentIndexChanged, this, [this, champ, liste] {
        m_mappage[champ] = liste->currentData().toInt();
        majEtat();
    });
    disposition->addWidget(liste, 1);
    m_listes[std::size_t(champ)] = liste;
    return ligne;
}

// Busy means the lines are being prepared or written. While busy, every selector is disabled and
// Import shows the progress icon, repainted by the timer. Import is enabled only when the name is
// mapped and nothing is running.
void DialogueMappage::majEtat()
{
    const bool nomMappe = m_mappage[ChampImport::nom] >= 0;
    const bool occupe = m_importEnCours || m_preparation;
    m_nomRequis->setVisible(!nomMappe);
    for (QComboBox *liste : m_listes)
        liste->setEnabled(!occupe);
    m_feuilles->setEnabled(!occupe);
    m_rangeesEntete->setEnabled(!occupe);
    // Until the writing starts, "Cancel" still closes the dialog and nothing is written.
    m_boutonAnnuler->setEnabled(!m_importEnCours);
    m_boutonImporter->setEnabled(nomMappe && !occupe);
    if (occupe) {
        // The text is cleared so that only the progress icon shows in the button.
        m_boutonImporter->setText(QString());
        m_boutonImporter->setIcon(iconeProgression());
        m_boutonImporter->setToolTip(AppLocalizations::of().importLectureEnCours());
        m_animation->start();
    } else {
        m_boutonImporter->setIcon(QIcon());
        m_boutonImporter->setText(AppLocalizations::of().importer());
        m_boutonImporter->setToolTip(QString());
        m_animation->stop();
    }
}

namespace {

// Carries the built lines, their classes and the count of cut cells through the worker
// continuations to trierEtEcrire.
struct PreparationImport {
    QList<LigneImport> lignes;
    QList<ClasseLigneImport> classes;
    // Cells cut to the length the program keeps.
    qint64 coupees = 0;
};

} // namespace

void DialogueMappage::importer()
{
    // Guards against a second click while a run is under way and against an unmapped name.
    if (m_importEnCours || m_preparation || m_mappage[ChampImport::nom] < 0)
        return;
    // Worked out once, on the table as it stands: the preview names them, the sort leaves them out.
    const QList<RangeeIgnoree> ignorees = rangeesIgnorees(m_table, m_mappage);
    // A refused preview returns before any flag is set, so the mapping dialog stays open and
    // editable.
    if (!dialogueApercu(this, m_table, m_mappage, ignorees))
        return;
    // The texts are built on this thread before any worker starts, then captured by value for the
    // final notice.
    const QStringList ignores = textesIgnores(ignorees, m_table.feuille());
    // The lines, the stored signatures and the duplicate pass take seconds at 100 000 rows: they
    // run on copies, off the interface thread; the questions come after, on this one.
    m_preparation = true;
    majEtat();
    const AppLocalizations &l = AppLocalizations::of();
    // Built here and moved into the worker, so the worker does not need the localisation object.
    TableProvenancesImport provenances =
        tableProvenancesImport([&l](Provenance p) { return libelleProvenance(l, p); });
    QFuture<PreparationImport> lignes =
        QtConcurrent::run([table = m_table, mappage = m_mappage, provenances = std::move(provenances)] {
            PreparationImport p;
            p.lignes = construireLignesImport(table, mappage, provenances, &p.coupees);
            return p;
        });
    // The continuations are tied to the dialog: closed meanwhile, they are dropped.
    m_base.signaturesImport()
        .then(QtFuture::Launch::Async,
              [lignes, ignorees](const EnsembleSignatures &stockees) mutable {
                  // takeResult waits, on this worker continuation and not on the interface thread,
                  // until the lines are built. Classing therefore needs both the stored signatures
                  // and the lines.
                  PreparationImport p = lignes.takeResult();
                  p.classes = classerLignesImport(p.lignes, stockees, ignorees);
                  return p;
              })
        .then(this,
              [this, ignores](const PreparationImport &p) {
                  trierEtEcrire(p.lignes, p.classes, p.coupees, ignores);
              })
        .onFailed(this, [this] { echec(); });
}

// Runs on the interface thread. trierLignesImport calls the callback with a line index whenever it
// needs a duplicate decision. Only the accepted lines are then written, and on success the dialog
// closes and one notice sums up the run.
void DialogueMappage::trierEtEcrire(const QList<LigneImport> &lignes, const QList<ClasseLigneImport> &classes,
                                    qint64 coupees, const QStringList &ignores)
{
    const TriImport tri = trierLignesImport(lignes, classes, [this, &lignes](qsizetype i) {
        const LigneImport &d = lignes.at(i);
        // The name shown is "name first name" trimmed, so a line with no first name shows only the
        // name.
        return demanderDoublon(this, (d.nom + QLatin1Char(' ') + d.prenom).trimmed());
    });
    // From here the mapping stays as it is until the write has ended.
    m_preparation = false;
    m_importEnCours = true;
    majEtat();
    const qint64 doublons = tri.doublonsIgnores;
    m_base.creerLignesImport(tri.acceptees)
        .then(this,
              [this, doublons, coupees, ignores](const ResultatImport &r) {
                  const AppLocalizations &t = AppLocalizations::of();
                  // The dialog closes first; the notice goes through notices(), not through the
                  // dialog.
                  accept();
                  // One notice: a second one would replace the first before it is read.
                  QStringList resume{t.importResume(r.patients, r.devis)};
                  if (doublons > 0)
                      resume.append(t.importDoublonsIgnores(doublons));
                  if (coupees > 0)
                      resume.append(t.importCellulesCoupees(coupees));
                  resume.append(ignores);
                  notices().afficher(resume.join(QLatin1Char(' ')));
              })
        .onFailed(this, [this] { echec(); });
}

// Cancel, Escape and closing the window all reach reject, and none of them closes the dialog while
// the write runs.
void DialogueMappage::reject()
{
    if (!m_importEnCours)
        FeuilleModale::reject();
}

// Both flags are cleared, so the dialog stays open with its selectors and Import enabled again.
void DialogueMappage::echec()
{
    m_importEnCours = false;
    m_preparation = false;
    majEtat();
    notices().afficher(AppLocalizations::of().importEchec());
}

// Shows the first importable rows under the mapped field headers, then the total, the skipped-row
// texts and the validate and cancel buttons.
DialogueApercu::DialogueApercu(const TableBrute &table, const MappageImport &mappage,
                               const QList<RangeeIgnoree> &ignorees, QWidget *parent)
    : FeuilleModale(parent)
{
    const AppLocalizations &l = AppLocalizations::of();
    setWindowTitle(l.importVerifTitre());
    setAccessibleName(l.importVerifTitre());
    definirLargeurMax(kLargeurDialogue);
    definirRemplirLargeur(true);

    auto *disposition = new QVBoxLayout(carte());
    disposition->setContentsMargins(24, 24, 24, 20);
    disposition->setSpacing(16);
    disposition->addWidget(titreDialogue(l.importVerifTitre(), carte()));
    disposition->addWidget(texte(l.importVerifIntro(), Theme::Texte::corps, carte()));

    // One column per mapped field, in field order; at most the first four rows.
    auto *defilement = new QScrollArea(carte());
    defilement->setFrameShape(QFrame::NoFrame);
    defilement->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defilement->setWidgetResizable(true);
    auto *grille = new QWidget(defilement);
    auto *cases = new QGridLayout(grille);
    cases->setContentsMargins(0, 0, 0, 8);
    cases->setHorizontalSpacing(16);
    cases->setVerticalSpacing(6);
    // The first rows that will be imported, at most four.
    QList<qsizetype> montrees;
    auto ignoree = ignorees.cbegin();
    for (qsizetype r = 0; r < table.nombreLignes() && montrees.size() < 4; ++r) {
        while (ignoree != ignorees.cend() && ignoree->ligne < r)
            ++ignoree;
        if (ignoree == ignorees.cend() || ignoree->ligne != r)
            montrees.append(r);
    }
    int colonne = 0;
    for (ChampImport c : tousLesChampsImport) {
        // Unmapped fields get no column, so the columns follow the field order without gaps.
        const int source = mappage[c];
        if (source < 0)
            continue;
        // The first column is left-aligned and the others right-aligned, header and cells alike.
        const Qt::Alignment alignement = (colonne == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
        auto *entete = new QLabel(libelleChampImport(c), grille);
        QFont gras = Theme::police(Theme::Texte::etiquette);
        gras.setBold(true);
        entete->setFont(gras);
        entete->setStyleSheet(Theme::feuille(u"QLabel { color: $vertTitreBloc; }"));
        entete->setAlignment(alignement);
        cases->addWidget(entete, 0, colonne);
        const bool date = c == ChampImport::dateNaissance || c == ChampImport::dateRdv || c == ChampImport::dateAccord;
        for (qsizetype i = 0; i < montrees.size(); ++i) {
            QString valeur = table.cellule(montrees.at(i), source).trimmed().toString();
            // Dates are parsed (birth dates as births) and shown in the program's date format. A
            // value that does not parse is shown as it is in the sheet.
            if (date) {
                if (const std::optional<QDateTime> d = analyserDateImport(
                        valeur, c == ChampImport::dateNaissance ? GenreDate::naissance : GenreDate::ordinaire))
                    valeur = formaterDate(*d);
            }
            auto *cellule = new QLabel(grille);
            cellule->setFont(Theme::police(Theme::Texte::corps));
            cellule->setAlignment(alignement);
            cellule->setMaximumWidth(140);
            // Cut to 140 pixels with an ellipsis; the tooltip keeps the full value.
            cellule->setText(cellule->fontMetrics().elidedText(valeur, Qt::ElideRight, 140));
            cellule->setToolTip(valeur);
            cases->addWidget(cellule, int(i) + 1, colonne);
        }
        ++colonne;
    }
    defilement->setWidget(grille);
    // The vertical scroll bar is off, so the minimum height is the grid's own height plus a
    // margin, which keeps every preview row visible.
    defilement->setMinimumHeight(grille->sizeHint().height() + 12);
    disposition->addWidget(defilement);
    // Rows to import: the table's rows minus the skipped ones, each skipped row counting once.
    disposition->addWidget(texte(l.importVerifTotal(table.nombreLignes() - ignorees.size()), Theme::Texte::corps,
                                 carte(), Couleurs::onSurface));
    for (const QString &t : textesIgnores(ignorees, table.feuille()))
        disposition->addWidget(texte(t, Theme::Texte::corpsPetit, carte(), Couleurs::error));

    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    m_annuler = new QPushButton(l.importAnnulerImport(), carte());
    Theme::definirVariante(m_annuler, Theme::VarianteBouton::texte);
    connect(m_annuler, &QPushButton::clicked, this, &QDialog::reject);
    actions->addWidget(m_annuler);
    m_valider = new QPushButton(l.importValiderImport(), carte());
    Theme::definirVariante(m_valider, Theme::VarianteBouton::rempli);
    m_valider->setDefault(true);
    connect(m_valider, &QPushButton::clicked, this, &QDialog::accept);
    actions->addWidget(m_valider);
    disposition->addLayout(actions);
}

// Runs the preview modally and returns true only when the user validates.
bool dialogueApercu(QWidget *parent, const TableBrute &table, const MappageImport &mappage,
                    const QList<RangeeIgnoree> &ignorees)
{
    DialogueApercu d(table, mappage, ignorees, parent);
    return d.exec() == QDialog::Accepted;
}

// Asks whether to add a line that matches a stored one. The result holds the decision and whether
// it applies to all later duplicates.
DecisionDoublon demanderDoublon(QWidget *parent, const QString &nom)
{
    const AppLocalizations &l = AppLocalizations::of();
    Question q;
    q.titre = l.importDoublonTitre();
    q.texte = l.importDoublonMessage(nom);
    q.caseACocher = l.importDoublonAppliquerTous();
    q.fermableDehors = false;
    q.boutons = {{l.importDoublonNePasAjouter(), QStringLiteral("non"), BoutonQuestion::Style::texte},
                 {l.importDoublonAjouterDouble(), QStringLiteral("oui"), BoutonQuestion::Style::rempli}};
    const ReponseQuestion r = dialogues().demander(parent, q);
    // Only the button whose id is "oui" adds the duplicate. Closing without choosing leaves choix
    // empty, which counts as not adding.
    return {r.choix && *r.choix == u"oui", r.caseCochee};
}

// The workbook is moved into a dialog that lives on the stack; exec blocks until it closes.
void ouvrirDialogueImport(QWidget *parent, BaseDeDonnees &base, ClasseurBrut classeur)
{
    DialogueMappage d(base, std::move(classeur), parent);
    d.exec();
}
