/*
 * Paints a TableauImpression onto any paged device and drives two outputs from that one routine: a
 * print preview that repaints on request, and a PDF drawn into memory before it is written to the
 * chosen file. peindreTableau measures everything first (heading heights, rows per page, column
 * boxes), so the page count is known before drawing. It then fills the pages in order, with the
 * column titles on each page and a footer holding the title and page number.
 */
#include "vues/communs/impression_tableau.h"

#include "l10n/app_localizations.h"
#include "services/export_devis.h"
#include "vues/communs/interface_dialogues.h"
#include "vues/fenetre/notices.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/theme.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

QFont policeEnPoints(qreal points, bool gras = false)
{
    // Only the family comes from the theme; sizes are in points, so text keeps its size at any
    // device resolution.
    QFont f(Theme::police(Theme::Texte::corps).family());
    f.setPointSizeF(points);
    f.setBold(gras);
    return f;
}

void preparerPage(QPagedPaintDevice &appareil)
{
    appareil.setPageSize(QPageSize(QPageSize::A4));
    appareil.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
}

} // namespace

int peindreTableau(QPagedPaintDevice *appareil, const TableauImpression &doc)
{
    const AppLocalizations &l = AppLocalizations::of();
    const QList<ColonneImpression> &cols = doc.colonnes;
    if (cols.isEmpty())
        return 0;
    QPainter p;
    if (!p.begin(appareil))
        return 0;
    const int dpi = appareil->logicalDpiY();
    const QRect page = appareil->pageLayout().paintRectPixels(appareil->logicalDpiX());
    const QRect zone(0, 0, page.width(), page.height());
    // Converts millimetres to device pixels; at 300 dpi, mm(2.2) is int(25.98) = 25.
    const auto mm = [dpi](double millimetres) { return int(millimetres * dpi / 25.4); };

    const QFont titre = policeEnPoints(15, true);
    const QFont normal = policeEnPoints(9);
    const QFont gras = policeEnPoints(9, true);
    const QFont petit = policeEnPoints(8);
    const int hauteurLigne = QFontMetrics(normal, appareil).height() + mm(2.2);
    const int hauteurPied = QFontMetrics(petit, appareil).height() + mm(2);
    const int hauteurTitre = QFontMetrics(titre, appareil).height();

    QList<int> hauteursEntete;
    int hauteurEntete = hauteurTitre + mm(2);
    for (const QString &ligne : doc.entete) {
        // Each heading line is measured word-wrapped over the full width, so a long filter line
        // reserves several lines of height.
        const int h = QFontMetrics(normal, appareil).boundingRect(zone, Qt::TextWordWrap | Qt::AlignLeft, ligne).height();
        hauteursEntete.append(h);
        hauteurEntete += h + mm(1);
    }
    hauteurEntete += mm(4);

    const int disponible = zone.height() - hauteurPied;
    // The first page loses the heading block, and every page loses one row for the column titles
    // and the footer, with at least one row per page; e.g. 3000 px available, 100 px rows and a
    // 400 px heading give (3000−400−100)/100 = 25 rows first, then 29.
    const int parPremiere = qMax(1, (disponible - hauteurEntete - hauteurLigne) / hauteurLigne);
    const int parSuivante = qMax(1, (disponible - hauteurLigne) / hauteurLigne);
    const qsizetype n = doc.lignes.size();
    // Ceiling division over the remaining rows: 60 rows at 25 and then 29 per page give 1 +
    // ceil(35/29) = 3 pages; an empty table still gives one page.
    const int pages = n <= parPremiere ? 1 : 1 + int((n - parPremiere + parSuivante - 1) / parSuivante);

    const int ecart = mm(3);
    QList<QRect> zonesColonnes;
    int x = 0;
    for (int c = 0; c < cols.size(); ++c) {
        const bool derniere = c + 1 == cols.size();
        // Each column takes its share of the width minus a 3 mm gap; the last takes whatever is
        // left and has no gap, so it absorbs rounding.
        const int largeur = derniere ? zone.width() - x : int(zone.width() * cols.at(c).part);
        zonesColonnes.append(QRect(x, 0, largeur - (derniere ? 0 : ecart), hauteurLigne));
        x += largeur;
    }
    const QColor encre = Couleurs::couleur(Couleurs::onSurface);
    const QColor discret = Couleurs::couleur(Couleurs::onSurfaceVariant);
    const QColor trait = Couleurs::couleur(Couleurs::outlineVariant);
    const auto rangee = [&](int y, const QStringList &textes, const QFont &police) {
        p.setFont(police);
        for (int c = 0; c < cols.size(); ++c) {
            const QRect r = zonesColonnes.at(c).translated(0, y);
            p.drawText(r, Qt::AlignVCenter | cols.at(c).alignement,
                       p.fontMetrics().elidedText(textes.value(c), Qt::ElideRight, r.width()));
        }
    };
    QStringList titres;
    for (const ColonneImpression &c : cols)
        titres.append(c.titre);

    qsizetype suivante = 0;
    for (int numero = 1; numero <= pages; ++numero) {
        if (numero > 1)
            appareil->newPage();
        int y = 0;
        p.setPen(encre);
        if (numero == 1) {
            p.setFont(titre);
            p.drawText(QRect(0, y, zone.width(), hauteurTitre), Qt::AlignLeft | Qt::AlignVCenter, doc.titre);
            y += hauteurTitre + mm(2);
            p.setFont(normal);
            p.setPen(discret);
            for (qsizetype i = 0; i < doc.entete.size(); ++i) {
                p.drawText(QRect(0, y, zone.width(), hauteursEntete.at(i)), Qt::TextWordWrap | Qt::AlignLeft,
                           doc.entete.at(i));
                y += hauteursEntete.at(i) + mm(1);
            }
            // Snaps y to the precomputed heading height, so rows start where the page count
            // assumed they would.
            y = hauteurEntete;
            p.setPen(encre);
        }
        rangee(y, titres, gras);
        y += hauteurLigne;
        p.setPen(QPen(encre, qMax(1, mm(0.3))));
        p.drawLine(0, y, zone.width(), y);
        const int place = numero == 1 ? parPremiere : parSuivante;
        // suivante carries over from page to page, so each row is drawn once and in order.
        for (int i = 0; i < place && suivante < n; ++i, ++suivante) {
            p.setPen(encre);
            rangee(y, doc.lignes.at(suivante), normal);
            y += hauteurLigne;
            p.setPen(QPen(trait, qMax(1, mm(0.15))));
            p.drawLine(0, y, zone.width(), y);
        }
        p.setFont(petit);
        p.setPen(discret);
        const QRect pied(0, zone.height() - hauteurPied, zone.width(), hauteurPied);
        p.drawText(pied, Qt::AlignRight | Qt::AlignBottom, l.impressionPage(numero, pages));
        p.drawText(pied, Qt::AlignLeft | Qt::AlignBottom, doc.titre);
    }
    p.end();
    return pages;
}

