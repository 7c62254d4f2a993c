#include "vues/theme/theme.h"

#include "vues/theme/couleurs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QPushButton>
#include <QToolButton>
#include <QFontDatabase>
#include <QStyle>
#include <QStyleFactory>

// The logo and images live in the views' static library: their resource must be pulled in by hand.
static void initialiserRessourcesAssets()
{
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
    static bool fait = false;
    if (fait)
        return;
    fait = true;
    const QStringList familles = QFontDatabase::families();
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
    bool eventFilter(QObject *objet, QEvent *event) override
    {
        if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
            return false;
        auto *bouton = qobject_cast<QAbstractButton *>(objet);
        if (!bouton || !(qobject_cast<QPushButton *>(bouton) || qobject_cast<QToolButton *>(bouton)))
            return false;
        bool clavier = false;
        if (event->type() == QEvent::FocusIn) {
            const Qt::FocusReason raison = static_cast<QFocusEvent *>(event)->reason();
            clavier = raison == Qt::TabFocusReason || raison == Qt::BacktabFocusReason ||
                      raison == Qt::ShortcutFocusReason;
        }
        if (bouton->property("focusClavier").toBool() != clavier) {
            bouton->setProperty("focusClavier", clavier);
            Theme::repolir(bouton);
        }
        return false;
    }
};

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
    chargerPolices();
    return QStringLiteral("Material Icons");
}

QPalette palette()
{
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
    p.setColor(QPalette::Disabled, QPalette::Base, surfaceContainerLow);
    p.setColor(QPalette::Disabled, QPalette::Button, couleur(onSurface, 0.12));
    p.setColor(QPalette::Disabled, QPalette::Highlight, couleur(onSurface, 0.12));
    return p;
}

