// The ten room layouts of the room game and the walking distance of every pair of rooms.
#pragma once

#include <array>
#include <map>
#include <vector>

namespace common {

constexpr int ROOM_LAYOUTS = 10;
constexpr int ROOMS_PER_LAYOUT = 11;
// Squares are numbered along rows of this many; +1 is east, +7 is north.
constexpr int ROOM_GRID = 7;

// Layout n (from 1) is entry n - 1.
extern const std::array<std::array<int, ROOMS_PER_LAYOUT>, ROOM_LAYOUTS> roomLocsPot;

// Distances of one layout, by the lower and then the higher square of two rooms.
using RoomDists = std::map<int, std::map<int, int>>;

// Every layout's table (layout n is entry n - 1), walked once on first use.
const std::array<RoomDists, ROOM_LAYOUTS>& roomDists();

// The shortest walk between every two squares of `rooms`, each step to a square 1 or `grid`
// higher or lower that is also in `rooms`. Pairs with no walk are left out.
RoomDists walkDistances(const std::vector<int>& rooms, int grid = ROOM_GRID);

} // namespace common