void imprimerTableau(QWidget *contexte, const TableauImpression &tableau)
{
    QPrinter imprimante(QPrinter::HighResolution);
    preparerPage(imprimante);
    imprimante.setDocName(tableau.titre);
    QPrintPreviewDialog apercu(&imprimante, contexte);
    apercu.setWindowTitle(tableau.titre);
    QObject::connect(&apercu, &QPrintPreviewDialog::paintRequested, &apercu,
                     [&tableau](QPrinter *p) { peindreTableau(p, tableau); });
    // The preview renders through paintRequested; the lambda holds tableau by reference, which
    // stays valid because exec() blocks until the preview closes.
    apercu.exec();
}

bool enregistrerPdfTableau(QWidget *contexte, const TableauImpression &tableau, const QString &nomPropose)
{
    const AppLocalizations &l = AppLocalizations::of();
    const std::optional<QString> chemin =
        dialogues().choisirFichierAEnregistrer(contexte, l.imprimerPdf(), nomPropose, QStringLiteral("pdf"));
    if (!chemin)
        return false;
    // Drawn in memory, then written whole: a failure leaves any existing file as it was.
    QByteArray octets;
    bool ok = false;
    {
        QBuffer tampon(&octets);
        tampon.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&tampon);
        preparerPage(pdf);
        // mm() converts against this resolution, since it reads the device's logical dpi.
        pdf.setResolution(300);
        pdf.setTitle(tableau.titre);
        pdf.setCreator(QStringLiteral("Praxelio"));
        ok = peindreTableau(&pdf, tableau) > 0;
    }
    // The file is written only when painting gave pages and bytes; a notice of the outcome is
    // shown either way.
    ok = ok && !octets.isEmpty() && ecrireFichierOctets(*chemin, octets);
    notices().afficher(ok ? l.exportReussi() : l.exportEchec());
    return ok;
}
