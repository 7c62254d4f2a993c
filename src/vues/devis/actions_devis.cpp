/*
 * Status actions on a quote, shared by every list that shows quotes. ajouterMenuStatut builds a
 * submenu of four checkable answers. Each answer is queued to changerStatutDevis, so it runs once
 * the menu has closed. A partial answer goes to completerPartiel, which opens the quote form set
 * to partial and puts the focus in the amount once the form's lists have loaded. The other answers
 * are written straight to the database, dated today or undated for pending, and the notice's
 * Cancel writes back the previous accepted amount and agreement date.
 */
#include "vues/devis/actions_devis.h"

#include "donnees/base_de_donnees.h"
#include "l10n/app_localizations.h"
#include "vues/communs/champ_date.h"
#include "vues/communs/messages_echec.h"
#include "vues/communs/ouvertures.h"
#include "vues/devis/elements_formulaire.h"
#include "vues/devis/formulaire_devis.h"
#include "vues/devis/selecteur_patient.h"
#include "vues/fenetre/notices.h"
#include "vues/theme/icones.h"

#include <QAction>
#include <QActionGroup>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

namespace {

// The answers as the form names them.
QString libelle(const AppLocalizations &l, StatutDevis statut)
{
    // Each of the four answers returns from inside the switch; the empty string after it is
    // reached only for a value outside them.
    switch (statut) {
    case StatutDevis::enAttente: return l.statutEnAttente();
    case StatutDevis::accepte: return l.statutAccepteTotal();
    case StatutDevis::partiel: return l.statutAcceptePartiel();
    case StatutDevis::refuse: return l.statutRefuse();
    }
    return {};
}

// Runs the quote form on an existing quote so the user can type the accepted amount; any write
// goes through the form's own save.
void completerPartiel(QWidget *contexte, BaseDeDonnees &base, const Devis &devis)
{
    FormulaireDevis formulaire(base, devis, std::nullopt, contexte);
    formulaire.definirStatut(StatutDevis::partiel);
    // An agreement date already stored is kept; only an empty one gets today at midnight.
    if (!formulaire.champDateAccord()->date())
        formulaire.champDateAccord()->definirDate(QDate::currentDate().startOfDay());
    // Asked for from the menu: cancelling right away discards nothing the user typed.
    formulaire.partirDeLEtatActuel();
    // Once the form has its patients, the amount is what is left to type.
    QObject::connect(&formulaire, &FormulaireDevis::pret, &formulaire, [&formulaire] {
        // Deferred by a zero-delay timer to the next turn of the event loop, after the form has
        // finished its own handling of the end of loading.
        QTimer::singleShot(0, &formulaire, [&formulaire] {
            formulaire.champMontantPartiel()->edition()->setFocus(Qt::OtherFocusReason);
        });
    });
    formulaire.executer();
}

} // namespace

bool ouvrirNouveauDevis(QWidget *contexte, BaseDeDonnees &base, std::optional<qint64> patientPropose)
{
    // No stored quote and no imposed patient, so the patient stays selectable.
    FormulaireDevis formulaire(base, std::nullopt, std::nullopt, contexte);
    if (patientPropose) {
        formulaire.selecteurPatient()->proposerPatient(*patientPropose);
        // Taken after the proposal, so the proposed patient alone does not count as something
        // typed when the user cancels.
        formulaire.partirDeLEtatActuel();
    }
    return formulaire.executer();
}

QMenu *ajouterMenuStatut(QMenu *menu, QWidget *contexte, BaseDeDonnees &base, const Devis &devis,
                         const QString &nomPatient)
{
    const AppLocalizations &l = AppLocalizations::of();
    QMenu *sousMenu = menu->addMenu(iconeMaterial("check_circle_outline"), l.statut());
    // The group makes the four checkable actions exclusive. It is parented to the submenu and goes
    // with it.
    auto *groupe = new QActionGroup(sousMenu);
    const StatutDevis actuel = statut(devis);
    // Example: for a quote whose statut() is accepte, the second entry is ticked.
    for (StatutDevis s : {StatutDevis::enAttente, StatutDevis::accepte, StatutDevis::partiel, StatutDevis::refuse}) {
        // A partial answer goes on in the form.
        const QString texte = s == StatutDevis::partiel ? libelle(l, s) + QChar(0x2026) : libelle(l, s);
        QAction *action = sousMenu->addAction(texte);
        action->setCheckable(true);
        action->setChecked(s == actuel);
        action->setData(int(s));
        groupe->addAction(action);
        // After the menu has closed: the form it may open is modal.
        QObject::connect(action, &QAction::triggered, contexte,
                         [contexte, &base, devis, nomPatient, s] { changerStatutDevis(contexte, base, devis, nomPatient, s); },
                         Qt::QueuedConnection);
    }
    return sousMenu;
}

void changerStatutDevis(QWidget *contexte, BaseDeDonnees &base, const Devis &devis, const QString &nomPatient,
                        StatutDevis nouveau)
{
    // Partial always goes to the form, even when it is already the stored answer, so its amount
    // can be changed there.
    if (nouveau == StatutDevis::partiel) {
        completerPartiel(contexte, base, devis);
        return;
    }
    // Choosing the answer already stored does nothing: there is no write and no notice.
    if (statut(devis) == nouveau)
        return;
    // Pending clears the agreement date; accepted and declined get today at midnight.
    const std::optional<QDateTime> date =
        nouveau == StatutDevis::enAttente ? std::nullopt : std::optional(QDate::currentDate().startOfDay());
    // What "Cancel" puts back.
    TableDevisCompanion avant;
    // These two fields are the only ones set in the companion that Cancel writes back.
    avant.montantAccepte.emplace(devis.montantAccepte);
    avant.dateAccord.emplace(devis.dateAccord);
    // Only the id is kept for the callbacks, not a reference to the quote.
    const qint64 id = devis.id;
    // With contexte as the context, the continuation runs in contexte's thread and is dropped if
    // contexte is destroyed first. A failure shows the storage error instead of the notice.
    base.majStatutDevis(id, nouveau, date)
        .then(contexte,
              [&base, id, avant, nomPatient, nouveau] {
                  const AppLocalizations &t = AppLocalizations::of();
                  // The row may leave the list it was in (quotes to follow up): the notice says where it went.
                  notices().afficher(t.statutDevisChange(nomPatient, libelle(t, nouveau)),
                                     ActionNotice{t.annuler(), [&base, id, avant] { base.majDevis(id, avant); }});
              })
        .onFailed(contexte, [](const std::exception &e) { notices().afficher(texteEchecEnregistrement(e)); });
}
