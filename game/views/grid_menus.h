// The grid menus: up to seven coloured slots that open a scene each, with a tick on what the
// current player has done ("policy_menu", "global_menu", "product_menu_all").
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/display/geometry.h"
#include "engine/display/scene.h"

namespace views {

std::shared_ptr<engine::Scene> makePolicyMenuScene();
std::shared_ptr<engine::Scene> makeGlobalMenuScene();
std::shared_ptr<engine::Scene> makeProductMenuAllScene();

// The centres of n slots with rows of height h on a screen of width w and height hgt: two
// columns centred at w/2 -/+ (w - 220)/4, the left one filled first, a seventh slot at the bottom
// centre; `centreOdd` moves the middle one of three, or the last of the left column of five, to
// the centre line.
std::vector<engine::Point> gridSlots(size_t n, double w, double hgt, double h, bool centreOdd);
// Rows of the grid: three, or as many as the left column needs beyond six entries.
int gridRows(size_t n);

// Whether the player's done marks of this decade hold the key (a flag or a role scene's name).
bool doneFor(int player, const std::string& key);

} // namespace views
