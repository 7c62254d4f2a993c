#include "services/reglages.h"

#include <QSettings>

namespace {

// Organisation and application are both "Praxelio"; main() sets them before the first QSettings.
QSettings magasin()
{
    return QSettings(QStringLiteral("Praxelio"), QStringLiteral("Praxelio"));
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
    m_objectifCentimes = centimes;
    emit objectifCentimesChange(centimes);
    ecrire(kCleObjectif, QVariant::fromValue<qint64>(centimes));
}

void Reglages::definirLangue(const std::optional<QString> &code)
{
    m_langue = code;
    emit langueChange(code);
    ecrire(kCleLangue, code ? QVariant(*code) : QVariant());
}

void Reglages::definirRappelSauvegardeMasque(bool masque)
{
    m_rappelSauvegardeMasque = masque;
    emit rappelSauvegardeMasqueChange(masque);
    ecrire(kCleRappelSauvegardeMasque, masque);
}

void Reglages::definirFichesCritereDateNaissance(bool actif)
{
    m_fichesCritereDateNaissance = actif;
    emit fichesCritereDateNaissanceChange(actif);
    ecrire(kCleFichesDateNaissance, actif);
}

void Reglages::definirFichesCritereProvenance(bool actif)
{
    m_fichesCritereProvenance = actif;
    emit fichesCritereProvenanceChange(actif);
    ecrire(kCleFichesProvenance, actif);
}

void Reglages::definirFichesCritereDateAberrante(bool actif)
{
    m_fichesCritereDateAberrante = actif;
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
    m_tableauxRentaMasques = copie;
    emit tableauxRentaMasquesChange(copie);

    QStringList noms;
    for (TableauRenta t : copie)
        noms.append(nomTableauRenta(t));
    ecrire(kCleTableauxRentaMasques, noms);
}

void Reglages::definirAfficherAnalysesPilotage(bool afficher)
{
    m_afficherAnalysesPilotage = afficher;
    emit afficherAnalysesPilotageChange(afficher);
    ecrire(kCleAfficherAnalysesPilotage, afficher);
}
