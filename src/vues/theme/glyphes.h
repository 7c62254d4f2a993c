/*
 * A constant table maps the names of the icons the program draws to their code points in the icon
 * font, kept in name order so that codeGlyphe can find a name by binary search, at compile time or
 * at run time. glyphesTries walks the table once and the static_assert below stops the build when
 * an entry is out of order or repeated, which is the precondition the search relies on. codeGlyphe
 * returns the code point of a name, or an empty optional for a name the table lacks.
 */
#pragma once

#include <array>
#include <optional>
#include <string_view>

// Code points of the "Material Icons" font for the icons the program draws, sorted by name.
// Names and values as the font's own list gives them.
struct GlypheMaterial {
    // Ordered by std::string_view's operator<, which compares char values, so '_' sorts before
    // lower-case letters: "check_circle" comes before "checklist" because '_' is below 'l', and a
    // name sorts right after any name that is its prefix ("check" before "check_circle").
    std::string_view nom;
    // A single UTF-16 unit; icones.cpp turns it into one QChar, so a code point that needs a
    // surrogate pair cannot be stored here.
    char16_t code;
};

// Element type and size are deduced from the initialisers, so adding an icon only means inserting
// one entry at its place in that byte order; a misplaced or repeated entry fails the static_assert
// below.
inline constexpr std::array kGlyphesMaterial = {
    GlypheMaterial{"account_balance_wallet", 0xe850},
    GlypheMaterial{"add", 0xe145},
    GlypheMaterial{"add_circle_outline", 0xe148},
    GlypheMaterial{"arrow_back", 0xe5c4},
    GlypheMaterial{"arrow_downward", 0xe5db},
    GlypheMaterial{"arrow_drop_down", 0xe5c5},
    GlypheMaterial{"arrow_forward", 0xe5c8},
    GlypheMaterial{"arrow_upward", 0xe5d8},
    GlypheMaterial{"auto_awesome", 0xe65f},
    GlypheMaterial{"backup", 0xe864},
    GlypheMaterial{"bar_chart", 0xe26b},
    GlypheMaterial{"cake", 0xe7e9},
    GlypheMaterial{"calendar_today", 0xe935},
    GlypheMaterial{"cancel", 0xe5c9},
    GlypheMaterial{"check", 0xe5ca},
    GlypheMaterial{"check_circle", 0xe86c},
    GlypheMaterial{"check_circle_outline", 0xe92d},
    GlypheMaterial{"checklist", 0xe6b1},
    GlypheMaterial{"chevron_left", 0xe5cb},
    GlypheMaterial{"chevron_right", 0xe5cc},
    GlypheMaterial{"close", 0xe5cd},
    GlypheMaterial{"content_copy", 0xe14d},
    GlypheMaterial{"delete_forever", 0xe92b},
    GlypheMaterial{"delete_outline", 0xe92e},
    GlypheMaterial{"description", 0xe873},
    GlypheMaterial{"done", 0xe876},
    GlypheMaterial{"download", 0xf090},
    GlypheMaterial{"drag_indicator", 0xe945},
    GlypheMaterial{"edit", 0xe3c9},
    GlypheMaterial{"edit_calendar", 0xe742},
    GlypheMaterial{"edit_note", 0xe745},
    GlypheMaterial{"error", 0xe000},
    GlypheMaterial{"error_outline", 0xe001},
    GlypheMaterial{"euro", 0xea15},
    GlypheMaterial{"event", 0xe878},
    GlypheMaterial{"event_busy", 0xe615},
    GlypheMaterial{"expand_less", 0xe5ce},
    GlypheMaterial{"expand_more", 0xe5cf},
    GlypheMaterial{"file_download", 0xe2c4},
    GlypheMaterial{"file_upload", 0xe2c6},
    GlypheMaterial{"filter_alt_off", 0xeb32},
    GlypheMaterial{"filter_list", 0xe152},
    GlypheMaterial{"flag", 0xe153},
    GlypheMaterial{"folder_open", 0xe2c8},
    GlypheMaterial{"forward_to_inbox", 0xf187},
    GlypheMaterial{"help_outline", 0xe8fd},
    GlypheMaterial{"history", 0xe889},
    GlypheMaterial{"info", 0xe88e},
    GlypheMaterial{"info_outline", 0xe88f},
    GlypheMaterial{"insights", 0xf092},
    GlypheMaterial{"keyboard", 0xe312},
    GlypheMaterial{"label", 0xe892},
    GlypheMaterial{"language", 0xe894},
    GlypheMaterial{"lightbulb_outline", 0xe90f},
    GlypheMaterial{"lock", 0xe897},
    GlypheMaterial{"medical_services", 0xf109},
    GlypheMaterial{"menu_book", 0xea19},
    GlypheMaterial{"more_vert", 0xe5d4},
    GlypheMaterial{"notifications_none", 0xe7f5},
    GlypheMaterial{"open_in_new", 0xe89e},
    GlypheMaterial{"outbox", 0xef5f},
    GlypheMaterial{"outlined_flag", 0xe16e},
    GlypheMaterial{"payments", 0xef63},
    GlypheMaterial{"people_outline", 0xe7fc},
    GlypheMaterial{"person_add", 0xe7fe},
    GlypheMaterial{"person_add_alt_1", 0xef65},
    GlypheMaterial{"person_outline", 0xe7ff},
    GlypheMaterial{"picture_as_pdf", 0xe415},
    GlypheMaterial{"print", 0xe8ad},
    GlypheMaterial{"radio_button_unchecked", 0xe836},
    GlypheMaterial{"receipt", 0xe8b0},
    GlypheMaterial{"receipt_long", 0xef6e},
    GlypheMaterial{"refresh", 0xe5d5},
    GlypheMaterial{"remove", 0xe15b},
    GlypheMaterial{"restore", 0xe8b3},
    GlypheMaterial{"rocket_launch", 0xeb9b},
    GlypheMaterial{"save", 0xe161},
    GlypheMaterial{"schedule", 0xe8b5},
    GlypheMaterial{"search", 0xe8b6},
    GlypheMaterial{"settings", 0xe8b8},
    GlypheMaterial{"shield", 0xe9e0},
    GlypheMaterial{"sort", 0xe164},
    GlypheMaterial{"star_outline", 0xf06f},
    GlypheMaterial{"swap_horiz", 0xe8d4},
    GlypheMaterial{"system_update", 0xe62a},
    GlypheMaterial{"table_chart", 0xe265},
    GlypheMaterial{"timer", 0xe425},
    GlypheMaterial{"trending_down", 0xe8e3},
    GlypheMaterial{"trending_flat", 0xe8e4},
    GlypheMaterial{"trending_up", 0xe8e5},
    GlypheMaterial{"undo", 0xe166},
    GlypheMaterial{"update", 0xe923},
    GlypheMaterial{"upload_file", 0xe9fc},
    GlypheMaterial{"visibility", 0xe8f4},
    GlypheMaterial{"visibility_off", 0xe8f5},
    GlypheMaterial{"warning", 0xe002},
    GlypheMaterial{"warning_amber", 0xf083},
};

