/*
 * Shows the installed version and checks for updates on demand, then shows one of three outcomes:
 * up to date, error, or an available version with optional notes and a download button. The
 * constructor builds every row. `verifier` runs the injected checker and sets `m_enCours`, then
 * clears `m_resultat`. When the future ends, `terminer` stores the outcome only if the section is
 * still visible. `afficherEtat` derives every row's visibility and the buttons' state from those
 * two fields alone, so each change to them is followed by a call to it. Hiding and showing the
 * section again, other than through the window being minimised, clears the outcome.
 */
#include "vues/reglages/section_maj.h"

#include "l10n/app_localizations.h"
#include "vues/communs/indicateur_progression.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/icones.h"
#include "vues/theme/theme.h"

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

constexpr int kTailleIcone = 20;

bool pageWeb(const QUrl &url)
{
    const QString schema = url.scheme().toLower();
    return url.isValid() && (schema == QLatin1String("http") || schema == QLatin1String("https")) &&
           !url.host().isEmpty();
}

// Only the WindowText role changes, so the label keeps the rest of its palette.
void colorer(QLabel *texte, QRgb rgb)
{
    QPalette p = texte->palette();
    p.setColor(QPalette::WindowText, Couleurs::couleur(rgb));
    texte->setPalette(p);
}

// An icon followed by a text, on one line; the text wraps when the section is narrow.
QWidget *ligneIcone(QWidget *parent, const QIcon &icone, QLabel *&texte)
{
    auto *ligne = new QWidget(parent);
    auto *disposition = new QHBoxLayout(ligne);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(8);
    auto *image = new QLabel(ligne);
    // The pixmap is rendered at the parent's device pixel ratio so the 20-pixel icon stays sharp
    // on dense screens.
    image->setPixmap(icone.pixmap(QSize(kTailleIcone, kTailleIcone), parent->devicePixelRatioF()));
    image->setFixedSize(kTailleIcone, kTailleIcone);
    // AlignTop keeps the icon beside the first line when the text wraps onto several.
    disposition->addWidget(image, 0, Qt::AlignTop);
    texte = new QLabel(ligne);
    texte->setWordWrap(true);
    texte->setTextFormat(Qt::PlainText);
    disposition->addWidget(texte, 1);
    return ligne;
}

} // namespace

