#pragma once

#include "engine/object/Component.h"

// The restaurant set up in the loaded scene; its scene object is named after the restaurant's
// scene ("scene1", ...). The furniture slots come with the restaurant simulation.
class House : public engine::Component {};
