#pragma once

#include "vues/fenetre/sections.h"

class BaseDeDonnees;
class QWidget;

// The view of a section, as the main window's stack holds it. Every view but help gets the
// database.
QWidget *creerVueSection(Section section, BaseDeDonnees &base, QWidget *parent);
