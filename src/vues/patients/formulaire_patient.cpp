/*
 * Creates or edits a patient through a dialog with fields for name, first name, birth date and
 * origin. The date and origin fields report each change through callbacks into m_date and
 * m_origine. Saving validates, writes through the database asynchronously, then accepts the dialog
 * on success, or shows a message naming the cause and re-enables the button. The form counts as
 * modified when etatChamps differs from its value at the end of construction. Two entry points run
 * the form modally and delete it afterwards; the creating one also returns the new id and shows a
 * notice.
 */
#include "vues/patients/formulaire_patient.h"

#include "donnees/base_de_donnees.h"
#include "donnees/erreurs.h"
#include "l10n/app_localizations.h"
#include "modeles/limites.h"
#include "services/format.h"
#include "vues/communs/champ_libelle.h"
#include "vues/communs/messages_echec.h"
#include "vues/communs/ouvertures.h"
#include "vues/communs/widgets_communs.h"
#include "vues/fenetre/notices.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/theme.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A text field: its label above, its validation message below.
QWidget *creerChampTexte(QWidget *parent, QLabel *&libelle, QLineEdit *&saisie, QLabel *&erreur)
{
    // The three out-parameters receive the new widgets, and the returned container holds them in
    // the order label, field, message.
    auto *champ = new QWidget(parent);
    auto *colonne = new QVBoxLayout(champ);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(4);
    libelle = creerLibelleChamp(champ);
    saisie = new QLineEdit(champ);
    // The buddy lets the label's mnemonic move focus to the field.
    libelle->setBuddy(saisie);
    erreur = creerMessageErreur(champ);
    colonne->addWidget(libelle);
    colonne->addWidget(saisie);
    colonne->addWidget(erreur);
    return champ;
}

// An empty message hides the label and clears the "erreur" property. The widget is repolished so
// that style rules selecting on that property are applied again.
void signalerErreur(QLineEdit *saisie, QLabel *erreur, const QString &message)
{
    erreur->setText(message);
    erreur->setVisible(!message.isEmpty());
    saisie->setProperty("erreur", !message.isEmpty());
    Theme::repolir(saisie);
}

} // namespace

FormulairePatient::FormulairePatient(BaseDeDonnees &base, std::optional<Patient> patient, QWidget *parent)
    : CadreFormulaireDialogue(QString(), parent), m_base(base), m_patient(std::move(patient))
{
    if (m_patient) {
        m_date = m_patient->dateNaissance;
        m_origine = provenanceDepuisCode(m_patient->provenance);
    }

    // The texts are filled in before the snapshot below, so an existing patient starts out
    // unmodified.
    ajouterChamp(creerChampTexte(this, m_libelleNom, m_nom, m_erreurNom));
    // Capitals where the keyboard offers them; what is typed is stored as it is.
    m_nom->setInputMethodHints(Qt::ImhPreferUppercase | Qt::ImhNoPredictiveText);
    m_nom->setMaxLength(limites::kNom);
    ajouterChamp(creerChampTexte(this, m_libellePrenom, m_prenom, m_erreurPrenom));
    m_prenom->setMaxLength(limites::kNom);
    if (m_patient) {
        m_nom->setText(m_patient->nom);
        m_prenom->setText(m_patient->prenom);
    }

    m_dateNaissance = new ChampDate(
        QString(), m_date, [this](std::optional<QDateTime> date) { m_date = date; }, dateDefautNaissance(), this);
    m_dateNaissance->definirGenre(GenreDate::naissance);
    ajouterChamp(m_dateNaissance);
    m_provenance = new ChampProvenance(m_origine, [this](std::optional<Provenance> p) { m_origine = p; }, this);
    ajouterChamp(m_provenance);
    m_echec = creerMessageErreur(this);
    ajouterChamp(m_echec);

    definirActionEnregistrer([this] { enregistrer(); });
    // The snapshot is taken once every field holds its starting value. Any later difference from
    // it counts as a change.
    const QStringList initial = etatChamps();
    definirModifie([this, initial] { return etatChamps() != initial; });
    retraduire();
}

QStringList FormulairePatient::etatChamps() const
{
    // The values are trimmed, so edits that only add spaces do not count. The date is compared as
    // the box's text, and the origin as its code, or empty when none is set.
    return {m_nom->text().trimmed(), m_prenom->text().trimmed(), m_dateNaissance->edition()->text().trimmed(),
            m_origine ? codeProvenance(*m_origine) : QString()};
}

QString FormulairePatient::erreurNom() const
{
    return m_erreurNom->text();
}

QString FormulairePatient::erreurPrenom() const
{
    return m_erreurPrenom->text();
}

