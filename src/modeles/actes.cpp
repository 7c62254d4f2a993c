/*
 * Holds the default procedure labels in five languages and the text form in which a set of chosen
 * procedures is stored: labels joined by ';', sorted with comparerActes. decoderActes reads that
 * text back as a list, and libellesActes turns it into a comma-separated display. Sorting ignores
 * case and the accents listed in sansAccents, and always puts any language's "other" label last.
 * corrigerActesStockes rewrites stored text by replacing older French labels through
 * libellesHerites and encoding again, so its result also comes back sorted.
 */
#include "modeles/actes.h"

#include <algorithm>

namespace {

// The French defaults, and the list actesParDefautPour falls back to. All five lists hold 67
// labels in the same order, so one index gives the same entry translated; for example, index 42 is
// "Stellite (Châssis métallique)" here and "Cast partial denture" in English.
const QStringList &liste_fr()
{
    // Built on the first call; the reference stays valid until exit, and toutesLesListesParDefaut
    // keeps pointers to it.
    static const QStringList l = {
        QStringLiteral("Extraction"),
        QStringLiteral("Régénération paro"),
        QStringLiteral("Sutures"),
        QStringLiteral("Cone-beam"),
        QStringLiteral("Sinus-lift"),
        QStringLiteral("Comblement"),
        QStringLiteral("Membrane"),
        QStringLiteral("Implant"),
        QStringLiteral("Vis de couverture"),
        QStringLiteral("Vis de cicatrisation"),
        QStringLiteral("Couronne Implanto-portée"),
        QStringLiteral("Bridge implanto-porté"),
        QStringLiteral("Dépose d'implant"),
        QStringLiteral("Couronne provisoire"),
        QStringLiteral("Couronne Céramo-céramique"),
        QStringLiteral("Couronne full zircone"),
        QStringLiteral("Couronne céramo-métallique"),
        QStringLiteral("Couronne métallique"),
        QStringLiteral("Bridge provisoire"),
        QStringLiteral("Bridge céramo-céramique"),
        QStringLiteral("Bridge céramo-métallique"),
        QStringLiteral("Bridge full zircone"),
        QStringLiteral("Reconstitution tenon fibré"),
        QStringLiteral("Inlay-core"),
        QStringLiteral("Inlay-core claveté"),
        QStringLiteral("Composite"),
        QStringLiteral("Inlay composite"),
        QStringLiteral("Inlay céramique"),
        QStringLiteral("Overlay composite"),
        QStringLiteral("Overlay céramique"),
        QStringLiteral("Table Top"),
        QStringLiteral("Veneerlay"),
        QStringLiteral("Facette provisoire"),
        QStringLiteral("Facette"),
        QStringLiteral("Bridge en cantilever"),
        QStringLiteral("Wax up"),
        QStringLiteral("Mock up"),
        QStringLiteral("Full Mock Up"),
        QStringLiteral("Virtual Esthetic Project"),
        QStringLiteral("Clés en silicone"),
        QStringLiteral("Plan de libération occlusale (gouttière thermoformée contre le bruxisme)"),
        QStringLiteral("Gouttières de fluoration"),
        QStringLiteral("Stellite (Châssis métallique)"),
        QStringLiteral("Prothèse amovible complète (1 arcade)"),
        QStringLiteral("Prothèse amovible complète (2 arcades)"),
        QStringLiteral("Prothèse amovible partielle transitoire"),
        QStringLiteral("Endodontie molaire"),
        QStringLiteral("Endodontie prémolaire"),
        QStringLiteral("Endodontie incisive"),
        QStringLiteral("Radiographie rétroalvéolaire"),
        QStringLiteral("Panoramique dentaire"),
        QStringLiteral("Détartrage"),
        QStringLiteral("Assainissement parodontal"),
        QStringLiteral("Surfaçage parodontal"),
        QStringLiteral("Curetage parodontal"),
        QStringLiteral("Greffe gingivale"),
        QStringLiteral("Allongement de couronne clinique"),
        QStringLiteral("Ostéoplastie"),
        QStringLiteral("Gingivoplastie"),
        QStringLiteral("Greffe osseuse"),
        QStringLiteral("Contention parodontale"),
        QStringLiteral("Maintenance parodontale"),
        QStringLiteral("Coiffe pédodontique"),
        QStringLiteral("Sealant"),
        QStringLiteral("Orthèse d'avancée mandibulaire"),
        QStringLiteral("Guide chirurgical"),
        QStringLiteral("Autre"),
    };
    return l;
}

// The last label must stay spelled exactly as in estLibelleAutre, or it would sort among the
// others instead of last.
const QStringList &liste_en()
{
    static const QStringList l = {
        QStringLiteral("Extraction"),
        QStringLiteral("Periodontal regeneration"),
        QStringLiteral("Sutures"),
        QStringLiteral("Cone-beam CT"),
        QStringLiteral("Sinus lift"),
        QStringLiteral("Bone filling"),
        QStringLiteral("Membrane"),
        QStringLiteral("Implant"),
        QStringLiteral("Cover screw"),
        QStringLiteral("Healing abutment"),
        QStringLiteral("Implant-supported crown"),
        QStringLiteral("Implant-supported bridge"),
        QStringLiteral("Implant removal"),
        QStringLiteral("Temporary crown"),
        QStringLiteral("All-ceramic crown"),
        QStringLiteral("Full zirconia crown"),
        QStringLiteral("Porcelain-fused-to-metal crown"),
        QStringLiteral("Metal crown"),
        QStringLiteral("Temporary bridge"),
        QStringLiteral("All-ceramic bridge"),
        QStringLiteral("Porcelain-fused-to-metal bridge"),
        QStringLiteral("Full zirconia bridge"),
        QStringLiteral("Fiber post and core"),
        QStringLiteral("Post and core"),
        QStringLiteral("Keyed post and core"),
        QStringLiteral("Composite filling"),
        QStringLiteral("Composite inlay"),
        QStringLiteral("Ceramic inlay"),
        QStringLiteral("Composite overlay"),
        QStringLiteral("Ceramic overlay"),
        QStringLiteral("Table top"),
        QStringLiteral("Veneerlay"),
        QStringLiteral("Temporary veneer"),
        QStringLiteral("Veneer"),
        QStringLiteral("Cantilever bridge"),
        QStringLiteral("Wax-up"),
        QStringLiteral("Mock-up"),
        QStringLiteral("Full Mock Up"),
        QStringLiteral("Virtual Esthetic Project"),
        QStringLiteral("Silicone keys"),
        QStringLiteral("Occlusal release splint (thermoformed, against bruxism)"),
        QStringLiteral("Fluoride trays"),
        QStringLiteral("Cast partial denture"),
        QStringLiteral("Complete denture (upper)"),
        QStringLiteral("Complete denture (both arches)"),
        QStringLiteral("Transitional partial denture"),
        QStringLiteral("Molar root canal"),
        QStringLiteral("Premolar root canal"),
        QStringLiteral("Incisor root canal"),
        QStringLiteral("Periapical X-ray"),
        QStringLiteral("Panoramic X-ray"),
        QStringLiteral("Scaling"),
        QStringLiteral("Periodontal debridement"),
        QStringLiteral("Root planing"),
        QStringLiteral("Periodontal curettage"),
        QStringLiteral("Gum graft"),
        QStringLiteral("Crown lengthening"),
        QStringLiteral("Osteoplasty"),
        QStringLiteral("Gingivoplasty"),
        QStringLiteral("Bone graft"),
        QStringLiteral("Periodontal splinting"),
        QStringLiteral("Periodontal maintenance"),
        QStringLiteral("Pediatric crown"),
        QStringLiteral("Sealant"),
        QStringLiteral("Mandibular advancement device"),
        QStringLiteral("Surgical guide"),
        QStringLiteral("Other"),
    };
    return l;
}

// Spanish: same order and count as the French list; "Otro" last.
const QStringList &liste_es()
{
    static const QStringList l = {
        QStringLiteral("Extracción"),
        QStringLiteral("Regeneración periodontal"),
        QStringLiteral("Suturas"),
        QStringLiteral("Cone-beam"),
        QStringLiteral("Elevación de seno"),
        QStringLiteral("Relleno óseo"),
        QStringLiteral("Membrana"),
        QStringLiteral("Implante"),
        QStringLiteral("Tornillo de cierre"),
        QStringLiteral("Tornillo de cicatrización"),
        QStringLiteral("Corona sobre implante"),
        QStringLiteral("Puente sobre implante"),
        QStringLiteral("Retirada de implante"),
        QStringLiteral("Corona provisional"),
        QStringLiteral("Corona cerámica"),
        QStringLiteral("Corona de circonio"),
        QStringLiteral("Corona metal-cerámica"),
        QStringLiteral("Corona metálica"),
        QStringLiteral("Puente provisional"),
        QStringLiteral("Puente cerámico"),
        QStringLiteral("Puente metal-cerámico"),
        QStringLiteral("Puente de circonio"),
        QStringLiteral("Reconstrucción con perno de fibra"),
        QStringLiteral("Perno-muñón"),
        QStringLiteral("Perno-muñón con llave"),
        QStringLiteral("Composite"),
        QStringLiteral("Incrustación de composite"),
        QStringLiteral("Incrustación cerámica"),
        QStringLiteral("Overlay de composite"),
        QStringLiteral("Overlay cerámico"),
        QStringLiteral("Table top"),
        QStringLiteral("Veneerlay"),
        QStringLiteral("Carilla provisional"),
        QStringLiteral("Carilla"),
        QStringLiteral("Puente cantilever"),
        QStringLiteral("Encerado"),
        QStringLiteral("Mock-up"),
        QStringLiteral("Full Mock Up"),
        QStringLiteral("Virtual Esthetic Project"),
        QStringLiteral("Llaves de silicona"),
        QStringLiteral("Férula de liberación oclusal (termoformada, contra el bruxismo)"),
        QStringLiteral("Cubetas de flúor"),
        QStringLiteral("Esquelético metálico"),
        QStringLiteral("Prótesis completa (superior)"),
        QStringLiteral("Prótesis completa (ambas arcadas)"),
        QStringLiteral("Prótesis parcial transitoria"),
        QStringLiteral("Endodoncia molar"),
        QStringLiteral("Endodoncia premolar"),
        QStringLiteral("Endodoncia incisivo"),
        QStringLiteral("Radiografía periapical"),
        QStringLiteral("Radiografía panorámica"),
        QStringLiteral("Tartrectomía"),
        QStringLiteral("Desbridamiento periodontal"),
        QStringLiteral("Raspado y alisado radicular"),
        QStringLiteral("Curetaje periodontal"),
        QStringLiteral("Injerto de encía"),
        QStringLiteral("Alargamiento coronario"),
        QStringLiteral("Osteoplastia"),
        QStringLiteral("Gingivoplastia"),
        QStringLiteral("Injerto óseo"),
        QStringLiteral("Ferulización periodontal"),
        QStringLiteral("Mantenimiento periodontal"),
        QStringLiteral("Corona pediátrica"),
        QStringLiteral("Sellador"),
        QStringLiteral("Dispositivo de avance mandibular"),
        QStringLiteral("Guía quirúrgica"),
        QStringLiteral("Otro"),
    };
    return l;
}

// Italian: same order and count as the French list; "Altro" last.
const QStringList &liste_it()
{
    static const QStringList l = {
        QStringLiteral("Estrazione"),
        QStringLiteral("Rigenerazione parodontale"),
        QStringLiteral("Suture"),
        QStringLiteral("Cone-beam"),
        QStringLiteral("Rialzo del seno"),
        QStringLiteral("Riempimento osseo"),
        QStringLiteral("Membrana"),
        QStringLiteral("Impianto"),
        QStringLiteral("Vite di copertura"),
        QStringLiteral("Vite di guarigione"),
        QStringLiteral("Corona su impianto"),
        QStringLiteral("Ponte su impianto"),
        QStringLiteral("Rimozione impianto"),
        QStringLiteral("Corona provvisoria"),
        QStringLiteral("Corona in ceramica integrale"),
        QStringLiteral("Corona in zirconia"),
        QStringLiteral("Corona metallo-ceramica"),
        QStringLiteral("Corona metallica"),
        QStringLiteral("Ponte provvisorio"),
        QStringLiteral("Ponte in ceramica integrale"),
        QStringLiteral("Ponte metallo-ceramica"),
        QStringLiteral("Ponte in zirconia"),
        QStringLiteral("Ricostruzione con perno in fibra"),
        QStringLiteral("Perno moncone"),
        QStringLiteral("Perno moncone con chiave"),
        QStringLiteral("Composito"),
        QStringLiteral("Intarsio in composito"),
        QStringLiteral("Intarsio in ceramica"),
        QStringLiteral("Overlay in composito"),
        QStringLiteral("Overlay in ceramica"),
        QStringLiteral("Table top"),
        QStringLiteral("Veneerlay"),
        QStringLiteral("Faccetta provvisoria"),
        QStringLiteral("Faccetta"),
        QStringLiteral("Ponte a sbalzo"),
        QStringLiteral("Ceratura"),
        QStringLiteral("Mock-up"),
        QStringLiteral("Full Mock Up"),
        QStringLiteral("Virtual Esthetic Project"),
        QStringLiteral("Chiavi in silicone"),
        QStringLiteral("Placca di svincolo occlusale (termoformata, contro il bruxismo)"),
        QStringLiteral("Mascherine per fluorazione"),
        QStringLiteral("Protesi scheletrata"),
        QStringLiteral("Protesi totale (superiore)"),
        QStringLiteral("Protesi totale (bimascellare)"),
        QStringLiteral("Protesi parziale transitoria"),
        QStringLiteral("Endodonzia molare"),
        QStringLiteral("Endodonzia premolare"),
        QStringLiteral("Endodonzia incisivo"),
        QStringLiteral("Radiografia periapicale"),
        QStringLiteral("Radiografia panoramica"),
        QStringLiteral("Ablazione del tartaro"),
        QStringLiteral("Bonifica parodontale"),
        QStringLiteral("Levigatura radicolare"),
        QStringLiteral("Curettage parodontale"),
        QStringLiteral("Innesto gengivale"),
        QStringLiteral("Allungamento di corona clinica"),
        QStringLiteral("Osteoplastica"),
        QStringLiteral("Gengivoplastica"),
        QStringLiteral("Innesto osseo"),
        QStringLiteral("Splintaggio parodontale"),
        QStringLiteral("Mantenimento parodontale"),
        QStringLiteral("Corona pedodontica"),
        QStringLiteral("Sigillante"),
        QStringLiteral("Dispositivo di avanzamento mandibolare"),
        QStringLiteral("Guida chirurgica"),
        QStringLiteral("Altro"),
    };
    return l;
}

// Portuguese: same order and count as the French list; "Outro" last.
const QStringList &liste_pt()
{
    static const QStringList l = {
        QStringLiteral("Extração"),
        QStringLiteral("Regeneração periodontal"),
        QStringLiteral("Suturas"),
        QStringLiteral("Cone-beam"),
        QStringLiteral("Levantamento do seio"),
        QStringLiteral("Preenchimento ósseo"),
        QStringLiteral("Membrana"),
        QStringLiteral("Implante"),
        QStringLiteral("Parafuso de cobertura"),
        QStringLiteral("Parafuso de cicatrização"),
        QStringLiteral("Coroa sobre implante"),
        QStringLiteral("Ponte sobre implante"),
        QStringLiteral("Remoção de implante"),
        QStringLiteral("Coroa provisória"),
        QStringLiteral("Coroa cerâmica"),
        QStringLiteral("Coroa de zircónia"),
        QStringLiteral("Coroa metalocerâmica"),
        QStringLiteral("Coroa metálica"),
        QStringLiteral("Ponte provisória"),
        QStringLiteral("Ponte cerâmica"),
        QStringLiteral("Ponte metalocerâmica"),
        QStringLiteral("Ponte de zircónia"),
        QStringLiteral("Reconstrução com espigão de fibra"),
        QStringLiteral("Espigão-núcleo"),
        QStringLiteral("Espigão-núcleo com chaveta"),
        QStringLiteral("Compósito"),
        QStringLiteral("Inlay de compósito"),
        QStringLiteral("Inlay cerâmico"),
        QStringLiteral("Overlay de compósito"),
        QStringLiteral("Overlay cerâmico"),
        QStringLiteral("Table top"),
        QStringLiteral("Veneerlay"),
        QStringLiteral("Faceta provisória"),
        QStringLiteral("Faceta"),
        QStringLiteral("Ponte cantilever"),
        QStringLiteral("Enceramento"),
        QStringLiteral("Mock-up"),
        QStringLiteral("Full Mock Up"),
        QStringLiteral("Virtual Esthetic Project"),
        QStringLiteral("Chaves de silicone"),
        QStringLiteral("Goteira de liberação oclusal (termoformada, contra o bruxismo)"),
        QStringLiteral("Goteiras de fluoretação"),
        QStringLiteral("Esquelético metálico"),
        QStringLiteral("Prótese total (superior)"),
        QStringLiteral("Prótese total (ambas as arcadas)"),
        QStringLiteral("Prótese parcial transitória"),
        QStringLiteral("Endodontia molar"),
        QStringLiteral("Endodontia pré-molar"),
        QStringLiteral("Endodontia incisivo"),
        QStringLiteral("Radiografia periapical"),
        QStringLiteral("Radiografia panorâmica"),
        QStringLiteral("Destartarização"),
        QStringLiteral("Desbridamento periodontal"),
        QStringLiteral("Alisamento radicular"),
        QStringLiteral("Curetagem periodontal"),
        QStringLiteral("Enxerto gengival"),
        QStringLiteral("Aumento de coroa clínica"),
        QStringLiteral("Osteoplastia"),
        QStringLiteral("Gengivoplastia"),
        QStringLiteral("Enxerto ósseo"),
        QStringLiteral("Contenção periodontal"),
        QStringLiteral("Manutenção periodontal"),
        QStringLiteral("Coroa pediátrica"),
        QStringLiteral("Selante"),
        QStringLiteral("Dispositivo de avanço mandibular"),
        QStringLiteral("Guia cirúrgico"),
        QStringLiteral("Outro"),
    };
    return l;
}

} // namespace

