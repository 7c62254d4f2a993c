#pragma once

#include <optional>

#include "services/synthese.h"

#include <QColor>
#include <QFontMetricsF>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

// Where every mark of a chart goes, computed from plain data before anything is painted, so that
// positions, scales and labels are checked without looking at pixels.

struct Graduation {
    double valeur = 0;
    double y = 0;
    QString texte;
};

// Value axis of the bar charts: `sommet` is a whole number of `pas`.
struct EchelleBarres {
    double pas = 1;
    double sommet = 1;
};
EchelleBarres echelleBarres(double maximum);
// "2,5k" from 1000 up, whole units below.
QString libelleCompact(double valeur);

// --- Grouped bars (one group per month, one bar per series) ---

struct SerieBarres {
    QString nom;
    QColor couleur;
};
struct GroupeBarres {
    QString libelle;
    QList<double> valeurs; // one per series
};
struct DonneesBarresGroupees {
    QList<SerieBarres> series;
    QList<GroupeBarres> groupes;
};
struct BarreGeo {
    QRectF rect;
    int groupe = 0;
    int serie = 0;
};
struct GeometrieBarresGroupees {
    int largeur = 0;   // width of the scrolling plot
    QRectF zoneTrace;  // bars stand on its bottom edge
    EchelleBarres echelle;
    QList<Graduation> graduations; // y in the plot's coordinates, shared with the fixed axis
    QList<BarreGeo> barres;
    QList<QPair<double, QString>> libellesX; // centre of each group and its label
};
namespace barres_groupees {
inline constexpr int kLargeurGroupe = 72;
inline constexpr int kLargeurMin = 220;
inline constexpr int kLargeurMax = 3600;
inline constexpr int kLargeurBarre = 10;
inline constexpr int kEcartBarres = 4;
inline constexpr int kLargeurAxe = 48;
inline constexpr int kMargeHaut = 8;
inline constexpr int kBandeLibelles = 22;
} // namespace barres_groupees
// `largeurLibelle`: room one group label needs; when the slots are narrower, only every n-th group
// keeps its label so that none overlaps.
GeometrieBarresGroupees geometrieBarresGroupees(const DonneesBarresGroupees &donnees, int hauteur, double largeurLibelle = 40);

// --- Doughnut ---

struct SectionAnneau {
    double valeur = 0;
    QColor couleur;
    QString libelle;
};
struct SectionAnneauGeo {
    bool libelleVisible = true; // false when the section is too thin for its label
    double debutDeg = 0;   // Qt angles: 0 at three o'clock, counter-clockwise
    double etendueDeg = 0; // negative: sections run clockwise from twelve o'clock
    QPointF centreLibelle;
    QString libelle;
    QColor couleur;
    int source = 0; // index in the input
};
struct GeometrieAnneau {
    QPointF centre;
    double rayon = 0;
    double rayonTrou = 0;
    QList<SectionAnneauGeo> sections;
};
inline constexpr double kEcartSections = 2;
// `largeurLibelle`: room a label needs along the ring; thinner sections keep theirs hidden.
GeometrieAnneau geometrieAnneau(const QList<SectionAnneau> &sections, const QSizeF &taille, double largeurLibelle = 24);
// The ring section with its 2-pixel gaps cut out on both sides (none for a full ring).
QPainterPath cheminSection(const GeometrieAnneau &g, const SectionAnneauGeo &s);

// --- Horizontal bars with labels ---

struct LigneBarreH {
    QString libelle;
    double valeur = 0;
    QString texteValeur;
    QColor couleur;
};
struct LigneBarreHGeo {
    QRectF zoneLibelle;
    QStringList lignesLibelle;
    QRectF barre; // empty when the bar has no length
    QRectF zoneValeur;
    double fraction = 0;
};
struct GeometrieBarresH {
    QList<LigneBarreHGeo> lignes;
};
// `zeroSansBarre`: a value of 0 draws no bar instead of the shortest one.
// `maximumFixe`: the value of a full bar (a rate's 100 %) instead of the largest one.
GeometrieBarresH geometrieBarresH(const QList<LigneBarreH> &lignes, const QSizeF &taille, const QFont &police,
                                  int maxLignesLibelle, bool zeroSansBarre, std::optional<double> maximumFixe = std::nullopt);

// --- Indexed lines of the multi-year synthesis ---

struct SegmentSynth {
    QPointF a;
    QPointF b;
    int serie = 0;
    bool tirete = false;
};
struct PointSynthGeo {
    QPointF position;
    int serie = 0;
    int rang = 0; // year of the run
};
struct GeometrieSynthese {
    QRectF zoneTrace;
    QList<Graduation> graduations;
    double yReference = 0; // the line at 100
    QList<SegmentSynth> segments;
    QList<PointSynthGeo> points;
    QList<QPair<double, QString>> annees; // x of each year and its label
};
namespace synthese_geo {
inline constexpr int kLargeurAxe = 40;
inline constexpr int kMargeHaut = 10;
inline constexpr int kMargeDroite = 24;
inline constexpr int kBandeAnnees = 24;
} // namespace synthese_geo
GeometrieSynthese geometrieSynthese(const Synthese &synthese, const QSizeF &taille);
// The year of the run under `x`, or -1 when the pointer is off the plot or beside every year.
int rangSousPointeur(const GeometrieSynthese &g, double x);
