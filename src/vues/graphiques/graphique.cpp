/*
 * Implements the behaviour shared by every chart widget. paintEvent shows a centred placeholder
 * when aDesDonnees is false, and otherwise hands the painter to the subclass's peindre.
 * donneesChangees refreshes the accessible text, the layout and the painting after data or
 * language changes. The context menu saves image() as a PNG through the application's file dialog,
 * then reports success or failure with a notice.
 */
#include "vues/graphiques/graphique.h"

#include "l10n/app_localizations.h"
#include "vues/communs/interface_dialogues.h"
#include "vues/fenetre/notices.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/theme.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>

Graphique::Graphique(QWidget *parent) : QWidget(parent)
{
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

void peindreGraphVide(QPainter &peintre, const QRect &zone, const QPalette &palette)
{
    peintre.save();
    peintre.setFont(Theme::police(Theme::Texte::corps));
    peintre.setPen(palette.color(QPalette::PlaceholderText));
    peintre.drawText(zone, Qt::AlignCenter, AppLocalizations::of().graphVide());
    peintre.restore();
}

void Graphique::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setRenderHint(QPainter::TextAntialiasing);
    // The subclass's peindre is never called without data.
    if (!aDesDonnees()) {
        peindreGraphVide(peintre, rect(), palette());
        return;
    }
    peindre(peintre);
}

void Graphique::donneesChangees()
{
    // The accessible description comes from the subclass only when there is data. Otherwise it is
    // the placeholder text.
    setAccessibleDescription(aDesDonnees() ? description() : AppLocalizations::of().graphVide());
    updateGeometry();
    update();
}

void Graphique::changeEvent(QEvent *event)
{
    // A language change rebuilds the accessible text in the new language.
    if (event->type() == QEvent::LanguageChange)
        donneesChangees();
    QWidget::changeEvent(event);
}

QImage Graphique::image(qreal echelle) const
{
    // The image is sized in device pixels, and setDevicePixelRatio lets render draw in logical
    // coordinates. The default echelle of 2 therefore gives a picture twice the widget's size.
    QImage img(size() * echelle, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(echelle);
    img.fill(Couleurs::couleur(Couleurs::surfaceContainerLowest));
    // QWidget::render is not const, hence the const_cast.
    const_cast<Graphique *>(this)->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

QMenu *Graphique::creerMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    QAction *action = menu->addAction(AppLocalizations::of().graphEnregistrerImage());
    // Without data the action is present but disabled.
    action->setEnabled(aDesDonnees());
    connect(action, &QAction::triggered, this, &Graphique::enregistrerImage);
    return menu;
}

void Graphique::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = creerMenu(this);
    // The menu deletes itself once closed, and popup returns at once without blocking.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void Graphique::enregistrerImage()
{
    const AppLocalizations &l = AppLocalizations::of();
    QString nom = accessibleName().simplified();
    // Characters that are not allowed in file names on common systems become dashes. An empty name
    // falls back to "graphique".
    nom.replace(QRegularExpression(QStringLiteral(R"([\\/:*?"<>|])")), QStringLiteral("-"));
    if (nom.isEmpty())
        nom = QStringLiteral("graphique");
    const std::optional<QString> chemin =
        dialogues().choisirFichierAEnregistrer(window(), l.graphEnregistrerImage(), nom + QStringLiteral(".png"),
                                               QStringLiteral("png"));
    if (!chemin)
        return;
    // Written aside and renamed: a failed save never truncates an existing picture.
    QSaveFile fichier(*chemin);
    // The && chain stops at the first failure, so commit runs only after a successful write.
    // Without a commit, QSaveFile leaves the target file untouched.
    const bool ok = fichier.open(QIODevice::WriteOnly) && image().save(&fichier, "PNG") && fichier.commit();
    notices().afficher(ok ? l.exportReussi() : l.exportEchec());
}
