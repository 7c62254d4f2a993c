/*
 * Shows the quotes' recap year by year and month by month, and prints it or saves it as a PDF.
 * actualiser sums the quotes off the interface thread with agregerRecap and keeps the aggregate in
 * m_recap. construire then turns it into rows with construireLignesRecap, marks the extremes with
 * colorationsRecap against today's date from m_horloge, and hands the painted rows to the
 * TableauPeint; with no rows it shows the empty message instead. A change of language or clock
 * rebuilds from m_recap without summing again. For paper, geometrieImpressionRecap cuts the rows
 * into page-sized slices and peindrePages paints each slice under the title onto an image laid on
 * the page.
 */
#include "vues/tableaux/vue_recap.h"

#include "l10n/app_localizations.h"
#include "services/analyse.h"
#include "services/export_devis.h"
#include "vues/communs/interface_dialogues.h"
#include "vues/fenetre/notices.h"
#include "vues/tableaux/elements_tableaux.h"
#include "vues/tableaux/tableau_peint.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/couleurs_graphiques.h"
#include "vues/theme/icones.h"
#include "vues/theme/theme.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QLabel>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The heading without its unit: "Net margin (€)" gives "Net margin".
QString nomColonne(const QString &entete)
{
    // A heading with no " (" comes back whole; otherwise everything from the first " (" on is
    // dropped.
    const qsizetype i = entete.indexOf(QStringLiteral(" ("));
    return i < 0 ? entete : entete.left(i);
}

// construire indexes these columns up to kColonnesRecap, so the list must hold at least that many;
// the first, the row labels, has no heading and no help text.
QList<ColonnePeinte> colonnesRecap(const AppLocalizations &l)
{
    return {
        {150, false, {}, {}, 0},
        {88, true, l.devis(), l.aideColDevis(), 16},
        {120, true, l.colEmis(), l.aideColEmis(), 16},
        {120, true, l.colFacture(), l.aideColFacture(), 16},
        {120, true, l.colAttente(), l.aideColAttente(), 16},
        // Wide enough for the conversion rate's name on two lines in every language.
        {120, true, l.colPourcentage(), l.aideColPourcentage(), 16},
        {92, true, l.colPctAttente(), l.aideColPctAttente(), 16},
        // The margin block stands a little apart.
        {120, true, l.colMargeNette(), l.aideColMargeNette(), 32},
        {100, true, l.rentaHeure(), l.aideColRentaHeure(), 16},
    };
}

} // namespace

// Two pages are added, the empty message first and then the scrolling table; construire switches
// between them. The clock is the system time until definirHorloge replaces it.
VueRecap::VueRecap(BaseDeDonnees &base, QWidget *parent)
    : VueTableau(12, parent), m_horloge([] { return QDateTime::currentDateTime(); })
{
    m_imprimer = new QPushButton(this);
    m_imprimer->setIcon(iconeMaterial("print"));
    Theme::definirVariante(m_imprimer, Theme::VarianteBouton::texte);
    m_pdf = new QPushButton(this);
    Theme::definirVariante(m_pdf, Theme::VarianteBouton::texte);
    barreTitre()->addWidget(m_imprimer);
    barreTitre()->addWidget(m_pdf);
    // Ctrl+P while the recap is on screen and has something to print.
    m_imprimer->setShortcut(QKeySequence::Print);
    connect(m_imprimer, &QPushButton::clicked, this, &VueRecap::imprimer);
    connect(m_pdf, &QPushButton::clicked, this, &VueRecap::enregistrerPdf);

    m_vide = new QLabel;
    m_vide->setAlignment(Qt::AlignCenter);
    ajouterPage(m_vide);

    m_defilement = ajouterPageDefilante();
    auto *contenu = new QWidget(m_defilement);
    auto *corps = new QVBoxLayout(contenu);
    corps->setContentsMargins(16, 16, 16, 16);
    corps->setSpacing(8);
    m_tableau = new TableauPeint(contenu);
    corps->addWidget(m_tableau, 0, Qt::AlignLeft);
    corps->addSpacing(8);
    m_noteAsterisque = elements_tableaux::noteMuette(contenu);
    m_noteColonne = elements_tableaux::noteMuette(contenu);
    m_noteMois = elements_tableaux::noteMuette(contenu);
    for (QLabel *note : {m_noteAsterisque, m_noteColonne, m_noteMois})
        corps->addWidget(note);
    corps->addStretch(1);
    m_defilement->setWidget(contenu);

    // retraduire comes last so the buttons and notes get their texts; its call to construire does
    // nothing yet, since m_recap stays empty until actualiser's first result arrives.
    suivreTousLesDevis(base);
    retraduire();
}

