/*
 * The modal form that creates or edits a quote. construire lays out the cards, retraduire sets
 * every text and the status choices, remplir copies a stored quote into the fields, and charger
 * fetches patients and referrers asynchronously. Each fetch counts m_listesAttendues down. When it
 * reaches zero, finirChargement hands the lists to the selectors, takes the fields as the
 * unchanged state and emits pret. Validation first runs on save and then after each relevant edit.
 * enregistrer turns the fields into an EnregistrementDevis and accepts the dialog only once the
 * write succeeds.
 */
#include "vues/devis/formulaire_devis.h"

#include "config.h"
#include "donnees/base_de_donnees.h"
#include "l10n/app_localizations.h"
#include "modeles/actes.h"
#include "modeles/limites.h"
#include "modeles/provenance.h"
#include "services/format.h"
#include "vues/communs/champ_date.h"
#include "vues/communs/champ_libelle.h"
#include "vues/communs/messages_echec.h"
#include "vues/communs/ouvertures.h"
#include "vues/communs/widgets_communs.h"
#include "vues/devis/champ_actes.h"
#include "vues/devis/elements_formulaire.h"
#include "vues/devis/selecteur_actes.h"
#include "vues/devis/selecteur_correspondant.h"
#include "vues/devis/selecteur_patient.h"
#include "vues/fenetre/notices.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/theme.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Vertical gap between the cards.
constexpr int kEcartBlocs = 14;

// The form's amount fields keep the minus sign of a stored negative amount: the shared formatter
// keeps digits only, and filling the field with -40,00 would show (and save) 40,00.
class MontantSigne : public MontantAvecEspaces
{
public:
    using MontantAvecEspaces::MontantAvecEspaces;

    State validate(QString &texte, int &position) const override
    {
        // Without a leading minus, the shared validator decides as usual.
        if (!texte.startsWith(QLatin1Char('-')))
            return MontantAvecEspaces::validate(texte, position);
        // Example: "-4000" with the cursor at 5 is validated as "4000" with the cursor at 4. The
        // sign is then put back and the cursor moved one place right.
        QString reste = texte.mid(1);
        // qMax keeps the cursor at 0 when it stood before the minus.
        int dansReste = qMax(0, position - 1);
        MontantAvecEspaces::validate(reste, dansReste);
        texte = QLatin1Char('-') + reste;
        position = dansReste + 1;
        // Any text that starts with a minus is returned as Acceptable, once its rest has been
        // through the base validator.
        return Acceptable;
    }
};

void preparerMontant(QLineEdit *champ)
{
    // The validator is parented to the field, so it goes with it.
    champ->setValidator(new MontantSigne(champ));
    champ->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
}

QLabel *creerTexteAide(QWidget *parent)
{
    auto *aide = new QLabel(parent);
    aide->setWordWrap(true);
    aide->setFont(Theme::police(Theme::Texte::corpsPetit));
    QPalette p = aide->palette();
    p.setColor(QPalette::WindowText, Couleurs::couleur(Couleurs::onSurfaceVariant));
    aide->setPalette(p);
    return aide;
}

Centimes centimesDe(const QLineEdit *champ)
{
    // Empty or unparsable text counts as 0 cents.
    return parserMontantEnCentimes(champ->text()).value_or(0);
}

} // namespace

FormulaireDevis::FormulaireDevis(BaseDeDonnees &base, std::optional<Devis> devis,
                                 std::optional<qint64> patientImpose, QWidget *parent)
    : CadreFormulaireDialogue(QString(), parent), m_base(base), m_devis(std::move(devis)),
      m_patientImpose(patientImpose)
{
    // The order matters. construire creates the widgets. retraduire fills the status combo, which
    // definirStatut needs for findData inside remplir. charger runs last, on filled fields.
    construire();
    retraduire();
    remplir();
    definirActionEnregistrer([this] { enregistrer(); });
    charger();
}

FormulaireDevis::~FormulaireDevis() = default;

