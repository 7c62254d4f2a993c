// Reading a backup's text: decoded whole for small documents, or streamed into the tables so that
// neither the file's size nor its nesting can exhaust the memory or the database thread's stack.
#include "donnees/sauvegarde.h"

#include "donnees/erreurs.h"
#include "donnees/restauration.h"

#include <QFile>

#include <cstddef>
#include <iterator>
#include <vector>

using json = nlohmann::ordered_json;

namespace sauvegarde {

namespace {

// True when the JSON text opens more than kProfondeurMax lists and objects one inside another.
// Brackets inside strings do not count; text that is not JSON is left for the parser to refuse.
bool tropProfond(const char *t, std::size_t n)
{
    int profondeur = 0;
    bool chaine = false;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = t[i];
        if (chaine) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                chaine = false;
        } else if (c == '"') {
            chaine = true;
        } else if (c == '[' || c == '{') {
            if (++profondeur > kProfondeurMax)
                return true;
        } else if (c == ']' || c == '}') {
            --profondeur;
        }
    }
    return false;
}

// The file's bytes for the parser, read in blocks. A value that runs past kOctetsParValeurMax bytes
// stops the reading: the parser would hold it whole. Checked once a block, not once a byte.
class Flux
{
public:
    explicit Flux(QFile &fichier) : m_fichier(fichier), m_tampon(kBloc) {}

    bool epuise()
    {
        if (m_pos < m_fin)
            return false;
        return !remplir();
    }
    char courant() const { return m_tampon[m_pos]; }
    void avancer() { ++m_pos; }
    // A complete value or key has been read.
    void marquer() { m_marque = m_debutBloc + qint64(m_pos); }

private:
    static constexpr qint64 kBloc = 1 << 20;

    bool remplir()
    {
        m_debutBloc += qint64(m_fin);
        if (m_debutBloc - m_marque > kOctetsParValeurMax)
            throw ErreurBase("backup: a value larger than any backup holds");
        const qint64 lus = m_fichier.read(m_tampon.data(), kBloc);
        if (lus < 0)
            throw ErreurBase("backup: cannot read " + m_fichier.fileName().toStdString());
        m_pos = 0;
        m_fin = static_cast<std::size_t>(lus);
        return lus > 0;
    }

    QFile &m_fichier;
    std::vector<char> m_tampon;
    std::size_t m_pos = 0;
    std::size_t m_fin = 0;
    // Offsets in the file: of the block in the buffer, and of the end of the last complete value.
    qint64 m_debutBloc = 0;
    qint64 m_marque = 0;
};

// An input iterator over a Flux; the default one is the end.
class Octets
{
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char *;
    using reference = char;

    Octets() = default;
    explicit Octets(Flux &flux) : m_flux(&flux) {}

    char operator*() const { return m_flux->courant(); }
    Octets &operator++()
    {
        m_flux->avancer();
        return *this;
    }
    Octets operator++(int)
    {
        Octets avant = *this;
        ++*this;
        return avant;
    }
    bool operator==(const Octets &autre) const { return finie() == autre.finie(); }

private:
    bool finie() const { return !m_flux || m_flux->epuise(); }

    Flux *m_flux = nullptr;
};

// One element of a list (a patient, an expense line) built from the parser's events.
class Element
{
public:
    bool enCours() const { return !m_ouverts.empty(); }
    void cle(std::string cle) { m_cle = std::move(cle); }
    void valeur(json v) { placer(std::move(v)); }
    void ouvrir(json conteneur)
    {
        m_ouverts.push_back(m_ouverts.empty() ? &(m_racine = std::move(conteneur)) : placer(std::move(conteneur)));
    }
    // True when the element is complete.
    bool fermer()
    {
        m_ouverts.pop_back();
        return m_ouverts.empty();
    }
    json prendre() { return std::move(m_racine); }

private:
    // Only the innermost open container grows: the pointers to the others stay valid.
    json *placer(json v)
    {
        json &parent = *m_ouverts.back();
        if (parent.is_object()) {
            json &place = parent[std::move(m_cle)];
            place = std::move(v);
            return &place;
        }
        parent.push_back(std::move(v));
        return &parent.back();
    }

    json m_racine;
    std::vector<json *> m_ouverts;
    std::string m_cle;
};

// Follows the top-level members: "app" and "version" are checked, the elements of "actes",
// "patients" and "frais" go to the restore one by one, any other member is passed over.
class Lecteur
{
public:
    Lecteur(Restauration &r, Flux &flux) : m_restauration(r), m_flux(flux) {}

    bool null() { return scalaire(nullptr); }
    bool boolean(bool v) { return scalaire(v); }
    bool number_integer(json::number_integer_t v) { return scalaire(v); }
    bool number_unsigned(json::number_unsigned_t v) { return scalaire(v); }
    bool number_float(json::number_float_t v, const std::string &) { return scalaire(v); }
    bool string(std::string &v) { return scalaire(std::move(v)); }
    bool binary(json::binary_t &) { throw ErreurBase("backup: binary value"); }
    bool key(std::string &cle)
    {
        m_flux.marquer();
        if (m_profondeur == 1)
            m_membre = membre(cle);
        else if (m_element.enCours())
            m_element.cle(std::move(cle));
        return true;
    }
    bool start_object(std::size_t) { return ouvrir(json::object()); }
    bool start_array(std::size_t) { return ouvrir(json::array()); }
    bool end_object() { return fermer(); }
    bool end_array() { return fermer(); }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &e)
    {
        throw ErreurBase(std::string("backup: ") + e.what());
    }

    // Throws unless the document named this program and version and held a patient list.
    void verifierFin() const
    {
        if (!m_app)
            throw ErreurBase("backup: not a backup of this program");
        if (!m_version)
            throw ErreurBase("backup: unknown version");
        if (!m_patients)
            throw ErreurBase("backup: no patient list");
    }

