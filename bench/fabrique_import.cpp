// fabriquer-import: writes a spreadsheet of N made-up rows to import (CSV or xlsx), either the
// bench's own file or a French spreadsheet program's CSV export.
#include "fabrique_import.h"

#include "commandes.h"

#include <QDate>
#include <QFile>
#include <QList>
#include <QStringList>

#include <xlsxwriter.h>

#include <cstdio>
#include <random>

namespace {

// Twelve headers in the same order as the cells of rangeeFabriquee. The xlsx workbook writes them
// to row 0.
const QStringList kEntetes = {QStringLiteral("Nom"),           QStringLiteral("Prénom"),
                              QStringLiteral("Date de naissance"), QStringLiteral("Provenance"),
                              QStringLiteral("Date RDV"),      QStringLiteral("Montant devis"),
                              QStringLiteral("Coût labo"),     QStringLiteral("Temps"),
                              QStringLiteral("Actes"),         QStringLiteral("Date accord"),
                              QStringLiteral("Montant accepté"), QStringLiteral("Commentaires")};

// One row of text cells; a few rows in a hundred repeat an earlier one.
QStringList rangeeFabriquee(std::mt19937_64 &alea, int i)
{
    static const QStringList noms = {"Martin", "Bernard", "Dubois", "Thomas", "Robert", "Richard", "Petit",
                                     "Durand", "Leroy",   "Moreau", "Simon",  "Laurent", "Lefèvre", "Michel"};
    static const QStringList prenoms = {"Léa", "Hugo", "Chloé", "Louis", "Emma", "Jules", "Inès", "Gabriel", "Zoé"};
    // The empty entry gives a blank provenance cell in one draw out of five.
    static const QStringList provenances = {"Doctolib", "Recommandation", "Internet", "Autre", ""};
    static const QStringList actes = {"Couronne", "Implant;Couronne", "Bridge", "Détartrage", "Inlay-core;Couronne"};
    // tirage(n) draws in [0, n) from the shared generator, and each call advances it. The order of
    // the draws below therefore fixes the output for a given seed. The elements of a braced list
    // are evaluated left to right.
    const auto tirage = [&alea](int n) { return int(alea() % std::uint64_t(n)); };
    // Whole euros from 100 to 5099. The same value is used for the accepted amount.
    const int montant = 100 + tirage(5000);
    // One quote in three is accepted. Only accepted quotes get an acceptance date and an accepted
    // amount.
    const bool accepte = tirage(3) == 0;
    const QDate rdv = QDate(2023, 1, 1).addDays(tirage(1000));
    // Three names in four are plain; the others get i % 97 appended, so row 200 gives something
    // like "Martin6". The amount reads like "1234,07 €". The time is either "N min" with N from 15
    // to 134, or "1hM" with M unpadded. One row in five gets the comment that contains ";", which
    // forces CSV quoting.
    return {noms.at(tirage(int(noms.size()))) + (tirage(4) ? QString() : QString::number(i % 97)),
            prenoms.at(tirage(int(prenoms.size()))),
            QDate(1940, 1, 1).addDays(tirage(25000)).toString(QStringLiteral("dd/MM/yyyy")),
            provenances.at(tirage(int(provenances.size()))),
            rdv.toString(QStringLiteral("dd/MM/yyyy")),
            QStringLiteral("%1,%2 €").arg(montant).arg(tirage(100), 2, 10, QLatin1Char('0')),
            QString::number(tirage(400)),
            tirage(2) ? QStringLiteral("%1 min").arg(15 + tirage(120)) : QStringLiteral("1h%1").arg(tirage(60)),
            actes.at(tirage(int(actes.size()))),
            accepte ? rdv.addDays(tirage(30)).toString(QStringLiteral("dd/MM/yyyy")) : QString(),
            accepte ? QString::number(montant) : QString(),
            tirage(5) ? QString() : QStringLiteral("Rappeler; après 18h")};
}

QList<QStringList> rangeesFabriquees(int n)
{
    // Fixed seed: the same n always gives the same rows, so the CSV and xlsx outputs hold
    // identical data.
    std::mt19937_64 alea(20251217);
    QList<QStringList> rangees;
    rangees.reserve(n);
    for (int i = 0; i < n; ++i)
        rangees.append(i > 10 && alea() % 50 == 0 ? rangees.at(int(alea() % std::uint64_t(i))) : rangeeFabriquee(alea, i));
    return rangees;
}

// Same twelve positions as the cells of rangeeFrancaise, but with different header names.
const QStringList kEntetesFrancais = {
    QStringLiteral("Nom"),          QStringLiteral("Prénom"),           QStringLiteral("Date de naissance"),
    QStringLiteral("Origine"),      QStringLiteral("Date du RDV"),      QStringLiteral("Montant du devis"),
    QStringLiteral("Coût prothèse"), QStringLiteral("Durée (min)"),     QStringLiteral("Actes prévus"),
    QStringLiteral("Date d'accord"), QStringLiteral("Montant accepté"), QStringLiteral("Observations")};

// Euros as a French spreadsheet shows them: "12 345,50 €", groups split by a no-break space.
QString eurosFrancais(int centimes)
{
    // Groups of three digits are inserted from the right. The loop stops before position 0, so the
    // text never starts with a space. For example, 1234550 centimes gives "12345", then "12 345",
    // and finally "12 345,50 €".
    QString entiers = QString::number(centimes / 100);
    for (qsizetype i = entiers.size() - 3; i > 0; i -= 3)
        entiers.insert(i, QChar(0x00A0));
    // Cents are padded to two digits. The euro sign follows a no-break space.
    return entiers + QLatin1Char(',') + QStringLiteral("%1").arg(centimes % 100, 2, 10, QLatin1Char('0'))
           + QChar(0x00A0) + QChar(0x20AC);
}

QStringList rangeeFrancaise(std::mt19937_64 &alea)
{
    static const QStringList noms = {"Lefèvre", "Martin",  "Bérard", "Noël",   "Dubois",   "Gaillard", "Müller",
                                     "Pérez",   "Lemaître", "Faure", "Chevalier", "Benoît", "Roussel", "Girard"};
    static const QStringList prenoms = {"Élodie", "François", "Hélène", "Jérôme", "Gaëlle", "Loïc",
                                        "Cécile", "Zoé",      "Anaïs",  "Noé",    "Bérénice", "Raphaël"};
    static const QStringList origines = {"Recommandation", "Internet", "Confrère", "Bouche-à-oreille", "", ""};
    static const QStringList actes = {"Couronne céramo-céramique", "Implant;Pilier;Couronne", "Détartrage",
                                      "Inlay-core;Couronne céramo-métallique", "Bridge 3 éléments",
                                      "Prothèse amovible partielle", "Facettes (x4)"};
    // Three entries in seven are empty. The others carry a ";", guillemets, or a CRLF, so every
    // kind of quoting is exercised.
    static const QStringList remarques = {"", "", "", "Rappeler après 18h; préfère le mardi",
                                          "Devis à revoir « urgent »", "Mutuelle à contacter\r\nrelance faite",
                                          "Hésite encore"};
    const auto tirage = [&alea](int n) { return int(alea() % std::uint64_t(n)); };
    // Ranges from 80,00 € to 12 079,99 €, because 8000 plus at most 1 199 999 is 1 207 999
    // centimes.
    const int centimes = 8000 + tirage(1'200'000);
    // Values 0 and 1 leave both acceptance cells empty. Value 2 gives half the quote's amount and
    // value 3 the whole amount. Both 2 and 3 get an acceptance date 0 to 44 days after the
    // appointment.
    const int reponse = tirage(4);
    const QDate rdv = QDate(2024, 1, 1).addDays(tirage(700));
    // The birth date is blank one row in ten. The lab cost is blank one row in three, otherwise
    // below 600 €. The duration is a multiple of 15, from 15 to 120.
    return {noms.at(tirage(int(noms.size()))),
            prenoms.at(tirage(int(prenoms.size()))),
            tirage(10) ? QDate(1935, 1, 1).addDays(tirage(30000)).toString(QStringLiteral("dd/MM/yyyy")) : QString(),
            origines.at(tirage(int(origines.size()))),
            rdv.toString(QStringLiteral("dd/MM/yyyy")),
            eurosFrancais(centimes),
            tirage(3) ? eurosFrancais(tirage(60000)) : QString(),
            QString::number(15 * (1 + tirage(8))),
            actes.at(tirage(int(actes.size()))),
            reponse > 1 ? rdv.addDays(tirage(45)).toString(QStringLiteral("dd/MM/yyyy")) : QString(),
            reponse == 3 ? eurosFrancais(centimes) : reponse == 2 ? eurosFrancais(centimes / 2) : QString(),
            remarques.at(tirage(int(remarques.size())))};
}

// A field quoted when it holds the separator, a quote or a line break, as spreadsheet programs do.
QString champCsv(const QString &c)
{
    // Only ";", a double quote, or "\n" triggers quoting. A CRLF inside a field is caught through
    // its "\n".
    if (!c.contains(QLatin1Char(';')) && !c.contains(QLatin1Char('"')) && !c.contains(QLatin1Char('\n')))
        return c;
    QString q = c;
    // Inner quotes are doubled, so a"b becomes "a""b".
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString texteCsv(const QStringList &entetes, const QList<QStringList> &rangees)
{
    // Headers skip champCsv; none of them holds ";", a quote or a line break. Every line, the
    // header included, ends with CRLF.
    QString texte = entetes.join(QLatin1Char(';')) + QLatin1String("\r\n");
    for (const QStringList &r : rangees) {
        QStringList cellules;
        for (const QString &c : r)
            cellules.append(champCsv(c));
        texte += cellules.join(QLatin1Char(';')) + QLatin1String("\r\n");
    }
    return texte;
}

int fabriquer(const QStringList &arguments)
{
    // A non-numeric --lignes reads as 0, which the check below refuses.
    const int n = optionBench(arguments, QStringLiteral("--lignes"), QStringLiteral("10000")).toInt();
    const QString vers = optionBench(arguments, QStringLiteral("--vers"));
    const QString modele = optionBench(arguments, QStringLiteral("--modele"), QStringLiteral("fabrique"));
    const bool xlsx = vers.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive);
    const bool francais = modele == u"francais";
    // Exits with 2 in four cases: a count of zero or less, an extension other than .csv or .xlsx,
    // an unknown model, or the francais model asked for as xlsx.
    if (n <= 0 || (!xlsx && !vers.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        || (!francais && modele != u"fabrique") || (xlsx && francais)) {
        std::fprintf(stderr, "fabriquer-import --lignes N --vers OUT.csv|OUT.xlsx [--modele fabrique|francais (CSV only)]\n");
        return 2;
    }
    // The xlsx path always writes fabrique rows, since francais is refused for xlsx above.
    if (xlsx)
        return xlsxFabrique(n, vers) ? 0 : 1;
    QFile f(vers);
    const QByteArray octets = csvFabrique(n, francais ? ModeleImport::exportFrancais : ModeleImport::fabrique);
    // The bytes are built before the file is opened. A failed open or a short write gives 1.
    // Truncate replaces any earlier content.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(octets) == octets.size() ? 0 : 1;
}

const EnregistrementCommande enregistrementFabriquer(
    "fabriquer-import", {"--lignes N --vers OUT.csv|OUT.xlsx [--modele fabrique|francais]", fabriquer});

} // namespace

QByteArray csvFabrique(int lignes, ModeleImport modele)
{
    // The fabrique model goes out as plain UTF-8 with no byte-order mark.
    if (modele == ModeleImport::fabrique)
        return texteCsv(kEntetes, rangeesFabriquees(lignes)).toUtf8();
    // This branch has a seed of its own and no repeated rows, so its output depends only on
    // lignes.
    std::mt19937_64 alea(20261217);
    QList<QStringList> rangees;
    rangees.reserve(lignes);
    for (int i = 0; i < lignes; ++i)
        rangees.append(rangeeFrancaise(alea));
    const QString texte = texteCsv(kEntetesFrancais, rangees);
    // Every character above is in Windows-1252.
    QByteArray octets;
    // Exactly one byte is appended per UTF-16 unit, so this reservation is the final size.
    octets.reserve(texte.size());
    for (QChar c : texte) {
        const char16_t u = c.unicode();
        // Maps to Windows-1252: U+20AC (euro) becomes 0x80 and U+0153 (œ) becomes 0x9C. Code
        // points below 0x100, such as é (0xE9) or the no-break space (0xA0), keep their value.
        // Anything else becomes "?".
        octets.append(u == 0x20AC ? '\x80' : u == 0x0153 ? '\x9C' : char(u < 0x100 ? u : '?'));
    }
    return octets;
}

bool xlsxFabrique(int lignes, const QString &chemin)
{
    // The path is passed in the local 8-bit file-name encoding. A null workbook means it could not
    // be created.
    lxw_workbook *classeur = workbook_new(QFile::encodeName(chemin).constData());
    if (!classeur)
        return false;
    lxw_worksheet *feuille = workbook_add_worksheet(classeur, nullptr);
    for (int c = 0; c < kEntetes.size(); ++c)
        worksheet_write_string(feuille, 0, lxw_col_t(c), kEntetes.at(c).toUtf8().constData(), nullptr);
    const QList<QStringList> rangees = rangeesFabriquees(lignes);
    for (int r = 0; r < rangees.size(); ++r) {
        for (int c = 0; c < rangees.at(r).size(); ++c) {
            const QString &v = rangees.at(r).at(c);
            // Empty values are not written, so their cells stay blank. Data rows start at r + 1
            // because row 0 holds the headers.
            if (!v.isEmpty())
                worksheet_write_string(feuille, lxw_row_t(r + 1), lxw_col_t(c), v.toUtf8().constData(), nullptr);
        }
    }
    // libxlsxwriter writes the file and frees the workbook at close, so write errors appear only
    // in this status.
    return workbook_close(classeur) == LXW_NO_ERROR;
}
