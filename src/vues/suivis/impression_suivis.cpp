/*
 * Turns a DocumentSuivi into a TableauImpression and hands it to the shared table printing,
 * whether painting on a device, previewing or saving a PDF named after the list's title.
 */
#include "vues/suivis/impression_suivis.h"

#include "l10n/app_localizations.h"
#include "services/format.h"

namespace {

// The subtitle joins the localised "printed on" date and the count with a spaced middle dot.
TableauImpression tableau(const DocumentSuivi &doc)
{
    const AppLocalizations &l = AppLocalizations::of();
    return {doc.titre,
            {l.impressionLe(formaterDate(doc.maintenant)) + QStringLiteral("  ·  ") + doc.compte},
            doc.colonnes,
            doc.lignes};
}

} // namespace

int peindreDocumentSuivi(QPagedPaintDevice *appareil, const DocumentSuivi &document)
{
    return peindreTableau(appareil, tableau(document));
}

void imprimerSuivi(QWidget *contexte, const DocumentSuivi &document)
{
    imprimerTableau(contexte, tableau(document));
}

bool enregistrerPdfSuivi(QWidget *contexte, const DocumentSuivi &document)
{
    return enregistrerPdfTableau(contexte, tableau(document), document.titre + QStringLiteral(".pdf"));
}
