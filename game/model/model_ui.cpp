// The one set of screen hooks for the model's calls.
#include "game/model/model_ui.h"

namespace model {

ModelUiHooks& uiHooks() {
  static ModelUiHooks hooks;
  return hooks;
}

void resetUiHooks() { uiHooks() = ModelUiHooks{}; }

} // namespace model
