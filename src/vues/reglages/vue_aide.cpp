/*
 * Builds the help view: a scrolling column with an introduction, one collapsible card per
 * `kSections` entry, and a final card listing the keyboard shortcuts. Each card is an
 * `EnteteCarteAide` checkable header over a `CorpsCarte` body label; the header's `toggled` signal
 * shows or hides the body. `retraduire` fills every card from the catalogue through
 * member-function pointers. It relies on `m_cartes` holding the `kSections` cards first, in array
 * order, with the shortcuts card last. The first card starts open.
 */
#include "vues/reglages/vue_aide.h"

#include "l10n/app_localizations.h"
#include "vues/communs/contenu_defilant.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/icones.h"
#include "vues/theme/theme.h"

#include <QFocusEvent>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kMarge = 16;
constexpr int kRayonCarte = 12;
constexpr int kTailleIcone = 24;

// The sections in display order: icon, then title and body from the catalogue.
struct SectionAide {
    // A Material icon name passed to `iconeMaterial`.
    const char *icone;
    // Pointers to catalogue getters, called on the current catalogue in `retraduire` so titles and
    // bodies follow the language.
    QString (AppLocalizations::*titre)() const;
    QString (AppLocalizations::*corps)() const;
};
// Array order is the on-screen card order and also the index `retraduire` uses into `m_cartes`.
const SectionAide kSections[] = {
    {"flag", &AppLocalizations::aideObjectifsTitre, &AppLocalizations::aideObjectifsCorps},
    {"rocket_launch", &AppLocalizations::aidePriseEnMainTitre, &AppLocalizations::aidePriseEnMainCorps},
    {"person_add", &AppLocalizations::aidePatientTitre, &AppLocalizations::aidePatientCorps},
    {"receipt", &AppLocalizations::aideDevisTitre, &AppLocalizations::aideDevisCorps},
    {"label", &AppLocalizations::aideStatutsTitre, &AppLocalizations::aideStatutsCorps},
    {"menu_book", &AppLocalizations::aideSectionsTitre, &AppLocalizations::aideSectionsCorps},
    {"trending_up", &AppLocalizations::aideConseilsTitre, &AppLocalizations::aideConseilsCorps},
    {"shield", &AppLocalizations::aideSauvegardeTitre, &AppLocalizations::aideSauvegardeCorps},
};

// A card's body. Laying out rich text is costly and every layout pass asks the height for a width
// several times over all the open cards: the answers are kept until the text or the font changes.
class CorpsCarte : public QLabel
{
public:
    using QLabel::QLabel;

    // The cache is emptied before the text changes, since heights measured for the old text no
    // longer hold.
    void definirTexte(const QString &html)
    {
        m_hauteurs.clear();
        setText(html);
    }
    // The first call for a width, such as 600, computes the height and stores it; later calls for
    // 600 return the stored value. The map is mutable because this override is const.
    int heightForWidth(int largeur) const override
    {
        auto it = m_hauteurs.constFind(largeur);
        if (it == m_hauteurs.constEnd())
            it = m_hauteurs.insert(largeur, QLabel::heightForWidth(largeur));
        return *it;
    }

protected:
    void changeEvent(QEvent *event) override
    {
        // A new font or style changes line heights, so every cached height is dropped.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            m_hauteurs.clear();
        QLabel::changeEvent(event);
    }

private:
    mutable QHash<int, int> m_hauteurs;
};

// The body as rich text: escaped, line breaks kept, lines 1.45 apart.
QString corpsHtml(const QString &texte)
{
    // Escaping comes before the replacement; in the opposite order, the inserted `<br>` would
    // itself be escaped and shown as text.
    QString html = texte.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return QStringLiteral("<p style=\"line-height:145%; margin:0\">%1</p>").arg(html);
}