bool FormulairePatient::valider()
{
    const QString requis = AppLocalizations::of().champRequis();
    const bool nomManquant = m_nom->text().trimmed().isEmpty();
    const bool prenomManquant = m_prenom->text().trimmed().isEmpty();
    signalerErreur(m_nom, m_erreurNom, nomManquant ? requis : QString());
    signalerErreur(m_prenom, m_erreurPrenom, prenomManquant ? requis : QString());
    // The date is checked even when a name is missing, so all messages show at once. Focus then
    // goes to the first failing field in form order.
    const bool dateValide = m_dateNaissance->valider();
    if (nomManquant)
        m_nom->setFocus(Qt::OtherFocusReason);
    else if (prenomManquant)
        m_prenom->setFocus(Qt::OtherFocusReason);
    else if (!dateValide)
        m_dateNaissance->setFocus(Qt::OtherFocusReason);
    return !nomManquant && !prenomManquant && dateValide;
}

void FormulairePatient::enregistrer()
{
    // Does nothing while a write is running or while a field fails validation.
    if (m_enCours || !valider())
        return;
    m_echec->hide();
    const QString nom = m_nom->text().trimmed();
    const QString prenom = m_prenom->text().trimmed();
    // No origin is sent as an empty optional, not as an empty code.
    const std::optional<QString> code = m_origine ? std::optional(codeProvenance(*m_origine)) : std::nullopt;
    // What the box holds now, typed or picked.
    m_date = m_dateNaissance->date();
    // One write at a time: a second press while it runs changes nothing.
    m_enCours = true;
    boutonEnregistrer()->setEnabled(false);
    // The message names the cause when there is one (a full disk, a file held elsewhere).
    const auto echec = [this](const std::exception &e) {
        m_enCours = false;
        boutonEnregistrer()->setEnabled(true);
        m_causeEchec = causeEchec(e);
        m_echec->setText(texteEchecEnregistrement(*m_causeEchec));
        m_echec->show();
    };
    // An existing patient is updated by its id; otherwise a new one is created.
    if (m_patient) {
        m_base.majPatient(m_patient->id, nom, prenom, m_date, code)
            .then(this, [this] { accept(); })
            .onFailed(this, echec);
    } else {
        m_base.creerPatient(nom, prenom, m_date, code)
            .then(this, [this](qint64 id) {
                // Kept for idCree, which creerPatientParFormulaire reads after the dialog closes.
                m_idCree = id;
                accept();
            })
            .onFailed(this, echec);
    }
}

void FormulairePatient::retraduire()
{
    const AppLocalizations &l = AppLocalizations::of();
    definirTitre(m_patient ? l.modifierPatient() : l.nouveauPatient());
    m_libelleNom->setText(l.nom());
    m_libellePrenom->setText(l.prenom());
    m_dateNaissance->definirLibelle(l.dateNaissance());
    // Messages already shown follow the language.
    if (!m_erreurNom->text().isEmpty())
        m_erreurNom->setText(l.champRequis());
    if (!m_erreurPrenom->text().isEmpty())
        m_erreurPrenom->setText(l.champRequis());
    // The failure message is rebuilt from the stored cause, or from autre when there is none.
    if (!m_echec->isHidden())
        m_echec->setText(texteEchecEnregistrement(m_causeEchec.value_or(CauseEchec::autre)));
}

void FormulairePatient::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retraduire();
    CadreFormulaireDialogue::changeEvent(event);
}

bool ouvrirFormulairePatient(QWidget *contexte, BaseDeDonnees &base, std::optional<Patient> patient)
{
    // Creation goes through the entry point that also reports the new patient.
    if (!patient)
        return creerPatientParFormulaire(contexte, base).has_value();
    // The QPointer goes null if the form is destroyed while it runs, and deleting the resulting
    // null pointer does nothing.
    QPointer<FormulairePatient> formulaire = new FormulairePatient(base, std::move(patient), contexte);
    const bool enregistre = formulaire->executer();
    delete formulaire.data();
    return enregistre;
}

std::optional<qint64> creerPatientParFormulaire(QWidget *contexte, BaseDeDonnees &base)
{
    QPointer<FormulairePatient> formulaire = new FormulairePatient(base, std::nullopt, contexte);
    const bool enregistre = formulaire->executer();
    std::optional<qint64> id;
    // The id and names are read only if the form was saved and still exists.
    if (enregistre && formulaire) {
        id = formulaire->idCree();
        // The notice names the patient as the trimmed name, one space, then the trimmed first
        // name: "  A " and "B" give "A B".
        const QString nom = formulaire->champNom()->text().trimmed() + QLatin1Char(' ') +
                            formulaire->champPrenom()->text().trimmed();
        notices().afficher(AppLocalizations::of().patientCree(nom));
    }
    delete formulaire.data();
    return id;
}
