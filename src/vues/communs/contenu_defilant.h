#pragma once

#include <QWidget>

// The content of a scroll area whose texts wrap. Its least height is the one its present width calls
// for; the layout's own minimum would count every text wrapped at the narrowest width and show a
// scroll bar over a page that fits.
class ContenuDefilant : public QWidget
{
public:
    using QWidget::QWidget;
    QSize minimumSizeHint() const override
    {
        const QSize minimum = QWidget::minimumSizeHint();
        if (!hasHeightForWidth())
            return minimum;
        return {minimum.width(), heightForWidth(qMax(width(), minimum.width()))};
    }
};
