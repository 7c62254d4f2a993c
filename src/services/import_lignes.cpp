#include "services/import_lignes.h"

#include "modeles/actes.h"
#include "modeles/limites.h"
#include "services/format.h"
#include "services/saisie_date.h"
#include "services/secondes_dates.h"

#include <QDate>
#include <QTime>

#include <ctime>
#include <limits>

namespace {

struct MotsCles {
    ChampImport champ;
    std::initializer_list<const char *> mots;
};

const std::array<MotsCles, kNombreChampsImport> &motsCles()
{
    static const std::array<MotsCles, kNombreChampsImport> table = {{
        {ChampImport::nom, {"nom", "name", "apellido", "apelido", "cognome", "sobrenome"}},
        {ChampImport::prenom, {"prenom", "firstname", "first name", "nombre", "given", "nome"}},
        {ChampImport::dateNaissance, {"naissance", "birth", "nacimiento", "nascita", "nascimento", "dob"}},
        {ChampImport::provenance, {"provenance", "source", "procedencia", "provenienza", "origine", "origem"}},
        {ChampImport::dateRdv, {"rdv", "rendez", "appointment", "cita", "appuntamento", "consulta", "visita"}},
        {ChampImport::montantDevis, {"devis", "propose", "presupuesto", "preventivo", "orcamento", "quote", "estimate"}},
        {ChampImport::coutElements, {"cout", "cost", "custo", "labo", "prothes", "element"}},
        {ChampImport::tempsEstime, {"temps", "time", "tiempo", "tempo", "duree", "minute", "min"}},
        {ChampImport::actes,
         {"acte", "atos", "procedure", "prestazion", "procedimiento", "procedimento", "treatment", "soin", "tratam"}},
        {ChampImport::dateAccord, {"accord", "acceptation", "acceptance", "aceptacion", "accettazione", "aceitac"}},
        {ChampImport::montantAccepte, {"accepte", "accepted", "aceptado", "accettato", "aceite"}},
        {ChampImport::commentaires, {"comment", "note", "observ", "commento", "comentario", "osservaz"}},
    }};
    return table;
}

// Reads 1 to `max` digits (exactly `exact` when given) at `i`.
std::optional<int> lireNombre(QStringView t, qsizetype &i, int min, int max)
{
    int valeur = 0;
    int chiffres = 0;
    while (i < t.size() && chiffres < max && t[i] >= u'0' && t[i] <= u'9') {
        valeur = valeur * 10 + (t[i].unicode() - u'0');
        ++chiffres;
        ++i;
    }
    // More digits than the field takes is no match either.
    if (chiffres < min || (i < t.size() && t[i] >= u'0' && t[i] <= u'9'))
        return std::nullopt;
    return valeur;
}

enum class Partie { jour, mois, an4, an2 };
struct Motif {
    std::array<Partie, 3> parties;
    char16_t separateur;
};

using JourHeure = std::pair<QDate, QTime>;

// A two-digit year takes its century by the rule of the column's kind of date (saisie_date.h).
std::optional<JourHeure> lireMotif(QStringView t, const Motif &motif, GenreDate genre, const QDate &aujourdhui)
{
    qsizetype i = 0;
    int jour = 0, mois = 0, an = 0;
    bool anCourt = false;
    for (int p = 0; p < 3; ++p) {
        if (p > 0) {
            if (i >= t.size() || t[i] != motif.separateur)
                return std::nullopt;
            ++i;
        }
        const Partie partie = motif.parties[p];
        const int min = partie == Partie::an4 ? 4 : partie == Partie::an2 ? 2 : 1;
        const int max = partie == Partie::an4 ? 4 : 2;
        const std::optional<int> n = lireNombre(t, i, min, max);
        if (!n)
            return std::nullopt;
        switch (partie) {
        case Partie::jour: jour = *n; break;
        case Partie::mois: mois = *n; break;
        case Partie::an4: an = *n; break;
        case Partie::an2:
            an = *n;
            anCourt = true;
            break;
        }
    }
    if (anCourt)
        an = anSurQuatreChiffres(an, jour, mois, genre, aujourdhui);
    const QDate date(an, mois, jour);
    if (!date.isValid())
        return std::nullopt;
    // Nothing may follow but a time of day after a space.
    QTime heure(0, 0);
    QStringView reste = t.mid(i);
    if (!reste.isEmpty()) {
        if (!reste.front().isSpace())
            return std::nullopt;
        reste = reste.trimmed();
        qsizetype j = 0;
        const std::optional<int> h = lireNombre(reste, j, 1, 2);
        if (!h || j >= reste.size() || reste[j] != u':')
            return std::nullopt;
        ++j;
        const std::optional<int> m = lireNombre(reste, j, 2, 2);
        if (!m)
            return std::nullopt;
        int s = 0;
        if (j < reste.size() && reste[j] == u':') {
            ++j;
            const std::optional<int> sec = lireNombre(reste, j, 2, 2);
            if (!sec)
                return std::nullopt;
            s = *sec;
        }
        if (j != reste.size())
            return std::nullopt;
        heure = QTime(*h, *m, s);
        if (!heure.isValid())
            return std::nullopt;
    }
    return JourHeure{date, heure};
}

QDateTime dateLocale(const JourHeure &jh)
{
    const QDateTime resultat(jh.first, jh.second);
    // Where the clock skips midnight, the day starts at its first valid instant.
    return resultat.isValid() ? resultat : jh.first.startOfDay();
}

// The system's offset from UTC at an instant; none when the C library cannot say.
std::optional<long> decalageLocal(qint64 secondes)
{
    const time_t t = time_t(secondes);
    tm local{};
    if (!localtime_r(&t, &local))
        return std::nullopt;
    return local.tm_gmtoff;
}

// The same instant as dateLocale, for the many dates of an import. Qt makes a local date-time
// through mktime, and the C library then checks the zone file on disk each time when TZ is not set:
// a system call per date, most of the time of the lines at 100 000 rows. Where the clocks do not
// change within a day either side, the offset is the one localtime_r gives (it trusts the zone
// already read) and the date-time carries that offset; near a change, Qt decides as everywhere else.
QDateTime dateLocaleEnSerie(const JourHeure &jh)
{
    constexpr qint64 kJourEpoch = 2440588; // 1970-01-01
    const qint64 locales = (jh.first.toJulianDay() - kJourEpoch) * 86400 + jh.second.msecsSinceStartOfDay() / 1000;
    if (jh.second.msec() == 0) {
        if (const std::optional<long> o = decalageLocal(locales)) {
            const qint64 instant = locales - *o;
            if (decalageLocal(instant - 86400) == o && decalageLocal(instant + 86400) == o)
                return QDateTime(jh.first, jh.second, Qt::OffsetFromUTC, int(*o));
        }
    }
    return dateLocale(jh);
}

constexpr std::array<Motif, 6> kMotifs = {{
    {{Partie::jour, Partie::mois, Partie::an4}, u'/'}, // dd/MM/yyyy
    {{Partie::jour, Partie::mois, Partie::an4}, u'/'}, // d/M/yyyy
    {{Partie::jour, Partie::mois, Partie::an2}, u'/'}, // dd/MM/yy
    {{Partie::jour, Partie::mois, Partie::an4}, u'-'}, // dd-MM-yyyy
    {{Partie::an4, Partie::mois, Partie::jour}, u'-'}, // yyyy-MM-dd
    {{Partie::mois, Partie::jour, Partie::an4}, u'/'}, // MM/dd/yyyy
}};

// The first pattern that reads the text.
std::optional<JourHeure> lireMotifs(QStringView t, GenreDate genre, const QDate &aujourdhui)
{
    for (const Motif &m : kMotifs) {
        if (std::optional<JourHeure> jh = lireMotif(t, m, genre, aujourdhui))
            return jh;
    }
    return std::nullopt;
}

} // namespace