void FormulaireDevis::construire()
{
    dispositionChamps()->setSpacing(kEcartBlocs);
    // An edited quote keeps its own patient; a new one takes the imposed patient, if any.
    const std::optional<qint64> patientFixe = m_devis ? std::optional<qint64>(m_devis->patientId) : m_patientImpose;

    m_blocPatient = new BlocFormulaire(this);
    m_patient = new SelecteurPatient(patientFixe, m_blocPatient);
    m_blocPatient->contenu()->addWidget(m_patient);
    m_provenance = new ChampProvenance(std::nullopt, {}, m_blocPatient);
    m_blocPatient->contenu()->addWidget(m_provenance);
    ajouterChamp(m_blocPatient);

    m_blocRdv = new BlocFormulaire(this);
    m_dateRdv = new ChampDate(QString(), std::nullopt, {}, std::nullopt, m_blocRdv);
    m_blocRdv->contenu()->addWidget(m_dateRdv);
    ajouterChamp(m_blocRdv);

    m_blocDevis = new BlocFormulaire(this);
    m_montant = new ChampSaisie(m_blocDevis);
    preparerMontant(m_montant->edition());
    m_blocDevis->contenu()->addWidget(m_montant);
    auto *coutEtAide = new QWidget(m_blocDevis);
    auto *colonneCout = new QVBoxLayout(coutEtAide);
    colonneCout->setContentsMargins(0, 0, 0, 0);
    colonneCout->setSpacing(4);
    m_cout = new ChampSaisie(coutEtAide);
    preparerMontant(m_cout->edition());
    colonneCout->addWidget(m_cout);
    m_aideCout = creerTexteAide(coutEtAide);
    colonneCout->addWidget(m_aideCout);
    m_blocDevis->contenu()->addWidget(coutEtAide);
    m_temps = new ChampSaisie(m_blocDevis);
    // Up to six digits, with an optional minus in front.
    m_temps->edition()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,6}")), m_temps->edition()));
    m_temps->edition()->setInputMethodHints(Qt::ImhDigitsOnly);
    m_blocDevis->contenu()->addWidget(m_temps);
    ajouterChamp(m_blocDevis);

    m_blocActes = new BlocFormulaire(this);
    m_actes = new ChampActes(m_blocActes);
    m_blocActes->contenu()->addWidget(m_actes);
    ajouterChamp(m_blocActes);

    m_blocStatut = new BlocFormulaire(this);
    auto *champStatut = new QWidget(m_blocStatut);
    auto *colonneStatut = new QVBoxLayout(champStatut);
    colonneStatut->setContentsMargins(0, 0, 0, 0);
    colonneStatut->setSpacing(4);
    m_libelleStatut = creerLibelleChamp(champStatut);
    colonneStatut->addWidget(m_libelleStatut);
    m_statut = new QComboBox(champStatut);
    m_statut->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_libelleStatut->setBuddy(m_statut);
    colonneStatut->addWidget(m_statut);
    m_blocStatut->contenu()->addWidget(champStatut);
    m_montantTotal = new ChampSaisie(m_blocStatut);
    m_montantTotal->definirLectureSeule(true);
    m_blocStatut->contenu()->addWidget(m_montantTotal);
    m_montantPartiel = new ChampSaisie(m_blocStatut);
    preparerMontant(m_montantPartiel->edition());
    m_blocStatut->contenu()->addWidget(m_montantPartiel);
    m_dateAccord = new ChampDate(QString(), std::nullopt, {}, std::nullopt, m_blocStatut);
    m_blocStatut->contenu()->addWidget(m_dateAccord);
    ajouterChamp(m_blocStatut);

    m_blocPaiements = new BlocFormulaire(this);
    m_gererPaiements = new QPushButton(this);
    Theme::definirVariante(m_gererPaiements, Theme::VarianteBouton::contour);
    m_gererPaiements->setAutoDefault(false);
    m_blocPaiements->contenu()->addWidget(m_gererPaiements, 0, Qt::AlignLeft);
    ajouterChamp(m_blocPaiements);
    connect(m_gererPaiements, &QPushButton::clicked, this, &FormulaireDevis::gererPaiements);
    // The payments card follows the mode switch while the form is open.
    connect(&Config::instance(), &Config::modeV2Change, this, &FormulaireDevis::actualiserBlocPaiements);
    actualiserBlocPaiements();

    m_blocAdresse = new BlocFormulaire(this);
    m_explicationAdresse = creerTexteAide(m_blocAdresse);
    m_blocAdresse->contenu()->addWidget(m_explicationAdresse);
    m_correspondant =
        new SelecteurCorrespondant(m_devis ? m_devis->correspondantId : std::nullopt, m_blocAdresse);
    m_blocAdresse->contenu()->addWidget(m_correspondant);
    m_dateRdvCorrespondant = new ChampDate(QString(), std::nullopt, {}, std::nullopt, m_blocAdresse);
    m_blocAdresse->contenu()->addWidget(m_dateRdvCorrespondant);
    ajouterChamp(m_blocAdresse);

    m_blocCommentaires = new BlocFormulaire(this);
    m_commentaires = new QPlainTextEdit(m_blocCommentaires);
    m_commentaires->setTabChangesFocus(true);
    const int quatreLignes = QFontMetrics(m_commentaires->font()).lineSpacing() * 4;
    // Four lines of text, plus the document margin above and below, plus 16 px.
    m_commentaires->setFixedHeight(quatreLignes + 2 * int(m_commentaires->document()->documentMargin()) + 16);
    m_blocCommentaires->contenu()->addWidget(m_commentaires);
    m_erreurCommentaires = creerMessageErreur(m_blocCommentaires);
    m_blocCommentaires->contenu()->addWidget(m_erreurCommentaires);
    connect(m_commentaires, &QPlainTextEdit::textChanged, this, [this] {
        // Counts characters against limites::kCommentaire; the message clears again once the text
        // is back within the limit.
        const bool tropLong = m_commentaires->toPlainText().size() > limites::kCommentaire;
        definirMessageErreur(m_erreurCommentaires, tropLong ? AppLocalizations::of().texteTropLong(limites::kCommentaire) : QString());
    });
    ajouterChamp(m_blocCommentaires);
    // While the dialog has not shrunk to a shorter form, the room left stays under the last block.
    dispositionChamps()->addStretch(1);

    // Choosing a patient proposes that patient's provenance in the field below.
    connect(m_patient, &SelecteurPatient::origineProposee, m_provenance, &ChampProvenance::definirValeur);
    connect(m_montant->edition(), &QLineEdit::textChanged, this, [this] {
        // The amount feeds the read-only total shown for a full acceptance, and also the partial
        // check.
        actualiserStatut();
        validerSiDemande();
    });
    connect(m_montantPartiel->edition(), &QLineEdit::textChanged, this, &FormulaireDevis::validerSiDemande);
    // activated fires only on a user's choice, so definirStatut and retraduire never move the
    // focus through this handler.
    connect(m_statut, &QComboBox::activated, this, [this] {
        actualiserStatut();
        if (statut() == StatutDevis::partiel)
            m_montantPartiel->edition()->setFocus(Qt::OtherFocusReason);
        validerSiDemande();
    });
    connect(m_actes, &QAbstractButton::clicked, this, &FormulaireDevis::choisirActes);

    // The fields were added after the frame's buttons: Cancel and Save come after them.
    setTabOrder(m_commentaires, boutonAnnuler());
    setTabOrder(boutonAnnuler(), boutonEnregistrer());
}

