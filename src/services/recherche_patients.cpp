#include "services/recherche_patients.h"

#include "modeles/actes.h"

RecherchePatients::RecherchePatients(const QList<Patient> &patients)
{
    m_cles.reserve(patients.size());
    for (const Patient &p : patients)
        m_cles.append({sansAccents(p.nom), sansAccents(p.prenom)});
}

QList<int> RecherchePatients::suggestions(const QString &recherche, int max) const
{
    const QString cle = sansAccents(recherche.trimmed());
    QList<int> lignes;
    if (cle.isEmpty())
        return lignes;
    for (int i = 0; i < m_cles.size() && lignes.size() < max; ++i) {
        if (m_cles.at(i).nom.startsWith(cle) || m_cles.at(i).prenom.startsWith(cle))
            lignes.append(i);
    }
    return lignes;
}
