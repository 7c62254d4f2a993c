#pragma once

#include <QString>

#include <string>

// The longest texts the program keeps, in characters as QLineEdit::maxLength counts them (UTF-16
// code units). Forms stop typing there; an import or a restore cuts a longer text and says how many
// it cut. They also keep every value of a backup small: a text never passes 60 KB once escaped.
namespace limites {

// A patient's family or given name, a referrer's name.
inline constexpr int kNom = 200;
// One label of the procedure catalogue.
inline constexpr int kLibelleActe = 200;
// A quote's procedures: labels joined by ";".
inline constexpr int kActes = 10'000;
// Free comments of a quote or of a payment.
inline constexpr int kCommentaire = 10'000;
// An expense line's label.
inline constexpr int kLibelleFrais = 200;
// Codes kept as text: a patient's origin, an expense category.
inline constexpr int kCode = 100;

// Cuts `texte` to `max` characters, never between the two halves of a surrogate pair; true when
// it was longer.
bool couper(QString &texte, int max);
// The same on UTF-8 text, counted as QString counts it.
bool couper(std::string &texte, int max);

} // namespace limites
