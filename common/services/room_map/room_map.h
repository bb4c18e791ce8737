// The room map: distances within a layout, the shortest tour through five rooms, neighbours,
// screen positions, and the drawn map with its legend.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/services/room_map/room_map_paths.h"

namespace engine {
class Group;
}

namespace common {
// ---- globals the app sets before it loads the map (defaults in brackets)
extern int roomSet;                  // the layout in use when the map loads [1]
extern int mapNum;                   // the layout whose distances dist reads [1]
extern int mapWid, mapHgt;           // the grid in squares [7, 7]
extern double roomWidth, roomHeight; // the drawn size of one square [150, 150]
extern std::function<void(const std::string&)> QVconsole;             // [QV.console]
extern std::function<double(const std::vector<double>&)> QVmin;       // [QV.min]
extern std::function<bool(const std::vector<int>&, int)> QVisInArray; // [QV.isInArray]
// The distance table of roomSet, set by loadRoomMap; null while roomSet is no layout.
extern const common::RoomDists* distInstance;

struct RoomAdjacencies {
  std::optional<int> W, N, E, S;
};

struct RoomLoc {
  double x = 0, y = 0;
};

// A room to draw.
struct RoomRecord {
  std::optional<int> square;
  std::optional<std::string> label;
  bool visited = false, done = false;
};

// Legend squares, drawn at half size in the column right of the map.
constexpr int LEGEND_CURRENT = 99, LEGEND_VISITED = 100, LEGEND_DONE = 101;

// Puts every global above back to its default (tests; a fresh load).
void resetRoomMap();
// What loading the map module does: distInstance becomes the table of roomSet.
void loadRoomMap();

// The walking distance of two squares of layout mapNum; 0 for a square with itself. None, with
// a console line, when mapNum is no layout or a square is not one of its rooms.
std::optional<int> dist(int ra, int rb);
// The shortest walk from the first room through the other four in any order, not returning.
// None, with a console line, for a list that is not five rooms or a pair without a distance.
std::optional<int> calcShortestPath(const std::vector<int>& rooms);
RoomAdjacencies getAdjacencies(int room, const std::vector<int>& roomLocs);
RoomLoc getRoomLoc(int locnum);

// One room: a group at the square's position holding its box and label, put into bg.
// cur: 1 current, 2 visited, 3 done, anything else unvisited.
std::shared_ptr<engine::Group> QVaddRoom(int room, int cur, const std::string& label,
                                         const std::shared_ptr<engine::Group>& bg, bool iscur);
// Every room of rs, then the legend, into group. A room without square or label is logged
// ("blank room: " and its place from 1) and left out.
void QVdrawRoomMap(const std::optional<std::vector<RoomRecord>>& rs, int curroom,
                   const std::shared_ptr<engine::Group>& group);

} // namespace common
