#include "services/export_devis.h"

#include "l10n/app_localizations.h"
#include "modeles/actes.h"
#include "modeles/statut.h"
#include "services/format.h"
#include "services/import_lignes.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <locale.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr QChar kSeparateur = QLatin1Char(';');

enum Colonne { nom, prenom, dateRdv, montantDevis, coutElements, temps, actes, dateAccord, montantAccepte, statutC, commentaires };

// A text that a spreadsheet would run as a formula ("=", "+", "-", "@", tab or carriage return
// first) is written after an apostrophe, which the spreadsheet shows as text. A field with the
// separator, a double quote or a line break is enclosed in double quotes: any line feed, lone or
// not, would otherwise end the row for every reader.
void ajouterChamp(QString &sortie, const QString &champ)
{
    const bool garde = commenceCommeUneFormule(champ);
    bool entourer = false;
    for (QChar c : champ) {
        if (c == kSeparateur || c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            entourer = true;
            break;
        }
    }
    if (!entourer) {
        if (garde)
            sortie += QLatin1Char('\'');
        sortie += champ;
        return;
    }
    sortie += QLatin1Char('"');
    if (garde)
        sortie += QLatin1Char('\'');
    for (QChar c : champ) {
        if (c == QLatin1Char('"'))
            sortie += QLatin1Char('"');
        sortie += c;
    }
    sortie += QLatin1Char('"');
}

void ajouterEntete(QString &sortie, const LibellesExport &libelles)
{
    for (std::size_t i = 0; i < libelles.colonnes.size(); ++i) {
        if (i > 0)
            sortie += kSeparateur;
        ajouterChamp(sortie, libelles.colonnes[i]);
    }
}

// "dd/MM/yyyy" as formaterDate writes it, digit by digit: 100 000 rows hold 200 000 dates.
void ajouterDate(QString &sortie, const std::optional<QDateTime> &date)
{
    if (!date || !date->isValid())
        return;
    const QDate jour = date->date();
    const auto deux = [&sortie](int n) {
        sortie += QLatin1Char(char('0' + n / 10 % 10));
        sortie += QLatin1Char(char('0' + n % 10));
    };
    deux(jour.day());
    sortie += QLatin1Char('/');
    deux(jour.month());
    sortie += QLatin1Char('/');
    deux(jour.year() / 100);
    deux(jour.year() % 100);
}

// One quote's fields, in the order of the header.
void ajouterDevis(QString &sortie, const LigneDevis &l, const LibellesExport &libelles)
{
    const Devis &d = l.devis;
    ajouterChamp(sortie, l.patient->nom);
    sortie += kSeparateur;
    ajouterChamp(sortie, l.patient->prenom);
    sortie += kSeparateur;
    ajouterDate(sortie, d.dateRdv);
    sortie += kSeparateur;
    sortie += eurosExport(d.montantDevis);
    sortie += kSeparateur;
    sortie += eurosExport(d.coutElements);
    sortie += kSeparateur;
    if (d.tempsEstimeMin != 0)
        sortie += QString::number(d.tempsEstimeMin);
    sortie += kSeparateur;
    ajouterChamp(sortie, libellesActes(d.actes));
    sortie += kSeparateur;
    ajouterDate(sortie, d.dateAccord);
    sortie += kSeparateur;
    if (d.montantAccepte)
        sortie += eurosExport(*d.montantAccepte);
    sortie += kSeparateur;
    ajouterChamp(sortie, libelles.statuts[std::size_t(statut(d))]);
    sortie += kSeparateur;
    ajouterChamp(sortie, d.commentaires);
}