void FormulaireDevis::remplir()
{
    if (!m_devis) {
        // Most quotes are typed on the day of the appointment.
        m_dateRdv->definirDate(QDate::currentDate().startOfDay());
        // The combo is on its first item, pending, as retraduire left it, so only the pending
        // fields show.
        actualiserStatut();
        return;
    }
    const Devis &d = *m_devis;
    m_dateRdv->definirDate(d.dateRdv);
    m_montant->edition()->setText(texteChampMontant(d.montantDevis));
    // A zero cost and a zero time are shown empty rather than as 0.
    m_cout->edition()->setText(d.coutElements != 0 ? texteChampMontant(d.coutElements) : QString());
    m_temps->edition()->setText(d.tempsEstimeMin != 0 ? QString::number(d.tempsEstimeMin) : QString());
    QStringList actes = decoderActes(d.actes);
    // Duplicates are dropped before the field sorts the list.
    actes.removeDuplicates();
    m_actes->definirActes(actes);
    const StatutDevis s = ::statut(d);
    // The partial amount is filled only for a partial quote that has an accepted amount.
    if (s == StatutDevis::partiel && d.montantAccepte)
        m_montantPartiel->edition()->setText(texteChampMontant(*d.montantAccepte));
    m_dateAccord->definirDate(d.dateAccord);
    m_dateRdvCorrespondant->definirDate(d.dateRdvCorrespondant);
    m_commentaires->setPlainText(d.commentaires);
    // Set last, so actualiserStatut shows the fields of the stored answer.
    definirStatut(s);
}

