/*
 * Lists the automatic backup copies found in `sauvegardes_auto::dossier()`, one row per copy, with
 * the full path kept in a data role behind the localised date. Restoring, by button or by
 * activating a row, emits `restaurationDemandee` with that path. A failure row with a retry button
 * emits `reessaiDemande`. Both emissions and the buttons depend on `m_actif`, set through
 * `definirActif`. The list is read again when the section is shown, when the backup state signals
 * a change, and on a language change while visible.
 */
#include "vues/reglages/section_sauvegardes_auto.h"

#include "l10n/app_localizations.h"
#include "services/sauvegardes_auto.h"
#include "vues/theme/couleurs.h"
#include "vues/theme/icones.h"
#include "vues/theme/theme.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Holds each copy's full path on column 0, so the shown date can follow any locale while restoring
// still uses the exact file.
constexpr int kRoleChemin = Qt::UserRole + 1;
// The list's fixed height fits exactly this many rows before a scroll bar appears.
constexpr int kLignesVisibles = 6;

} // namespace

SectionSauvegardesAuto::SectionSauvegardesAuto(QWidget *parent) : QWidget(parent)
{
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(8);

    m_titre = new QLabel(this);
    m_titre->setFont(Theme::police(Theme::Texte::titrePetit));
    disposition->addWidget(m_titre);

    m_explication = new QLabel(this);
    m_explication->setWordWrap(true);
    m_explication->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The same subdued palette is reused for the "none" label below.
    QPalette discret = m_explication->palette();
    discret.setColor(QPalette::WindowText, Couleurs::couleur(Couleurs::onSurfaceVariant));
    m_explication->setPalette(discret);
    disposition->addWidget(m_explication);

    // The failure, in the error colour, with its way out below it.
    m_ligneEchec = new QWidget(this);
    auto *blocEchec = new QVBoxLayout(m_ligneEchec);
    blocEchec->setContentsMargins(0, 0, 0, 0);
    blocEchec->setSpacing(8);
    auto *echec = new QHBoxLayout;
    echec->setSpacing(8);
    auto *icone = new QLabel(m_ligneEchec);
    icone->setPixmap(iconeMaterial("error", Couleurs::couleur(Couleurs::error)).pixmap(QSize(20, 20), devicePixelRatioF()));
    icone->setFixedSize(20, 20);
    echec->addWidget(icone, 0, Qt::AlignTop);
    m_texteEchec = new QLabel(m_ligneEchec);
    m_texteEchec->setWordWrap(true);
    QPalette rouge = m_texteEchec->palette();
    rouge.setColor(QPalette::WindowText, Couleurs::couleur(Couleurs::error));
    m_texteEchec->setPalette(rouge);
    echec->addWidget(m_texteEchec, 1);
    blocEchec->addLayout(echec);
    m_reessayer = new QPushButton(m_ligneEchec);
    Theme::definirVariante(m_reessayer, Theme::VarianteBouton::tonal);
    m_reessayer->setIcon(iconeMaterial("refresh", Couleurs::couleur(Couleurs::onSecondaryContainer)));
    m_reessayer->setIconSize(QSize(18, 18));
    blocEchec->addWidget(m_reessayer, 0, Qt::AlignLeft);
    disposition->addWidget(m_ligneEchec);
    // The check also covers a programmatic click, since `majBouton` disables the button when
    // inactive.
    connect(m_reessayer, &QPushButton::clicked, this, [this] {
        if (m_actif)
            emit reessaiDemande();
    });
    // Any change in the backup state refreshes the failure row and the list together. A new copy
    // appears, and the failure row hides once `echec()` is empty.
    connect(&sauvegardes_auto::etat(), &sauvegardes_auto::Etat::change, this, [this] {
        majEchec();
        actualiser();
    });

    m_aucune = new QLabel(this);
    m_aucune->setPalette(discret);
    disposition->addWidget(m_aucune);

    m_liste = new QTreeWidget(this);
    m_liste->setColumnCount(2);
    m_liste->setRootIsDecorated(false);
    m_liste->setUniformRowHeights(true);
    m_liste->setSelectionMode(QAbstractItemView::SingleSelection);
    // The date column takes the free width and the size column fits its content.
    m_liste->header()->setStretchLastSection(false);
    m_liste->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_liste->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_liste->setMaximumWidth(520);
    disposition->addWidget(m_liste);

    auto *rangee = new QHBoxLayout;
    m_restaurer = new QPushButton(this);
    Theme::definirVariante(m_restaurer, Theme::VarianteBouton::contour);
    m_restaurer->setIcon(iconeMaterial("restore", Couleurs::couleur(Couleurs::primary)));
    m_restaurer->setIconSize(QSize(18, 18));
    rangee->addWidget(m_restaurer);
    rangee->addStretch(1);
    disposition->addLayout(rangee);

    // Shared by the button and by row activation. Nothing is emitted when inactive or when no row
    // is current; the path comes from `kRoleChemin`.
    const auto demander = [this] {
        const QTreeWidgetItem *choisi = m_liste->currentItem();
        if (m_actif && choisi)
            emit restaurationDemandee(choisi->data(0, kRoleChemin).toString());
    };
    connect(m_restaurer, &QPushButton::clicked, this, demander);
    connect(m_liste, &QTreeWidget::itemActivated, this, demander);
    connect(m_liste, &QTreeWidget::currentItemChanged, this, &SectionSauvegardesAuto::majBouton);
    // During construction the section is not visible yet, so `retraduire` skips its own refresh
    // and `actualiser` is called explicitly.
    retraduire();
    actualiser();
}

