// Breadth-first walks over each room layout, giving its pair distances.
#include "common/services/room_map/room_map_paths.h"

#include <algorithm>
#include <deque>
#include <set>

namespace common {

// Turns lists of room squares into distance tables. walkDistances runs a breadth-first search from
// every room, and roomDists does this for all layouts on its first call and returns the same
// tables afterwards.
const std::array<std::array<int, ROOMS_PER_LAYOUT>, ROOM_LAYOUTS> roomLocsPot = {{
    {8, 9, 10, 11, 16, 18, 19, 25, 26, 32, 33},
    {16, 17, 18, 19, 22, 23, 26, 30, 31, 32, 33},
    {9, 11, 16, 18, 22, 23, 24, 25, 26, 30, 32},
    {10, 17, 19, 22, 23, 24, 25, 26, 29, 31, 38},
    {8, 9, 10, 11, 12, 15, 19, 22, 26, 29, 33},
    {9, 10, 11, 15, 16, 18, 22, 25, 29, 30, 31},
    {9, 11, 16, 17, 18, 23, 24, 25, 30, 31, 32},
    {15, 16, 17, 19, 22, 24, 26, 29, 31, 32, 33},
    {8, 9, 15, 16, 17, 24, 31, 32, 33, 39, 40},
    {8, 12, 15, 16, 18, 19, 23, 24, 25, 30, 32},
}};

RoomDists walkDistances(const std::vector<int>& rooms, int grid) {
  const std::set<int> in(rooms.begin(), rooms.end());
  RoomDists out;
  for (int from : in) {
    // Holds the distance of each square reached and also marks it as visited. Steps all cost 1, so
    // the first visit is the shortest.
    std::map<int, int> seen{{from, 0}};
    std::deque<int> queue{from};
    while (!queue.empty()) {
      const int at = queue.front();
      queue.pop_front();
      // A step of 1 does not check for the end of a row. The layouts leave the last column (14,
      // 21, 28, 35) empty, so no walk wraps round; a new layout must avoid this too.
      for (int step : {1, -1, grid, -grid}) {
        const int next = at + step;
        if (in.count(next) && !seen.count(next)) {
          seen[next] = seen[at] + 1;
          queue.push_back(next);
        }
      }
    }
    for (const auto& [to, d] : seen)
      if (to > from) out[from][to] = d;
  }
  return out;
}

const std::array<RoomDists, ROOM_LAYOUTS>& roomDists() {
  static const std::array<RoomDists, ROOM_LAYOUTS> tables = [] {
    std::array<RoomDists, ROOM_LAYOUTS> t;
    for (size_t i = 0; i < roomLocsPot.size(); ++i)
      t[i] = walkDistances(std::vector<int>(roomLocsPot[i].begin(), roomLocsPot[i].end()));
    return t;
  }();
  return tables;
}

} // namespace common