bool commenceCommeUneFormule(QStringView texte)
{
    if (texte.isEmpty())
        return false;
    const char16_t c = texte.front().unicode();
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

QString normImport(const QString &texte)
{
    return sansAccents(texte.trimmed().toLower());
}

namespace {

// Remembered for the length of one batch of signatures: dates repeat from row to row.
thread_local SecondesDates t_secondes;

void oublierSecondes()
{
    t_secondes.oublier();
}

} // namespace

QString sigDate(const std::optional<QDateTime> &date)
{
    if (!date || !date->isValid())
        return QString();
    return QString::number(t_secondes(*date));
}

MappageImport autoDetecter(const QStringList &entetes)
{
    QStringList normes;
    normes.reserve(entetes.size());
    for (const QString &e : entetes)
        normes.append(normImport(e));
    QList<bool> prises(normes.size(), false);
    MappageImport mappage;
    for (const MotsCles &m : motsCles()) {
        for (qsizetype i = 0; i < normes.size(); ++i) {
            if (prises[i])
                continue;
            const bool trouve = std::any_of(m.mots.begin(), m.mots.end(),
                                            [&](const char *mot) { return normes[i].contains(QLatin1String(mot)); });
            if (trouve) {
                mappage[m.champ] = int(i);
                prises[i] = true;
                break;
            }
        }
    }
    return mappage;
}

std::optional<QDateTime> analyserDateImport(const QString &texte, GenreDate genre)
{
    const QString t = texte.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (const std::optional<JourHeure> jh = lireMotifs(t, genre, QDate::currentDate()))
        return dateLocale(*jh);
    QDateTime iso = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!iso.isValid())
        iso = QDateTime::fromString(t, Qt::ISODate);
    if (!iso.isValid())
        return std::nullopt;
    return iso.timeSpec() == Qt::LocalTime ? iso : iso.toLocalTime();
}

