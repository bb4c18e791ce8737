// Room map: layout distances, the shortest tour, neighbours, positions and the drawn map.
#include <filesystem>

#include <gtest/gtest.h>

#include "common/core/metrics.h"
#include "common/services/room_map/room_map.h"
#include "common/ui/qv.h"
#include "engine/backend/headless/headless.h"
#include "tests/testkit/toolkit.h"

using namespace common;

namespace {

// Checks the distance tables and the tour length built on them, then the neighbour and position
// arithmetic, then the boxes that QVdrawRoomMap puts into a group. Much of the input travels
// through globals: mapNum picks the layout, counted from 1 while roomLocsPot counts from 0, and
// roomWidth and roomHeight scale the positions. SetUp calls resetRoomMap before each test, ahead
// of what the test itself sets. DrawnRoomMap adds a headless screen and an empty group to draw
// into.
class RoomMap : public ::testing::Test {
protected:
  void SetUp() override { resetRoomMap(); }
  testkit::Toolkit kit;
};

// Eleven rooms make 11 * 10 / 2 = 55 unordered pairs, and the sizes of a table's rows add up to
// the pairs it stores.
TEST_F(RoomMap, EveryLayoutIsOneWalkOfFiftyFivePairs) {
  for (const RoomDists& table : roomDists()) {
    size_t pairs = 0;
    for (const auto& [lo, row] : table)
      pairs += row.size();
    EXPECT_EQ(pairs, 55u);
  }
}

// The order of the two squares doesn't matter. There is no value when a square is not in the
// layout (12 or 40 in layout 1) or when mapNum is 0 or 11, but a square with itself gives 0 before
// any such check counts.
TEST_F(RoomMap, DistancesCountStepsAndOnlyRoomsOfTheLayoutHaveOne) {
  struct Case {
    int layout, a, b;
    std::optional<int> want;
  } cases[] = {
      {1, 8, 33, 7},  {1, 33, 8, 7},  {1, 11, 16, 3}, {5, 29, 33, 10},
      {1, 8, 9, 1},   {3, 9, 9, 0},   {1, 12, 12, 0}, // a square with itself, room or not
      {1, 8, 12, {}}, {1, 40, 8, {}}, {0, 8, 9, {}},  {11, 8, 9, {}},
  };
  for (const Case& c : cases) {
    mapNum = c.layout;
    EXPECT_EQ(dist(c.a, c.b), c.want) << c.layout << ": " << c.a << "-" << c.b;
  }
  mapNum = 1;
  // The loop has already asked for this pair in layout 1, so its old line would satisfy the check
  // below.
  kit.lines.clear();
  // Asked as 33, 8 but logged as 8:33: the smaller square is put first.
  dist(33, 8);
  EXPECT_TRUE(kit.hasLine("a,b, mapNum: 8:33:1"));
}

// The tour starts at the first room given, takes the others in the cheapest order and doesn't
// return. From 10 with 8, 9, 11 and 12 it goes 10-9-8 (2), 8 to 11 (3) and 11-12 (1), 6 in all;
// with a free choice of start it would be 4, as in the first row.
TEST_F(RoomMap, TheShortestTourIsMeasuredOnlyForFiveRoomsOfTheLayout) {
  struct Case {
    int layout;
    std::vector<int> rooms;
    std::optional<int> want;
  } cases[] = {
      {5, {8, 9, 10, 11, 12}, 4}, // one line of neighbours from one end
      {5, {12, 11, 10, 9, 8}, 4},   {1, {8, 9, 10, 11, 18}, 4},
      {5, {10, 8, 9, 11, 12}, 6},  // from the middle: one side, back, then the other
      {1, {16, 8, 11, 19, 33}, 9}, // 16-9-8, 8-11, 11-18-19, 19-26-33
      {1, {8, 9, 10, 11}, {}},      {1, {8, 9, 10, 11, 18, 19}, {}},
      {1, {8, 9, 10, 11, 12}, {}}, // 12 is no room of layout 1
      {12, {8, 9, 10, 11, 18}, {}},
  };
  for (const Case& c : cases) {
    mapNum = c.layout;
    EXPECT_EQ(calcShortestPath(c.rooms), c.want) << c.layout << " from " << c.rooms[0];
  }
}

// Squares run in rows of seven, so W and E are one less and one more, N is seven more and S seven
// less. Square 9 has 8, 10 and 16 around it but no S, as 2 is not among the given squares.
TEST_F(RoomMap, AdjacenciesAmongTheGivenSquares) {
  const std::vector<int> layout1(roomLocsPot[0].begin(), roomLocsPot[0].end());
  struct Case {
    int room;
    std::optional<int> W, N, E, S;
  } cases[] = {
      {9, 8, 16, 10, {}},
      {25, {}, 32, 26, 18},
      {33, 32, {}, {}, 26},
      {12, 11, 19, {}, {}}, // not a room itself; its neighbours still count
  };
  for (const Case& c : cases) {
    const RoomAdjacencies a = getAdjacencies(c.room, layout1);
    EXPECT_EQ(a.W, c.W) << c.room;
    EXPECT_EQ(a.N, c.N) << c.room;
    EXPECT_EQ(a.E, c.E) << c.room;
    EXPECT_EQ(a.S, c.S) << c.room;
  }
}

// Worked for square 8 at 120 by 120: 8 mod 7 is 1, so x = 720 + (1 - 3) * 120 = 480; ceil(8 / 7)
// is 2, so y = 660 - (2 - 3.25) * 120 = 810. Higher rows get a smaller y and so lie further up,
// which agrees with N being seven more.
TEST_F(RoomMap, PositionsOfRoomsAndLegend) {
  struct Case {
    int square;
    double w, h, x, y;
  } cases[] = {
      // x = 720 + (n mod 7 - 3) * w, y = 660 - (ceil(n / 7) - 3.25) * h
      {8, 120, 120, 480, 810},
      {33, 120, 120, 960, 450},
      {8, 100, 80, 520, 760},
      {LEGEND_CURRENT, 120, 120, 1098, 330}, // column of 41 plus 0.15, row of 41
      {LEGEND_VISITED, 120, 120, 1098, 450}, // row of 34
      {LEGEND_DONE, 120, 120, 1098, 570},    // row of 27
  };
  for (const Case& c : cases) {
    roomWidth = c.w, roomHeight = c.h;
    const RoomLoc at = getRoomLoc(c.square);
    EXPECT_DOUBLE_EQ(at.x, c.x) << c.square;
    EXPECT_DOUBLE_EQ(at.y, c.y) << c.square;
  }
}

// The drawn map on a headless screen.
class DrawnRoomMap : public RoomMap {
protected:
  void SetUp() override {
    RoomMap::SetUp();
    screen = std::make_unique<engine::HeadlessScreen>(*kit.rt, 1920, 1200);
    QV.attachDisplay(screen->display());
    map = screen->display().makeGroup();
  }
  // Undone in reverse order: QV lets go of the display and the group is released before the screen
  // they belong to.
  void TearDown() override {
    QV.detachDisplay();
    map.reset();
    screen.reset();
  }
  // The room group whose label reads `label`: its box and text.
  std::pair<engine::ShapeRef, engine::TextRef> room(const std::string& label) const {
    for (const auto& child : map->children()) {
      auto g = std::dynamic_pointer_cast<engine::Group>(child);
      // A drawn room is a group of exactly two children, the box first and the text second; other
      // children are passed over.
      if (!g || g->childCount() != 2) continue;
      auto t = std::dynamic_pointer_cast<engine::Text>(g->child(1));
      if (t && t->text() == label)
        return {std::dynamic_pointer_cast<engine::Shape>(g->child(0)), t};
    }
    return {};
  }
  std::unique_ptr<engine::HeadlessScreen> screen;
  engine::GroupRef map;
};

TEST_F(DrawnRoomMap, FillAndEdgeByState) {
  const std::vector<RoomRecord> rooms = {
      {8, "current", false, false}, {9, "visited", true, false}, {10, "done", true, true},
      {11, "both", false, true},    {16, "other", false, false},
  };
  QVdrawRoomMap(rooms, 8, map);
  // A second call, because each call takes one current square. Square 11 is drawn again under
  // another label, so room() can tell the two apart.
  QVdrawRoomMap(std::vector<RoomRecord>{{11, "cur+done", true, true}}, 11, map);
  const engine::Color grey6{0.6, 0.6, 0.6, 1}, grey8{0.8, 0.8, 0.8, 1}, green{0.6, 1, 0.6, 1},
      red{1, 0, 0, 1}, dark{0.3, 0.3, 0.3, 1};
  // Fill and edge are chosen separately. Done gives green, even when the room is not visited
  // ("both") or is current ("cur+done"); otherwise visited or current gives the darker grey, and
  // the rest stay light. Only the current room gets the thick red edge.
  struct Case {
    const char* label;
    engine::Color fill, edge;
    double edgeWidth;
  } cases[] = {
      {"current", grey6, red, 10}, {"visited", grey6, dark, 2}, {"done", green, dark, 2},
      {"both", green, dark, 2},    {"other", grey8, dark, 2},   {"cur+done", green, red, 10},
  };
  for (const Case& c : cases) {
    auto [box, text] = room(c.label);
    ASSERT_TRUE(box) << c.label;
    EXPECT_EQ(box->fillTint(), c.fill) << c.label;
    EXPECT_EQ(box->edgeTint(), c.edge) << c.label;
    EXPECT_EQ(box->edgeThickness(), c.edgeWidth) << c.label;
    EXPECT_EQ(box->kind(), engine::Kind::roundedRect);
    EXPECT_EQ(box->cornerRadius(), 5);
    EXPECT_EQ(text->fillTint(), dark);
    EXPECT_EQ(text->style().fontSize, 32);
  }
}

TEST_F(DrawnRoomMap, RoomsAndLegendInPlaceAndSize) {
  QVdrawRoomMap(std::vector<RoomRecord>{{8, "A", false, false}}, 8, map);
  ASSERT_EQ(map->childCount(), 4u); // one room, then Done, Visited, Current
  // Room 8 lies at x = 720 - 2 * 150 = 420 and y = 660 + 1.25 * 150 = 847.5. Its box is ten
  // smaller than the square, while a legend box is half a square, 75.
  struct Case {
    const char* label;
    double x, y, w, h;
  } cases[] = {
      // squares of 150 by default
      {"A", 420, 847.5, 140, 140},
      {"Done", 1192.5, 547.5, 75, 75},
      {"Visited", 1192.5, 397.5, 75, 75},
      {"Current", 1192.5, 247.5, 75, 75},
  };
  for (const Case& c : cases) {
    auto [box, text] = room(c.label);
    ASSERT_TRUE(box) << c.label;
    // The group carries the position; the box and text are placed relative to it, hence the same
    // 75 for all four below.
    EXPECT_DOUBLE_EQ(box->parent()->x(), c.x) << c.label;
    EXPECT_DOUBLE_EQ(box->parent()->y(), c.y) << c.label;
    EXPECT_DOUBLE_EQ(box->width(), c.w) << c.label;
    EXPECT_DOUBLE_EQ(box->height(), c.h) << c.label;
    // Box and label share the centre half a room right of and below the position.
    EXPECT_DOUBLE_EQ(box->x(), 75);
    EXPECT_DOUBLE_EQ(box->y(), 75);
    EXPECT_DOUBLE_EQ(text->x(), 75);
    EXPECT_DOUBLE_EQ(text->style().wrapWidth, 146);
  }
  EXPECT_EQ(room("Current").first->edgeThickness(), 10);
  EXPECT_EQ(room("Visited").first->fillTint(), (engine::Color{0.6, 0.6, 0.6, 1}));
  EXPECT_EQ(room("Done").first->fillTint(), (engine::Color{0.6, 1, 0.6, 1}));
}

// A record lacking its square or its name is blank. The log counts records from 1, so the second
// and third are named, and the four children are room A and the three legend entries.
TEST_F(DrawnRoomMap, BlankRoomsAreLoggedAndSkipped) {
  const std::vector<RoomRecord> rooms = {{8, "A"}, {std::nullopt, "B"}, {10, std::nullopt}};
  QVdrawRoomMap(rooms, 8, map);
  EXPECT_EQ(map->childCount(), 4u);
  EXPECT_TRUE(kit.hasLine("blank room: 2"));
  EXPECT_TRUE(kit.hasLine("blank room: 3"));
  // The old group already holds four children, so a new one is needed to see that without a list
  // not even the legend is drawn.
  map->discard();
  map = screen->display().makeGroup();
  QVdrawRoomMap(std::nullopt, 8, map);
  EXPECT_EQ(map->childCount(), 0u);
}

// A whole layout with its legend, saved for a look at the layout.
TEST_F(DrawnRoomMap, TheFirstLayoutWithElevenRoomsIsSavedAsAPicture) {
  std::vector<RoomRecord> rooms;
  const char* names[] = {"Hall",   "Den",    "Loft",  "Bath", "Attic", "Study",
                         "Pantry", "Cellar", "Porch", "Gym",  "Lab"};
  // names is indexed by the same i, so it needs an entry for each room of the layout. Index 1 is
  // visited and done, index 5 done only.
  for (size_t i = 0; i < roomLocsPot[0].size(); ++i)
    rooms.push_back({roomLocsPot[0][i], names[i], i < 4, i == 1 || i == 5});
  QVdrawRoomMap(rooms, 10, map);
  const auto file = std::filesystem::path(VELBORA_BIN_DIR) / "shots" / "room_map.png";
  std::filesystem::create_directories(file.parent_path());
  std::string error;
  // Only the saving is checked; the picture is not compared with anything.
  EXPECT_TRUE(screen->canvas().savePng(file.string(), &error)) << error;
}

} // namespace