VueRecap::Etat VueRecap::etat() const
{
    // Loading is checked first, whatever page is on screen.
    if (enChargement())
        return Etat::chargement;
    return pageAffichee() == m_vide ? Etat::vide : Etat::tableau;
}

void VueRecap::actualiser()
{
    // Without quotes nothing is started and the table on screen stays as it is.
    if (!devis())
        return;
    // The sums walk every quote: off the interface thread.
    calculerEnArrierePlan([devis = *devis()] { return agregerRecap(devis); },
                          [this](RecapAgrege recap) {
                              // The aggregate is kept so that a change of language or clock
                              // rebuilds the rows without summing the quotes again.
                              m_recap = std::move(recap);
                              construire();
                              marquerContenuPret();
                          });
}

void VueRecap::construire()
{
    // Before the first result there is nothing to build.
    if (!m_recap)
        return;
    const AppLocalizations &l = AppLocalizations::of();
    m_lignes = construireLignesRecap(*m_recap, l, QLocale(l.localeName()));
    // Printing and PDF are offered only when there are rows; imprimer and enregistrerPdf check
    // again themselves.
    m_imprimer->setEnabled(!m_lignes.isEmpty());
    m_pdf->setEnabled(!m_lignes.isEmpty());
    if (m_lignes.isEmpty()) {
        // The table is emptied even though it is hidden, so it keeps no rows from an earlier
        // result.
        m_tableau->definir(colonnesRecap(l), {});
        afficherPage(m_vide);
        return;
    }
    const QList<ColonnePeinte> colonnes = colonnesRecap(l);
    // Today comes from m_horloge, so the month under way and the marks follow whatever clock was
    // set.
    const QDate aujourdhui = m_horloge().date();
    const QList<MarquesLigneRecap> marques = colorationsRecap(m_lignes, aujourdhui);
    QList<LignePeinte> lignes;
    // Only year rows after the first get a separator above them.
    bool premiereAnnee = true;
    for (int r = 0; r < m_lignes.size(); ++r) {
        const LigneRecap &ligne = m_lignes.at(r);
        LignePeinte p;
        switch (ligne.type) {
        case TypeLigneRecap::general:
            p.majuscules = true;
            p.gras = true;
            p.fond = CouleursGraphiques::kTotalGeneral;
            p.couleurTexte = CouleursGraphiques::kTexteSurCouleur;
            p.ecartApres = 12;
            break;
        case TypeLigneRecap::annee:
            p.gras = true;
            p.fond = Couleurs::surfaceContainerHighest;
            p.separateurAvant = !premiereAnnee;
            premiereAnnee = false;
            break;
        case TypeLigneRecap::mois:
            p.retrait = 12;
            break;
        }
        // A month row is under way when its year and month equal today's; its label then gets a
        // note and an explaining tooltip.
        const bool enCours = ligne.type == TypeLigneRecap::mois && ligne.annee == aujourdhui.year() &&
                             ligne.mois == aujourdhui.month();
        for (int c = 0; c < kColonnesRecap; ++c) {
            CellulePeinte cel;
            cel.texte = texteCelluleRecap(ligne, c);
            if (c == 0 && enCours) {
                cel.texte = l.recapMoisEnCours(cel.texte);
                cel.infobulle = l.recapMoisEnCoursAide();
            }
            const MarqueRecap marque = marques.at(r)[c];
            if (marque != MarqueRecap::aucune) {
                // hautGlobal and hautAnnee are the high ends; the Global kinds compare across all
                // years and get the asterisk and the highlight, the others compare within the
                // row's year.
                const bool haut = marque == MarqueRecap::hautGlobal || marque == MarqueRecap::hautAnnee;
                const bool global = marque == MarqueRecap::hautGlobal || marque == MarqueRecap::basGlobal;
                // Green where the column's best value is, red at its worst.
                cel.couleur = extremeFavorable(sensColonneRecap(c), haut) ? CouleursGraphiques::kHaut : CouleursGraphiques::kBas;
                cel.gras = true;
                cel.surligne = global;
                if (global)
                    cel.texte += QStringLiteral(" *");
                // The count column's tooltip uses the count's own name rather than its heading;
                // every other column uses its heading without the unit.
                const QString nom = c == 1 ? l.colNbDevis() : nomColonne(colonnes.at(c).entete);
                cel.infobulle = l.tipExtremeMensuel(nom, haut ? l.tipPlusEleve() : l.tipPlusBas(),
                                                    global ? l.tipToutesAnnees() : l.tipPourAnnee(ligne.annee));
            }
            p.cellules.append(cel);
        }
        lignes.append(p);
    }
    m_tableau->definir(colonnes, lignes);
    afficherPage(m_defilement);
}