void SectionSauvegardesAuto::actualiser()
{
    // Read before `clear()` deletes the items, so the same copy can be selected again after the
    // folder is reread.
    const QString choisi = m_liste->currentItem() ? m_liste->currentItem()->data(0, kRoleChemin).toString() : QString();
    const QLocale locale;
    m_liste->clear();
    const QList<sauvegardes_auto::Copie> copies = sauvegardes_auto::lister(sauvegardes_auto::dossier());
    // Rows follow the order `lister` returns.
    for (const sauvegardes_auto::Copie &c : copies) {
        auto *item = new QTreeWidgetItem(m_liste);
        item->setText(0, locale.toString(c.jour, QLocale::LongFormat));
        // The size is formatted by the default locale in its default IEC units, such as KiB or
        // MiB.
        item->setText(1, locale.formattedDataSize(c.taille));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setData(0, kRoleChemin, c.chemin);
        if (c.chemin == choisi)
            m_liste->setCurrentItem(item);
    }
    // When the previous choice is gone, the first row is selected, so the restore button is usable
    // at once; an empty list leaves nothing current.
    if (!m_liste->currentItem() && m_liste->topLevelItemCount() > 0)
        m_liste->setCurrentItem(m_liste->topLevelItem(0));
    // Tall enough for a week of copies without a scroll bar.
    const int ligne = m_liste->sizeHintForRow(0) > 0 ? m_liste->sizeHintForRow(0) : fontMetrics().height() + 8;
    // For example, a 24 px header, 20 px rows and a 1 px frame give 24 + 6 × 20 + 2 = 146 px.
    m_liste->setFixedHeight(m_liste->header()->sizeHint().height() + ligne * kLignesVisibles + 2 * m_liste->frameWidth());
    m_liste->setVisible(!copies.isEmpty());
    m_aucune->setVisible(copies.isEmpty());
    majBouton();
}

void SectionSauvegardesAuto::retraduire()
{
    const AppLocalizations &l = AppLocalizations::of();
    m_titre->setText(l.sauvegardesAuto());
    // The folder is shown with the platform's own separators, such as backslashes on Windows.
    m_explication->setText(l.sauvegardesAutoExplication(QDir::toNativeSeparators(sauvegardes_auto::dossier())));
    m_aucune->setText(l.sauvegardesAutoAucune());
    m_liste->setHeaderLabels({l.enteteDate(), l.sauvegardesAutoTaille()});
    m_liste->setAccessibleName(l.sauvegardesAuto());
    m_restaurer->setText(l.sauvegardesAutoRestaurer());
    m_reessayer->setText(l.sauvegardesAutoReessayer());
    // Formats the failure date again in the new language.
    majEchec();
    // Dates and sizes follow the interface language.
    if (isVisible())
        actualiser();
}

void SectionSauvegardesAuto::definirActif(bool actif)
{
    m_actif = actif;
    majBouton();
}

void SectionSauvegardesAuto::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The folder may have changed while the section was hidden, so every show reads it again.
    actualiser();
}

void SectionSauvegardesAuto::majBouton()
{
    // Restoring needs both the active state and a current row. The button is hidden altogether
    // while there are no copies.
    m_restaurer->setEnabled(m_actif && m_liste->currentItem());
    m_restaurer->setVisible(m_liste->topLevelItemCount() > 0);
    m_reessayer->setEnabled(m_actif);
}

void SectionSauvegardesAuto::majEchec()
{
    const std::optional<QDate> jour = sauvegardes_auto::etat().echec();
    // When there is no failure, the old text is left as it was and only the row's visibility
    // changes.
    if (jour)
        m_texteEchec->setText(
            AppLocalizations::of().sauvegardesAutoEchecDepuis(QLocale().toString(*jour, QLocale::LongFormat)));
    m_ligneEchec->setVisible(jour.has_value());
}
