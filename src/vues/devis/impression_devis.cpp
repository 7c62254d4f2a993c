/*
 * Turns a quote list into a generic printable table and hands it to the shared table printer.
 * colonnes sets the headings, width shares and alignment, cellules turns each quote row into texts
 * in the same order, and tableau adds the title and the two heading lines. The three public
 * functions build the same table and differ only in the output they call: painting onto a paged
 * device, a print preview, or a PDF with devis.pdf passed as the file name.
 */
#include "vues/devis/impression_devis.h"

#include "l10n/app_localizations.h"
#include "modeles/statut.h"
#include "services/format.h"
#include "services/liste_devis.h"
#include "vues/communs/impression_tableau.h"
#include "vues/communs/pastille_statut.h"

namespace {

QList<ColonneImpression> colonnes(const DocumentImpression &doc)
{
    const AppLocalizations &l = AppLocalizations::of();
    // The shares add up to 0.90 in both layouts; with the days column, the patient column gives up
    // 0.10 to pay for it (0.30 + 0.17 + 0.18 + 0.15 + 0.10).
    QList<ColonneImpression> c = {{l.patient(), 0.40, Qt::AlignLeft},
                                  {l.colDateRdv(), 0.17, Qt::AlignRight},
                                  {l.colMontantDevis(), 0.18, Qt::AlignRight},
                                  {l.statut(), 0.15, Qt::AlignRight}};
    if (doc.joursDepuisRdv) {
        c[0].part = 0.30;
        c.append({l.colJoursDepuisRdv(), 0.10, Qt::AlignRight});
    }
    return c;
}

QStringList cellules(const LigneDevis &ligne, const DocumentImpression &doc)
{
    const AppLocalizations &l = AppLocalizations::of();
    const Devis &d = ligne.devis;
    QStringList c = {ligne.patient->nomComplet(), formaterDate(d.dateRdv), formaterCentimes(d.montantDevis),
                     infoStatut(l, statut(d)).libelle};
    // Cells must follow the order of colonnes; a quote with no days since its appointment gets an
    // empty cell, so the row keeps five cells.
    if (doc.joursDepuisRdv) {
        const std::optional<qint64> jours = joursDepuisRdv(d, doc.maintenant);
        c.append(jours ? QString::number(*jours) : QString());
    }
    return c;
}

// The heading holds the list's name, the filters in force, the date and the count.
TableauImpression tableau(const DocumentImpression &doc)
{
    const AppLocalizations &l = AppLocalizations::of();
    TableauImpression t;
    t.titre = doc.titre;
    // Filters are joined with a spaced middle dot, so two filters read "A  ·  B"; the second line
    // puts the print date and the row count side by side.
    t.entete = {doc.filtres.isEmpty() ? l.aucunFiltre() : doc.filtres.join(QStringLiteral("  ·  ")),
                l.impressionLe(formaterDate(doc.maintenant)) + QStringLiteral("  ·  ") + l.nbResultats(doc.lignes.size())};
    t.colonnes = colonnes(doc);
    t.lignes.reserve(doc.lignes.size());
    for (const LigneDevis &ligne : doc.lignes)
        t.lignes.append(cellules(ligne, doc));
    return t;
}

} // namespace

int peindreImpression(QPagedPaintDevice *appareil, const DocumentImpression &document)
{
    return peindreTableau(appareil, tableau(document));
}

void imprimerDevis(QWidget *contexte, const DocumentImpression &document)
{
    imprimerTableau(contexte, tableau(document));
}

bool enregistrerPdfDevis(QWidget *contexte, const DocumentImpression &document)
{
    return enregistrerPdfTableau(contexte, tableau(document), QStringLiteral("devis.pdf"));
}
