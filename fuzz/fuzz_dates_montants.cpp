// Any text through the cell parsers: dates, amounts, minutes, workbook numbers and the lines built
// from them.
#include "services/format.h"
#include "services/import_lignes.h"
#include "services/import_xlsx_outils.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *donnees, std::size_t taille)
{
    const QString texte = QString::fromUtf8(reinterpret_cast<const char *>(donnees), qsizetype(taille));
    if (const std::optional<QDateTime> d = analyserDateImport(texte); d && !d->isValid())
        __builtin_trap();
    parserMontantEnCentimes(texte);
    const int id = taille ? donnees[0] : 0;
    texteNombreXlsx(texte, genreFormatXlsx(id + 150, texte), id & 1);
    colonneDeReferenceXlsx(texte);

    // The text split into cells, each field fed by one of them.
    const QStringList cellules = texte.split(QLatin1Char('|'));
    MappageImport m;
    for (int i = 0; i < kNombreChampsImport; ++i)
        m.colonnes[std::size_t(i)] = i % (int(cellules.size()) + 1) - 1;
    // A row with nothing to import (no name) gives no line.
    const QList<LigneImport> lignes = construireLignesImport({cellules}, m, {});
    if (!lignes.isEmpty())
        signatureLigne(lignes.first());
    return 0;
}