// Splits on every ';', trims each piece and drops empty ones, so a label can never contain ';'.
// For example, " Implant ; ;Sutures;" gives ["Implant", "Sutures"], and an empty text gives an
// empty list.
QStringList decoderActes(const QString &texte)
{
    QStringList resultat;
    // The pieces are views into `texte`; only the kept ones are copied by toString.
    const auto morceaux = QStringView(texte).split(QLatin1Char(';'));
    for (QStringView m : morceaux) {
        const QStringView t = m.trimmed();
        if (!t.isEmpty())
            resultat.append(t.toString());
    }
    return resultat;
}

// Sorts a copy, then joins it with no trimming and no removal of duplicates. For example,
// ["Sutures", "Autre", "Extraction"] gives "Extraction;Sutures;Autre".
QString encoderActes(const QStringList &libelles)
{
    QStringList tries = libelles;
    // A stable sort keeps labels that compare equal, such as "Composite" and "composite" or
    // "Autre" and "Other", in their input order, so the same list always gives the same text.
    std::stable_sort(tries.begin(), tries.end(),
                     [](const QString &a, const QString &b) { return comparerActes(a, b) < 0; });
    return tries.join(QLatin1Char(';'));
}

QString libellesActes(const QString &texte)
{
    // Keeps the stored order and only swaps the separator: "Implant;Sutures" becomes "Implant,
    // Sutures".
    return decoderActes(texte).join(QStringLiteral(", "));
}

