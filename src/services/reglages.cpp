/*
 * Keeps the user's preferences as one QVariant per key, driven by a table with one row per
 * Reglages::Cle giving the key's store name, kind, default and the signal that announces it. The
 * constructor fills every slot with its default. charger then reads each key through lire, which
 * normalises the stored form, and announces every value. Each public setter goes through definir,
 * which drops unchanged values, announces the new one, then writes or removes the key and emits
 * ecritureEchouee on a failed write. Rows must stay in enum order, since definition indexes the
 * table by the enum's value.
 */
#include "services/reglages.h"

#include <QSettings>

namespace {

using Cle = Reglages::Cle;

// How a value is read from the store and kept.
enum class Genre {
    entier,          // qint64
    booleen,         // bool
    texteFacultatif, // a QString, or no key at all
    nomsTableaux,    // a QStringList of known table names
};

struct Definition {
    Cle cle;
    const char *nom; // the key in the store
    Genre genre;
    QVariant defaut;
    // Tells the listeners of this value.
    void (*annoncer)(Reglages &, const QVariant &);
};

// Keeps the list's order and skips any name tableauRentaDepuisNom does not recognise; an empty
// list gives no tables.
QList<TableauRenta> tableauxDepuisNoms(const QStringList &noms)
{
    QList<TableauRenta> tableaux;
    for (const QString &nom : noms) {
        if (const std::optional<TableauRenta> t = tableauRentaDepuisNom(nom))
            tableaux.append(*t);
    }
    return tableaux;
}

// The settings table, in the order of Reglages::Cle.
const std::array<Definition, Reglages::kNombre> kDefinitions = {{
    {Cle::objectif, Reglages::kCleObjectif, Genre::entier, QVariant::fromValue<qint64>(0),
     [](Reglages &r, const QVariant &v) { emit r.objectifCentimesChange(v.toLongLong()); }},
    {Cle::langue, Reglages::kCleLangue, Genre::texteFacultatif, QVariant(),
     [](Reglages &r, const QVariant &v) {
         // An invalid variant means no chosen language and is announced as nullopt, not as an
         // empty string.
         emit r.langueChange(v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt);
     }},
    {Cle::rappelSauvegardeMasque, Reglages::kCleRappelSauvegardeMasque, Genre::booleen, false,
     [](Reglages &r, const QVariant &v) { emit r.rappelSauvegardeMasqueChange(v.toBool()); }},
    {Cle::fichesCritereDateNaissance, Reglages::kCleFichesDateNaissance, Genre::booleen, true,
     [](Reglages &r, const QVariant &v) { emit r.fichesCritereDateNaissanceChange(v.toBool()); }},
    {Cle::fichesCritereProvenance, Reglages::kCleFichesProvenance, Genre::booleen, true,
     [](Reglages &r, const QVariant &v) { emit r.fichesCritereProvenanceChange(v.toBool()); }},
    {Cle::fichesCritereDateAberrante, Reglages::kCleFichesDateAberrante, Genre::booleen, true,
     [](Reglages &r, const QVariant &v) { emit r.fichesCritereDateAberranteChange(v.toBool()); }},
    {Cle::tableauxRentaMasques, Reglages::kCleTableauxRentaMasques, Genre::nomsTableaux, QStringList(),
     [](Reglages &r, const QVariant &v) { emit r.tableauxRentaMasquesChange(tableauxDepuisNoms(v.toStringList())); }},
    {Cle::afficherAnalysesPilotage, Reglages::kCleAfficherAnalysesPilotage, Genre::booleen, true,
     [](Reglages &r, const QVariant &v) { emit r.afficherAnalysesPilotageChange(v.toBool()); }},
}};

// Indexes the table by the enum's value; the assertion catches a row moved out of enum order,
// which would otherwise hand back another key's definition.
const Definition &definition(Cle cle)
{
    const Definition &d = kDefinitions[static_cast<std::size_t>(cle)];
    Q_ASSERT(d.cle == cle);
    return d;
}

// Organisation and application are both "Praxelio"; main() sets them before the first QSettings.
QSettings magasin()
{
    return QSettings(QStringLiteral("Praxelio"), QStringLiteral("Praxelio"));
}

// A stored value in the form it is kept, whatever type the store gives back (text in an INI file).
QVariant lire(const QSettings &s, const Definition &d)
{
    // An absent key yields the row's default, so an absent text key stays an invalid variant.
    const QVariant v = s.value(QLatin1String(d.nom), d.defaut);
    switch (d.genre) {
    case Genre::entier:
        // Every slot ends up holding one type whatever the store returned, e.g. the text "5000"
        // from an INI file becomes the qint64 5000.
        return QVariant::fromValue<qint64>(v.toLongLong());
    case Genre::booleen:
        return v.toBool();
    case Genre::texteFacultatif:
        return v.isValid() ? QVariant(v.toString()) : QVariant();
    case Genre::nomsTableaux: {
        // Unknown names are dropped; the known ones come in the tables' own order.
        const QStringList noms = v.toStringList();
        QStringList connus;
        // Walking the known tables gives their own order: stored [B, A] comes back as [A, B] when
        // A precedes B among all tables.
        for (TableauRenta t : tousLesTableauxRenta) {
            if (noms.contains(nomTableauRenta(t)))
                connus.append(nomTableauRenta(t));
        }
        return connus;
    }
    }
    return d.defaut;
}

} // namespace