void FormulaireDevis::charger()
{
    // enregistrer does nothing while this flag is on.
    definirChargement(true);
    // With this as the context, the callback runs in the form's thread and not after the form is
    // destroyed.
    m_base.listerPatients().then(this, [this](QFuture<QList<Patient>> f) {
        try {
            // f.result() rethrows a failed fetch; the list then stays empty.
            m_patientsCharges = f.result();
        } catch (const std::exception &) {
            // Without the list the form still works for a fixed patient; the save reports any failure.
        }
        finirChargement();
    });
    m_base.listerCorrespondants().then(this, [this](QFuture<QList<Correspondant>> f) {
        try {
            m_correspondantsCharges = f.result();
        } catch (const std::exception &) {
        }
        finirChargement();
    });
}

void FormulaireDevis::finirChargement()
{
    // Goes past this point only when the last awaited list has arrived.
    if (--m_listesAttendues > 0)
        return;
    m_patient->definirPatients(m_patientsCharges);
    m_correspondant->definirCorrespondants(m_correspondantsCharges);
    // For a patient already chosen, the field shows that patient's stored provenance, or none when
    // the patient is not in the list.
    if (const std::optional<qint64> id = m_patient->patientChoisi()) {
        const std::optional<Patient> p = m_patient->patient(*id);
        m_provenance->definirValeur(p ? provenanceDepuisCode(p->provenance) : std::nullopt);
    }
    definirChargement(false);
    // Taken after the selectors have their lists, so filling them does not count as a change.
    partirDeLEtatActuel();
    // The focus is moved only when the dialog is already on screen.
    if (isVisible()) {
        if (QWidget *premier = focusInitial())
            premier->setFocus(Qt::OtherFocusReason);
    }
    emit pret();
}

StatutDevis FormulaireDevis::statut() const
{
    // The status is the int that retraduire stored as each item's data.
    return StatutDevis(m_statut->currentData().toInt());
}

void FormulaireDevis::definirStatut(StatutDevis statut)
{
    m_statut->setCurrentIndex(m_statut->findData(int(statut)));
    actualiserStatut();
}

void FormulaireDevis::actualiserStatut()
{
    const StatutDevis s = statut();
    m_montantTotal->setVisible(s == StatutDevis::accepte);
    // The total is refreshed even while hidden, so it is right as soon as accepted is chosen.
    m_montantTotal->edition()->setText(formaterCentimes(centimesDe(m_montant->edition())));
    m_montantPartiel->setVisible(s == StatutDevis::partiel);
    // Pending has no agreement date; every other answer shows one.
    m_dateAccord->setVisible(s != StatutDevis::enAttente);
}

bool FormulaireDevis::valider()
{
    // From now on, each watched edit revalidates through validerSiDemande.
    m_validationDemandee = true;
    const AppLocalizations &l = AppLocalizations::of();
    const bool patientValide = m_patient->valider();
    QString erreurPartiel;
    if (statut() == StatutDevis::partiel) {
        const Centimes devis = centimesDe(m_montant->edition());
        const std::optional<Centimes> partiel = parserMontantEnCentimes(m_montantPartiel->texte());
        // Example: with a quote of 100000 cents, a partial of 100000 fails because it must be
        // lower. 0 or unparsable text fails as not positive, and 99999 passes.
        if (!partiel || *partiel < 1)
            erreurPartiel = l.montantPartielPositif();
        else if (*partiel >= devis)
            erreurPartiel = l.montantPartielInferieur(formaterCentimes(devis));
    }
    m_montantPartiel->definirErreur(erreurPartiel);
    bool datesValides = true;
    // champ->valider() is called before the &&, so every date field is checked and shows its own
    // message even after an earlier failure.
    for (ChampDate *champ : champsDate())
        datesValides = champ->valider() && datesValides;
    // Checked here as well, since the live message alone does not block the save.
    const bool commentairesValides = m_commentaires->toPlainText().size() <= limites::kCommentaire;
    return patientValide && erreurPartiel.isEmpty() && datesValides && commentairesValides;
}

