// The characters of a text file to import: UTF-8, UTF-16 with its byte-order mark, Windows-1252,
// or UTF-8 with a few bytes of Windows-1252 in it (a file edited by two programs); anything else
// is not text.
#include "services/import_table.h"

#include <QStringDecoder>

#include <array>

namespace {

// Windows-1252 between 0x80 and 0x9F; the other bytes are the Latin-1 code points. The five
// unassigned bytes keep their own value, as Windows does.
constexpr std::array<char16_t, 32> kWindows1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QChar depuisWindows1252(uchar o)
{
    return (o >= 0x80 && o <= 0x9F) ? QChar(kWindows1252[o - 0x80]) : QChar(o);
}

// The length of the valid UTF-8 sequence of two bytes or more at `p`, or 0.
int sequenceUtf8(const uchar *p, const uchar *fin)
{
    const uchar o = p[0];
    int n = 0;
    char32_t minimum = 0;
    char32_t c = 0;
    if (o >= 0xC2 && o <= 0xDF) {
        n = 2;
        minimum = 0x80;
        c = o & 0x1F;
    } else if (o >= 0xE0 && o <= 0xEF) {
        n = 3;
        minimum = 0x800;
        c = o & 0x0F;
    } else if (o >= 0xF0 && o <= 0xF4) {
        n = 4;
        minimum = 0x10000;
        c = o & 0x07;
    } else {
        return 0;
    }
    if (fin - p < n)
        return 0;
    for (int i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (p[i] & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return n;
}

// Valid UTF-8 sequences as UTF-8, every other byte as Windows-1252; with the numbers of each.
QString decoderMelange(QByteArrayView octets, qsizetype &sequences, qsizetype &isoles)
{
    QString texte(octets.size(), Qt::Uninitialized);
    QChar *sortie = texte.data();
    const auto *p = reinterpret_cast<const uchar *>(octets.data());
    const uchar *fin = p + octets.size();
    while (p < fin) {
        if (*p < 0x80) {
            *sortie++ = QChar(*p++);
            continue;
        }
        const int n = sequenceUtf8(p, fin);
        if (n == 0) {
            *sortie++ = depuisWindows1252(*p++);
            ++isoles;
            continue;
        }
        const QString c = QString::fromUtf8(reinterpret_cast<const char *>(p), n);
        for (QChar u : c)
            *sortie++ = u;
        p += n;
        ++sequences;
    }
    texte.truncate(sortie - texte.constData());
    return texte;
}

// Text has no NUL and few control characters other than tabs and line ends; a binary file (an
// image, a document, an archive) has plenty.
bool ressembleATexte(QStringView texte)
{
    const QStringView debut = texte.first(std::min<qsizetype>(texte.size(), 64 * 1024));
    qsizetype controles = 0;
    for (QChar c : debut) {
        const char16_t u = c.unicode();
        if (u == 0)
            return false;
        if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r' && u != u'\f' && u != u'\v')
            ++controles;
    }
    return controles * 100 <= debut.size();
}

} // namespace

QString decoderTexteCsv(const QByteArray &octets)
{
    QString texte;
    QByteArrayView reste(octets);
    if (reste.startsWith("\xFF\xFE") || reste.startsWith("\xFE\xFF")) {
        // UTF-16, as spreadsheet programs write "Unicode text"; the mark says which byte comes first.
        QStringDecoder utf16(reste.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                             QStringConverter::Flag::Stateless);
        texte = utf16.decode(reste.sliced(2));
    } else {
        if (reste.startsWith("\xEF\xBB\xBF"))
            reste = reste.sliced(3);
        if (reste.isValidUtf8()) {
            texte = QString::fromUtf8(reste);
        } else {
            // Spreadsheet programs on French systems write Windows-1252 unless told otherwise. A
            // UTF-8 file where another program left a few such bytes keeps its UTF-8: only those
            // bytes read as Windows-1252. A Windows-1252 file where two bytes happen to make a
            // UTF-8 letter ("É" then a no-break space) stays Windows-1252 throughout.
            qsizetype sequences = 0;
            qsizetype isoles = 0;
            texte = decoderMelange(reste, sequences, isoles);
            if (sequences > 0 && sequences <= isoles) {
                texte.resize(reste.size());
                QChar *sortie = texte.data();
                for (const char c : reste)
                    *sortie++ = depuisWindows1252(uchar(c));
            }
        }
    }
    if (texte.startsWith(QChar(0xFEFF)))
        texte.remove(0, 1);
    if (!ressembleATexte(texte))
        throw ErreurLectureImport("pas du texte");
    return texte;
}
