#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

// Numbers the procedure labels met in encoded quote texts, in order of first appearance.
// Walks each text in place, as decoderActes reads it, without building a list per quote:
// over 100 000 quotes the allocations of decoding cost more than the counting itself.
class IndexLibelles
{
public:
    // Calls `f(index)` for each label of `texte`, in stored order (duplicates included).
    template <typename F>
    void pourChaque(const QString &texte, F &&f)
    {
        const QStringView v(texte);
        qsizetype debut = 0;
        for (;;) {
            const qsizetype fin = v.indexOf(QLatin1Char(';'), debut);
            const QStringView morceau = v.sliced(debut, (fin < 0 ? v.size() : fin) - debut).trimmed();
            if (!morceau.isEmpty())
                f(indexDe(morceau));
            if (fin < 0)
                break;
            debut = fin + 1;
        }
    }

    const QList<QString> &libelles() const { return m_libelles; }

private:
    int indexDe(QStringView libelle)
    {
        auto it = m_index.constFind(libelle);
        if (it == m_index.constEnd()) {
            m_libelles.append(libelle.toString());
            // The view points into the stored string's data, which moves with nothing.
            it = m_index.insert(QStringView(m_libelles.constLast()), int(m_libelles.size() - 1));
        }
        return *it;
    }

    QHash<QStringView, int> m_index;
    QList<QString> m_libelles;
};