void FormulaireDevis::validerSiDemande()
{
    if (m_validationDemandee)
        valider();
}

EnregistrementDevis FormulaireDevis::enregistrement() const
{
    EnregistrementDevis e;
    if (m_devis)
        e.devisId = m_devis->id;
    // A patient typed in place is sent to be created; otherwise the chosen id is sent, or 0 when
    // there is none.
    if (m_patient->mode() == SelecteurPatient::Mode::nouveau)
        e.nouveauPatient = NouveauPatientDevis{m_patient->nomNouveau(), m_patient->prenomNouveau(),
                                               m_patient->naissanceNouveau()};
    else
        e.patientId = m_patient->patientChoisi().value_or(0);
    if (const std::optional<Provenance> p = m_provenance->valeur())
        e.provenance = codeProvenance(*p);

    // A new referrer with a blank name means no referrer.
    const QString nomCorrespondant = m_correspondant->nomNouveau();
    // Otherwise the chosen referrer is set explicitly, even when it is none.
    if (m_correspondant->modeNouveau() && !nomCorrespondant.isEmpty())
        e.nouveauCorrespondant = nomCorrespondant;
    else
        e.devis.correspondantId.emplace(m_correspondant->correspondantChoisi());

    TableDevisCompanion &d = e.devis;
    d.dateRdv.emplace(m_dateRdv->date());
    d.montantDevis = centimesDe(m_montant->edition());
    d.coutElements = centimesDe(m_cout->edition());
    // An empty or non-numeric time gives 0.
    bool entier = false;
    const qint64 minutes = m_temps->texte().trimmed().toLongLong(&entier);
    d.tempsEstimeMin = entier ? minutes : 0;
    d.actes = encoderActes(m_actes->actes());
    d.dateRdvCorrespondant.emplace(m_dateRdvCorrespondant->date());
    const StatutDevis s = statut();
    switch (s) {
    // The accepted amount depends on the answer: none for pending, the full quote amount for
    // accepted, the typed amount for partial and 0 for declined.
    case StatutDevis::enAttente: d.montantAccepte.emplace(std::nullopt); break;
    case StatutDevis::accepte: d.montantAccepte.emplace(*d.montantDevis); break;
    case StatutDevis::partiel: d.montantAccepte.emplace(centimesDe(m_montantPartiel->edition())); break;
    case StatutDevis::refuse: d.montantAccepte.emplace(Centimes(0)); break;
    }
    // Pending clears the agreement date; the other answers take the field's date.
    d.dateAccord.emplace(s == StatutDevis::enAttente ? std::nullopt : m_dateAccord->date());
    d.commentaires = m_commentaires->toPlainText().trimmed();
    return e;
}

