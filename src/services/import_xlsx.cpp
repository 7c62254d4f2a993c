// xlsx import: the package is opened in memory with libzip and its parts are streamed, a block at
// a time, into QXmlStreamReader, so that no part is ever held whole.
#include "services/import_table.h"
#include "services/import_xlsx_outils.h"

#include <QHash>
#include <QXmlStreamReader>

#include <zip.h>

#include <memory>

namespace {

using Jeton = QXmlStreamReader::TokenType;

struct FermerZip {
    void operator()(zip_t *z) const { zip_discard(z); }
};
struct FermerFichierZip {
    void operator()(zip_file_t *f) const { zip_fclose(f); }
};

class Paquet;

// One XML part of the package, read as it is decompressed.
class PartieXml
{
public:
    PartieXml(zip_file_t *f, qint64 &decompresses, qint64 tailleAnnoncee, const SuiviLecture &suivi)
        : m_fichier(f), m_decompresses(decompresses), m_taille(tailleAnnoncee), m_suivi(suivi)
    {
    }

    Jeton suivant()
    {
        for (;;) {
            const Jeton t = m_lecteur.readNext();
            if (t != Jeton::Invalid)
                return t;
            if (m_lecteur.error() != QXmlStreamReader::PrematureEndOfDocumentError || m_fin)
                throw ErreurLectureImport("xml invalide");
            alimenter();
        }
    }
    QXmlStreamReader &lecteur() { return m_lecteur; }

    // The text up to the end of the current element (its own text and its children's).
    QString texteElement()
    {
        QString texte;
        int profondeur = 1;
        while (profondeur > 0) {
            switch (suivant()) {
            case Jeton::StartElement: ++profondeur; break;
            case Jeton::EndElement: --profondeur; break;
            case Jeton::Characters: texte += m_lecteur.text(); break;
            case Jeton::EndDocument: throw ErreurLectureImport("xml tronque");
            default: break;
            }
        }
        return texte;
    }
    // Skips to the end of the current element.
    void passerElement()
    {
        int profondeur = 1;
        while (profondeur > 0) {
            const Jeton t = suivant();
            if (t == Jeton::StartElement)
                ++profondeur;
            else if (t == Jeton::EndElement)
                --profondeur;
            else if (t == Jeton::EndDocument)
                throw ErreurLectureImport("xml tronque");
        }
    }

private:
    void alimenter()
    {
        char tampon[64 * 1024];
        const zip_int64_t n = zip_fread(m_fichier.get(), tampon, sizeof tampon);
        if (n < 0)
            throw ErreurLectureImport("archive illisible");
        if (n == 0) {
            m_fin = true;
            m_lecteur.addData(QByteArray()); // lets the reader report the premature end
            return;
        }
        m_decompresses += n;
        m_lus += n;
        if (m_decompresses > kTailleMaxDecompressee)
            throw ErreurLectureImport("archive trop grande");
        if (m_suivi && m_taille > 0 && !m_suivi(int(std::min<qint64>(m_lus, m_taille) * 1000 / m_taille)))
            throw ImportInterrompu();
        m_lecteur.addData(QByteArray(tampon, int(n)));
    }

    std::unique_ptr<zip_file_t, FermerFichierZip> m_fichier;
    QXmlStreamReader m_lecteur;
    qint64 &m_decompresses;
    qint64 m_taille;
    qint64 m_lus = 0;
    SuiviLecture m_suivi;
    bool m_fin = false;
};

class Paquet
{
public:
    explicit Paquet(const QByteArray &octets)
    {
        zip_error_t erreur;
        zip_error_init(&erreur);
        zip_source_t *source = zip_source_buffer_create(octets.constData(), zip_uint64_t(octets.size()), 0, &erreur);
        if (!source) {
            zip_error_fini(&erreur);
            throw ErreurLectureImport("archive illisible");
        }
        zip_t *z = zip_open_from_source(source, ZIP_RDONLY, &erreur);
        zip_error_fini(&erreur);
        if (!z) {
            zip_source_free(source);
            throw ErreurLectureImport("pas un classeur");
        }
        m_zip.reset(z);
    }

    bool existe(const QString &nom) const { return index(nom) >= 0; }

    // None when the part is missing.
    std::unique_ptr<PartieXml> ouvrir(const QString &nom, const SuiviLecture &suivi = {})
    {
        const zip_int64_t i = index(nom);
        if (i < 0)
            return nullptr;
        zip_stat_t st;
        zip_stat_init(&st);
        const qint64 taille = zip_stat_index(m_zip.get(), zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)
                                  ? qint64(std::min<zip_uint64_t>(st.size, zip_uint64_t(kTailleMaxDecompressee)))
                                  : 0;
        zip_file_t *f = zip_fopen_index(m_zip.get(), zip_uint64_t(i), 0);
        if (!f)
            throw ErreurLectureImport("archive illisible");
        return std::make_unique<PartieXml>(f, m_decompresses, taille, suivi);
    }

private:
    zip_int64_t index(const QString &nom) const
    {
        return zip_name_locate(m_zip.get(), nom.toUtf8().constData(), ZIP_FL_NOCASE);
    }

