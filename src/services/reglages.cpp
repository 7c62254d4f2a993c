#include "services/reglages.h"

#include <QSettings>

namespace {

// Organisation and application are both "Praxelio"; main() sets them before the first QSettings.
QSettings magasin()
{
    return QSettings(QStringLiteral("Praxelio"), QStringLiteral("Praxelio"));
}

// Listeners hear of a value only when it changes: choosing the language already in use must not
// rebuild every view.
template <typename T>
bool changer(T &valeur, const T &nouvelle)
{
    if (valeur == nouvelle)
        return false;
    valeur = nouvelle;
    return true;
}

} // namespace

Reglages &Reglages::instance()
{
    static Reglages r;
    return r;
}

void Reglages::charger()
{
    QSettings s = magasin();
    m_objectifCentimes = s.value(kCleObjectif, 0).toLongLong();
    const QVariant langue = s.value(kCleLangue);
    m_langue = langue.isValid() ? std::optional<QString>(langue.toString()) : std::nullopt;
    m_rappelSauvegardeMasque = s.value(kCleRappelSauvegardeMasque, false).toBool();
    m_fichesCritereDateNaissance = s.value(kCleFichesDateNaissance, true).toBool();
    m_fichesCritereProvenance = s.value(kCleFichesProvenance, true).toBool();
    m_fichesCritereDateAberrante = s.value(kCleFichesDateAberrante, true).toBool();
    m_afficherAnalysesPilotage = s.value(kCleAfficherAnalysesPilotage, true).toBool();

    const QStringList noms = s.value(kCleTableauxRentaMasques).toStringList();
    m_tableauxRentaMasques.clear();
    for (TableauRenta t : tousLesTableauxRenta) {
        if (noms.contains(nomTableauRenta(t)))
            m_tableauxRentaMasques.append(t);
    }

    emit objectifCentimesChange(m_objectifCentimes);
    emit langueChange(m_langue);
    emit rappelSauvegardeMasqueChange(m_rappelSauvegardeMasque);
    emit fichesCritereDateNaissanceChange(m_fichesCritereDateNaissance);
    emit fichesCritereProvenanceChange(m_fichesCritereProvenance);
    emit fichesCritereDateAberranteChange(m_fichesCritereDateAberrante);
    emit tableauxRentaMasquesChange(m_tableauxRentaMasques);
    emit afficherAnalysesPilotageChange(m_afficherAnalysesPilotage);
}

void Reglages::ecrire(const char *cle, const QVariant &valeur)
{
    QSettings s = magasin();
    if (valeur.isValid())
        s.setValue(QLatin1String(cle), valeur);
    else
        s.remove(QLatin1String(cle));
    s.sync();
}

void Reglages::definirObjectif(Centimes centimes)
{
    if (!changer(m_objectifCentimes, centimes))
        return;
    emit objectifCentimesChange(centimes);
    ecrire(kCleObjectif, QVariant::fromValue<qint64>(centimes));
}

void Reglages::definirLangue(const std::optional<QString> &code)
{
    if (!changer(m_langue, code))
        return;
    emit langueChange(code);
    ecrire(kCleLangue, code ? QVariant(*code) : QVariant());
}

void Reglages::definirRappelSauvegardeMasque(bool masque)
{
    if (!changer(m_rappelSauvegardeMasque, masque))
        return;
    emit rappelSauvegardeMasqueChange(masque);
    ecrire(kCleRappelSauvegardeMasque, masque);
}

void Reglages::definirFichesCritereDateNaissance(bool actif)
{
    if (!changer(m_fichesCritereDateNaissance, actif))
        return;
    emit fichesCritereDateNaissanceChange(actif);
    ecrire(kCleFichesDateNaissance, actif);
}

void Reglages::definirFichesCritereProvenance(bool actif)
{
    if (!changer(m_fichesCritereProvenance, actif))
        return;
    emit fichesCritereProvenanceChange(actif);
    ecrire(kCleFichesProvenance, actif);
}

void Reglages::definirFichesCritereDateAberrante(bool actif)
{
    if (!changer(m_fichesCritereDateAberrante, actif))
        return;
    emit fichesCritereDateAberranteChange(actif);
    ecrire(kCleFichesDateAberrante, actif);
}

void Reglages::definirTableauRentaVisible(TableauRenta tableau, bool visible)
{
    QList<TableauRenta> copie = m_tableauxRentaMasques;
    if (visible)
        copie.removeAll(tableau);
    else if (!copie.contains(tableau))
        copie.append(tableau);
    if (!changer(m_tableauxRentaMasques, copie))
        return;
    emit tableauxRentaMasquesChange(copie);

    QStringList noms;
    for (TableauRenta t : copie)
        noms.append(nomTableauRenta(t));
    ecrire(kCleTableauxRentaMasques, noms);
}

void Reglages::definirAfficherAnalysesPilotage(bool afficher)
{
    if (!changer(m_afficherAnalysesPilotage, afficher))
        return;
    emit afficherAnalysesPilotageChange(afficher);
    ecrire(kCleAfficherAnalysesPilotage, afficher);
}