void FormulaireDevis::enregistrer()
{
    // A save asked for while a write is running or while the lists are loading is ignored.
    if (m_enregistrementEnCours || chargement())
        return;
    if (!valider()) {
        // The first field in error, in the order of the form.
        QWidget *champ = m_patient->premierChampEnErreur();
        const QList<ChampDate *> dates = champsDate();
        // A date counts only if champsDate includes it now, so a hidden agreement date is skipped.
        const auto dateEnErreur = [&dates](ChampDate *date) { return dates.contains(date) && !date->saisieValide(); };
        if (!champ && dateEnErreur(m_dateRdv))
            champ = m_dateRdv;
        if (!champ && !m_montantPartiel->erreur().isEmpty())
            champ = m_montantPartiel->edition();
        for (ChampDate *date : {m_dateAccord, m_dateRdvCorrespondant}) {
            if (!champ && dateEnErreur(date))
                champ = date;
        }
        if (!champ && m_commentaires->toPlainText().size() > limites::kCommentaire)
            champ = m_commentaires;
        // If no field can be singled out, nothing is focused.
        if (!champ)
            return;
        champ->setFocus(Qt::OtherFocusReason);
        // The failing field is scrolled into view when the form sits in a scroll area.
        if (auto *defilement = findChild<QScrollArea *>())
            defilement->ensureWidgetVisible(champ);
        return;
    }
    m_enregistrementEnCours = true;
    // Disabled until the write ends; m_enregistrementEnCours also stops a second save started by
    // other means.
    boutonEnregistrer()->setEnabled(false);
    m_base.enregistrerFormulaireDevis(enregistrement()).then(this, [this](QFuture<DevisEnregistre> f) {
        m_enregistrementEnCours = false;
        boutonEnregistrer()->setEnabled(true);
        try {
            // waitForFinished rethrows the exception of a failed write.
            f.waitForFinished();
        } catch (const std::exception &e) {
            // Nothing was written; what the user typed stays in the form for another try.
            notices().afficher(texteEchecEnregistrement(e));
            return;
        }
        // The dialog closes only after a successful write.
        accept();
    });
}

void FormulaireDevis::choisirActes()
{
    SelecteurActes selecteur(m_base, m_actes->actes(), this);
    // Cancelling the picker leaves the procedures as they were.
    if (const std::optional<QStringList> choix = selecteur.executer())
        m_actes->definirActes(*choix);
}

void FormulaireDevis::partirDeLEtatActuel()
{
    // While loading, the fields are taken as they stand once the lists have arrived.
    if (chargement())
        return;
    const QStringList initial = etatChamps();
    // The form counts as modified while its snapshot differs from the one taken here.
    definirModifie([this, initial] { return etatChamps() != initial; });
}

QStringList FormulaireDevis::etatChamps() const
{
    const auto date = [](const ChampDate *champ) { return champ->edition()->text().trimmed(); };
    // Every field a user can touch goes into the snapshot as text, including the search text and
    // the fields typed for a new patient, so any edit shows as a change.
    QStringList etat = {QString::number(int(m_patient->mode())),
                        QString::number(m_patient->patientChoisi().value_or(0)),
                        m_patient->champRecherche()->text().trimmed(),
                        m_patient->nomNouveau(),
                        m_patient->prenomNouveau(),
                        date(m_patient->champNaissance()),
                        m_provenance->valeur() ? codeProvenance(*m_provenance->valeur()) : QString(),
                        date(m_dateRdv),
                        m_montant->texte().trimmed(),
                        m_cout->texte().trimmed(),
                        m_temps->texte().trimmed(),
                        m_actes->actes().join(u';'),
                        QString::number(int(statut())),
                        m_montantPartiel->texte().trimmed(),
                        date(m_dateAccord),
                        QString::number(m_correspondant->modeNouveau()),
                        QString::number(m_correspondant->correspondantChoisi().value_or(0)),
                        m_correspondant->nomNouveau(),
                        date(m_dateRdvCorrespondant),
                        m_commentaires->toPlainText().trimmed()};
    return etat;
}

QList<ChampDate *> FormulaireDevis::champsDate() const
{
    // The agreement date counts only while the status shows it.
    QList<ChampDate *> champs = {m_dateRdv};
    // Pending hides the agreement date, so it is left out of validation.
    if (statut() != StatutDevis::enAttente)
        champs.append(m_dateAccord);
    champs.append(m_dateRdvCorrespondant);
    return champs;
}

QLineEdit *FormulaireDevis::champMontant() const
{
    return m_montant->edition();
}

QLineEdit *FormulaireDevis::champCout() const
{
    return m_cout->edition();
}

QLineEdit *FormulaireDevis::champTemps() const
{
    return m_temps->edition();
}

QLineEdit *FormulaireDevis::champMontantTotal() const
{
    return m_montantTotal->edition();
}