// The real check and the system's URL opener are the defaults; `definirVerificateur` and
// `definirOuvreur` can replace either.
SectionMaj::SectionMaj(QWidget *parent)
    : QWidget(parent), m_verificateur([] { return verifierMiseAJour(); }),
      m_ouvreur([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(0);

    m_titre = new QLabel(this);
    m_titre->setFont(Theme::police(Theme::Texte::titreMoyen));
    disposition->addWidget(m_titre);
    disposition->addSpacing(4);

    m_version = new QLabel(this);
    m_version->setFont(Theme::police(Theme::Texte::corpsPetit));
    colorer(m_version, Couleurs::onSurfaceVariant);
    disposition->addWidget(m_version);
    disposition->addSpacing(12);

    m_verifier = new QPushButton(this);
    Theme::definirVariante(m_verifier, Theme::VarianteBouton::tonal);
    m_verifier->setIconSize(QSize(18, 18));
    disposition->addWidget(m_verifier, 0, Qt::AlignLeft);
    // The progress icon turns with the clock; the button repaints while it shows.
    m_animation.setInterval(16);
    // Each 16 ms tick, about 62 per second, asks the button to repaint so its progress icon is
    // drawn again.
    connect(&m_animation, &QTimer::timeout, m_verifier, qOverload<>(&QWidget::update));
    connect(m_verifier, &QPushButton::clicked, this, &SectionMaj::verifier);

    disposition->addSpacing(12);
    // All three outcome rows exist from the start; `afficherEtat` alone decides which one is
    // visible.
    m_ligneAJour = ligneIcone(this, iconeMaterial("check_circle", Couleurs::couleur(Couleurs::vert800)), m_texteAJour);
    disposition->addWidget(m_ligneAJour);
    m_ligneErreur = ligneIcone(this, iconeMaterial("error", Couleurs::couleur(Couleurs::error)), m_texteErreur);
    disposition->addWidget(m_ligneErreur);

    m_blocDisponible = new QWidget(this);
    auto *bloc = new QVBoxLayout(m_blocDisponible);
    bloc->setContentsMargins(0, 0, 0, 0);
    bloc->setSpacing(6);
    m_texteDisponible = new QLabel(m_blocDisponible);
    QFont gras = Theme::police(Theme::Texte::corps);
    gras.setWeight(QFont::DemiBold);
    m_texteDisponible->setFont(gras);
    m_texteDisponible->setWordWrap(true);
    // The version and the notes come from the network: shown as plain text, never as markup.
    m_texteDisponible->setTextFormat(Qt::PlainText);
    bloc->addWidget(m_texteDisponible);
    m_notes = new QLabel(m_blocDisponible);
    m_notes->setFont(Theme::police(Theme::Texte::corpsPetit));
    m_notes->setWordWrap(true);
    m_notes->setTextFormat(Qt::PlainText);
    m_notes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bloc->addWidget(m_notes);
    bloc->addSpacing(4);
    m_telecharger = new QPushButton(m_blocDisponible);
    Theme::definirVariante(m_telecharger, Theme::VarianteBouton::rempli);
    m_telecharger->setIcon(iconeMaterial("download", Couleurs::couleur(Couleurs::onPrimary)));
    m_telecharger->setIconSize(QSize(18, 18));
    bloc->addWidget(m_telecharger, 0, Qt::AlignLeft);
    connect(m_telecharger, &QPushButton::clicked, this, &SectionMaj::telecharger);
    disposition->addWidget(m_blocDisponible);

    // `m_resultat` is still empty here, so the `afficherEtat` call inside `retraduire` hides every
    // outcome row.
    retraduire();
}

void SectionMaj::verifier()
{
    // A click or call while a check runs is ignored, so only one completion ever writes
    // `m_resultat` at a time.
    if (m_enCours)
        return;
    // Read before `afficherEtat` disables the button, which takes the focus away.
    const bool avaitFocus = m_verifier->hasFocus();
    m_enCours = true;
    // Clearing first hides the previous outcome for the whole time the check runs.
    m_resultat.reset();
    afficherEtat();

    QFuture<ResultatMaj> futur;
    try {
        // With no checker, or with a checker that throws, the future is already finished and
        // carries `MajErreur`, so the continuation below still runs and `m_enCours` is reset.
        futur = m_verificateur ? m_verificateur() : QtFuture::makeReadyFuture(ResultatMaj(MajErreur{}));
    } catch (...) {
        futur = QtFuture::makeReadyFuture(ResultatMaj(MajErreur{}));
    }
    // Shared by the normal and the cancelled path. If the section is hidden, `m_resultat` stays
    // empty from the earlier reset, and no signal is emitted.
    const auto terminer = [this, avaitFocus](std::optional<ResultatMaj> resultat) {
        m_enCours = false;
        // Dropped when the user left the settings meanwhile.
        if (isVisible())
            m_resultat = std::move(resultat);
        afficherEtat();
        // Disabling the button moved the keyboard focus away: give it back.
        if (avaitFocus && isVisible())
            m_verifier->setFocus(Qt::OtherFocusReason);
        if (m_resultat)
            emit resultatAffiche();
    };
    // Both continuations take `this` as context, so they run on this object's thread. A cancelled
    // future also ends through `terminer` with an error.
    futur
        .then(this,
              [terminer](QFuture<ResultatMaj> f) {
                  // Starts as an error, so a future with no result, or one whose `result()`
                  // rethrows a stored exception, is shown as `MajErreur`.
                  ResultatMaj resultat = MajErreur{};
                  try {
                      if (f.resultCount() > 0)
                          resultat = f.result();
                  } catch (...) {
                  }
                  terminer(resultat);
              })
        .onCanceled(this, [terminer] { terminer(ResultatMaj(MajErreur{})); });
}

void SectionMaj::effacerResultat()
{
    m_resultat.reset();
    afficherEtat();
}

void SectionMaj::telecharger()
{
    // Only a `MajDisponible` outcome carries a URL; with no outcome or any other kind, nothing
    // happens.
    const auto *disponible = m_resultat ? std::get_if<MajDisponible>(&*m_resultat) : nullptr;
    if (!disponible)
        return;
    // StrictMode makes a malformed string invalid rather than corrected, so `pageWeb` rejects it.
    const QUrl url(disponible->url, QUrl::StrictMode);
    // The opener's boolean result is not used.
    if (pageWeb(url) && m_ouvreur)
        m_ouvreur(url);
}

void SectionMaj::retraduire()
{
    const AppLocalizations &l = AppLocalizations::of();
    m_titre->setText(l.majSection());
    m_version->setText(l.majVersionActuelle(QString::fromLatin1(kVersionInstallee)));
    m_verifier->setText(l.majVerifier());
    m_texteAJour->setText(l.majAJour());
    m_texteErreur->setText(l.majErreur());
    m_telecharger->setText(l.majTelecharger());
    // Rebuilds the available-version line, since its text is formatted in the language now in
    // force.
    afficherEtat();
}

void SectionMaj::afficherEtat()
{
    m_verifier->setEnabled(!m_enCours);
    m_verifier->setIcon(m_enCours ? iconeProgression()
                                  : iconeMaterial("update", Couleurs::couleur(Couleurs::onSecondaryContainer)));
    // The timer runs only while the progress icon is shown, so repaints stop with the check.
    if (m_enCours)
        m_animation.start();
    else
        m_animation.stop();

    // For example, a `MajAJour` outcome shows only the up-to-date row, and no outcome hides all
    // three.
    const auto *disponible = m_resultat ? std::get_if<MajDisponible>(&*m_resultat) : nullptr;
    m_ligneAJour->setVisible(m_resultat && std::holds_alternative<MajAJour>(*m_resultat));
    m_ligneErreur->setVisible(m_resultat && std::holds_alternative<MajErreur>(*m_resultat));
    m_blocDisponible->setVisible(disponible != nullptr);
    if (disponible) {
        m_texteDisponible->setText(AppLocalizations::of().majDisponible(disponible->version));
        m_notes->setText(disponible->notes.value_or(QString()));
        // With no notes, the label gets an empty text and is hidden.
        m_notes->setVisible(disponible->notes.has_value());
        // The version is still announced when its URL fails `pageWeb`; only the download button is
        // disabled.
        m_telecharger->setEnabled(pageWeb(QUrl(disponible->url, QUrl::StrictMode)));
    }
}

void SectionMaj::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retraduire();
    QWidget::changeEvent(event);
}

void SectionMaj::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Back in the settings after being elsewhere: the last outcome is gone.
    if (m_masquee && !event->spontaneous()) {
        m_masquee = false;
        effacerResultat();
    }
}

void SectionMaj::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A minimised window is not leaving the settings.
    if (!event->spontaneous())
        m_masquee = true;
}
