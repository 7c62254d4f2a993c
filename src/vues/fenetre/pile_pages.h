#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class CadrePage;
class QStackedLayout;

// The content area's stack: the section views at the bottom for good, and above them the pages
// opened over the current section, the last one shown. A page that closes itself takes its frame
// with it and the one beneath shows again, with the focus where it was.
class PilePages : public QWidget
{
    Q_OBJECT

public:
    // `sections`: the stack of section views, taken.
    explicit PilePages(QWidget *sections, QWidget *parent = nullptr);
    ~PilePages() override;

    // Shows `page` over everything else, taken, in a frame with a back button.
    void ouvrir(QWidget *page);
    // Closes the page on top, as its back button does.
    void revenir();
    // Closes every page at once: the section shows again.
    void toutFermer();

    int nombrePages() const { return int(m_cadres.size()); }
    // The page on top, or nullptr when the section shows.
    QWidget *pageCourante() const;
    CadrePage *cadreCourant() const { return m_cadres.isEmpty() ? nullptr : m_cadres.last(); }
    // What shows: the section stack or the frame of the page on top.
    QWidget *affiche() const;

signals:
    void pagesChangees();

private:
    void retirer(CadrePage *cadre);

    QStackedLayout *m_pile = nullptr;
    QList<CadrePage *> m_cadres;
    // What had the focus under each page when it opened.
    QList<QPointer<QWidget>> m_focusAvant;
};
