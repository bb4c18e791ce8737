// A fresh game state on a headless runtime, with the model's screen calls recorded.
#pragma once

#include <initializer_list>
#include <optional>

#include "game/model/app_utils.h"
#include "game/model/blackboard.h"
#include "game/model/model_ui.h"
#include "tests/testkit/toolkit.h"

namespace modeltest {

using namespace model;

class Model {
public:
  explicit Model(std::optional<uint64_t> seed = 1234) {
    resetModelGlobals();
    loadBlackboard({&ui, seed});
    reset();
  }
  ~Model() { BB.ui = nullptr; }

  void reset() { tk.rt->bus().broadcast(engine::Event("resetGame", {{"action", "reset"}})); }

  // Writes one country's indicator values at decade d (other indicators stay).
  static void setEcon(int c, int d, std::initializer_list<std::pair<Econ, double>> values) {
    for (auto [k, v] : values)
      BB.econState[static_cast<size_t>(c)][k].set(d, v);
  }
  // Every indicator of every country at v, as the only (start) entry.
  static void setAll(double v) {
    for (auto& country : BB.econState)
      for (auto& h : country)
        h.restart(v);
  }

  testkit::Toolkit tk;
  RecordingModelUi ui;
};

} // namespace modeltest
