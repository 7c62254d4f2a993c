/*
 * Sets the application's look: appliquer loads the embedded resources and the fonts, selects the
 * Fusion style, installs the palette built from the Couleurs roles, the body font and one style
 * sheet, and adds an event filter that tracks keyboard focus. The style sheet is written with
 * $role placeholders that feuille expands into colours, including translucent colours and
 * flattened state layers from etat. The per-widget helpers set the dynamic properties the sheet
 * selects on (variante, puce, carte, focusClavier) and then re-polish the widget, because Qt does
 * not restyle a widget on its own when such a property changes.
 */
#include "vues/theme/theme.h"

#include "vues/theme/couleurs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QFontDatabase>
#include <QStyle>
#include <QStyleFactory>

#include <optional>

// The logo and images live in the views' static library: their resource must be pulled in by hand.
static void initialiserRessourcesAssets()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, hence this file-scope function called
    // from Theme::chargerRessources.
    Q_INIT_RESOURCE(assets);
}

namespace {

using namespace Couleurs;

// Where Debian installs the two fonts, for platforms whose font database does not list them.
const char *const kFichiersPolices[] = {
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf",
    "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf",
    "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Medium.ttf",
    "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf",
    "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Italic.ttf",
};

void chargerPolices()
{
    // Set before the work, so the fonts are tried once per process even when the files turn out to
    // be absent.
    static bool fait = false;
    if (fait)
        return;
    fait = true;
    const QStringList familles = QFontDatabase::families();
    // Skipped only when both families are already known; if either is missing, every listed file
    // is added, and a path that does not exist just makes addApplicationFont fail, which is
    // ignored here.
    if (familles.contains(QStringLiteral("Material Icons")) && familles.contains(QStringLiteral("Roboto")))
        return;
    for (const char *fichier : kFichiersPolices)
        QFontDatabase::addApplicationFont(QString::fromLatin1(fichier));
}

// Buttons show their focus ring only when reached with the keyboard, as Material asks: the
// style sheet reads the "focusClavier" property that this filter keeps.
class SuiviFocusClavier : public QObject
{
public:
    using QObject::QObject;

protected:
    // Always returns false, so the filter only observes: every focus event still reaches the
    // button.
    bool eventFilter(QObject *objet, QEvent *event) override
    {
        if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
            return false;
        auto *bouton = qobject_cast<QAbstractButton *>(objet);
        // Only push and tool buttons: those are the classes whose sheet rules read focusClavier.
        if (!bouton || !(qobject_cast<QPushButton *>(bouton) || qobject_cast<QToolButton *>(bouton)))
            return false;
        // A FocusOut leaves this false, which clears the ring when the button loses focus.
        bool clavier = false;
        if (event->type() == QEvent::FocusIn) {
            const Qt::FocusReason raison = static_cast<QFocusEvent *>(event)->reason();
            // Mouse clicks, popups, window activation and other reasons count as not from the
            // keyboard, so clicking a button never shows its ring.
            clavier = raison == Qt::TabFocusReason || raison == Qt::BacktabFocusReason ||
                      raison == Qt::ShortcutFocusReason;
        }
        // Re-polished only when the value changes, so repeated focus events with the same reason
        // do not restyle the button each time.
        if (bouton->property("focusClavier").toBool() != clavier) {
            bouton->setProperty("focusClavier", clavier);
            Theme::repolir(bouton);
        }
        return false;
    }
};

// Linear scan of kRoles with a case-sensitive match: "Primary" is not found and the placeholder
// stays unexpanded.
std::optional<QRgb> role(QStringView nom)
{
    for (const Role &r : kRoles) {
        if (nom == QLatin1String(r.nom.data(), qsizetype(r.nom.size())))
            return r.rgb;
    }
    return std::nullopt;
}

// The two state-layer keywords map to their constants; anything else must parse as a number within
// 0 to 1, so "1.5" gives no opacity.
std::optional<qreal> opacite(QStringView texte)
{
    if (texte == u"survol")
        return survol;
    if (texte == u"pression")
        return pression;
    bool ok = false;
    const qreal valeur = texte.toDouble(&ok);
    return ok && valeur >= 0 && valeur <= 1 ? std::optional<qreal>(valeur) : std::nullopt;
}

// #RRGGBB in upper case, the way the sheets spell colours.
QString hex(QRgb rgb)
{
    // HexRgb drops the alpha, which is right here because every value passed is treated as opaque.
    return QColor(rgb).name(QColor::HexRgb).toUpper();
}

// The family is requested by name only; if Roboto could not be loaded, Qt substitutes another
// family.
QFont roboto(qreal points, QFont::Weight poids)
{
    QFont f(QStringLiteral("Roboto"));
    f.setPointSizeF(points);
    f.setWeight(poids);
    return f;
}

} // namespace

