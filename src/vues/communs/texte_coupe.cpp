/*
 * Splits a text into at most a given number of lines of a pixel width using QTextLayout, and trims
 * each line. The last allowed line takes all of the remaining text and is elided to fit.
 */
#include "vues/communs/texte_coupe.h"

#include <QFontMetrics>
#include <QTextLayout>

QStringList lignesCoupees(const QString &texte, const QFont &police, int largeur, int maxLignes)
{
    QStringList lignes;
    // A non-positive width or line count gives an empty list.
    if (maxLignes <= 0 || largeur <= 0)
        return lignes;
    const QFontMetrics mesures(police);
    QString reste = texte;
    // QTextLayout breaks lines at U+2028 but not at line feeds, so the feeds are converted to keep
    // the breaks they ask for.
    reste.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout disposition(reste, police);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    disposition.setTextOption(option);
    disposition.beginLayout();
    while (true) {
        QTextLine ligne = disposition.createLine();
        if (!ligne.isValid())
            break;
        ligne.setLineWidth(largeur);
        // With maxLignes at 1, the very first line already takes the whole text.
        if (lignes.size() == maxLignes - 1) {
            // The last allowed line takes the whole remainder, cut to fit.
            QString fin = reste.mid(ligne.textStart());
            // Breaks inside the remainder become spaces, so the elided last line reads as a single
            // run of text.
            fin.replace(QChar::LineSeparator, QLatin1Char(' '));
            lignes.append(mesures.elidedText(fin.trimmed(), Qt::ElideRight, largeur));
            break;
        }
        QString morceau = reste.mid(ligne.textStart(), ligne.textLength());
        morceau.remove(QChar::LineSeparator);
        lignes.append(morceau.trimmed());
    }
    disposition.endLayout();
    return lignes;
}