namespace {

// A cell that holds a value rather than a label: a date or an amount.
bool valeurDeDonnees(const QString &cellule)
{
    if (!std::any_of(cellule.cbegin(), cellule.cend(), [](QChar c) { return c.isDigit(); }))
        return false;
    return parserMontantEnCentimes(cellule).has_value() || analyserDateImport(cellule).has_value();
}

} // namespace

qsizetype rangeeEnteteProposee(const FeuilleBrute &feuille)
{
    const qsizetype n = std::min<qsizetype>(feuille.nombreRangees(), kRangeesEnteteMax);
    qsizetype choisie = n > 0 ? 0 : -1;
    int meilleure = 0;
    for (qsizetype r = 0; r < n; ++r) {
        const QStringList entetes = feuille.entetes(r);
        // A row with a date or an amount is data, whatever its names say ("Nomblot").
        if (std::any_of(entetes.cbegin(), entetes.cend(), valeurDeDonnees))
            continue;
        const MappageImport m = autoDetecter(entetes);
        int reconnus = int(std::count_if(m.colonnes.cbegin(), m.colonnes.cend(), [](int c) { return c >= 0; }));
        // The name column first: a title such as "Devis et rendez-vous" names two fields, no name.
        if (m[ChampImport::nom] >= 0)
            reconnus += kNombreChampsImport;
        if (reconnus > meilleure) {
            meilleure = reconnus;
            choisie = r;
        }
    }
    return choisie;
}

namespace {

// The first word of the name cell says it is a total, in one of the five languages.
bool nomDeTotal(QStringView cellule)
{
    const QStringView t = cellule.trimmed();
    // Most names are nothing like it: only short texts are looked at closely.
    if (t.isEmpty() || t.size() > 40)
        return false;
    const QString norme = normImport(t.toString());
    QStringList mots;
    QString mot;
    for (QChar c : norme + QLatin1Char(' ')) {
        if (c.isLetter()) {
            mot += c;
        } else if (!mot.isEmpty()) {
            mots.append(mot);
            mot.clear();
        }
    }
    if (mots.isEmpty())
        return false;
    static const QStringList totaux = {
        QStringLiteral("total"),    QStringLiteral("totaux"),    QStringLiteral("totale"), QStringLiteral("totali"),
        QStringLiteral("totales"),  QStringLiteral("totais"),    QStringLiteral("subtotal"), QStringLiteral("subtotale"),
        QStringLiteral("somme"),    QStringLiteral("sum"),       QStringLiteral("suma"),   QStringLiteral("somma"),
        QStringLiteral("soma"),
    };
    if (totaux.contains(mots.first()))
        return true;
    // "Sous-total", "Sub total", "Grand total".
    static const QStringList avant = {QStringLiteral("sous"), QStringLiteral("sub"), QStringLiteral("grand")};
    return mots.size() > 1 && avant.contains(mots.first()) && mots.at(1).startsWith(QLatin1String("total"));
}

} // namespace

