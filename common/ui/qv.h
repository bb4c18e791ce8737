// `QV` for the screens: the display table, the utility table's non-visual part (QVTable, whose
// fields it shares) with the panels (QVPanels), the overlay slots and the display calls.
// Code without a display includes common/core/qv.h, which has none of these; a file that
// includes both does not compile.
#pragma once

#include <string>
#include <vector>

#include "common/core/qv_table.h"
#include "common/ui/qv_panels.h"
#include "engine/runtime/object.h"

namespace engine {
class Runtime;
}

namespace common {

class QVDisplayTable : public QVTable, public QVPanels {
public:
  // QVTable::setUp, and the platform stand-ins may say again that they are missing.
  void setUp(engine::Runtime& rt) {
    QVTable::setUp(rt);
    forgetNotes();
  }

  // Overlay slots: each holds the group of at most one open window; owners empty them.
  engine::ObjectRef messageGroup, helpGroup, pauseGroup, alertGroup, pickerGroup;
  std::vector<engine::ObjectRef> menuBar;
  // Removes a display object from the screen and its group; an absent or removed one is
  // ignored. The caller's reference is not cleared.
  void remove(const engine::ObjectRef& item);
  // hide(obj) and hide(obj, true) hide, hide(obj, false) shows; unhide the other way round.
  void hide(const engine::ObjectRef& sprite, bool direction = true);
  void unhide(const engine::ObjectRef& sprite, bool direction = true);
  // Shows msg in the developer message lines (the text objects below, when they exist).
  void debMsg(const std::string& msg);
  engine::ObjectRef debugMsg, QVconsoleMessages;
  // Empties the slots above and the console's developer line, and lets the platform
  // stand-ins say again that they are missing (a fresh start).
  void clearDisplayState();
};

// The one utility table (defined in the display library).
extern QVDisplayTable QV;

} // namespace common

using common::QV;
