// The user report box: the player describes what happened, and the description goes with the
// app's recent log to the remote logging service, at most once per opening.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "common/ui/qv_panels.h"

namespace engine {
struct TextFieldEvent;
}

namespace log_utils {

// What the box needs of the app: the logging controller's `log` (which checks consent and the
// service's configuration) and the slot the box's mask is kept in (APPmask of the game state).
struct Wiring {
  std::function<void(const nlohmann::json& report)> log;
  std::function<engine::ObjectRef&()> maskSlot;
};
void bind(Wiring wiring);

// Opens the box over the screen with `msg` as the context of its report. Returns true.
bool sendLog(const std::optional<std::string>& msg = std::nullopt);
// The open box's mask, or empty.
common::PanelGroup reportBox();
// Forgets the box and the wiring.
void reset();

} // namespace log_utils

// The listener of the box's text field and its "Send" button: stores each edit; at the end of
// editing or a submit closes the box and sends its report unless this opening already did.
// Returns true.
bool sendLogEnd(const engine::TextFieldEvent& event);