QList<BlocFormulaire *> FormulaireDevis::blocs() const
{
    // In the order of the form, with the payments card only while it is shown.
    QList<BlocFormulaire *> liste = {m_blocPatient, m_blocRdv, m_blocDevis, m_blocActes, m_blocStatut};
    // isHidden, unlike isVisible, gives the right answer before the dialog is shown.
    if (!m_blocPaiements->isHidden())
        liste.append(m_blocPaiements);
    liste << m_blocAdresse << m_blocCommentaires;
    return liste;
}

void FormulaireDevis::actualiserBlocPaiements()
{
    // The stored quote's answer decides, not the one being typed: payments follow what is saved.
    const bool montre = kSuiviPaiementsActif() && m_devis && m_devis->montantAccepte.value_or(0) > 0;
    // Hidden for a new quote, with payment tracking off, or when the stored accepted amount is
    // missing or not above 0.
    m_blocPaiements->setHidden(!montre);
}

void FormulaireDevis::gererPaiements()
{
    // A new quote has no payments.
    if (!m_devis)
        return;
    std::optional<Patient> patient;
    // The patient is looked up in the loaded list; when it is absent, ouvrirPaiements gets none.
    for (const Patient &p : std::as_const(m_patientsCharges)) {
        if (p.id == m_devis->patientId)
            patient = p;
    }
    ouvrirPaiements(this, m_base, *m_devis, patient);
}

void FormulaireDevis::retraduire()
{
    const AppLocalizations &l = AppLocalizations::of();
    definirTitre(m_devis ? l.modifierDevis() : l.nouveauDevis());
    m_blocPatient->definirTitre(l.patient());
    m_blocRdv->definirTitre(l.blocRendezVous());
    m_dateRdv->definirLibelle(l.dateRdv());
    m_blocDevis->definirTitre(l.devis());
    m_montant->definirLibelle(l.montantDevis());
    m_cout->definirLibelle(l.coutElements());
    m_aideCout->setText(l.aideCoutElements());
    m_temps->definirLibelle(l.tempsEstime());
    m_blocActes->definirTitre(l.enteteActes());
    m_blocStatut->definirTitre(l.blocStatut());
    m_blocPaiements->definirTitre(l.titrePaiements());
    m_gererPaiements->setText(l.paiementGerer());
    m_libelleStatut->setText(l.statut());
    m_statut->setAccessibleName(l.statut());
    // The current index survives clearing and refilling in another language, since the items keep
    // their order. -1 falls back to 0, pending.
    const int index = m_statut->currentIndex();
    m_statut->clear();
    m_statut->addItem(l.statutEnAttente(), int(StatutDevis::enAttente));
    m_statut->addItem(l.statutAccepteTotal(), int(StatutDevis::accepte));
    m_statut->addItem(l.statutAcceptePartiel(), int(StatutDevis::partiel));
    m_statut->addItem(l.statutRefuse(), int(StatutDevis::refuse));
    m_statut->setCurrentIndex(qMax(0, index));
    m_montantTotal->definirLibelle(l.montantAccepte());
    m_montantPartiel->definirLibelle(l.montantAccepte());
    m_dateAccord->definirLibelle(l.dateAccord());
    m_blocAdresse->definirTitre(l.patientAdresse());
    m_explicationAdresse->setText(l.patientAdresseExplication());
    m_dateRdvCorrespondant->definirLibelle(l.dateRdvCorrespondant());
    m_blocCommentaires->definirTitre(l.commentaires());
    m_commentaires->setPlaceholderText(l.commentaires());
    m_commentaires->setAccessibleName(l.commentaires());
    // Shown error messages are rewritten in the new language once validation has already run.
    validerSiDemande();
}

void FormulaireDevis::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retraduire();
    CadreFormulaireDialogue::changeEvent(event);
}

bool ouvrirFormulaireDevis(QWidget *contexte, BaseDeDonnees &base, std::optional<Devis> devis,
                           std::optional<qint64> patientImpose)
{
    // Builds the form and runs it, returning what executer returns.
    FormulaireDevis formulaire(base, std::move(devis), patientImpose, contexte);
    return formulaire.executer();
}
