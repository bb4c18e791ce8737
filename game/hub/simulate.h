// The country choice scene "simulate" and the country hub "country_menu".
#pragma once

#include <memory>

#include "engine/display/scene.h"

namespace board {

std::shared_ptr<engine::Scene> makeSimulateScene();
std::shared_ptr<engine::Scene> makeCountryMenuScene();

} // namespace board
