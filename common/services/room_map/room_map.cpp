// Room map arithmetic: distances, the shortest tour, neighbours and screen positions.
#include "common/services/room_map/room_map.h"

#include <algorithm>
#include <cmath>

#include "common/core/metrics.h"
#include "common/ui/qv.h"

namespace common {
// Answers questions about the room grid from square numbers alone. dist looks a pair up in the
// precomputed table of layout mapNum, and calcShortestPath builds on it by trying every order of
// five rooms. getAdjacencies and getRoomLoc use only the grid's size and need no table. The
// globals below steer all this, and the replaceable functions among them have a fallback or are
// skipped when empty, except inside the reset that fills them.
int roomSet = 1;
int mapNum = 1;
int mapWid = common::ROOM_GRID, mapHgt = common::ROOM_GRID;
double roomWidth = 150, roomHeight = 150;
std::function<void(const std::string&)> QVconsole;
std::function<double(const std::vector<double>&)> QVmin;
std::function<bool(const std::vector<int>&, int)> QVisInArray;
const common::RoomDists* distInstance = nullptr;

namespace {
const RoomDists* layoutTable(int layout) {
  if (layout < 1 || layout > ROOM_LAYOUTS) return nullptr;
  return &roomDists()[static_cast<size_t>(layout - 1)];
}

void log(const std::string& line) {
  if (QVconsole) QVconsole(line);
}
} // namespace

void resetRoomMap() {
  roomSet = 1;
  mapNum = 1;
  mapWid = mapHgt = ROOM_GRID;
  roomWidth = roomHeight = 150;
  QVconsole = [](const std::string& line) { QV.console(line); };
  QVmin = [](const std::vector<double>& list) {
    Json arr = list;
    const Json least = QV.min(arr);
    // A result that is not a number becomes 0 instead of throwing in get.
    return least.is_number() ? least.get<double>() : 0.0;
  };
  QVisInArray = [](const std::vector<int>& list, int value) {
    return QV.isInArray(list, value) != 0;
  };
  distInstance = nullptr;
}

void loadRoomMap() {
  if (!QVconsole) resetRoomMap();
  distInstance = layoutTable(roomSet);
}

std::optional<int> dist(int ra, int rb) {
  // The tables hold each pair once, under its lower square, so the pair is sorted first: dist(18,
  // 9) reads row 9, cell 18.
  const int lo = std::min(ra, rb), hi = std::max(ra, rb);
  log("a,b, mapNum: " + str(lo) + ":" + str(hi) + ":" + str(mapNum));
  // Decided before the table is looked up, so equal squares give 0 even when mapNum is no layout.
  if (lo == hi) return 0;
  const RoomDists* table = layoutTable(mapNum);
  if (!table) {
    log("no room layout " + str(mapNum));
    return std::nullopt;
  }
  auto row = table->find(lo);
  if (row != table->end()) {
    auto cell = row->second.find(hi);
    if (cell != row->second.end()) return cell->second;
  }
  log("no distance from " + str(lo) + " to " + str(hi) + " in layout " + str(mapNum));
  return std::nullopt;
}

std::optional<int> calcShortestPath(const std::vector<int>& rooms) {
  if (rooms.size() != 5) {
    log("shortest path needs five rooms, got " + str(rooms.size()));
    return std::nullopt;
  }
  // d[i][j] for the five rooms, each pair read once.
  int d[5][5] = {};
  for (size_t i = 0; i < 5; ++i)
    for (size_t j = i + 1; j < 5; ++j) {
      const auto v = dist(rooms[i], rooms[j]);
      // One missing distance gives up the whole tour, since any order might need that pair.
      if (!v) return std::nullopt;
      d[i][j] = d[j][i] = *v;
    }
  std::vector<double> lengths;
  // next_permutation visits all 24 orders only when it starts from the sorted one. Index 0 is left
  // out because the walk starts at the first room.
  std::array<size_t, 4> order{1, 2, 3, 4};
  do {
    int len = d[0][order[0]];
    for (size_t k = 1; k < order.size(); ++k)
      len += d[order[k - 1]][order[k]];
    lengths.push_back(len);
  } while (std::next_permutation(order.begin(), order.end()));
  // The lengths are sums of ints, so the cast back from double loses nothing.
  return static_cast<int>(QVmin ? QVmin(lengths)
                                : *std::min_element(lengths.begin(), lengths.end()));
}

RoomAdjacencies getAdjacencies(int room, const std::vector<int>& roomLocs) {
  auto has = [&](int sq) {
    return QVisInArray ? QVisInArray(roomLocs, sq)
                       : std::find(roomLocs.begin(), roomLocs.end(), sq) != roomLocs.end();
  };
  RoomAdjacencies a;
  if (has(room - 1)) a.W = room - 1;
  if (has(room + mapWid)) a.N = room + mapWid;
  if (has(room + 1)) a.E = room + 1;
  if (has(room - mapWid)) a.S = room - mapWid;
  return a;
}

RoomLoc getRoomLoc(int locnum) {
  // 2.0 keeps the division fractional: with mapWid 7 the offset is 3, so square 25 (25 % 7 = 4)
  // lies one column right of the middle.
  auto column = [](int n) { return (n % mapWid) - (mapWid / 2.0 - 0.5); };
  auto row = [](int n) {
    // Rows count from 1: square 25 is in row 4, and 4 - 3.25 gives 0.75.
    return std::ceil(static_cast<double>(n) / mapHgt) - (mapHgt / 2.0 - 0.25);
  };
  double col, rw;
  switch (locnum) {
  case LEGEND_CURRENT:
    // Legend squares borrow the places of 41, 34 and 27, which share a column and lie one row
    // apart; 0.15 moves them a little further right.
    col = column(41) + 0.15, rw = row(41);
    break;
  case LEGEND_VISITED:
    col = column(41) + 0.15, rw = row(34);
    break;
  case LEGEND_DONE:
    col = column(41) + 0.15, rw = row(27);
    break;
  default:
    col = column(locnum), rw = row(locnum);
  }
  // The row is subtracted because y grows downwards while higher squares lie further north.
  return {WIDTH * 3 / 8 + col * roomWidth, HEIGHT * 11 / 20 - rw * roomHeight};
}

} // namespace common
