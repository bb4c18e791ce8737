// The six role scenes: one to four economy coefficients of the settings, each on a slider
// between 80 % and 120 % of its start value, and "Done" for the current player.
#pragma once

#include <memory>
#include <string>

#include "engine/display/scene.h"

namespace views {

// "fiscal", "fedres", "legislation", "power", "unions" or "corporates"; null for another name.
std::shared_ptr<engine::Scene> makeRoleScene(const std::string& name);

std::shared_ptr<engine::Scene> makeFiscalScene();
std::shared_ptr<engine::Scene> makeFedresScene();
std::shared_ptr<engine::Scene> makeLegislationScene();
std::shared_ptr<engine::Scene> makePowerScene();
std::shared_ptr<engine::Scene> makeUnionsScene();
std::shared_ptr<engine::Scene> makeCorporatesScene();

// A coefficient's start value for the current player (the first country without one); a value
// that is no finite number gives the default of the default economy and one console line.
double coefficientStart(const std::string& key);

} // namespace views