QList<RangeeIgnoree> rangeesIgnorees(const TableBrute &table, const MappageImport &mappage)
{
    QList<RangeeIgnoree> ignorees;
    const int colonneNom = mappage[ChampImport::nom];
    const int colonnePrenom = mappage[ChampImport::prenom];
    const QString enteteNom = normImport(table.entetes.value(colonneNom));
    // The mapped columns and their headers, to know the header row again.
    QList<std::pair<int, QString>> entetes;
    for (int c : mappage.colonnes) {
        if (c >= 0 && c < table.entetes.size() && !table.entetes.at(c).isEmpty())
            entetes.append({c, normImport(table.entetes.at(c))});
    }
    const std::array<ChampImport, 3> montants = {ChampImport::montantDevis, ChampImport::coutElements,
                                                 ChampImport::montantAccepte};
    for (qsizetype l = 0; l < table.nombreLignes(); ++l) {
        const QStringView nom = table.cellule(l, colonneNom).trimmed();
        const bool sansPrenom = table.cellule(l, colonnePrenom).trimmed().isEmpty();
        std::optional<RaisonIgnoree> raison;
        if (nom.isEmpty() && sansPrenom) {
            raison = RaisonIgnoree::sansNom;
        } else if (!enteteNom.isEmpty() && nom.size() <= table.entetes.at(colonneNom).size() + 8
                   && normImport(nom.toString()) == enteteNom) {
            // Every mapped column holds its header, or nothing.
            const bool entete = std::all_of(entetes.cbegin(), entetes.cend(), [&](const auto &e) {
                const QStringView cellule = table.cellule(l, e.first).trimmed();
                return cellule.isEmpty() || normImport(cellule.toString()) == e.second;
            });
            if (entete)
                raison = RaisonIgnoree::enteteRepetee;
        }
        if (!raison && sansPrenom && nomDeTotal(nom)) {
            const bool montant = std::any_of(montants.cbegin(), montants.cend(), [&](ChampImport c) {
                return parserMontantEnCentimes(table.cellule(l, mappage[c])).has_value();
            });
            if (montant)
                raison = RaisonIgnoree::total;
        }
        if (raison)
            ignorees.append({l, table.numero(l), *raison});
    }
    return ignorees;
}

namespace {

// The procedures of a cell: apart already when split by ";" (the stored form); else a list joined
// by commas, as the export and most spreadsheets write it, where a comma inside brackets belongs
// to its label ("Splint (thermoformed, against bruxism)").
QString actesDeCellule(const QString &cellule)
{
    if (cellule.contains(QLatin1Char(';')) || !cellule.contains(QLatin1Char(',')))
        return cellule;
    QStringList actes;
    int profondeur = 0;
    qsizetype debut = 0;
    for (qsizetype i = 0; i <= cellule.size(); ++i) {
        const QChar c = i < cellule.size() ? cellule.at(i) : QChar(u',');
        if (c == u'(' || c == u'[')
            ++profondeur;
        else if ((c == u')' || c == u']') && profondeur > 0)
            --profondeur;
        else if (c == u',' && (profondeur == 0 || i == cellule.size())) {
            const QStringView acte = QStringView(cellule).sliced(debut, i - debut).trimmed();
            if (!acte.isEmpty())
                actes.append(acte.toString());
            debut = i + 1;
        }
    }
    return actes.join(QLatin1Char(';'));
}

// "1:30" or "01:30:00" (a time cell as the workbook readers give it) as minutes; none otherwise.
std::optional<int> heuresMinutes(QStringView t)
{
    t = t.trimmed();
    qsizetype i = 0;
    const std::optional<int> h = lireNombre(t, i, 1, 3);
    if (!h || i >= t.size() || t[i] != u':')
        return std::nullopt;
    ++i;
    const std::optional<int> m = lireNombre(t, i, 2, 2);
    if (!m || *m > 59)
        return std::nullopt;
    if (i < t.size() && t[i] == u':') {
        ++i;
        const std::optional<int> s = lireNombre(t, i, 2, 2);
        if (!s || *s > 59)
            return std::nullopt;
    }
    if (i != t.size())
        return std::nullopt;
    return *h * 60 + *m;
}

// The source texts of one import: a handful of values, met again on almost every row.
class ProvenancesLues
{
public:
    explicit ProvenancesLues(const TableProvenancesImport &table) : m_table(table) {}