void VueRecap::definirHorloge(std::function<QDateTime()> horloge)
{
    // Only the rows are rebuilt: agregerRecap takes no date, but the month under way and the marks
    // do depend on it.
    m_horloge = std::move(horloge);
    construire();
}

void VueRecap::retraduire()
{
    const AppLocalizations &l = AppLocalizations::of();
    definirTitre(l.recapTitre());
    m_imprimer->setText(l.imprimer());
    // The tooltip adds the shortcut set in the constructor, written in the platform's own
    // notation.
    m_imprimer->setToolTip(QStringLiteral("%1 (%2)").arg(l.imprimer(), m_imprimer->shortcut().toString(QKeySequence::NativeText)));
    m_pdf->setText(l.imprimerPdf());
    m_vide->setText(l.graphVide());
    m_noteAsterisque->setText(l.recapLegendeAsterisque());
    m_noteColonne->setText(l.recapLegendeColonne());
    m_noteMois->setText(l.recapLegendeMois());
    // The rows hold translated text and month names, so they are built again in the new language.
    construire();
}

QStringList VueRecap::notes() const
{
    // The three legends in the order they are laid out under the table.
    return {m_noteAsterisque->text(), m_noteColonne->text(), m_noteMois->text()};
}

// Example: dpi 300 gives a scale of 3.125; a 1000-pixel table on a 2800-pixel-wide page would need
// 3125, so the scale drops to 2.8. A 1900-pixel page height is then 678 screen pixels; with a
// 40-pixel title, a 30-pixel heading and 20-pixel rows, each page takes 30 rows.
GeometrieImpressionRecap geometrieImpressionRecap(int largeurTable, const QList<int> &hauts, QSize page, qreal dpi,
                                                  int hauteurTitre)
{
    GeometrieImpressionRecap g;
    // Screen pixels are 1/96 inch; a table wider than the page is shrunk to its width.
    g.echelle = dpi / 96.0;
    // A width of 0 or less keeps the plain dpi scale.
    if (largeurTable > 0 && largeurTable * g.echelle > page.width())
        g.echelle = page.width() / qreal(largeurTable);
    // The page height in screen pixels, the unit of hauts.
    const int hauteurPage = int(page.height() / g.echelle);
    // hauts holds one entry more than there are rows: entry i is the top of row i and the last the
    // bottom of the last row, so the first is the room above the rows, added on every page. Empty
    // or single-entry lists give no slices.
    const int total = int(hauts.size()) - 1;
    const int debutLignes = hauts.isEmpty() ? 0 : hauts.constFirst();
    int debut = 0;
    while (debut < total) {
        int fin = debut;
        // Grows the slice while rows debut to fin, plus that room and the title, still fit the
        // page height.
        while (fin < total && hauts.at(fin + 1) - hauts.at(debut) + debutLignes + hauteurTitre <= hauteurPage)
            ++fin;
        // A row taller than a page still gets a page of its own, so the loop always moves forward.
        fin = std::max(fin, debut + 1);
        g.tranches.append({debut, fin});
        debut = fin;
    }
    return g;
}

