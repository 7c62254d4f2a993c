/*
 * Fills a combo box with the patient origins and reads and sets the chosen one through each
 * entry's data. Every origin's entry carries the enum's integer, and the leading "none" entry
 * carries -1. Setting a value from code blocks signals, so only a choice made by the user calls
 * the callback and emits provenanceChoisie. On a language change the list is rebuilt with the new
 * labels and the selection is kept.
 */
#include "vues/communs/champ_provenance.h"

#include "l10n/app_localizations.h"
#include "vues/communs/champ_libelle.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

QString libelleProvenance(const AppLocalizations &l, Provenance provenance)
{
    switch (provenance) {
    case Provenance::doctolib: return l.provenanceDoctolib();
    case Provenance::recommandation: return l.provenanceRecommandation();
    case Provenance::correspondant: return l.provenanceCorrespondant();
    case Provenance::internet: return l.provenanceInternet();
    case Provenance::siteWeb: return l.provenanceSiteWeb();
    case Provenance::autre: return l.provenanceAutre();
    }
    // Reached only for a value outside the listed cases; the label is then empty.
    return {};
}

QString libelleProvenance(Provenance provenance)
{
    return libelleProvenance(AppLocalizations::of(), provenance);
}

ChampProvenance::ChampProvenance(std::optional<Provenance> valeur, Rappel rappel, QWidget *parent)
    : QWidget(parent), m_rappel(std::move(rappel))
{
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(4);
    m_libelle = creerLibelleChamp(this);
    disposition->addWidget(m_libelle);
    m_liste = new QComboBox(this);
    m_liste->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_libelle->setBuddy(m_liste);
    disposition->addWidget(m_liste);
    remplir();
    definirValeur(valeur);
    setFocusProxy(m_liste);
    // activated fires only on a user's choice, unlike currentIndexChanged, so the changes made by
    // definirValeur and remplir never reach the callback.
    connect(m_liste, &QComboBox::activated, this, [this] {
        const std::optional<Provenance> v = this->valeur();
        if (m_rappel)
            m_rappel(v);
        emit provenanceChoisie(v);
    });
}

void ChampProvenance::remplir()
{
    const AppLocalizations &l = AppLocalizations::of();
    // On the first fill the box is empty, and currentData() would then read as code 0, a real
    // origin; nullopt avoids restoring it.
    const std::optional<Provenance> avant = m_liste->count() ? valeur() : std::nullopt;
    const QSignalBlocker bloque(m_liste);
    m_libelle->setText(l.provenance());
    m_liste->setAccessibleName(l.provenance());
    m_liste->clear();
    m_liste->addItem(l.provenanceNonRenseignee(), -1);
    for (Provenance p : toutesLesProvenances)
        m_liste->addItem(libelleProvenance(l, p), int(p));
    // clear() dropped the selection; putting back the value read before keeps the user's choice
    // through a language change.
    definirValeur(avant);
}

std::optional<Provenance> ChampProvenance::valeur() const
{
    const int code = m_liste->currentData().toInt();
    // -1 is the data of the leading "none" entry.
    if (code < 0)
        return std::nullopt;
    return Provenance(code);
}

void ChampProvenance::definirValeur(std::optional<Provenance> valeur)
{
    const QSignalBlocker bloque(m_liste);
    // nullopt selects index 0, the "none" entry added first by remplir.
    m_liste->setCurrentIndex(valeur ? m_liste->findData(int(*valeur)) : 0);
}

void ChampProvenance::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        remplir();
    QWidget::changeEvent(event);
}
