#pragma once

// What the tests of the sections of figures share: a fresh database a test function, with one
// patient whose quotes the test adds, and the view opened on it at a given size.
#include "tst_operations_outils.h"

#include "l10n/app_localizations.h"
#include "services/reglages.h"

#include <QSize>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

// For initTestCase: settings in test mode, the interface in English.
inline void preparerTestsVue()
{
    QStandardPaths::setTestModeEnabled(true);
    AppLocalizations::installer(QStringLiteral("en"));
    reglages().charger();
}

template <typename Vue>
class BancVue
{
protected:
    explicit BancVue(QSize taille) : m_taille(taille) {}

    // For init: a new database holding the patient DUPONT `prenom`.
    void ouvrirBase(const QString &prenom, std::optional<QDateTime> naissance = std::nullopt)
    {
        m_base = std::make_unique<BaseDeDonnees>(m_dossier.filePath(QStringLiteral("base%1.sqlite").arg(++m_numero)));
        m_patient = attendre(m_base->creerPatient(QStringLiteral("DUPONT"), prenom, naissance, std::nullopt));
    }

    // For cleanup: the view goes before the database it reads.
    void fermer()
    {
        m_vue.reset();
        m_base.reset();
    }

    void ouvrirVue()
    {
        m_vue = std::make_unique<Vue>(*m_base);
        m_vue->resize(m_taille);
        m_vue->show();
        QTRY_VERIFY(m_vue->contenuPret());
    }

    // A quote of the patient; `completer` fills what else the test needs.
    void ajouterDevis(std::optional<QDateTime> rdv, Centimes montant, std::optional<Centimes> accepte, qint64 minutes,
                      const std::function<void(TableDevisCompanion &)> &completer = {})
    {
        TableDevisCompanion d;
        d.patientId = m_patient;
        d.dateRdv = rdv;
        d.montantDevis = montant;
        d.montantAccepte = accepte;
        d.tempsEstimeMin = minutes;
        if (completer)
            completer(d);
        attendre(m_base->creerDevis(d));
    }

    QTemporaryDir m_dossier;
    std::unique_ptr<BaseDeDonnees> m_base;
    std::unique_ptr<Vue> m_vue;
    qint64 m_patient = 0;

private:
    QSize m_taille;
    int m_numero = 0;
};