namespace Theme {

QString familleIcones()
{
    // Fonts are loaded here too because an icon can be painted before appliquer has run.
    chargerPolices();
    return QStringLiteral("Material Icons");
}

QPalette palette()
{
    // setColor without a group sets all three colour groups, so the calls below that name Disabled
    // must come after them to override only that group.
    QPalette p;
    const auto tous = [&p](QPalette::ColorRole role, QRgb rgb) { p.setColor(role, couleur(rgb)); };
    tous(QPalette::Window, surface);
    tous(QPalette::WindowText, onSurface);
    tous(QPalette::Base, surfaceContainerLowest);
    tous(QPalette::AlternateBase, surfaceContainerLow);
    tous(QPalette::Text, onSurface);
    tous(QPalette::PlaceholderText, onSurfaceVariant);
    tous(QPalette::Button, surfaceContainerLow);
    tous(QPalette::ButtonText, onSurface);
    tous(QPalette::BrightText, onPrimary);
    tous(QPalette::Highlight, secondaryContainer);
    tous(QPalette::HighlightedText, onSecondaryContainer);
    tous(QPalette::Link, primary);
    tous(QPalette::LinkVisited, tertiary);
    tous(QPalette::ToolTipBase, inverseSurface);
    tous(QPalette::ToolTipText, inverseOnSurface);
    tous(QPalette::Light, surfaceContainerLowest);
    tous(QPalette::Midlight, surfaceContainer);
    tous(QPalette::Mid, outlineVariant);
    tous(QPalette::Dark, outline);
    tous(QPalette::Shadow, scrim);
    // Disabled content is the surface's text at 38 %.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                     QPalette::PlaceholderText, QPalette::HighlightedText}) {
        p.setColor(QPalette::Disabled, role, couleur(onSurface, 0.38));
    }
    // These pass a QRgb, turned into an opaque QColor; the two at 12 % go through couleur to carry
    // alpha.
    p.setColor(QPalette::Disabled, QPalette::Base, surfaceContainerLow);
    p.setColor(QPalette::Disabled, QPalette::Button, couleur(onSurface, 0.12));
    p.setColor(QPalette::Disabled, QPalette::Highlight, couleur(onSurface, 0.12));
    return p;
}