    std::unique_ptr<zip_t, FermerZip> m_zip;
    qint64 m_decompresses = 0;
};

QString attribut(const QXmlStreamReader &r, QLatin1String nom)
{
    return r.attributes().value(nom).toString();
}

// A relationship id: the attribute named "id" in the relationships namespace ("r:id").
QString idRelation(const QXmlStreamReader &r)
{
    for (const QXmlStreamAttribute &a : r.attributes()) {
        if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
            return a.value().toString();
    }
    return {};
}

struct Relation {
    QString type;
    QString cible;
};

// The relationships of a part, by id, targets resolved against the part's folder.
QHash<QString, Relation> lireRelations(Paquet &paquet, const QString &partie)
{
    const qsizetype barre = partie.lastIndexOf(QLatin1Char('/'));
    const QString dossier = barre < 0 ? QString() : partie.left(barre + 1);
    const QString nom = dossier + QLatin1String("_rels/") + partie.mid(barre + 1) + QLatin1String(".rels");
    QHash<QString, Relation> relations;
    std::unique_ptr<PartieXml> xml = paquet.ouvrir(nom);
    if (!xml)
        return relations;
    for (Jeton t = xml->suivant(); t != Jeton::EndDocument; t = xml->suivant()) {
        if (t != Jeton::StartElement || xml->lecteur().name() != QLatin1String("Relationship"))
            continue;
        const QString cible = attribut(xml->lecteur(), QLatin1String("Target"));
        relations.insert(attribut(xml->lecteur(), QLatin1String("Id")),
                         {attribut(xml->lecteur(), QLatin1String("Type")), resoudreCibleXlsx(dossier, cible)});
    }
    return relations;
}

QString cibleDeType(const QHash<QString, Relation> &relations, QLatin1String finType, const QString &defaut)
{
    for (const Relation &r : relations) {
        if (r.type.endsWith(finType))
            return r.cible;
    }
    return defaut;
}

QStringList lireChainesPartagees(Paquet &paquet, const QString &nom)
{
    QStringList chaines;
    std::unique_ptr<PartieXml> xml = paquet.ouvrir(nom);
    if (!xml)
        return chaines;
    for (Jeton t = xml->suivant(); t != Jeton::EndDocument; t = xml->suivant()) {
        if (t != Jeton::StartElement || xml->lecteur().name() != QLatin1String("si"))
            continue;
        // Plain text or rich-text runs; phonetic readings (rPh) are not part of the value.
        QString texte;
        int profondeur = 1;
        while (profondeur > 0) {
            const Jeton u = xml->suivant();
            if (u == Jeton::StartElement) {
                const auto n = xml->lecteur().name();
                if (n == QLatin1String("rPh"))
                    xml->passerElement();
                else if (n == QLatin1String("t"))
                    texte += xml->texteElement();
                else
                    ++profondeur;
            } else if (u == Jeton::EndElement) {
                --profondeur;
            } else if (u == Jeton::EndDocument) {
                throw ErreurLectureImport("xml tronque");
            }
        }
        if (chaines.size() >= kCellulesMax)
            throw ErreurLectureImport("trop de chaines");
        chaines.append(std::move(texte));
    }
    return chaines;
}

struct Styles {
    // Per cell style index: 0 not a date, 1 a date, 2 a date with time, 3 a time.
    QList<int> genres;
};

Styles lireStyles(Paquet &paquet, const QString &nom)
{
    Styles styles;
    std::unique_ptr<PartieXml> xml = paquet.ouvrir(nom);
    if (!xml)
        return styles;
    QHash<int, QString> formats;
    bool dansCellXfs = false;
    for (Jeton t = xml->suivant(); t != Jeton::EndDocument; t = xml->suivant()) {
        QXmlStreamReader &r = xml->lecteur();
        if (t == Jeton::EndElement && r.name() == QLatin1String("cellXfs")) {
            dansCellXfs = false;
            continue;
        }
        if (t != Jeton::StartElement)
            continue;
        if (r.name() == QLatin1String("numFmt")) {
            formats.insert(attribut(r, QLatin1String("numFmtId")).toInt(), attribut(r, QLatin1String("formatCode")));
        } else if (r.name() == QLatin1String("cellXfs")) {
            dansCellXfs = true;
        } else if (dansCellXfs && r.name() == QLatin1String("xf")) {
            const int id = attribut(r, QLatin1String("numFmtId")).toInt();
            styles.genres.append(int(genreFormatXlsx(id, formats.value(id))));
            if (styles.genres.size() > kCellulesMax)
                throw ErreurLectureImport("trop de styles");
            xml->passerElement();
        }
    }
    return styles;
}

bool lireClasseur(Paquet &paquet, const QString &classeur, QStringList &idsFeuilles)
{
    std::unique_ptr<PartieXml> xml = paquet.ouvrir(classeur);
    if (!xml)
        throw ErreurLectureImport("pas un classeur");
    bool date1904 = false;
    for (Jeton t = xml->suivant(); t != Jeton::EndDocument; t = xml->suivant()) {
        if (t != Jeton::StartElement)
            continue;
        QXmlStreamReader &r = xml->lecteur();
        if (r.name() == QLatin1String("workbookPr")) {
            const QString v = attribut(r, QLatin1String("date1904"));
            date1904 = v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        } else if (r.name() == QLatin1String("sheet")) {
            idsFeuilles.append(idRelation(r));
        }
    }
    return date1904;
}

} // namespace

