// The drawn room map: one box and label per room, and the legend beside the map.
#include "common/core/metrics.h"
#include "common/services/room_map/room_map.h"
#include "common/ui/qv.h"
#include "engine/display/display.h"

namespace common {

namespace {
// Draws each room as a group holding a rounded box and a label, placed by getRoomLoc.
// QVdrawRoomMap turns the room records into a state number and a current flag, and QVaddRoom turns
// these into fill and edge. The legend goes through the same function, so its colours match the
// map's.
const engine::Color UNVISITED{0.8, 0.8, 0.8, 1}, SEEN{0.6, 0.6, 0.6, 1}, DONE{0.6, 1, 0.6, 1},
    EDGE{0.3, 0.3, 0.3, 1}, CURRENT_EDGE{1, 0, 0, 1}, LABEL{0.3, 0.3, 0.3, 1};
} // namespace

std::shared_ptr<engine::Group> QVaddRoom(int room, int cur, const std::string& label,
                                         const std::shared_ptr<engine::Group>& bg, bool iscur) {
  engine::Display* display = QV.display();
  if (!display) {
    if (QVconsole) QVconsole("room map: no display");
    return nullptr;
  }
  const RoomLoc at = getRoomLoc(room);
  auto group = display->makeGroup(bg);
  group->setPosition(at.x, at.y);
  // The layouts' highest square is 40 and the legend's numbers start at 99, so this tells them
  // apart.
  const bool legend = room > 40;
  // The 10 taken off leaves a gap between neighbours: squares of 150 get boxes of 140, legend
  // boxes 75.
  const double w = legend ? roomWidth / 2 : roomWidth - 10;
  const double h = legend ? roomHeight / 2 : roomHeight - 10;
  auto box = display->makeRoundRect(group, roomWidth / 2, roomWidth / 2, w, h, 5);
  box->setFillTint(cur == 1 || cur == 2 ? SEEN : cur == 3 ? DONE : UNVISITED);
  box->setEdgeTint(iscur ? CURRENT_EDGE : EDGE);
  box->setEdgeThickness(iscur ? 10 : 2);
  engine::TextOptions text;
  text.text = label;
  text.x = roomWidth / 2;
  text.y = roomWidth / 2;
  text.width = roomWidth - 4;
  text.font = altFontR;
  text.fontSize = 32;
  text.align = engine::Align::center;
  display->makeText(group, text)->setFillTint(LABEL);
  return group;
}

void QVdrawRoomMap(const std::optional<std::vector<RoomRecord>>& rs, int curroom,
                   const std::shared_ptr<engine::Group>& group) {
  if (!rs) return;
  for (size_t i = 0; i < rs->size(); ++i) {
    const RoomRecord& r = (*rs)[i];
    if (!r.square || !r.label) {
      if (QVconsole) QVconsole("blank room: " + str(i + 1));
      continue;
    }
    const bool current = *r.square == curroom;
    int state = current ? 1 : r.visited ? 2 : 0;
    // Done overrides current and visited for the fill, but `current` is passed on separately: a
    // finished room the player stands in gets the DONE fill with the thick red edge.
    if (r.done) state = 3;
    QVaddRoom(*r.square, state, *r.label, group, current);
  }
  QVaddRoom(LEGEND_DONE, 3, "Done", group, false);
  QVaddRoom(LEGEND_VISITED, 2, "Visited", group, false);
  QVaddRoom(LEGEND_CURRENT, 1, "Current", group, true);
}

} // namespace common
