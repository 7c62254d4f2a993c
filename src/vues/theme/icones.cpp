/*
 * Icons are painted as glyphs of the icon font by a custom QIcon engine, so one icon stays sharp
 * at any size and device pixel ratio. Every public iconeMaterial overload goes through creer,
 * which looks the name up with codeGlyphe and returns a null QIcon for an unknown name; otherwise
 * the engine keeps the code point and an optional fixed colour. At paint time the engine picks its
 * colour from the mode and the application palette, and policeIcones gives the font whose family
 * the theme supplies.
 */
#include "vues/theme/icones.h"

#include "vues/theme/glyphes.h"
#include "vues/theme/theme.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include <optional>

namespace {

class MoteurIconeMaterial : public QIconEngine
{
public:
    MoteurIconeMaterial(char16_t code, std::optional<QColor> couleur) : m_code(code), m_couleur(couleur) {}

    void paint(QPainter *peintre, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        // The glyph is drawn in the largest centred square: a 24×16 rect gives a side of 16 and an
        // x offset of (24 − 16) / 2 = 4; an empty rect draws nothing.
        const int cote = qMin(rect.width(), rect.height());
        if (cote <= 0)
            return;
        peintre->save();
        peintre->setRenderHint(QPainter::TextAntialiasing);
        peintre->setFont(policeIcones(cote));
        peintre->setPen(couleurPour(mode));
        const QRect carre(rect.x() + (rect.width() - cote) / 2, rect.y() + (rect.height() - cote) / 2, cote, cote);
        peintre->drawText(carre, Qt::AlignCenter, QString(QChar(m_code)));
        peintre->restore();
    }

    QPixmap pixmap(const QSize &taille, QIcon::Mode mode, QIcon::State etat) override
    {
        return scaledPixmap(taille, mode, etat, 1.0);
    }

    QPixmap scaledPixmap(const QSize &taille, QIcon::Mode mode, QIcon::State etat, qreal echelle) override
    {
        // The backing store has physical pixels while painting uses logical ones: at echelle 2 a
        // 16×16 request gives a 32×32 image with ratio 2, on which the 16×16 rect covers it all.
        QPixmap image(taille * echelle);
        image.setDevicePixelRatio(echelle);
        image.fill(Qt::transparent);
        QPainter peintre(&image);
        paint(&peintre, QRect(QPoint(0, 0), taille), mode, etat);
        return image;
    }

    QIconEngine *clone() const override { return new MoteurIconeMaterial(*this); }
    QString key() const override { return QStringLiteral("praxelio-material"); }
    bool isNull() override { return false; }

private:
    // The palette is read at each paint, so a later palette change reaches icons already made.
    // Disabled always dims to 38 % (of the fixed colour, else window text); otherwise a fixed
    // colour wins in every mode, and without one Selected takes highlighted text and the other
    // modes the muted placeholder text.
    QColor couleurPour(QIcon::Mode mode) const
    {
        const QPalette palette = QGuiApplication::palette();
        if (mode == QIcon::Disabled) {
            QColor c = m_couleur.value_or(palette.color(QPalette::Active, QPalette::WindowText));
            c.setAlphaF(0.38f);
            return c;
        }
        if (m_couleur)
            return *m_couleur;
        if (mode == QIcon::Selected)
            return palette.color(QPalette::Active, QPalette::HighlightedText);
        return palette.color(QPalette::Active, QPalette::PlaceholderText);
    }

    char16_t m_code;
    std::optional<QColor> m_couleur;
};

QIcon creer(std::string_view nom, std::optional<QColor> couleur)
{
    const std::optional<char16_t> code = codeGlyphe(nom);
    if (!code)
        return QIcon();
    return QIcon(new MoteurIconeMaterial(*code, couleur));
}

} // namespace

QIcon iconeMaterial(std::string_view nom)
{
    return creer(nom, std::nullopt);
}

QIcon iconeMaterial(std::string_view nom, const QColor &couleur)
{
    return creer(nom, couleur);
}

QIcon iconeMaterial(const QString &nom)
{
    // Names are ASCII; n stays alive for the whole call because the string_view points into its
    // bytes.
    const QByteArray n = nom.toLatin1();
    return creer(std::string_view(n.constData(), size_t(n.size())), std::nullopt);
}

QIcon iconeMaterial(const QString &nom, const QColor &couleur)
{
    const QByteArray n = nom.toLatin1();
    return creer(std::string_view(n.constData(), size_t(n.size())), couleur);
}

QFont policeIcones(int pixels)
{
    QFont f(Theme::familleIcones());
    f.setPixelSize(qMax(1, pixels));
    // No font merging, so a code point missing from the icon font shows nothing instead of a glyph
    // borrowed from another font.
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferAntialias));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}