QLabel *icone(QWidget *parent, const char *nom, const QColor &couleur, int taille)
{
    auto *label = new QLabel(parent);
    label->setPixmap(iconeMaterial(nom, couleur).pixmap(QSize(taille, taille), parent->devicePixelRatioF()));
    label->setFixedSize(taille, taille);
    // Lets clicks on the icon reach the header button beneath it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

// --- Card header ---

EnteteCarteAide::EnteteCarteAide(const char *nomIcone, QWidget *parent) : QAbstractButton(parent)
{
    // The checked state is the card's open state.
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto *disposition = new QHBoxLayout(this);
    disposition->setContentsMargins(kMarge, 12, 12, 12);
    disposition->setSpacing(16);
    disposition->addWidget(icone(this, nomIcone, Couleurs::couleur(Couleurs::primary), kTailleIcone));
    m_titre = new QLabel(this);
    QFont police = Theme::police(Theme::Texte::titreMoyen);
    police.setWeight(QFont::DemiBold);
    m_titre->setFont(police);
    m_titre->setWordWrap(true);
    m_titre->setTextFormat(Qt::PlainText);
    // The title, like the icon and the chevron, passes clicks through to the button.
    m_titre->setAttribute(Qt::WA_TransparentForMouseEvents);
    disposition->addWidget(m_titre, 1);
    m_chevron = new QLabel(this);
    m_chevron->setFixedSize(kTailleIcone, kTailleIcone);
    m_chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    disposition->addWidget(m_chevron);
    afficherChevron();
}

void EnteteCarteAide::definirTitre(const QString &titre)
{
    m_titre->setText(titre);
    setAccessibleName(titre);
}

QString EnteteCarteAide::titre() const
{
    return m_titre->text();
}

void EnteteCarteAide::afficherChevron()
{
    // Shows expand_less while open and expand_more while closed.
    m_chevron->setPixmap(iconeMaterial(isChecked() ? "expand_less" : "expand_more",
                                       Couleurs::couleur(Couleurs::onSurfaceVariant))
                             .pixmap(QSize(kTailleIcone, kTailleIcone), devicePixelRatioF()));
}

// Called by Qt when `setChecked` changes the state in code. `nextCheckState` covers the user's
// click, and both redraw the chevron.
void EnteteCarteAide::checkStateSet()
{
    QAbstractButton::checkStateSet();
    afficherChevron();
}

void EnteteCarteAide::nextCheckState()
{
    QAbstractButton::nextCheckState();
    afficherChevron();
}

void EnteteCarteAide::keyPressEvent(QKeyEvent *event)
{
    // Space is the button's own; Enter opens and closes too.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // `click()` toggles the check state and emits the same signals as a mouse click.
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void EnteteCarteAide::focusInEvent(QFocusEvent *event)
{
    const Qt::FocusReason r = event->reason();
    // Only Tab, Backtab and shortcut focus count as keyboard focus, so a mouse click that focuses
    // the header draws no outline.
    m_focusClavier = r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(event);
    update();
}

void EnteteCarteAide::focusOutEvent(QFocusEvent *event)
{
    m_focusClavier = false;
    QAbstractButton::focusOutEvent(event);
    update();
}

void EnteteCarteAide::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The card's rounded top, and its bottom too while the body is hidden.
    const QRectF zone = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath forme;
    // When open, the path rounds only the top two corners and closes with a straight bottom edge
    // where the body continues.
    if (isChecked()) {
        forme.moveTo(zone.bottomLeft());
        forme.lineTo(zone.left(), zone.top() + kRayonCarte);
        // Top-left corner: a quarter arc from 180° to 90° in a box twice the radius wide.
        forme.arcTo(QRectF(zone.topLeft(), QSizeF(2 * kRayonCarte, 2 * kRayonCarte)), 180, -90);
        forme.lineTo(zone.right() - kRayonCarte, zone.top());
        // Top-right corner: from 90° down to 0°.
        forme.arcTo(QRectF(QPointF(zone.right() - 2 * kRayonCarte, zone.top()), QSizeF(2 * kRayonCarte, 2 * kRayonCarte)), 90, -90);
        forme.lineTo(zone.bottomRight());
        forme.closeSubpath();
    } else {
        // The radius is reduced by 1 to match the 1 px inset.
        forme.addRoundedRect(zone, kRayonCarte - 1, kRayonCarte - 1);
    }
    if (isDown() || underMouse()) {
        // The pressed overlay takes precedence over hover.
        p.fillPath(forme, Couleurs::couleur(Couleurs::onSurface, isDown() ? Couleurs::pression : Couleurs::survol));
    }
    // The outline also requires current focus, in case the flag is still set without it.
    if (m_focusClavier && hasFocus()) {
        p.setPen(QPen(Couleurs::couleur(Couleurs::primary), 2));
        p.drawPath(forme);
    }
}

// --- Card ---

CarteAide::CarteAide(const char *nomIcone, QWidget *parent) : QFrame(parent)
{
    Theme::definirCarte(this);
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(0);
    m_entete = new EnteteCarteAide(nomIcone, this);
    disposition->addWidget(m_entete);
    m_corps = new CorpsCarte(this);
    m_corps->setTextFormat(Qt::RichText);
    m_corps->setWordWrap(true);
    m_corps->setFont(Theme::police(Theme::Texte::corps));
    m_corps->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_corps->setContentsMargins(kMarge, 4, kMarge, kMarge);
    m_corps->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Cards start closed; the header's toggle signal is the only thing that shows the body.
    m_corps->setVisible(false);
    disposition->addWidget(m_corps);
    connect(m_entete, &QAbstractButton::toggled, m_corps, &QWidget::setVisible);
}

void CarteAide::definirTextes(const QString &titre, const QString &corps)
{
    m_entete->definirTitre(titre);
    // The unformatted body is kept alongside the HTML version given to the label.
    m_texteCorps = corps;
    // The cast holds because `m_corps` is always created as a `CorpsCarte` in the constructor.
    static_cast<CorpsCarte *>(m_corps)->definirTexte(corpsHtml(corps));
    m_corps->setAccessibleName(titre);
    // Assistive tools get the plain text rather than the HTML.
    m_corps->setAccessibleDescription(corps);
}

bool CarteAide::ouverte() const
{
    return m_entete->isChecked();
}

void CarteAide::definirOuverte(bool ouverte)
{
    // `setChecked` emits `toggled` only when the state changes, which shows or hides the body and,
    // through `checkStateSet`, redraws the chevron.
    m_entete->setChecked(ouverte);
}

// --- View ---

VueAide::VueAide(QWidget *parent) : VueSection(parent)
{
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    auto *defilement = new QScrollArea(this);
    defilement->setFrameShape(QFrame::NoFrame);
    defilement->setWidgetResizable(true);
    // Without a horizontal bar, the body labels must wrap to the viewport's width.
    defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    racine->addWidget(defilement);

    // The column takes the width up to its largest, against the top left corner.
    auto *contenu = new ContenuDefilant(defilement);
    auto *rangee = new QHBoxLayout(contenu);
    rangee->setContentsMargins(kMarge, kMarge, kMarge, kMarge);
    rangee->setSpacing(0);
    auto *colonne = new QWidget(contenu);
    colonne->setMaximumWidth(kLargeurMax);
    // The column has stretch 1 and the trailing stretch has 0, so the column widens first up to
    // its maximum and any leftover space goes to its right.
    rangee->addWidget(colonne, 1, Qt::AlignTop);
    rangee->addStretch(0);
    defilement->setWidget(contenu);

    auto *disposition = new QVBoxLayout(colonne);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(12);
    m_intro = new QLabel(colonne);
    m_intro->setFont(Theme::police(Theme::Texte::corpsGrand));
    m_intro->setWordWrap(true);
    m_intro->setTextFormat(Qt::PlainText);
    disposition->addWidget(m_intro);
    disposition->addSpacing(4);
    // Created in `kSections` order and then followed by the shortcuts card, so index i in
    // `m_cartes` matches `kSections[i]`.
    for (const SectionAide &s : kSections) {
        auto *carte = new CarteAide(s.icone, colonne);
        disposition->addWidget(carte);
        m_cartes.append(carte);
    }
    m_carteRaccourcis = new CarteAide("keyboard", colonne);
    disposition->addWidget(m_carteRaccourcis);
    m_cartes.append(m_carteRaccourcis);
    disposition->addStretch(1);
    // The list always holds at least the shortcuts card here, so `constFirst` has an element.
    m_cartes.constFirst()->definirOuverte(true);

    retraduire();
    marquerContenuPret();
}

void VueAide::retraduire()
{
    const AppLocalizations &l = AppLocalizations::of();
    setAccessibleName(l.titreAide());
    m_intro->setText(l.aideIntro());
    // Covers only the `kSections` cards; the shortcuts card is filled separately just after.
    for (int i = 0; i < int(std::size(kSections)); ++i) {
        // Named before the member calls: GCC 12's bounds check miscompiles an array index inside
        // a member-function-pointer call.
        const SectionAide &s = kSections[i];
        m_cartes.at(i)->definirTextes((l.*s.titre)(), (l.*s.corps)());
    }
    m_carteRaccourcis->definirTextes(l.aideRaccourcisTitre(), texteRaccourcis(l));
}

QString texteRaccourcis(const AppLocalizations &l)
{
    // NativeText uses the platform's key names, such as "Ctrl" on Windows or symbols on macOS.
    const auto touche = [](const QKeySequence &sequence) { return sequence.toString(QKeySequence::NativeText); };
    // Standard keys such as Find, Print and Back resolve to the platform's binding.
    const QList<std::pair<QString, QString>> lignes = {
        {touche(QKeySequence(Qt::CTRL | Qt::Key_N)), l.raccourciNouveauDevis()},
        {touche(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)), l.raccourciNouveauPatient()},
        {touche(QKeySequence::Find), l.raccourciRechercher()},
        {touche(QKeySequence::Print), l.raccourciImprimer()},
        {touche(QKeySequence(Qt::Key_F4)) + QStringLiteral(", ") + touche(QKeySequence(Qt::ALT | Qt::Key_Down)),
         l.raccourciCalendrier()},
        {touche(QKeySequence(Qt::Key_Delete)) + QStringLiteral(", ") + touche(QKeySequence(Qt::Key_Backspace)),
         l.raccourciRetirerActe()},
        {touche(QKeySequence(Qt::Key_Return)), l.raccourciEnregistrer()},
        {touche(QKeySequence(Qt::Key_Escape)), l.raccourciFermer()},
        {touche(QKeySequence::Back), l.raccourciRetour()},
        {touche(QKeySequence(Qt::CTRL | Qt::Key_Q)), l.raccourciQuitter()},
    };
    QStringList texte;
    // Each line reads "keys — action". The lines are joined by newlines, which `corpsHtml` turns
    // into line breaks.
    for (const auto &[sequence, action] : lignes)
        texte.append(sequence + QStringLiteral(" — ") + action);
    return texte.join(QLatin1Char('\n'));
}
