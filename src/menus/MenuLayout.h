#pragma once
// Moved to the gui folder, which the shop screens share; kept for the menu sources.
#include "gui/MenuLayout.h"
