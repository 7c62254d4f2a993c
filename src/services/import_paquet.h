/*
 * Opens a zipped workbook held in memory and hands out its XML parts as PartieXml readers that
 * pull decompressed blocks only when the XML reader runs dry. Paquet owns the archive handle and a
 * running count of decompressed bytes. Every part it opens shares that count by reference, so the
 * decompression limit covers all parts together, and a Paquet must outlive the parts it opened. A
 * truncated or malformed part ends in ErreurLectureImport.
 */
#pragma once

// The parts of a zipped workbook (xlsx, ods), opened in memory with libzip and streamed, a block at
// a time, into QXmlStreamReader, so that no part is ever held whole. For the workbook readers only.
#include "services/import_table.h"

#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <memory>

namespace import_paquet {

using Jeton = QXmlStreamReader::TokenType;

// Deleter for the archive handle: zip_discard closes it without writing anything back, since the
// archive is only read.
struct FermerZip {
    void operator()(zip_t *z) const { zip_discard(z); }
};
struct FermerFichierZip {
    void operator()(zip_file_t *f) const { zip_fclose(f); }
};

// One XML part of the package, read as it is decompressed.
class PartieXml
{
public:
    // tailleAnnoncee is the part's uncompressed size from the archive directory, or 0 when
    // unknown, which turns progress reports off; decompresses belongs to the Paquet.
    PartieXml(zip_file_t *f, qint64 &decompresses, qint64 tailleAnnoncee, const SuiviLecture &suivi)
        : m_fichier(f), m_decompresses(decompresses), m_taille(tailleAnnoncee), m_suivi(suivi)
    {
    }

    // Returns the next token, feeding the reader another block whenever it stops only for lack of
    // input; any other error, or running dry once the part is exhausted, throws.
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
            case Jeton::Characters: {
                const QStringView morceau = m_lecteur.text();
                // Each piece is cut to what still fits under kCaracteresCelluleMax: with 32760
                // characters kept and a 20-character piece, only 7 are added, and nothing after
                // that.
                texte += morceau.first(std::min<qsizetype>(morceau.size(), kCaracteresCelluleMax - texte.size()));
                break;
            }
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
        // m_decompresses grows across every part of the Paquet and is checked against the limit;
        // m_lus counts this part alone, for its progress.
        m_decompresses += n;
        m_lus += n;
        if (m_decompresses > kTailleMaxDecompressee)
            throw ErreurLectureImport("archive trop grande");
        // Progress in thousandths of this part, clamped to its announced size: 65536 bytes read of
        // 262144 gives 250; a false answer stops the reading.
        if (m_suivi && m_taille > 0 && !m_suivi(int(std::min<qint64>(m_lus, m_taille) * 1000 / m_taille)))
            throw ImportInterrompu();
        // QByteArray(tampon, n) copies the block, so the stack buffer is free again for the next
        // call.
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
    // libzip reads the bytes in place, and with freep 0 never frees them, so octets must stay
    // alive and unchanged as long as the Paquet. On success the archive owns the source; when
    // opening fails it is still ours, hence zip_source_free.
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
        // The announced size only drives progress; it is capped at the decompression limit and is
        // 0 when the directory does not give it.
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
        // Lookup ignores case; -1 when the archive has no such entry.
        return zip_name_locate(m_zip.get(), nom.toUtf8().constData(), ZIP_FL_NOCASE);
    }

    std::unique_ptr<zip_t, FermerZip> m_zip;
    qint64 m_decompresses = 0;
};

inline QString attribut(const QXmlStreamReader &r, QLatin1String nom)
{
    return r.attributes().value(nom).toString();
}


} // namespace import_paquet
