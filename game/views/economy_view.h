// The country economy view (seven indicator graphs and the three goals) and the scene "balance"
// that shows it after a calculation.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "common/ui/qv_panels.h"
#include "engine/display/scene.h"

namespace model {
// The economy scene shows only the country's economy view; the board sets it when it accepts a
// card or the calculate button, and nothing clears it.
extern bool ECONONLY;
} // namespace model

namespace views {

// The group of the open economy view; building it again removes the earlier one.
extern common::PanelGroup graphSet;

struct ViewStateEvent {
  // May carry the field "country"; gets the button feedback unless `ticked`.
  engine::DisplayRef target;
  // The caller already gave the button feedback.
  bool ticked = false;
};

// Builds the economy view of the event target's country, else of the current player, over the
// current scene; `onClose` runs after its exit icon closed it. A name that is none of the five
// countries, or no country at all, builds nothing and writes one console line. Returns true.
bool viewState(const ViewStateEvent* event = nullptr, std::function<void()> onClose = {});
// The view of a country by its place in play order (the current player for none), for callers
// that gave the feedback themselves.
bool viewCountry(int country, std::function<void()> onClose = {});

// The scene "balance", for the scene table. Its first creation switches the label fonts for
// every screen built afterwards.
std::shared_ptr<engine::Scene> makeBalanceScene();

} // namespace views