QString feuilleDeStyle()
{
    // Radii, paddings, borders and the colours the palette cannot carry (states, variants).
    return feuille(uR"(
QPushButton {
    border: 1px solid $outline; border-radius: 18px; padding: 7px 20px; min-height: 20px;
    color: $primary; background: transparent; font-weight: 500;
}
QPushButton:hover { background: $primary:survol; }
QPushButton:pressed { background: $primary:pression; }
QPushButton[focusClavier="true"]:focus { border: 2px solid $primary; padding: 6px 19px; }
QPushButton:disabled { color: $onSurface:0.38; border-color: $onSurface:0.12; }
QPushButton[variante="texte"] { border: 2px solid transparent; padding: 6px 12px; }
QPushButton[variante="texte"][focusClavier="true"]:focus { border-color: $primary; padding: 6px 12px; }
QPushButton[variante="rempli"] { background: $primary; color: $onPrimary; border: 2px solid $primary; padding: 6px 22px; }
QPushButton[variante="rempli"]:hover { background: $primary+onPrimary:survol; border-color: $primary+onPrimary:survol; }
QPushButton[variante="rempli"]:pressed { background: $primary+onPrimary:pression; }
QPushButton[variante="rempli"][focusClavier="true"]:focus { border-color: $onPrimaryContainer; padding: 6px 22px; }
QPushButton[variante="destructif"] { background: $error; color: $onError; border: 2px solid $error; padding: 6px 22px; }
QPushButton[variante="destructif"]:hover { background: $error+onError:survol; border-color: $error+onError:survol; }
QPushButton[variante="destructif"][focusClavier="true"]:focus { border-color: $erreur20; padding: 6px 22px; }
QPushButton[variante="tonal"] { background: $secondaryContainer; color: $onSecondaryContainer; border: 2px solid $secondaryContainer; padding: 6px 22px; }
QPushButton[variante="tonal"]:hover { background: $secondaryContainer+onSecondaryContainer:survol; border-color: $secondaryContainer+onSecondaryContainer:survol; }
QPushButton[variante="tonal"][focusClavier="true"]:focus { border-color: $secondary; padding: 6px 22px; }
QPushButton[variante="rempli"]:disabled, QPushButton[variante="tonal"]:disabled,
QPushButton[variante="destructif"]:disabled {
    background: $onSurface:0.12; color: $onSurface:0.38; border-color: transparent;
}
QPushButton[puce="true"] {
    border: 1px solid $outline; border-radius: 8px; padding: 5px 14px; min-height: 20px;
    color: $onSurfaceVariant; background: transparent; font-weight: 500;
}
QPushButton[puce="true"]:hover { background: $onSurfaceVariant:survol; }
QPushButton[puce="true"]:checked { background: $secondaryContainer; color: $onSecondaryContainer; border-color: $secondaryContainer; }
QPushButton[puce="true"][focusClavier="true"]:focus { border: 2px solid $primary; padding: 4px 13px; }

QToolButton { border: 2px solid transparent; border-radius: 18px; padding: 4px; background: transparent; }
QToolButton:hover { background: $onSurfaceVariant:survol; }
QToolButton:pressed { background: $onSurfaceVariant:pression; }
QToolButton[focusClavier="true"]:focus { border-color: $primary; }

QLineEdit, QAbstractSpinBox, QPlainTextEdit, QTextEdit {
    border: 1px solid $outline; border-radius: 4px; padding: 7px 10px; background: $surfaceContainerLowest;
    selection-background-color: $primaryContainer; selection-color: $onPrimaryContainer;
}
QLineEdit:focus, QAbstractSpinBox:focus, QPlainTextEdit:focus, QTextEdit:focus {
    border: 2px solid $primary; padding: 6px 9px;
}
QLineEdit:disabled, QAbstractSpinBox:disabled { border-color: $onSurface:0.12; }
QLineEdit[erreur="true"] { border: 2px solid $error; padding: 6px 9px; }
QComboBox { border: 1px solid $outline; border-radius: 4px; padding: 7px 10px; background: $surfaceContainerLowest;
            combobox-popup: 0; }
QComboBox:focus { border: 2px solid $primary; padding: 6px 9px; }
QComboBox::drop-down { border: none; width: 28px; }
QComboBox::down-arrow { image: url(:/images/fleche_bas.svg); width: 20px; height: 20px; }
QComboBox QAbstractItemView {
    border: none; background: $surfaceContainer; outline: none;
    selection-background-color: $secondaryContainer; selection-color: $onSecondaryContainer;
}
QComboBox QAbstractItemView::item { min-height: 36px; padding: 0 12px; }

QFrame[carte="true"] { background: $surfaceContainerLow; border: none; border-radius: 12px; }
QToolTip { color: $inverseOnSurface; background: $inverseSurface; border: none; border-radius: 4px; padding: 4px 8px; }
QMenu { background: $surfaceContainer; border: none; border-radius: 4px; padding: 6px 0; }
QMenu::item { padding: 8px 24px 8px 12px; }
QMenu::item:selected { background: $onSurface:survol; color: $onSurface; }
QMenu::separator { height: 1px; background: $outlineVariant; margin: 6px 0; }
QCheckBox { spacing: 10px; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar::handle:vertical { background: $outlineVariant; border-radius: 3px; min-height: 32px; }
QScrollBar::handle:vertical:hover { background: $outline; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }
QScrollBar::handle:horizontal { background: $outlineVariant; border-radius: 3px; min-width: 32px; }
QScrollBar::handle:horizontal:hover { background: $outline; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
QHeaderView::section {
    background: $surfaceContainer; color: $onSurfaceVariant; border: none; border-bottom: 1px solid $outlineVariant; padding: 6px 8px;
}
)");
}

QString feuille(QStringView modele)
{
    // Grammar: $fond, an optional +dessus, and an optional :alpha that is a word or a decimal with
    // a dot, e.g. "$primary+onPrimary:survol". A bare integer such as ":1" is not part of the
    // match and stays in the text after the colour. Static, so the pattern is compiled once.
    static const QRegularExpression nom(
        QStringLiteral(R"(\$([A-Za-z][A-Za-z0-9]*)(?:\+([A-Za-z][A-Za-z0-9]*))?(?::([A-Za-z]+|[0-9]*\.[0-9]+))?)"));
    QString resultat;
    resultat.reserve(modele.size());
    qsizetype suite = 0;
    // The text between matches is copied as it stands and each match is replaced by its colour.
    for (auto it = nom.globalMatch(modele); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        resultat += modele.mid(suite, m.capturedStart() - suite);
        suite = m.capturedEnd();
        const std::optional<QRgb> fond = role(m.capturedView(1));
        const bool calque = m.hasCaptured(2);
        const bool attenue = m.hasCaptured(3);
        const std::optional<QRgb> dessus = calque ? role(m.capturedView(2)) : std::nullopt;
        const std::optional<qreal> alpha = attenue ? opacite(m.capturedView(3)) : std::nullopt;
        QString valeur;
        // Three forms are accepted: $role gives #RRGGBB; $role:alpha gives rgba, e.g. a role
        // 0xFF102030 at 0.5 gives "rgba(16, 32, 48, 0.5)"; $fond+dessus:alpha gives the opaque
        // colour etat flattens. An unknown name, an alpha out of range or +dessus without an alpha
        // leaves valeur empty.
        if (fond && !calque && !attenue)
            valeur = hex(*fond);
        else if (fond && !calque && alpha)
            valeur = QStringLiteral("rgba(%1, %2, %3, %4)")
                         .arg(qRed(*fond))
                         .arg(qGreen(*fond))
                         .arg(qBlue(*fond))
                         .arg(*alpha);
        else if (fond && dessus && alpha)
            valeur = hex(etat(*fond, *dessus, *alpha));
        if (valeur.isEmpty()) {
            // Left as written: Qt drops the rule, and the theme's test sees the name.
            qWarning("Theme: unknown colour %s", qPrintable(m.captured(0)));
            valeur = m.captured(0);
        }
        resultat += valeur;
    }
    // Text after the last placeholder, or the whole template when there is none.
    resultat += modele.mid(suite);
    return resultat;
}

QFont police(Texte texte)
{
    // Material sizes are logical pixels; a point is 4/3 of a pixel at the reference density.
    switch (texte) {
    case Texte::titreSection: return roboto(18, QFont::Normal);
    case Texte::titreGrand: return roboto(16.5, QFont::Normal);
    case Texte::titreMoyen: return roboto(12, QFont::Medium);
    case Texte::titrePetit: return roboto(10.5, QFont::Medium);
    case Texte::corpsGrand: return roboto(12, QFont::Normal);
    case Texte::corps: return roboto(10.5, QFont::Normal);
    case Texte::corpsPetit: return roboto(9, QFont::Normal);
    case Texte::etiquette: return roboto(10.5, QFont::Medium);
    case Texte::etiquettePetite: return roboto(8.25, QFont::Medium);
    }
    // Reached only for a value outside the enumerators; gives the same font as corps.
    return roboto(10.5, QFont::Normal);
}

void chargerRessources()
{
    // A function-local static is initialised once, even when several threads arrive together; the
    // comma operator runs the init and stores true.
    static const bool fait = (initialiserRessourcesAssets(), true);
    Q_UNUSED(fait);
}

void appliquer(QApplication &application)
{
    chargerRessources();
    chargerPolices();
    application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    application.setPalette(palette());
    application.setFont(police(Texte::corps));
    application.setStyleSheet(feuilleDeStyle());
    // The static pointer keeps appliquer from installing a second filter when called again; the
    // application owns the filter and deletes it with itself.
    static SuiviFocusClavier *suivi = nullptr;
    if (!suivi) {
        suivi = new SuiviFocusClavier(&application);
        application.installEventFilter(suivi);
    }
}

void repolir(QWidget *widget)
{
    // Unpolish then polish makes the style re-read the sheet selectors that test dynamic
    // properties; update then repaints with the new rules.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

void definirVariante(QAbstractButton *bouton, VarianteBouton variante)
{
    // Indexed by the enum's value, so this order must match VarianteBouton's enumerators;
    // "contour" has no sheet rule of its own and keeps the plain QPushButton look.
    static const char *const noms[] = {"contour", "texte", "tonal", "rempli", "destructif"};
    bouton->setProperty("variante", QString::fromLatin1(noms[int(variante)]));
    repolir(bouton);
}

void definirPuce(QAbstractButton *bouton)
{
    // Checkable so that the sheet's :checked rule for chips applies when the chip is selected.
    bouton->setCheckable(true);
    bouton->setProperty("puce", true);
    repolir(bouton);
}

// A 1-pixel strip painted with outlineVariant through the Window role of its own palette, which
// autoFillBackground makes it fill.
QWidget *separateur(Qt::Orientation orientation, QWidget *parent)
{
    auto *ligne = new QWidget(parent);
    if (orientation == Qt::Horizontal)
        ligne->setFixedHeight(1);
    else
        ligne->setFixedWidth(1);
    ligne->setAutoFillBackground(true);
    QPalette p = ligne->palette();
    p.setColor(QPalette::Window, Couleurs::couleur(Couleurs::outlineVariant));
    ligne->setPalette(p);
    return ligne;
}

void definirCarte(QWidget *widget)
{
    widget->setProperty("carte", true);
    // A plain QWidget does not paint a style-sheet background without this attribute, so the
    // card's fill and radius would not show.
    widget->setAttribute(Qt::WA_StyledBackground);
    repolir(widget);
}

} // namespace Theme