TableBrute lireTableXlsx(const QByteArray &octets, const SuiviLecture &suivi)
{
    Paquet paquet(octets);
    const QHash<QString, Relation> racine = lireRelations(paquet, QString());
    const QString classeur = cibleDeType(racine, QLatin1String("/officeDocument"), QStringLiteral("xl/workbook.xml"));
    QStringList idsFeuilles;
    const bool date1904 = lireClasseur(paquet, classeur, idsFeuilles);
    const QHash<QString, Relation> relations = lireRelations(paquet, classeur);
    const QString dossier = classeur.left(classeur.lastIndexOf(QLatin1Char('/')) + 1);

    // Sheets in their stored order: the first whose part exists is read.
    std::unique_ptr<PartieXml> feuille;
    for (const QString &id : idsFeuilles) {
        const auto it = relations.constFind(id);
        if (it == relations.constEnd())
            continue;
        feuille = paquet.ouvrir(it->cible, suivi);
        if (feuille)
            break;
    }
    if (!feuille)
        return {};

    const QStringList partagees =
        lireChainesPartagees(paquet, cibleDeType(relations, QLatin1String("/sharedStrings"), dossier + QLatin1String("sharedStrings.xml")));
    const Styles styles = lireStyles(paquet, cibleDeType(relations, QLatin1String("/styles"), dossier + QLatin1String("styles.xml")));

    QList<QStringList> lignes;
    qint64 cellules = 0;
    for (Jeton t = feuille->suivant(); t != Jeton::EndDocument; t = feuille->suivant()) {
        if (t != Jeton::StartElement || feuille->lecteur().name() != QLatin1String("row"))
            continue;
        if (++cellules > kCellulesMax)
            throw ErreurLectureImport("trop de lignes");
        QStringList ligne;
        int colonneSuivante = 0;
        int profondeur = 1;
        while (profondeur > 0) {
            const Jeton u = feuille->suivant();
            if (u == Jeton::EndElement) {
                --profondeur;
                continue;
            }
            if (u == Jeton::EndDocument)
                throw ErreurLectureImport("xml tronque");
            if (u != Jeton::StartElement)
                continue;
            QXmlStreamReader &r = feuille->lecteur();
            if (r.name() != QLatin1String("c")) {
                ++profondeur;
                continue;
            }
            const QString ref = attribut(r, QLatin1String("r"));
            const int colonne = ref.isEmpty() ? colonneSuivante : colonneDeReferenceXlsx(ref);
            if (colonne < 0 || colonne >= kColonnesMax)
                throw ErreurLectureImport("reference de cellule invalide");
            const QString type = attribut(r, QLatin1String("t"));
            const int style = attribut(r, QLatin1String("s")).toInt();
            QString valeur;
            QString enLigne;
            // The cell's children: v (value), is (inline string), f (formula, ignored).
            int p = 1;
            while (p > 0) {
                const Jeton w = feuille->suivant();
                if (w == Jeton::EndElement) {
                    --p;
                } else if (w == Jeton::StartElement) {
                    const auto n = r.name();
                    if (n == QLatin1String("v"))
                        valeur = feuille->texteElement();
                    else if (n == QLatin1String("is"))
                        enLigne = feuille->texteElement();
                    else
                        feuille->passerElement();
                } else if (w == Jeton::EndDocument) {
                    throw ErreurLectureImport("xml tronque");
                }
            }
            QString texte;
            if (type == QLatin1String("s")) {
                bool ok = false;
                const int i = valeur.trimmed().toInt(&ok);
                if (!ok || i < 0 || i >= partagees.size())
                    throw ErreurLectureImport("chaine partagee absente");
                texte = partagees.at(i);
            } else if (type == QLatin1String("inlineStr")) {
                texte = enLigne;
            } else if (type == QLatin1String("b")) {
                texte = valeur.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                if (valeur.isEmpty())
                    texte.clear();
            } else if (type == QLatin1String("str") || type == QLatin1String("e") || type == QLatin1String("d")) {
                texte = valeur;
            } else {
                const GenreFormatXlsx genre = style >= 0 && style < styles.genres.size()
                                                  ? GenreFormatXlsx(styles.genres.at(style))
                                                  : GenreFormatXlsx::nombre;
                texte = texteNombreXlsx(valeur, genre, date1904);
            }
            if (colonne < ligne.size()) {
                ligne[colonne] = std::move(texte);
            } else {
                cellules += colonne + 1 - ligne.size();
                if (cellules > kCellulesMax)
                    throw ErreurLectureImport("trop de cellules");
                while (ligne.size() < colonne)
                    ligne.append(QString());
                ligne.append(std::move(texte));
            }
            colonneSuivante = colonne + 1;
        }
        lignes.append(std::move(ligne));
    }
    return finirTable(std::move(lignes));
}
