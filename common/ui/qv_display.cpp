// The display table: its one object, and its display operations (remove, hide, unhide and
// the developer lines).
#include <memory>

#include "common/core/settings.h"
#include "common/ui/qv.h"
#include "engine/display/display_object.h"
#include "engine/runtime/runtime.h"

common::QVDisplayTable common::QV;

namespace common {

namespace {
std::shared_ptr<engine::DisplayObject> asDisplay(const engine::ObjectRef& o) {
  return std::dynamic_pointer_cast<engine::DisplayObject>(o);
}
} // namespace

void QVDisplayTable::remove(const engine::ObjectRef& item) {
  auto obj = asDisplay(item);
  if (!obj || obj->removed()) return;
  // A failing removal must not stop the caller, who goes on to empty its slot.
  if (auto* rt = runtime())
    rt->errors().guard("remove", [&] { obj->discard(); });
  else
    obj->discard();
}

void QVDisplayTable::hide(const engine::ObjectRef& sprite, bool direction) {
  if (auto obj = asDisplay(sprite)) obj->setShown(!direction);
}

void QVDisplayTable::unhide(const engine::ObjectRef& sprite, bool direction) {
  if (auto obj = asDisplay(sprite)) obj->setShown(direction);
}

void QVDisplayTable::debMsg(const std::string& msg) {
  for (const auto& ref : {debugMsg, QVconsoleMessages})
    if (auto t = std::dynamic_pointer_cast<engine::Text>(ref)) t->setText(msg);
}

void QVDisplayTable::clearDisplayState() {
  messageGroup = helpGroup = pauseGroup = alertGroup = pickerGroup = nullptr;
  menuBar.clear();
  debugMsg = QVconsoleMessages = consoleMessages = nullptr;
  forgetNotes();
}

void setTextOf(const engine::ObjectRef& obj, const std::string& text) {
  if (auto t = std::dynamic_pointer_cast<engine::Text>(obj)) t->setText(text);
}

} // namespace common