// The library prints numbers with the C library, which follows the numeric conventions of the
// system's language once the application has started: a French desktop would get "12345,67" in
// the cells, which no spreadsheet reads as a number. The writing thread uses the C conventions for
// numbers while it lasts, and nothing else changes.
class NombresAvecPoint
{
public:
    NombresAvecPoint()
    {
        locale_t copie = duplocale(uselocale(nullptr));
        if (!copie)
            return;
        m_locale = newlocale(LC_NUMERIC_MASK, "C", copie);
        if (!m_locale) {
            freelocale(copie);
            return;
        }
        m_avant = uselocale(m_locale);
    }
    ~NombresAvecPoint()
    {
        if (!m_locale)
            return;
        uselocale(m_avant);
        freelocale(m_locale);
    }
    NombresAvecPoint(const NombresAvecPoint &) = delete;
    NombresAvecPoint &operator=(const NombresAvecPoint &) = delete;
    bool actif() const { return m_locale != nullptr; }

private:
    locale_t m_locale = nullptr;
    locale_t m_avant = nullptr;
};

lxw_datetime dateExcel(const QDateTime &date)
{
    const QDate jour = date.date();
    return lxw_datetime{jour.year(), jour.month(), jour.day(), 0, 0, 0};
}

// Writes one workbook; false at the first cell or step the library refuses.
bool ecrireClasseur(const QString &chemin, const QString &dossierTemporaire, const QList<LigneDevis> &lignes,
                    const LibellesExport &libelles)
{
    const NombresAvecPoint nombres;
    if (!nombres.actif())
        return false;
    const QByteArray cheminLocal = QFile::encodeName(chemin);
    QByteArray dossier = QFile::encodeName(dossierTemporaire);
    lxw_workbook_options options{};
    // Rows go to disk as they are written: 100 000 quotes stay within a few megabytes of memory.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = dossier.data();
    lxw_workbook *classeur = workbook_new_opt(cheminLocal.constData(), &options);
    if (!classeur)
        return false;
    lxw_worksheet *feuille = workbook_add_worksheet(classeur, nullptr);
    // The rows' text goes through a temporary file, tens of megabytes at 100 000 quotes: in
    // blocks of a megabyte rather than the C library's four kilobytes, it costs thousands of
    // system calls fewer each way. The library closes that file once the workbook is complete;
    // after a failed close it may still hold it, so the buffer is then left allocated rather
    // than freed under an open file.
    constexpr std::size_t kTailleTampon = std::size_t(1) << 20;
    char *tampon = nullptr;
    if (feuille && feuille->optimize_tmpfile) {
        tampon = static_cast<char *>(std::malloc(kTailleTampon));
        if (tampon && setvbuf(feuille->optimize_tmpfile, tampon, _IOFBF, kTailleTampon) != 0) {
            std::free(tampon);
            tampon = nullptr;
        }
    }
    lxw_format *formatMontant = workbook_add_format(classeur);
    format_set_num_format(formatMontant, "0.00");
    lxw_format *formatMinutes = workbook_add_format(classeur);
    format_set_num_format(formatMinutes, "0");
    lxw_format *formatDate = workbook_add_format(classeur);
    format_set_num_format(formatDate, "dd/mm/yyyy");
    bool ok = feuille != nullptr;

    const auto texte = [&](lxw_row_t r, lxw_col_t c, const QString &valeur) {
        if (ok && !valeur.isEmpty())
            ok = worksheet_write_string(feuille, r, c, valeur.toUtf8().constData(), nullptr) == LXW_NO_ERROR;
    };
    const auto montant = [&](lxw_row_t r, lxw_col_t c, Centimes centimes) {
        if (ok)
            ok = worksheet_write_number(feuille, r, c, double(centimes) / 100.0, formatMontant) == LXW_NO_ERROR;
    };
    const auto date = [&](lxw_row_t r, lxw_col_t c, const std::optional<QDateTime> &valeur) {
        if (ok && valeur && valeur->isValid()) {
            lxw_datetime dt = dateExcel(*valeur);
            ok = worksheet_write_datetime(feuille, r, c, &dt, formatDate) == LXW_NO_ERROR;
        }
    };

    for (int c = 0; c < kNombreColonnesExport; ++c)
        texte(0, lxw_col_t(c), libelles.colonnes[std::size_t(c)]);
    lxw_row_t r = 1;
    for (const LigneDevis &l : lignes) {
        if (!ok)
            break;
        const Devis &d = l.devis;
        texte(r, nom, l.patient->nom);
        texte(r, prenom, l.patient->prenom);
        date(r, dateRdv, d.dateRdv);
        montant(r, montantDevis, d.montantDevis);
        montant(r, coutElements, d.coutElements);
        if (ok && d.tempsEstimeMin != 0)
            ok = worksheet_write_number(feuille, r, temps, double(d.tempsEstimeMin), formatMinutes) == LXW_NO_ERROR;
        texte(r, actes, libellesActes(d.actes));
        date(r, dateAccord, d.dateAccord);
        if (d.montantAccepte)
            montant(r, montantAccepte, *d.montantAccepte);
        texte(r, statutC, libelles.statuts[std::size_t(statut(d))]);
        texte(r, commentaires, d.commentaires);
        ++r;
    }
    // Closing writes the file; it must happen even after a failure, to free the workbook.
    const bool ferme = workbook_close(classeur) == LXW_NO_ERROR;
    if (ferme)
        std::free(tampon);
    return ok && ferme;
}

} // namespace

