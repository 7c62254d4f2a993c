/*
 * Supplies the patient list's cell text, screen-reader text, status colour, tooltips and raw
 * values from `EntreePatients` rows, plus the pixel layout the delegate uses to place each column.
 * Columns have fixed widths separated by a constant gap. The comments column alone takes whatever
 * is left before the row menu, and the first column widens in day view. `definirVueJour` switches
 * between a date-first and a patient-first layout and announces that the first header changed.
 * `cle` keys each row by its kind and id, with day headings kept apart from patient headings.
 */
#include "vues/patients/modele_patients.h"

#include "l10n/app_localizations.h"
#include "modeles/actes.h"
#include "modeles/statut.h"
#include "services/format.h"
#include "vues/communs/pastille_statut.h"

#include <QLocale>

namespace {

// Horizontal gap added after every fixed-width column when `zoneColonne` walks the columns.
constexpr int kEcart = 28;
constexpr int kLargeurMenu = 44;

// The comments column and unknown columns return 0 here; `zoneColonne` gives comments the leftover
// width instead.
int largeurFixe(int colonne, bool vueJour)
{
    switch (colonne) {
    case ModelePatients::premiere: return vueJour ? 200 : 95;
    case ModelePatients::montant: return 100;
    case ModelePatients::temps: return 70;
    case ModelePatients::actes: return 150;
    case ModelePatients::statut: return 90;
    default: return 0;
    }
}

// A heading without a date gets the localized "no date" text. The first letter is uppercased so
// that a heading starts with a capital even when the locale's long format begins in lowercase.
QString titreJour(const std::optional<QDate> &jour)
{
    if (!jour)
        return AppLocalizations::of().sansDate();
    QString texte = QLocale().toString(*jour, QLocale::LongFormat);
    if (!texte.isEmpty())
        texte[0] = texte.at(0).toUpper();
    return texte;
}

} // namespace

// Only the first column's label depends on the mode, so only that header is announced; an
// unchanged value emits nothing.
void ModelePatients::definirVueJour(bool vueJour)
{
    if (m_vueJour == vueJour)
        return;
    m_vueJour = vueJour;
    emit headerDataChanged(Qt::Horizontal, premiere, premiere);
}

// Example in patient view with a row from x 0 to 999: `montant` starts at 24+95+28=147 and is 100
// wide. `commentaires` starts at 669, while `fin` is 999-12-44=943, so it is 274 wide. In day view
// the wider first column moves it to 774, making it 169 wide. Clamping to `fin - x` shrinks
// columns to zero on narrow rows, and the delegate then skips them.
QRect ModelePatients::zoneColonne(int colonne, const QRect &rangee, bool vueJour)
{
    int x = rangee.left() + kMargeGauche;
    for (int c = 0; c < colonne; ++c)
        x += largeurFixe(c, vueJour) + kEcart;
    const int fin = rangee.right() - kMargeDroite - kLargeurMenu;
    const int largeur = colonne == commentaires ? qMax(0, fin - x) : largeurFixe(colonne, vueJour);
    return {x, rangee.top(), qMax(0, qMin(largeur, fin - x)), rangee.height()};
}

QRect ModelePatients::zoneMenu(const QRect &rangee)
{
    // Because `QRect::right` is left+width-1, the +1 starts the menu just past `fin`; it then ends
    // exactly at the right margin.
    return {rangee.right() - kMargeDroite - kLargeurMenu + 1, rangee.top(), kLargeurMenu, rangee.height()};
}

QVariant ModelePatients::entete(int colonne, int role) const
{
    // Only display text is provided; the first label reads "patient" in day view and "date"
    // otherwise.
    if (role != Qt::DisplayRole)
        return {};
    const AppLocalizations &l = AppLocalizations::of();
    switch (colonne) {
    case premiere: return m_vueJour ? l.patient() : l.enteteDate();
    case montant: return l.enteteMontant();
    case temps: return l.enteteTemps();
    case actes: return l.enteteActes();
    case statut: return l.statut();
    case commentaires: return l.commentaires();
    default: return {};
    }
}

CleLigne ModelePatients::cle(const EntreePatients &e) const
{
    // Day headings use their own kind, so a day heading and a patient heading with the same id
    // still get different keys.
    switch (e.genre) {
    case EntreePatients::Genre::entete:
        return {e.vueJour ? genreJour : genreEntete, e.id};
    case EntreePatients::Genre::devis:
        return {genreDevis, e.id};
    case EntreePatients::Genre::vide:
        return {genreVide, e.id};
    }
    return {};
}

QVariant ModelePatients::donnee(const EntreePatients &e, int colonne, int role) const
{
    const AppLocalizations &l = AppLocalizations::of();
    // Headings carry text only in the first column; every other column and role is empty.
    if (e.genre == EntreePatients::Genre::entete) {
        if (colonne != premiere || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
            return {};
        QString titre = e.vueJour ? titreJour(e.jour) : e.libelle();
        // Screen readers hear the date of birth and the count with the name; the delegate draws them apart.
        if (role == Qt::AccessibleTextRole) {
            if (!e.vueJour && e.patient() && e.patient()->dateNaissance)
                titre += QStringLiteral(", ") + l.neLe(formaterDate(e.patient()->dateNaissance));
            if (e.nombreDevis > 0)
                titre += QStringLiteral(", ") + l.nbDevis(e.nombreDevis);
        }
        return titre;
    }
    // A "no quotes" row shows the zero-count text in its first column only.
    if (e.genre == EntreePatients::Genre::vide)
        return colonne == premiere && (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) ? QVariant(l.nbDevis(0))
                                                                                                : QVariant();
    const Devis &d = *e.devis();
    // The status colour is the only foreground colour supplied; the delegate falls back to its own
    // colour for the rest.
    if (role == Qt::ForegroundRole && colonne == statut)
        return infoStatut(l, ::statut(d)).couleur;
    if (role == Qt::ToolTipRole && colonne == commentaires && !d.commentaires.isEmpty())
        return d.commentaires;
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    switch (colonne) {
    case premiere: return m_vueJour ? e.nomPatient() : formaterDate(d.dateRdv);
    case montant: return formaterCentimes(d.montantDevis);
    case temps:
        // With no estimate (zero or less), a dash is shown instead of "0 min".
        return d.tempsEstimeMin > 0 ? QStringLiteral("%1 min").arg(d.tempsEstimeMin) : QStringLiteral("—");
    case actes: {
        const QString libelles = libellesActes(d.actes);
        return libelles.isEmpty() ? QStringLiteral("—") : libelles;
    }
    case statut: return infoStatut(l, ::statut(d)).libelle;
    // Line breaks are flattened to spaces because the delegate draws each cell on a single elided
    // line.
    case commentaires: return QString(d.commentaires).replace(QLatin1Char('\n'), QLatin1Char(' '));
    default: return {};
    }
}

// Unformatted values for quote rows only; headings and "no quotes" rows have no quote, so every
// column returns an empty variant. A missing appointment date becomes a null `QDateTime`.
QVariant ModelePatients::valeurBrute(const EntreePatients &e, int colonne) const
{
    if (!e.devis())
        return {};
    const Devis &d = *e.devis();
    switch (colonne) {
    case premiere: return m_vueJour ? QVariant(e.nomPatient()) : QVariant(d.dateRdv.value_or(QDateTime()));
    case montant: return d.montantDevis;
    case temps: return d.tempsEstimeMin;
    case actes: return d.actes;
    case statut: return int(::statut(d));
    case commentaires: return d.commentaires;
    default: return {};
    }
}
