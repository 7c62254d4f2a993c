#pragma once

#include <cstddef>
#include <span>

// The catalogue's keys, generated from cles.inc, and the checks every language table must pass.

enum class Cle : int {
#define TEXTE(cle) cle,
#define MODELE(cle, signature, ...) cle,
#define PLURIEL(cle) cle,
#define PLURIEL_ZERO(cle) cle,
#include "l10n/cles.inc"
#undef TEXTE
#undef MODELE
#undef PLURIEL
#undef PLURIEL_ZERO
};

enum class GenreCle { texte, modele, pluriel, plurielZero };

struct InfoCle
{
    const char *nom;
    GenreCle genre;
    int nbParametres; // arguments of a template, {1} to {n}; 1 (the count {n}) for a plural
};

namespace cles_detail {
// "a, b, c" has three arguments.
constexpr int compterArguments(const char *liste)
{
    int n = 1;
    for (; *liste; ++liste)
        if (*liste == ',')
            ++n;
    return n;
}
} // namespace cles_detail

inline constexpr InfoCle infosCles[] = {
#define TEXTE(cle) {#cle, GenreCle::texte, 0},
#define MODELE(cle, signature, ...) {#cle, GenreCle::modele, cles_detail::compterArguments(#__VA_ARGS__)},
#define PLURIEL(cle) {#cle, GenreCle::pluriel, 1},
#define PLURIEL_ZERO(cle) {#cle, GenreCle::plurielZero, 1},
#include "l10n/cles.inc"
#undef TEXTE
#undef MODELE
#undef PLURIEL
#undef PLURIEL_ZERO
};

inline constexpr std::size_t nombreCles = std::size(infosCles);

constexpr const InfoCle &infoCle(Cle cle) { return infosCles[static_cast<std::size_t>(cle)]; }

// One entry of a language table. A fixed text or a template has `texte` only; a plural has
// `texte` (general form), `un` and, for the keys that have one, `zero`.
struct EntreeTexte
{
    Cle cle;
    const char16_t *texte;
    const char16_t *un = nullptr;
    const char16_t *zero = nullptr;
};

namespace cles_detail {
// Every {…} made of letters or digits must be a placeholder the key provides: {1}…{n} for a
// template, {n} for a plural, none for a fixed text.
constexpr bool marquesValides(const char16_t *texte, const InfoCle &info)
{
    for (const char16_t *p = texte; *p; ++p) {
        if (*p != u'{')
            continue;
        const char16_t *q = p + 1;
        while ((*q >= u'0' && *q <= u'9') || (*q >= u'a' && *q <= u'z') || (*q >= u'A' && *q <= u'Z'))
            ++q;
        if (*q != u'}' || q == p + 1)
            continue;
        if (q == p + 2 && p[1] == u'n') {
            if (info.genre != GenreCle::pluriel && info.genre != GenreCle::plurielZero)
                return false;
            continue;
        }
        int numero = 0;
        for (const char16_t *c = p + 1; c < q; ++c) {
            if (*c < u'0' || *c > u'9')
                return false;
            numero = numero * 10 + (*c - u'0');
        }
        if (info.genre != GenreCle::modele || numero < 1 || numero > info.nbParametres)
            return false;
    }
    return true;
}

constexpr bool formeValide(const char16_t *texte, const InfoCle &info)
{
    return texte && texte[0] && marquesValides(texte, info);
}
} // namespace cles_detail

// The index of the first entry that is out of place, lacks a form, has a form its key does not
// take or a placeholder its key does not provide; -1 when the table is complete and sound.
// Language files check it with static_assert, so that a missing key fails the build.
constexpr int premiereEntreeInvalide(std::span<const EntreeTexte> table)
{
    using namespace cles_detail;
    for (std::size_t i = 0; i < nombreCles; ++i) {
        if (i >= table.size())
            return static_cast<int>(i);
        const EntreeTexte &e = table[i];
        const InfoCle &info = infosCles[i];
        bool ok = static_cast<std::size_t>(e.cle) == i && formeValide(e.texte, info);
        switch (info.genre) {
        case GenreCle::texte:
        case GenreCle::modele:
            ok = ok && !e.un && !e.zero;
            break;
        case GenreCle::pluriel:
            ok = ok && formeValide(e.un, info) && !e.zero;
            break;
        case GenreCle::plurielZero:
            ok = ok && formeValide(e.un, info) && formeValide(e.zero, info);
            break;
        }
        if (!ok)
            return static_cast<int>(i);
    }
    return table.size() == nombreCles ? -1 : static_cast<int>(nombreCles);
}
