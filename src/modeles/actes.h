#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// A quote's procedures are stored as one text: labels sorted by comparerActes, joined with ";".
QStringList decoderActes(const QString &texte);
QString encoderActes(const QStringList &libelles);
// Decoded labels joined with ", " for display.
QString libellesActes(const QString &texte);

// "Other" labels go last; any other pair compares on sansAccents, code unit by code unit.
int comparerActes(const QString &a, const QString &b);
bool estLibelleAutre(const QString &libelle);

// Lower case with the usual Latin accents removed; every name search compares in this form.
QString sansAccents(const QString &texte);

inline constexpr int kNombreActesParDefaut = 67;
// The default catalogue of a language code; French for any code it does not know.
const QStringList &actesParDefautPour(const QString &langue);
// The five default lists, in the order fr, en, es, it, pt.
QList<const QStringList *> toutesLesListesParDefaut();

// Labels of early versions and their current form.
const QHash<QString, QString> &libellesHerites();
inline const QString kLibelleRetire = QStringLiteral("Flexite");

// Re-encodes a stored text with every legacy label replaced by its current form.
QString corrigerActesStockes(const QString &texte);
