// The table as code without a display sees it: the helpers are there, the display calls are
// not, so a model or tool that calls one does not compile.
#include <type_traits>

#include "common/core/qv.h"

namespace {

using CoreTable = std::remove_reference_t<decltype(QV)>;

template <class T>
concept Draws = requires(T& t) {
  t.random(6);
};
template <class T>
concept Formats = requires(T& t) {
  t.commasNum(1234.0);
};
template <class T>
concept Removes = requires(T& t, engine::ObjectRef o) {
  t.remove(o);
};
template <class T>
concept Hides = requires(T& t, engine::ObjectRef o) {
  t.hide(o);
};
template <class T>
concept Alerts = requires(T& t) {
  t.alert("head", "message");
};
template <class T>
concept Masks = requires(T& t) {
  t.maskTouch();
};
template <class T>
concept HasSlots = requires(T& t) {
  t.messageGroup;
};
template <class T>
concept ShowsDebugLines = requires(T& t) {
  t.debMsg("line");
};

static_assert(Draws<CoreTable> && Formats<CoreTable>);
static_assert(!Removes<CoreTable> && !Hides<CoreTable> && !Alerts<CoreTable> && !Masks<CoreTable> &&
              !HasSlots<CoreTable> && !ShowsDebugLines<CoreTable>);

} // namespace
