// Any bytes after a UTF-16 byte-order mark (the first input byte picks which one), as a text file
// to import: a table or a refusal, never a crash, a leak or undefined behaviour.
#include "services/import_table.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *donnees, std::size_t taille)
{
    if (taille == 0)
        return 0;
    QByteArray octets = (donnees[0] & 1) ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
    octets.append(reinterpret_cast<const char *>(donnees) + 1, qsizetype(taille - 1));
    try {
        lireTableCsv(octets);
    } catch (const ErreurLectureImport &) {
    }
    return 0;
}