    std::optional<QString> operator()(QStringView cellule)
    {
        for (const auto &[texte, code] : m_lues) {
            if (texte == cellule)
                return code;
        }
        const QString texte = cellule.toString();
        const auto it = m_table.constFind(sansAccents(texte));
        std::optional<QString> code = it == m_table.constEnd() ? std::nullopt : std::optional(*it);
        // A file of a thousand different sources is no reason to keep them all.
        if (m_lues.size() < 64)
            m_lues.append({texte, code});
        return code;
    }

private:
    const TableProvenancesImport &m_table;
    QList<std::pair<QString, std::optional<QString>>> m_lues;
};

} // namespace

QList<LigneImport> construireLignesImport(const TableBrute &table, const MappageImport &mappage,
                                          const TableProvenancesImport &provenances, qint64 *coupees)
{
    qint64 nombreCoupees = 0;
    const qsizetype n = table.nombreLignes();
    QList<LigneImport> resultat;
    resultat.reserve(n);
    // The same dates and sources come back row after row, and each local-time conversion asks the
    // system's zone: a date in one of the patterns is made once per day and time, any other text
    // (ISO, unreadable) read once.
    QHash<qint64, QDateTime> joursLus;
    QHash<QString, std::optional<QDateTime>> autresLus;
    const QDate aujourdhui = QDate::currentDate();
    const auto date = [&](QStringView cellule, GenreDate genre) -> std::optional<QDateTime> {
        const QStringView t = cellule.trimmed();
        if (t.isEmpty())
            return std::nullopt;
        if (const std::optional<JourHeure> jh = lireMotifs(t, genre, aujourdhui)) {
            constexpr qint64 kMsParJour = 86'400'000;
            const qint64 cle = jh->first.toJulianDay() * kMsParJour + jh->second.msecsSinceStartOfDay();
            auto it = joursLus.constFind(cle);
            if (it == joursLus.constEnd())
                it = joursLus.insert(cle, dateLocaleEnSerie(*jh));
            return *it;
        }
        const QString texte = t.toString();
        auto it = autresLus.constFind(texte);
        if (it == autresLus.constEnd())
            it = autresLus.insert(texte, analyserDateImport(texte, genre));
        return *it;
    };
    ProvenancesLues provenance(provenances);
    for (qsizetype ligne = 0; ligne < n; ++ligne) {
        // Views into the table; the line keeps copies of its texts.
        const auto brute = [&](ChampImport c) { return table.cellule(ligne, mappage[c]); };
        const auto borne = [&](ChampImport c, int max) {
            QStringView vue = brute(c).trimmed();
            // The apostrophe that keeps a spreadsheet from running the text is not part of it.
            if (vue.startsWith(u'\'') && commenceCommeUneFormule(vue.sliced(1)))
                vue = vue.sliced(1);
            QString texte = vue.toString();
            if (limites::couper(texte, max))
                ++nombreCoupees;
            return texte;
        };
        LigneImport &l = resultat.emplace_back();
        l.nom = borne(ChampImport::nom, limites::kNom);
        l.prenom = borne(ChampImport::prenom, limites::kNom);
        l.dateNaissance = date(brute(ChampImport::dateNaissance), GenreDate::naissance);
        if (const QStringView source = brute(ChampImport::provenance).trimmed(); !source.isEmpty())
            l.provenance = provenance(source);
        l.dateRdv = date(brute(ChampImport::dateRdv), GenreDate::ordinaire);
        const std::optional<Centimes> devis = parserMontantEnCentimes(brute(ChampImport::montantDevis));
        l.montantDevis = devis.value_or(0);
        const std::optional<Centimes> cout = parserMontantEnCentimes(brute(ChampImport::coutElements));
        l.coutElements = cout.value_or(0);
        l.montantAccepte = parserMontantEnCentimes(brute(ChampImport::montantAccepte));
        l.dateAccord = date(brute(ChampImport::dateAccord), GenreDate::ordinaire);
        // The digits read as one number; a run too long for a number of minutes reads as no time.
        // Hours and minutes ("1:30", a time cell) are the exception: 90 minutes.
        bool chiffres = false;
        bool deborde = false;
        qint64 minutes = 0;
        const QStringView temps = brute(ChampImport::tempsEstime);
        if (const std::optional<int> hm = heuresMinutes(temps)) {
            chiffres = true;
            minutes = *hm;
        } else {
            for (QChar c : temps) {
                if (c < u'0' || c > u'9')
                    continue;
                chiffres = true;
                const int chiffre = c.unicode() - u'0';
                if (minutes > (std::numeric_limits<qint64>::max() - chiffre) / 10)
                    deborde = true;
                else if (!deborde)
                    minutes = minutes * 10 + chiffre;
            }
        }
        l.tempsEstimeMin = deborde ? 0 : minutes;
        l.actes = actesDeCellule(borne(ChampImport::actes, limites::kActes));
        l.commentaires = borne(ChampImport::commentaires, limites::kCommentaire);
        l.aDevis = l.dateRdv || devis || l.montantAccepte || l.dateAccord || !l.actes.isEmpty() || chiffres || cout;
    }
    if (coupees)
        *coupees = nombreCoupees;
    return resultat;
}

