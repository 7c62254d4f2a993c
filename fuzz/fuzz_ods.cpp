// Any bytes as an OpenDocument spreadsheet: sheets or a refusal, never a crash, a leak or undefined
// behaviour.
#include "services/import_table.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *donnees, std::size_t taille)
{
    try {
        lireClasseurOds(QByteArray(reinterpret_cast<const char *>(donnees), qsizetype(taille)));
    } catch (const ErreurLectureImport &) {
    }
    return 0;
}