bool estLibelleAutre(const QString &libelle)
{
    // Exact, case-sensitive match: "autre" or " Autre" counts as an ordinary label.
    static const QStringList autres = {QStringLiteral("Autre"), QStringLiteral("Other"),
                                       QStringLiteral("Otro"), QStringLiteral("Altro"),
                                       QStringLiteral("Outro")};
    return autres.contains(libelle);
}

// Returns -1, 0 or 1. Any "other" label ranks after every other label, whatever its language.
int comparerActes(const QString &a, const QString &b)
{
    const bool autreA = estLibelleAutre(a);
    const bool autreB = estLibelleAutre(b);
    // Two "other" labels are equal even across languages: "Autre" against "Other" gives 0.
    if (autreA && autreB)
        return 0;
    if (autreA)
        return 1;
    if (autreB)
        return -1;
    // Both sides are already lower-cased and stripped, so this case-sensitive comparison still
    // ignores case and the listed accents. It compares UTF-16 code units, not locale order. For
    // example, "Écarteur" against "Extraction" compares "ecarteur" with "extraction" and gives -1,
    // whereas a raw "É" would sort after every plain letter.
    const int c = sansAccents(a).compare(sansAccents(b), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Lower-cases, then replaces each character found in `avec` with the one at the same index in
// `sans`. Both strings hold 26 characters aligned by position, so an edit to one must be mirrored
// in the other. Characters outside the table, such as "œ", stay as they are.
QString sansAccents(const QString &texte)
{
    static const QString avec = QStringLiteral("àâäáãçéèêëíìîïñóòôöõúùûüýÿ");
    static const QString sans = QStringLiteral("aaaaaceeeeiiiinooooouuuuyy");
    // Lower-casing first turns "É" into "é", since `avec` holds lower-case letters only.
    QString r = texte.toLower();
    for (QChar &c : r) {
        // Every character of `avec` is at or above U+00C0, so ASCII and the lower Latin-1 range
        // can skip the search.
        if (c.unicode() < 0xC0)
            continue;
        const qsizetype i = avec.indexOf(c);
        if (i >= 0)
            c = sans.at(i);
    }
    return r;
}

// Exact codes only. Anything else, including "fr", an empty string or "de", gives the French list.
const QStringList &actesParDefautPour(const QString &langue)
{
    if (langue == QLatin1String("en"))
        return liste_en();
    if (langue == QLatin1String("es"))
        return liste_es();
    if (langue == QLatin1String("it"))
        return liste_it();
    if (langue == QLatin1String("pt"))
        return liste_pt();
    return liste_fr();
}

QList<const QStringList *> toutesLesListesParDefaut()
{
    // French first. The pointers address function-local statics, so they stay valid for the whole
    // program.
    return {&liste_fr(), &liste_en(), &liste_es(), &liste_it(), &liste_pt()};
}

// Maps earlier stored spellings and abbreviations to labels that appear in the French list. Keys
// are matched exactly and case-sensitively, after the trimming done by decoderActes.
const QHash<QString, QString> &libellesHerites()
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("Veenerlay"), QStringLiteral("Veneerlay")},
        {QStringLiteral("Moack up"), QStringLiteral("Mock up")},
        {QStringLiteral("FMU"), QStringLiteral("Full Mock Up")},
        {QStringLiteral("VEP"), QStringLiteral("Virtual Esthetic Project")},
        {QStringLiteral("PLO"),
         QStringLiteral("Plan de libération occlusale (gouttière thermoformée contre le bruxisme)")},
        {QStringLiteral("Stéllite"), QStringLiteral("Stellite (Châssis métallique)")},
        {QStringLiteral("PAC uni maxillaire"), QStringLiteral("Prothèse amovible complète (1 arcade)")},
        {QStringLiteral("PAC bi-maxillaire"), QStringLiteral("Prothèse amovible complète (2 arcades)")},
        {QStringLiteral("PAP transitoire"), QStringLiteral("Prothèse amovible partielle transitoire")},
        {QStringLiteral("OAM (Orthese Avancée Mandibulaire)"), QStringLiteral("Orthèse d'avancée mandibulaire")},
        {QStringLiteral("Clefs"), QStringLiteral("Clés en silicone")},
        {QStringLiteral("Gouttieres de fluorations"), QStringLiteral("Gouttières de fluoration")},
    };
    return table;
}

// Each label gets one lookup, so a replacement is not looked up again; the list is then re-encoded
// and therefore sorted. For example, "FMU; Sutures;Stéllite" gives "Full Mock Up;Stellite (Châssis
// métallique);Sutures". "FMU;Full Mock Up" keeps the label twice.
QString corrigerActesStockes(const QString &texte)
{
    QStringList libelles = decoderActes(texte);
    const auto &table = libellesHerites();
    for (QString &l : libelles) {
        const auto it = table.constFind(l);
        // `l` refers into `libelles`, so this rewrites the label in place.
        if (it != table.constEnd())
            l = it.value();
    }
    return encoderActes(libelles);
}