private:
    enum class Membre { autre, app, version, actes, patients, frais };

    static Membre membre(const std::string &cle)
    {
        if (cle == "app")
            return Membre::app;
        if (cle == "version")
            return Membre::version;
        if (cle == "actes")
            return Membre::actes;
        if (cle == "patients")
            return Membre::patients;
        if (cle == "frais")
            return Membre::frais;
        return Membre::autre;
    }

    bool scalaire(json v)
    {
        m_flux.marquer();
        if (m_profondeur == 0)
            throw ErreurBase("backup: the document is not an object");
        if (m_profondeur == 1) {
            switch (m_membre) {
            case Membre::app:
                m_app = v.is_string() && v.get<std::string>() == kApplication;
                if (!m_app)
                    throw ErreurBase("backup: not a backup of this program");
                break;
            case Membre::version:
                m_version = v.is_number() && v.get<double>() == kVersion;
                if (!m_version)
                    throw ErreurBase("backup: unknown version");
                break;
            case Membre::actes:
            case Membre::frais:
                if (!v.is_null())
                    throw ErreurBase("backup: \"actes\" and \"frais\" must be lists");
                break;
            case Membre::patients:
                throw ErreurBase("backup: no patient list");
            case Membre::autre:
                break;
            }
            return true;
        }
        if (m_element.enCours()) {
            m_element.valeur(std::move(v));
        } else if (m_profondeur == 2) {
            // An element of a list that is not a list or an object itself.
            switch (m_membre) {
            case Membre::actes: m_restauration.acte(v); break;
            case Membre::patients: m_restauration.patient(v); break;
            case Membre::frais: m_restauration.frais(v); break;
            default: break;
            }
        }
        return true;
    }

    bool ouvrir(json conteneur)
    {
        m_flux.marquer();
        if (++m_profondeur > kProfondeurMax)
            throw ErreurBase("backup: nested too deep");
        if (m_profondeur == 1) {
            if (!conteneur.is_object())
                throw ErreurBase("backup: the document is not an object");
            return true;
        }
        if (m_profondeur == 2) {
            const bool liste = conteneur.is_array();
            switch (m_membre) {
            case Membre::app:
            case Membre::version:
                throw ErreurBase("backup: not a backup of this program");
            case Membre::actes:
                if (!liste)
                    throw ErreurBase("backup: \"actes\" must be a list");
                m_restauration.commencer();
                break;
            case Membre::patients:
                if (!liste)
                    throw ErreurBase("backup: no patient list");
                m_patients = true;
                m_restauration.commencer();
                break;
            case Membre::frais:
                if (!liste)
                    throw ErreurBase("backup: \"frais\" must be a list");
                m_restauration.commencerFrais();
                break;
            case Membre::autre:
                break;
            }
            return true;
        }
        if (m_profondeur == 3 && m_membre == Membre::actes)
            throw ErreurBase("backup: \"actes\" must be a list of texts");
        // Elements of the three lists are built one at a time; anything else is passed over.
        if (m_element.enCours() || (m_profondeur == 3 && (m_membre == Membre::patients || m_membre == Membre::frais)))
            m_element.ouvrir(std::move(conteneur));
        return true;
    }

    bool fermer()
    {
        m_flux.marquer();
        --m_profondeur;
        if (m_element.enCours() && m_element.fermer()) {
            const json element = m_element.prendre();
            if (m_membre == Membre::patients)
                m_restauration.patient(element);
            else
                m_restauration.frais(element);
        }
        return true;
    }

    Restauration &m_restauration;
    Flux &m_flux;
    Element m_element;
    int m_profondeur = 0;
    Membre m_membre = Membre::autre;
    bool m_app = false;
    bool m_version = false;
    bool m_patients = false;
};

} // namespace

json decoder(const QByteArray &texte)
{
    if (tropProfond(texte.constData(), static_cast<std::size_t>(texte.size())))
        throw ErreurBase("backup: nested too deep");
    try {
        return json::parse(texte.constData(), texte.constData() + texte.size());
    } catch (const json::exception &e) {
        throw ErreurBase(std::string("backup: ") + e.what());
    }
}

ResultatRestauration restaurerFichier(Session &s, const QString &chemin)
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw ErreurBase("backup: cannot read " + chemin.toStdString());
    Flux flux(fichier);
    Restauration restauration(s);
    Lecteur lecteur(restauration, flux);
    if (!json::sax_parse(Octets(flux), Octets(), &lecteur))
        throw ErreurBase("backup: not JSON");
    lecteur.verifierFin();
    return restauration.valider();
}

} // namespace sauvegarde