LibellesExport libellesExport(const AppLocalizations &l)
{
    LibellesExport e;
    e.colonnes = {l.nom(), l.prenom(), l.colDateRdv(), l.colMontantDevis(), l.colCoutElements(), l.colTempsEstime(),
                  l.colActes(), l.colDateAccord(), l.colMontantAccepte(), l.statut(), l.commentaires()};
    e.statuts = {l.statutEnAttente(), l.statutAccepte(), l.statutPartiel(), l.statutRefuse()};
    return e;
}

QString eurosExport(Centimes centimes)
{
    const bool negatif = centimes < 0;
    // Through unsigned, so that the smallest 64-bit value has a magnitude too.
    const quint64 absolu = negatif ? quint64(0) - quint64(centimes) : quint64(centimes);
    const int reste = int(absolu % 100);
    QString texte;
    texte.reserve(24);
    if (negatif)
        texte += QLatin1Char('-');
    texte += QString::number(absolu / 100);
    texte += QLatin1Char(',');
    texte += QLatin1Char(char('0' + reste / 10));
    texte += QLatin1Char(char('0' + reste % 10));
    return texte;
}

QString construireCsvDevis(const QList<LigneDevis> &lignes, const LibellesExport &libelles)
{
    QString sortie;
    sortie.reserve((lignes.size() + 1) * 120);
    ajouterEntete(sortie, libelles);
    for (const LigneDevis &l : lignes) {
        sortie += QLatin1String("\r\n");
        ajouterDevis(sortie, l, libelles);
    }
    return sortie;
}

std::optional<QByteArray> construireXlsxDevis(const QList<LigneDevis> &lignes, const LibellesExport &libelles)
{
    // The library writes to a path: a private folder, removed with its content afterwards.
    QTemporaryDir dossier;
    if (!dossier.isValid())
        return std::nullopt;
    const QString chemin = dossier.filePath(QStringLiteral("devis.xlsx"));
    if (!ecrireClasseur(chemin, dossier.path(), lignes, libelles))
        return std::nullopt;
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray octets = f.readAll();
    if (octets.isEmpty() || f.error() != QFileDevice::NoError)
        return std::nullopt;
    return octets;
}

bool ecrireFichierOctets(const QString &chemin, const QByteArray &octets)
{
    QSaveFile f(chemin);
    // Unbuffered: a buffered write fails only when flushed at commit, which QSaveFile does not
    // notice, and a truncated file would replace the old one.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (f.write(octets) != octets.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool ecrireFichierTexte(const QString &chemin, const QString &texte)
{
    QByteArray octets("\xEF\xBB\xBF");
    octets += texte.toUtf8();
    return ecrireFichierOctets(chemin, octets);
}

bool exporterDevisVers(const QString &chemin, const QList<LigneDevis> &lignes, FormatExport format,
                       const LibellesExport &libelles)
{
    if (format == FormatExport::csv)
        return ecrireFichierTexte(chemin, construireCsvDevis(lignes, libelles));
    const std::optional<QByteArray> classeur = construireXlsxDevis(lignes, libelles);
    return classeur && ecrireFichierOctets(chemin, *classeur);
}