QString feuilleDeStyle()
{
    // Radii, paddings and borders only; colours otherwise come from the palette.
    return QStringLiteral(R"(
QPushButton {
    border: 1px solid #6F7977; border-radius: 18px; padding: 7px 20px; min-height: 20px;
    color: #006A60; background: transparent; font-weight: 500;
}
QPushButton:hover { background: rgba(0, 106, 96, 0.08); }
QPushButton:pressed { background: rgba(0, 106, 96, 0.14); }
QPushButton[focusClavier="true"]:focus { border: 2px solid #006A60; padding: 6px 19px; }
QPushButton:disabled { color: rgba(22, 29, 28, 0.38); border-color: rgba(22, 29, 28, 0.12); }
QPushButton[variante="texte"] { border: 2px solid transparent; padding: 6px 12px; }
QPushButton[variante="texte"][focusClavier="true"]:focus { border-color: #006A60; padding: 6px 12px; }
QPushButton[variante="rempli"] { background: #006A60; color: #FFFFFF; border: 2px solid #006A60; padding: 6px 22px; }
QPushButton[variante="rempli"]:hover { background: #17766C; border-color: #17766C; }
QPushButton[variante="rempli"]:pressed { background: #2B8177; }
QPushButton[variante="rempli"][focusClavier="true"]:focus { border-color: #005048; padding: 6px 22px; }
QPushButton[variante="destructif"] { background: #BA1A1A; color: #FFFFFF; border: 2px solid #BA1A1A; padding: 6px 22px; }
QPushButton[variante="destructif"]:hover { background: #C13030; border-color: #C13030; }
QPushButton[variante="destructif"][focusClavier="true"]:focus { border-color: #690005; padding: 6px 22px; }
QPushButton[variante="tonal"] { background: #CCE8E2; color: #334B47; border: 2px solid #CCE8E2; padding: 6px 22px; }
QPushButton[variante="tonal"]:hover { background: #C0DCD6; border-color: #C0DCD6; }
QPushButton[variante="tonal"][focusClavier="true"]:focus { border-color: #4A635F; padding: 6px 22px; }
QPushButton[variante="rempli"]:disabled, QPushButton[variante="tonal"]:disabled,
QPushButton[variante="destructif"]:disabled {
    background: rgba(22, 29, 28, 0.12); color: rgba(22, 29, 28, 0.38); border-color: transparent;
}
QPushButton[puce="true"] {
    border: 1px solid #6F7977; border-radius: 8px; padding: 5px 14px; min-height: 20px;
    color: #3F4947; background: transparent; font-weight: 500;
}
QPushButton[puce="true"]:hover { background: rgba(63, 73, 71, 0.08); }
QPushButton[puce="true"]:checked { background: #CCE8E2; color: #334B47; border-color: #CCE8E2; }
QPushButton[puce="true"][focusClavier="true"]:focus { border: 2px solid #006A60; padding: 4px 13px; }

QToolButton { border: 2px solid transparent; border-radius: 18px; padding: 4px; background: transparent; }
QToolButton:hover { background: rgba(63, 73, 71, 0.08); }
QToolButton:pressed { background: rgba(63, 73, 71, 0.14); }
QToolButton[focusClavier="true"]:focus { border-color: #006A60; }

QLineEdit, QAbstractSpinBox, QPlainTextEdit, QTextEdit {
    border: 1px solid #6F7977; border-radius: 4px; padding: 7px 10px; background: #FFFFFF;
    selection-background-color: #9EF2E4; selection-color: #005048;
}
QLineEdit:focus, QAbstractSpinBox:focus, QPlainTextEdit:focus, QTextEdit:focus {
    border: 2px solid #006A60; padding: 6px 9px;
}
QLineEdit:disabled, QAbstractSpinBox:disabled { border-color: rgba(22, 29, 28, 0.12); }
QLineEdit[erreur="true"] { border: 2px solid #BA1A1A; padding: 6px 9px; }
QComboBox { border: 1px solid #6F7977; border-radius: 4px; padding: 7px 10px; background: #FFFFFF; }
QComboBox:focus { border: 2px solid #006A60; padding: 6px 9px; }
QComboBox::drop-down { border: none; width: 28px; }
QComboBox::down-arrow { image: url(:/images/fleche_bas.svg); width: 20px; height: 20px; }
QComboBox QAbstractItemView {
    border: none; background: #E9EFED; padding: 4px 0; outline: none;
    selection-background-color: #CCE8E2; selection-color: #334B47;
}

QFrame[carte="true"] { background: #EFF5F2; border: none; border-radius: 12px; }
QToolTip { color: #ECF2EF; background: #2B3230; border: none; border-radius: 4px; padding: 4px 8px; }
QMenu { background: #E9EFED; border: none; border-radius: 4px; padding: 6px 0; }
QMenu::item { padding: 8px 24px 8px 12px; }
QMenu::item:selected { background: rgba(22, 29, 28, 0.08); color: #161D1C; }
QMenu::separator { height: 1px; background: #BEC9C6; margin: 6px 0; }
QCheckBox { spacing: 10px; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar::handle:vertical { background: #BEC9C6; border-radius: 3px; min-height: 32px; }
QScrollBar::handle:vertical:hover { background: #6F7977; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }
QScrollBar::handle:horizontal { background: #BEC9C6; border-radius: 3px; min-width: 32px; }
QScrollBar::handle:horizontal:hover { background: #6F7977; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
QHeaderView::section {
    background: #E9EFED; color: #3F4947; border: none; border-bottom: 1px solid #BEC9C6; padding: 6px 8px;
}
)");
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
    return roboto(10.5, QFont::Normal);
}

void chargerRessources()
{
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
    static SuiviFocusClavier *suivi = nullptr;
    if (!suivi) {
        suivi = new SuiviFocusClavier(&application);
        application.installEventFilter(suivi);
    }
}

void repolir(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

void definirVariante(QAbstractButton *bouton, VarianteBouton variante)
{
    static const char *const noms[] = {"contour", "texte", "tonal", "rempli", "destructif"};
    bouton->setProperty("variante", QString::fromLatin1(noms[int(variante)]));
    repolir(bouton);
}

void definirPuce(QAbstractButton *bouton)
{
    bouton->setCheckable(true);
    bouton->setProperty("puce", true);
    repolir(bouton);
}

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
    widget->setAttribute(Qt::WA_StyledBackground);
    repolir(widget);
}

} // namespace Theme
