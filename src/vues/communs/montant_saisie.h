#pragma once

#include "modeles/tables.h"

#include <QString>
#include <QValidator>

// Amount fields: typed and shown as "12 345,67", plain spaces between groups, no currency sign.

// Digits grouped by three from the right with single spaces, leading zeros removed but one:
// "1234567" gives "1 234 567", "007" gives "7", "" gives "".
QString grouperMilliers(const QString &chiffres);

// The text of an amount field and its caret.
struct SaisieMontant {
    QString texte;
    int curseur = 0;
    bool operator==(const SaisieMontant &) const = default;
};

// Rewrites one edit of an amount field: only digits and one decimal separator (a point reads as a
// comma), at most two decimals, grouped thousands; the caret stays after the same digit.
SaisieMontant formaterSaisieMontant(const SaisieMontant &edition);

// The text a form puts in an amount field for an amount in cents: 1234567 gives "12 345,67".
QString texteChampMontant(Centimes centimes);

// The input formatter of an amount field: attach it to a QLineEdit with setValidator().
class MontantAvecEspaces : public QValidator
{
    Q_OBJECT

public:
    using QValidator::QValidator;
    State validate(QString &texte, int &position) const override;
};
