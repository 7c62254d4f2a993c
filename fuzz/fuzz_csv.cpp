// Any bytes as a CSV file: a table or a refusal, never a crash, a leak or undefined behaviour.
#include "services/import_table.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *donnees, std::size_t taille)
{
    try {
        const TableBrute t = lireTableCsv(QByteArray(reinterpret_cast<const char *>(donnees), qsizetype(taille)));
        // Every row kept has a non-blank cell.
        for (qsizetype l = 0; l < t.nombreLignes(); ++l) {
            if (t.largeur(l) == 0)
                __builtin_trap();
        }
    } catch (const ErreurLectureImport &) {
    }
    return 0;
}