int VueRecap::peindrePages(QPagedPaintDevice *appareil) const
{
    QPainter p;
    // A device that cannot be painted on yields no pages.
    if (!p.begin(appareil))
        return 0;
    const AppLocalizations &l = AppLocalizations::of();
    const QRect page(0, 0, appareil->width(), appareil->height());
    constexpr int hauteurTitre = 40;
    const int largeur = m_tableau->largeurTotale();
    const QList<int> hauts = m_tableau->hautsLignes();
    const GeometrieImpressionRecap g =
        geometrieImpressionRecap(largeur, hauts, page.size(), appareil->logicalDpiX(), hauteurTitre);
    int pages = 0;
    for (const auto &[debut, fin] : g.tranches) {
        if (pages > 0)
            appareil->newPage();
        // Painted in screen pixels on an image as fine as the printer, then laid on the page: the
        // table's fonts keep their screen size instead of being scaled twice.
        // No finer than 300 dpi: a high-resolution printer would otherwise ask for half a gigabyte.
        const int hauteur = hauteurTitre + hauts.constFirst() + hauts.at(fin) - hauts.at(debut);
        // Example: a 300 dpi PDF has a scale of 300/96 at most, so the image matches the page; a
        // 1200 dpi printer gets a 300/96 image drawn larger on the page.
        const qreal finesse = std::min(g.echelle, 300.0 / 96.0);
        QImage image(QSize(int(std::ceil(largeur * finesse)), int(std::ceil(hauteur * finesse))),
                     QImage::Format_ARGB32_Premultiplied);
        // The ratio lets the painter below work in screen pixels while the image holds finesse
        // times as many.
        image.setDevicePixelRatio(finesse);
        image.fill(Qt::white);
        {
            QPainter q(&image);
            q.setRenderHint(QPainter::Antialiasing);
            q.setRenderHint(QPainter::TextAntialiasing);
            q.setFont(Theme::police(Theme::Texte::titreGrand));
            q.setPen(Couleurs::couleur(Couleurs::onSurface));
            q.drawText(QRect(0, 0, largeur, hauteurTitre - 8), Qt::AlignLeft | Qt::AlignVCenter, l.recapTitre());
            // The table goes under the title; only the rows [debut, fin) of this slice are
            // painted.
            q.translate(0, hauteurTitre);
            m_tableau->peindre(q, debut, fin);
        }
        // Scaled with the same factor the slices were measured with, so each slice fills the
        // height it was given on the page.
        p.drawImage(QRectF(0, 0, largeur * g.echelle, hauteur * g.echelle), image);
        ++pages;
    }
    p.end();
    return pages;
}

void VueRecap::imprimer()
{
    if (m_lignes.isEmpty())
        return;
    // The same A4 landscape page with 12 mm margins as the PDF, so both cut the rows alike.
    QPrinter imprimante(QPrinter::HighResolution);
    imprimante.setPageSize(QPageSize(QPageSize::A4));
    imprimante.setPageOrientation(QPageLayout::Landscape);
    imprimante.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
    imprimante.setDocName(AppLocalizations::of().recapTitre());
    QPrintPreviewDialog apercu(&imprimante, this);
    apercu.setWindowTitle(AppLocalizations::of().recapTitre());
    // The preview asks for the pages each time it redraws them; the page count is not needed here.
    connect(&apercu, &QPrintPreviewDialog::paintRequested, &apercu, [this](QPrinter *p) { peindrePages(p); });
    apercu.exec();
}

bool VueRecap::enregistrerPdf()
{
    if (m_lignes.isEmpty())
        return false;
    const AppLocalizations &l = AppLocalizations::of();
    const std::optional<QString> chemin =
        dialogues().choisirFichierAEnregistrer(this, l.imprimerPdf(), l.recapTitre() + QStringLiteral(".pdf"), QStringLiteral("pdf"));
    // A cancelled dialog returns false without any notice.
    if (!chemin)
        return false;
    // Drawn in memory, then written whole: a failure leaves an existing file as it was.
    QByteArray octets;
    bool ok = false;
    {
        QBuffer tampon(&octets);
        tampon.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&tampon);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(QPageLayout::Landscape);
        pdf.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
        // At 300 dpi the scale in peindrePages is at most 300/96, the same as the image's cap.
        pdf.setResolution(300);
        pdf.setTitle(l.recapTitre());
        pdf.setCreator(QStringLiteral("Praxelio"));
        ok = peindrePages(&pdf) > 0;
    }
    // No pages, no bytes or a failed write all count as a failure; the notice reports either
    // outcome.
    ok = ok && !octets.isEmpty() && ecrireFichierOctets(*chemin, octets);
    notices().afficher(ok ? l.exportReussi() : l.exportEchec());
    return ok;
}