QList<LigneImport> construireLignesImport(const QList<QStringList> &lignes, const MappageImport &mappage,
                                          const TableProvenancesImport &provenances, qint64 *coupees)
{
    return construireLignesImport(tableDepuisLignes({}, lignes), mappage, provenances, coupees);
}

namespace {

// The signatures are written into one text kept from one to the next: room is made once for what
// the pieces can take and the characters are written in place, where a chain of `+` would make a
// new text at every step.
class Redaction
{
public:
    // Writes from the end of `s`, with room for `place` characters (more is made if needed).
    Redaction(QString &s, qsizetype place) : m_s(s)
    {
        const qsizetype debut = s.size();
        s.resize(debut + place);
        m_o = s.data() + debut;
    }
    Redaction(const Redaction &) = delete;
    Redaction &operator=(const Redaction &) = delete;
    ~Redaction() { m_s.truncate(m_o - m_s.constData()); }

    void caractere(char16_t c) { *m_o++ = QChar(c); }

    void texte(QStringView v)
    {
        assurer(v.size());
        std::copy(v.begin(), v.end(), m_o);
        m_o += v.size();
    }

    // Decimal, without grouping, as QString::number writes it.
    void nombre(qint64 v)
    {
        char16_t chiffres[20];
        qsizetype i = 20;
        quint64 a = v < 0 ? quint64(0) - quint64(v) : quint64(v);
        do {
            chiffres[--i] = char16_t(u'0' + a % 10);
            a /= 10;
        } while (a != 0);
        if (v < 0)
            caractere(u'-');
        for (; i < 20; ++i)
            caractere(chiffres[i]);
    }

    void secondes(const std::optional<QDateTime> &date)
    {
        if (date && date->isValid())
            nombre(t_secondes(*date));
    }

    // normImport of the text. Text in Latin-1, nearly every name, goes through a table made from
    // sansAccents one character at a time (lower case and accents there act on each character
    // alone); any other text through normImport itself.
    void norme(const QString &brut)
    {
        static const std::array<char16_t, 256> table = [] {
            std::array<char16_t, 256> t{};
            for (int c = 0; c < 256; ++c) {
                const QString n = sansAccents(QString(QChar(c)));
                t[std::size_t(c)] = n.size() == 1 ? n.at(0).unicode() : char16_t(0xFFFF);
            }
            return t;
        }();
        const QStringView t = QStringView(brut).trimmed();
        QChar *const debut = m_o;
        for (QChar c : t) {
            const char16_t u = c.unicode();
            if (u > 0xFF || table[u] == 0xFFFF) {
                m_o = debut;
                texte(normImport(brut));
                return;
            }
            *m_o++ = QChar(table[u]);
        }
    }

    // Room for the pieces: every number takes at most 20 characters.
    static constexpr qsizetype kNombre = 20;

private:
    void assurer(qsizetype n)
    {
        const qsizetype position = m_o - m_s.constData();
        if (position + n > m_s.size())
            m_s.resize(position + n + 64);
        m_o = m_s.data() + position;
    }