Reglages::Reglages()
{
    for (const Definition &d : kDefinitions)
        m_valeurs[static_cast<std::size_t>(d.cle)] = d.defaut;
}

Reglages &Reglages::instance()
{
    static Reglages r;
    return r;
}

void Reglages::charger()
{
    const QSettings s = magasin();
    for (const Definition &d : kDefinitions)
        m_valeurs[static_cast<std::size_t>(d.cle)] = lire(s, d);
    // Announcing in a second pass lets any listener see every value already loaded; each value is
    // announced here even when it equals its default.
    for (const Definition &d : kDefinitions)
        d.annoncer(*this, valeur(d.cle));
}

// Listeners hear of a value only when it changes: choosing the language already in use must not
// rebuild every view.
void Reglages::definir(Cle cle, const QVariant &nouvelle)
{
    QVariant &actuelle = m_valeurs[static_cast<std::size_t>(cle)];
    // Comparison is between QVariants, so setters must pass the types lire produces (qint64 for
    // the goal, QString for text, QStringList for tables).
    if (actuelle == nouvelle)
        return;
    actuelle = nouvelle;
    const Definition &d = definition(cle);
    // Listeners hear of the value before the store is written, so a failed write still leaves it
    // in force.
    d.annoncer(*this, nouvelle);

    QSettings s = magasin();
    // An invalid variant, from definirLangue with nullopt, removes the key so the next charger
    // falls back to the default.
    if (nouvelle.isValid())
        s.setValue(QLatin1String(d.nom), nouvelle);
    else
        s.remove(QLatin1String(d.nom));
    s.sync();
    if (s.status() != QSettings::NoError)
        emit ecritureEchouee();
}

Centimes Reglages::objectifCentimes() const
{
    return valeur(Cle::objectif).toLongLong();
}

std::optional<QString> Reglages::langue() const
{
    const QVariant &v = valeur(Cle::langue);
    return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
}

QList<TableauRenta> Reglages::tableauxRentaMasques() const
{
    return tableauxDepuisNoms(valeur(Cle::tableauxRentaMasques).toStringList());
}

void Reglages::definirObjectif(Centimes centimes)
{
    definir(Cle::objectif, QVariant::fromValue<qint64>(centimes));
}

void Reglages::definirLangue(const std::optional<QString> &code)
{
    definir(Cle::langue, code ? QVariant(*code) : QVariant());
}

void Reglages::definirRappelSauvegardeMasque(bool masque)
{
    definir(Cle::rappelSauvegardeMasque, masque);
}

void Reglages::definirFichesCritereDateNaissance(bool actif)
{
    definir(Cle::fichesCritereDateNaissance, actif);
}

void Reglages::definirFichesCritereProvenance(bool actif)
{
    definir(Cle::fichesCritereProvenance, actif);
}

void Reglages::definirFichesCritereDateAberrante(bool actif)
{
    definir(Cle::fichesCritereDateAberrante, actif);
}

void Reglages::definirTableauRentaVisible(TableauRenta tableau, bool visible)
{
    // Hiding a table already hidden, or showing one already visible, leaves the list equal, and
    // definir then does nothing.
    QStringList noms = valeur(Cle::tableauxRentaMasques).toStringList();
    const QString nom = nomTableauRenta(tableau);
    if (visible)
        noms.removeAll(nom);
    else if (!noms.contains(nom))
        noms.append(nom);
    definir(Cle::tableauxRentaMasques, noms);
}

void Reglages::definirAfficherAnalysesPilotage(bool afficher)
{
    definir(Cle::afficherAnalysesPilotage, afficher);
}
