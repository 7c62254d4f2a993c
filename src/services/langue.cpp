/*
 * Turns language codes into the form the program uses. A fixed table maps deprecated subtags to
 * their replacements. codeLangueDe reduces a QLocale to its language part and passes it through
 * that table. langueResolue prefers a non-empty setting, returned as given, over the system
 * locale.
 */
#include "services/langue.h"

#include <QHash>

namespace {

// Deprecated language subtags and their preferred values (IANA language subtag registry).
const QHash<QString, QString> &codesRemplaces()
{
    // A function-local static, built on the first call; C++ makes that first initialisation happen
    // once even across threads.
    static const QHash<QString, QString> table = {
        {"in", "id"},   {"iw", "he"},   {"ji", "yi"},   {"jw", "jv"},   {"mo", "ro"},   {"aam", "aas"},
        {"adp", "dz"},  {"aue", "ktz"}, {"ayx", "nun"}, {"bgm", "bcg"}, {"bjd", "drl"}, {"ccq", "rki"},
        {"cjr", "mom"}, {"cka", "cmr"}, {"cmk", "xch"}, {"coy", "pij"}, {"cqu", "quh"}, {"drh", "khk"},
        {"drw", "prs"}, {"gav", "dev"}, {"gfx", "vaj"}, {"ggn", "gvr"}, {"gti", "nyc"}, {"guv", "duz"},
        {"hrr", "jal"}, {"ibi", "opa"}, {"ilw", "gal"}, {"jeg", "oyb"}, {"kgc", "tdf"}, {"kgh", "kml"},
        {"koj", "kwv"}, {"krm", "bmf"}, {"ktr", "dtp"}, {"kvs", "gdj"}, {"kwq", "yam"}, {"kxe", "tvd"},
        {"kzj", "dtp"}, {"kzt", "dtp"}, {"lii", "raq"}, {"lmm", "rmx"}, {"meg", "cir"}, {"mst", "mry"},
        {"mwj", "vaj"}, {"myt", "mry"}, {"nad", "xny"}, {"ncp", "kdz"}, {"nnx", "ngv"}, {"nts", "pij"},
        {"oun", "vaj"}, {"pcr", "adx"}, {"pmc", "huw"}, {"pmu", "phr"}, {"ppa", "bfy"}, {"ppr", "lcq"},
        {"pry", "prt"}, {"puz", "pub"}, {"sca", "hle"}, {"skk", "oyb"}, {"tdu", "dtp"}, {"thc", "tpo"},
        {"thx", "oyb"}, {"tie", "ras"}, {"tkk", "twm"}, {"tlw", "weo"}, {"tmp", "tyj"}, {"tne", "kak"},
        {"tnf", "prs"}, {"tsf", "taj"}, {"uok", "ema"}, {"xba", "cax"}, {"xia", "acn"}, {"xkh", "waw"},
        {"xsj", "suj"}, {"ybd", "rki"}, {"yma", "lrr"}, {"ymt", "mtm"}, {"yos", "zom"}, {"yuu", "yug"},
    };
    return table;
}

} // namespace

QString normaliserCodeLangue(const QString &code)
{
    // Lookup is exact and case-sensitive: "iw" gives "he", while "IW" and unknown codes come back
    // unchanged.
    return codesRemplaces().value(code, code);
}

QString codeLangueDe(const QLocale &locale)
{
    // The POSIX "C" locale (no LANG set) speaks English.
    if (locale.language() == QLocale::C)
        return QStringLiteral("en");
    // QLocale::name() is "ll_CC"; the language part alone counts.
    QString nom = locale.name();
    // "pt_BR" gives "pt"; a name without '_' is used whole.
    const qsizetype sep = nom.indexOf(QLatin1Char('_'));
    if (sep >= 0)
        nom.truncate(sep);
    return normaliserCodeLangue(nom);
}

QString langueResolue(const std::optional<QString> &reglage, const QLocale &systeme)
{
    // An empty setting counts as unset and falls back on the system language.
    if (reglage && !reglage->isEmpty())
        return *reglage;
    return codeLangueDe(systeme);
}