    QString &m_s;
    QChar *m_o;
};

qsizetype placePatient(const QString &nom, const QString &prenom, const std::optional<QString> &provenance)
{
    return nom.size() + prenom.size() + (provenance ? provenance->size() : 0) + Redaction::kNombre + 4;
}

qsizetype placeDevis(const QString &actes, const QString &commentaires)
{
    return actes.size() + commentaires.size() + 6 * Redaction::kNombre + 8;
}

void ecrirePatient(Redaction &r, const QString &nom, const QString &prenom,
                   const std::optional<QDateTime> &dateNaissance, const std::optional<QString> &provenance)
{
    r.norme(nom);
    r.caractere(u'|');
    r.norme(prenom);
    r.caractere(u'|');
    r.secondes(dateNaissance);
    r.caractere(u'|');
    if (provenance)
        r.texte(*provenance);
}

void ecrireDevis(Redaction &r, const std::optional<QDateTime> &dateRdv, Centimes montantDevis, Centimes coutElements,
                 qint64 tempsEstimeMin, const QString &actes, const std::optional<QDateTime> &dateAccord,
                 const std::optional<Centimes> &montantAccepte, const QString &commentaires)
{
    r.secondes(dateRdv);
    r.caractere(u'|');
    r.nombre(montantDevis);
    r.caractere(u'|');
    r.nombre(coutElements);
    r.caractere(u'|');
    r.nombre(tempsEstimeMin);
    r.caractere(u'|');
    r.texte(QStringView(actes).trimmed());
    r.caractere(u'|');
    r.secondes(dateAccord);
    r.caractere(u'|');
    if (montantAccepte)
        r.nombre(*montantAccepte);
    r.caractere(u'|');
    r.texte(QStringView(commentaires).trimmed());
}

void ajouterLigne(QString &s, const LigneImport &l)
{
    Redaction r(s, placePatient(l.nom, l.prenom, l.provenance) + 1 + (l.aDevis ? placeDevis(l.actes, l.commentaires) : 0));
    ecrirePatient(r, l.nom, l.prenom, l.dateNaissance, l.provenance);
    r.caractere(u'#');
    if (l.aDevis)
        ecrireDevis(r, l.dateRdv, l.montantDevis, l.coutElements, l.tempsEstimeMin, l.actes, l.dateAccord,
                    l.montantAccepte, l.commentaires);
}

} // namespace

QString signaturePatient(const QString &nom, const QString &prenom, const std::optional<QDateTime> &dateNaissance,
                         const std::optional<QString> &provenance)
{
    QString s;
    {
        Redaction r(s, placePatient(nom, prenom, provenance));
        ecrirePatient(r, nom, prenom, dateNaissance, provenance);
    }
    return s;
}

QString signatureDevis(const std::optional<QDateTime> &dateRdv, Centimes montantDevis, Centimes coutElements,
                       qint64 tempsEstimeMin, const QString &actes, const std::optional<QDateTime> &dateAccord,
                       const std::optional<Centimes> &montantAccepte, const QString &commentaires)
{
    QString s;
    {
        Redaction r(s, placeDevis(actes, commentaires));
        ecrireDevis(r, dateRdv, montantDevis, coutElements, tempsEstimeMin, actes, dateAccord, montantAccepte,
                    commentaires);
    }
    return s;
}

QString signatureLigne(const LigneImport &l)
{
    QString s;
    ajouterLigne(s, l);
    return s;
}

EnsembleSignatures signaturesStockees(const QList<GroupePatient> &patients)
{
    oublierSecondes();
    EnsembleSignatures signatures;
    qsizetype nombre = 0;
    for (const GroupePatient &g : patients)
        nombre += std::max<qsizetype>(1, g.devis.size());
    // About as many characters as a short signature each; the buffer grows past that if need be.
    signatures.reserver(nombre, nombre * 48);
    QString s;
    for (const GroupePatient &g : patients) {
        const Patient &p = g.patient;
        s.resize(0);
        {
            Redaction r(s, placePatient(p.nom, p.prenom, p.provenance) + 1);
            ecrirePatient(r, p.nom, p.prenom, p.dateNaissance, p.provenance);
            r.caractere(u'#');
        }
        if (g.devis.isEmpty()) {
            signatures.inserer(s);
            continue;
        }
        const qsizetype patient = s.size();
        for (const Devis &d : g.devis) {
            s.truncate(patient);
            {
                Redaction r(s, placeDevis(d.actes, d.commentaires));
                ecrireDevis(r, d.dateRdv, d.montantDevis, d.coutElements, d.tempsEstimeMin, d.actes, d.dateAccord,
                            d.montantAccepte, d.commentaires);
            }
            signatures.inserer(s);
        }
    }
    return signatures;
}