constexpr bool glyphesTries()
{
    // Starting at 1 compares each entry with the one before it; an empty or one-entry table has no
    // pair to compare and passes.
    for (std::size_t i = 1; i < kGlyphesMaterial.size(); ++i) {
        // Strict < rather than <=, so two equal neighbouring names also fail, which is how
        // duplicates are rejected.
        if (!(kGlyphesMaterial[i - 1].nom < kGlyphesMaterial[i].nom))
            return false;
    }
    return true;
}
// Evaluated while compiling, so an unsorted table never reaches run time.
static_assert(glyphesTries(), "kGlyphesMaterial must stay sorted by name, without duplicates");

// Usable in constant expressions, so a literal name can be checked at compile time as well as
// looked up at run time.
constexpr std::optional<char16_t> codeGlyphe(std::string_view nom)
{
    std::size_t bas = 0;
    std::size_t haut = kGlyphesMaterial.size();
    // Lower-bound search: entries before bas are all below nom, entries from haut on are not, so
    // the loop ends with bas on the first entry not below nom, or on the table's size when every
    // entry is below it.
    while (bas < haut) {
        const std::size_t milieu = (bas + haut) / 2;
        if (kGlyphesMaterial[milieu].nom < nom)
            bas = milieu + 1;
        else
            haut = milieu;
    }
    // The bound check covers a name above every entry; the equality check rejects a name that only
    // marks an insertion point, e.g. "chec" stops on "check" yet is not equal to it.
    if (bas < kGlyphesMaterial.size() && kGlyphesMaterial[bas].nom == nom)
        return kGlyphesMaterial[bas].code;
    // Unknown name: iconeMaterial turns this into a null QIcon.
    return std::nullopt;
}
