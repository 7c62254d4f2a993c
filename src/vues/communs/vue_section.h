#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

class Abonnement;
struct EtatAbonnement;

// The base of every section view. A section stays alive for the whole run, but works only while it
// is shown: a delivery that arrives while it is hidden only marks it out of date, and it catches
// up when shown again. Texts are rebuilt on the language change event, in place, so that what the
// user typed or chose survives a change of language.
class VueSection : public QWidget
{
    Q_OBJECT

public:
    explicit VueSection(QWidget *parent = nullptr);

    // True once the section has drawn content from its data (or has no data to wait for).
    bool contenuPret() const { return m_contenuPret; }
    bool perimee() const { return m_perimee; }
    // How many times the section recomputed what it shows (tests, benchmarks).
    int nombreActualisations() const { return m_actualisations; }

signals:
    // The section has drawn content from its latest data.
    void contenuAffiche();

protected:
    // Called when the section's data changed: recomputes now when shown, later otherwise.
    void signalerChangement();
    // Rebuilds what the section shows from its latest data.
    virtual void actualiser() = 0;
    // Sets every text again from the catalogue now in force.
    virtual void retraduire() {}
    // To call once what `actualiser` computed is on screen.
    void marquerContenuPret();
    // A live query feeding this section: while the section is shown, it runs before the queries
    // of hidden sections after each write.
    void rattacher(const Abonnement &abonnement);

    // Runs `calcul` off the interface thread, then `appliquer` with its result here, unless a newer
    // computation was started in between or the section is gone. For engine work that would make
    // typing or scrolling wait.
    template <typename Calcul, typename Appliquer>
    void calculerEnArrierePlan(Calcul calcul, Appliquer appliquer)
    {
        using Resultat = std::invoke_result_t<Calcul>;
        const quint64 generation = ++m_generation;
        // A watcher owned by the section rather than a continuation with the section as context:
        // the section may be destroyed while the pool still computes, and the result is then simply
        // dropped with the watcher.
        auto *veilleur = new QFutureWatcher<Resultat>(this);
        connect(veilleur, &QFutureWatcherBase::finished, this,
                [this, veilleur, generation, appliquer = std::move(appliquer)]() mutable {
                    veilleur->deleteLater();
                    QFuture<Resultat> future = veilleur->future();
                    // A computation that threw has no result; the section keeps what it shows.
                    if (generation == m_generation && !future.isCanceled() && future.resultCount() > 0)
                        appliquer(future.takeResult());
                });
        veilleur->setFuture(QtConcurrent::run(std::move(calcul)));
    }

    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void actualiserMaintenant();
    void signalerEnVue(bool enVue);

    bool m_perimee = false;
    bool m_contenuPret = false;
    int m_actualisations = 0;
    quint64 m_generation = 0;
    std::vector<std::shared_ptr<EtatAbonnement>> m_abonnements;
};