QList<ClasseLigneImport> classerLignesImport(const QList<LigneImport> &lignes, const EnsembleSignatures &stockees,
                                             const QList<RangeeIgnoree> &ignorees)
{
    oublierSecondes();
    QList<ClasseLigneImport> classes;
    classes.reserve(lignes.size());
    EnsembleSignatures vues;
    vues.reserver(lignes.size(), lignes.size() * 48);
    QString signature;
    // In order, like the lines.
    auto ignoree = ignorees.cbegin();
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        const LigneImport &l = lignes.at(i);
        while (ignoree != ignorees.cend() && ignoree->ligne < i)
            ++ignoree;
        if ((ignoree != ignorees.cend() && ignoree->ligne == i)
            || (QStringView(l.nom).trimmed().isEmpty() && QStringView(l.prenom).trimmed().isEmpty())) {
            classes.append(ClasseLigneImport::sansNom);
            continue;
        }
        signature.resize(0);
        ajouterLigne(signature, l);
        // One look-up in the lines seen: the set grows only when the signature is new to it.
        const bool doublon = stockees.contient(signature) || !vues.inserer(signature);
        classes.append(doublon ? ClasseLigneImport::doublon : ClasseLigneImport::nouvelle);
    }
    return classes;
}

TriImport trierLignesImport(const QList<LigneImport> &lignes, const QList<ClasseLigneImport> &classes,
                            const QuestionDoublon &demander)
{
    TriImport tri;
    // Indexes of the lines kept: when that is all of them, the list itself is the result and no
    // line is copied.
    QList<qsizetype> gardees;
    gardees.reserve(lignes.size());
    std::optional<bool> decision;
    for (qsizetype i = 0; i < lignes.size() && i < classes.size(); ++i) {
        const ClasseLigneImport classe = classes.at(i);
        if (classe == ClasseLigneImport::sansNom)
            continue;
        if (classe == ClasseLigneImport::doublon) {
            bool ajouter = false;
            if (decision) {
                ajouter = *decision;
            } else {
                const DecisionDoublon d = demander ? demander(i) : DecisionDoublon{};
                ajouter = d.ajouter;
                if (d.aTous)
                    decision = d.ajouter;
            }
            if (!ajouter) {
                ++tri.doublonsIgnores;
                continue;
            }
        }
        gardees.append(i);
    }
    if (gardees.size() == lignes.size()) {
        tri.acceptees = lignes;
        return tri;
    }
    tri.acceptees.reserve(gardees.size());
    for (qsizetype i : std::as_const(gardees))
        tri.acceptees.append(lignes.at(i));
    return tri;
}

TriImport trierLignesImport(const QList<LigneImport> &lignes, const EnsembleSignatures &stockees,
                            const QuestionDoublon &demander)
{
    return trierLignesImport(lignes, classerLignesImport(lignes, stockees), demander);
}

TableProvenancesImport tableProvenancesImport(const std::function<QString(Provenance)> &libelle)
{
    static const QString accents = QStringLiteral("àâäáãçéèêëíìîïñóòôöõúùûüýÿ");
    static const QString simples = QStringLiteral("aaaaaceeeeiiiinooooouuuuyy");
    TableProvenancesImport table;
    for (Provenance p : toutesLesProvenances) {
        QString cle = libelle(p).toLower();
        for (QChar &c : cle) {
            const qsizetype i = accents.indexOf(c);
            if (i >= 0)
                c = simples.at(i);
        }
        const QString code = codeProvenance(p);
        table.insert(cle, code);
        table.insert(code.toLower(), code);
    }
    return table;
}
