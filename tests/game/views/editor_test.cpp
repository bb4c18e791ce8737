// The effects editor and its transposed view on a headless screen: the tap cycle, cell looks,
// "Defaults", read-only use, the slot it shares, damaged settings and the editing path.
#include <gtest/gtest.h>

#include <fstream>

#include "game/views/editor.h"
#include "game/views/pickers.h"
#include "tests/game/views/editor_fixture.h"

using model::BB;

using common::device;
using common::halfW;
using common::lobal;

namespace {

using model::Param;
using model::Product;
using model::TaxKind;

// Each test starts with its own Screen, whose constructor resets the views, the blackboard and the
// settings, so an edit in one test doesn't reach the next. The helpers read views::pmodel anew at
// every call, while a cell fetched earlier still belongs to the overlay it was found in; after
// reopening the editor, fetch the cell again.
struct Editor : ::testing::Test {
  editorkit::Screen s;

  // Walks the whole overlay and matches the three text fields that a cell group carries. It
  // returns null when nothing matches, and the last match if there were several.
  engine::GroupRef cell(const std::string& table, const std::string& row,
                        const std::string& param) {
    engine::GroupRef found;
    editorkit::Screen::each(views::pmodel, [&](const engine::DisplayRef& o) {
      auto g = std::dynamic_pointer_cast<engine::Group>(o);
      if (g && g->text("table") == table && g->text("row") == row && g->text("param") == param)
        found = g;
    });
    return found;
  }
  // Throws on a name the cell lacks, because refs.at is used; a ref that is not a display object
  // comes back as null.
  static engine::DisplayRef part(const engine::GroupRef& c, const std::string& name) {
    return std::dynamic_pointer_cast<engine::DisplayObject>(c->refs.at(name));
  }
  // The taps go through hit testing at the centre of the cell's target, so anything lying over the
  // cell would take them. All taps use the same group, which relies on the editor changing a cell
  // in place instead of rebuilding it.
  void tapCell(const engine::GroupRef& c, int times = 1) {
    for (int i = 0; i < times; ++i)
      s.tap(part(c, "target"));
  }
  static bool outlined(const engine::GroupRef& c) { return part(c, "outline")->isShown(); }
  // Unlike part(), this gives null for an unknown name, so a test can check that a control is
  // absent.
  engine::DisplayRef ref(const std::string& name) {
    auto it = views::pmodel->refs.find(name);
    return it == views::pmodel->refs.end()
               ? nullptr
               : std::dynamic_pointer_cast<engine::DisplayObject>(it->second);
  }
};

TEST(EditorCycle, OneTapMovesToTheNextStep) {
  // The first seven pairs are the full cycle, with 1 wrapping round to -1. The last three start
  // off the steps: 0.3 goes up to the next larger step 0.5, -3 to the lowest step -1, and 2 stays
  // at 2 because no step lies above it.
  const std::vector<std::pair<double, double>> cases = {
      {-1, -0.5}, {-0.5, -0.25}, {-0.25, 0}, {0, 0.25}, {0.25, 0.5},
      {0.5, 1},   {1, -1},       {0.3, 0.5}, {-3, -1},  {2, 2}};
  for (auto [from, to] : cases)
    EXPECT_EQ(views::nextEffect(from), to) << from;
}

TEST_F(Editor, SevenTapsBringEveryStepBackInBothTables) {
  for (double v : {-1.0, -0.5, -0.25, 0.0, 0.25, 0.5, 1.0}) {
    // The values are set before the editor opens, so the cells are built from them.
    views::setEffect("prio", "education", "randPct", v);
    views::setEffect("tax", "tariffs", "workerSalaries", v);
    views::prioritiesModel();
    for (auto c :
         {cell("prio", "education", "randPct"), cell("tax", "tariffs", "workerSalaries")}) {
      ASSERT_TRUE(c);
      // Seven steps make one full round: from 0.25 the taps give 0.5, 1, -1, -0.5, -0.25, 0 and
      // 0.25 again.
      tapCell(c, 7);
      EXPECT_EQ(c->number("value"), v);
    }
    // The cell's own number could be right while the game's tables are not, so both are compared.
    EXPECT_EQ(BB.priorityEffects[Product::education][Param::randPct], v);
    EXPECT_EQ(BB.taxEffects[TaxKind::tariffs][Param::workerSalaries], v);
  }
}

// The outline marks a value that differs from the default, which is -1 for this cell. It has to
// appear with the first step away and vanish once the cycle is back at -1.
TEST_F(Editor, TaxCellCyclesThroughItsDefaultAndLosesItsOutline) {
  views::prioritiesModel();
  auto c = cell("tax", "taxCorp", "execSalaries");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->number("value"), -1);
  EXPECT_FALSE(outlined(c));
  tapCell(c);
  EXPECT_EQ(c->number("value"), -0.5);
  EXPECT_TRUE(outlined(c));
  // One tap reaches three places: the cell's number, the stored settings and the blackboard table
  // the game reads.
  EXPECT_EQ(lobal["tax"]["taxCorp"]["execSalaries"], -0.5);
  EXPECT_EQ(BB.taxEffects[TaxKind::taxCorp][Param::execSalaries], -0.5);
  // Six more taps from -0.5 pass -0.25, 0, 0.25, 0.5 and 1 and end at the default -1.
  tapCell(c, 6);
  EXPECT_EQ(c->number("value"), -1);
  EXPECT_FALSE(outlined(c));
  EXPECT_EQ(BB.taxEffects[TaxKind::taxCorp][Param::execSalaries], -1);
}

TEST_F(Editor, PriorityCellAtZeroKeepsItsOutlineAfterReopeningAndIsSaved) {
  views::prioritiesModel();
  auto c = cell("prio", "security", "priceIndex");
  ASSERT_EQ(c->number("value"), 1);
  tapCell(c, 4); // 1 -> -1 -> -0.5 -> -0.25 -> 0
  EXPECT_EQ(c->number("value"), 0);
  // At 0 there is no arrow and the fill is almost clear, so the outline alone tells the player
  // that this cell was changed from its default of 1.
  EXPECT_FALSE(part(c, "arrow")->isShown());
  EXPECT_EQ(part(c, "arrow")->width(), 0);
  EXPECT_DOUBLE_EQ(part(c, "target")->fillTint().a, 0.01);
  EXPECT_TRUE(outlined(c));
  s.tap(ref("exit"));
  EXPECT_FALSE(stands(views::pmodel));
  // Reopening builds new cells from the tables, so the outline must be worked out from the value
  // and not just remembered from the tap.
  views::prioritiesModel();
  EXPECT_TRUE(outlined(cell("prio", "security", "priceIndex")));

  ASSERT_TRUE(saveDefaults());
  // Emptying the blackboard drops the edited tables from memory. The settings must be loaded
  // before buildEffectTables, which lays the stored overrides over the defaults.
  BB = model::Blackboard{};
  loadDefaults(s.documents());
  model::buildEffectTables();
  EXPECT_EQ(BB.priorityEffects[Product::security][Param::priceIndex], 0);
}

TEST_F(Editor, ArrowSizeDirectionAndFillFollowTheValue) {
  struct Look {
    double v, w, h, rot;
    engine::Color fill;
  };
  // The size follows the magnitude: width is 100 times it and height 12.5 plus 50 times it, so 0.5
  // gives 50 by 37.5 and 1 gives 100 by 62.5. A negative value keeps the size, turns the arrow by
  // 180 degrees and changes the fill from black to red.
  const std::vector<Look> looks = {{0.25, 25, 25, 0, {0, 0, 0, 0.3}},
                                   {0.5, 50, 37.5, 0, {0, 0, 0, 0.3}},
                                   {1, 100, 62.5, 0, {0, 0, 0, 0.3}},
                                   {-0.5, 50, 37.5, 180, {1, 0, 0, 0.35}},
                                   {-1, 100, 62.5, 180, {1, 0, 0, 0.35}}};
  for (const auto& l : looks) {
    views::setEffect("prio", "agriculture", "execSalaries", l.v);
    // The overlay is opened again for every value, so this checks how a cell is built, not how a
    // tap changes it.
    views::prioritiesModel();
    auto c = cell("prio", "agriculture", "execSalaries");
    auto arrow = std::dynamic_pointer_cast<engine::Image>(part(c, "arrow"));
    // Both directions use the same upward picture; only the rotation shows the sign.
    EXPECT_EQ(arrow->file(), "pics/aline_up.png");
    EXPECT_EQ(arrow->width(), l.w) << l.v;
    EXPECT_EQ(arrow->height(), l.h) << l.v;
    EXPECT_EQ(arrow->rotation(), l.rot) << l.v;
    EXPECT_TRUE(arrow->isShown());
    EXPECT_EQ(part(c, "target")->fillTint(), l.fill) << l.v;
  }
}

TEST_F(Editor, DefaultsRestoresEveryCellAndTheStoredTables) {
  views::setEffect("tax", "noChange", "priceIndex", 1);
  views::setEffect("tax", "nochange", "randPct", -1);
  views::prioritiesModel();
  tapCell(cell("prio", "humanities", "consumerSpend"), 2);
  tapCell(cell("tax", "taxMid", "workerSalaries"));
  ASSERT_TRUE(s.tapText("Defaults"));
  // The overlay must still stand and still be editable after "Defaults". The checks below read
  // views::pmodel afresh, so they hold whether the overlay was kept or replaced.
  ASSERT_TRUE(stands(views::pmodel));
  EXPECT_TRUE(views::pmodel->flag("editable"));
  int cells = 0;
  editorkit::Screen::each(views::pmodel, [&](const engine::DisplayRef& o) {
    auto g = std::dynamic_pointer_cast<engine::Group>(o);
    // Only cells carry a "table" field, which keeps the overlay's other groups out of the count.
    if (!g || !g->fields.contains("table")) return;
    ++cells;
    EXPECT_FALSE(outlined(g)) << g->text("row") << g->text("param");
  });
  // Seven priority rows and four tax rows with five columns each make 55 cells.
  EXPECT_EQ(cells, 55);
  // These loops run over the enums and not over the cells, so a table entry without a row on the
  // screen is checked as well.
  for (Product p : model::all<Product>())
    for (Param k : model::all<Param>()) {
      EXPECT_EQ(BB.priorityEffects[p][k], model::Vocabulary::priorityEffectsDef[p][k]);
      // The settings must hold each default as an explicit number under the enum's key name; an
      // emptied table would fail here.
      EXPECT_EQ(lobal["prio"][std::string(model::keyName(p))][std::string(model::keyName(k))],
                model::Vocabulary::priorityEffectsDef[p][k]);
    }
  for (TaxKind t : model::all<TaxKind>())
    for (Param k : model::all<Param>()) {
      EXPECT_EQ(BB.taxEffects[t][k], model::Vocabulary::taxEffectsDef[t][k]);
      EXPECT_EQ(lobal["tax"][std::string(model::keyName(t))][std::string(model::keyName(k))],
                model::Vocabulary::taxEffectsDef[t][k]);
    }
}

// The event's target decides the mode: without an `action` field the editor only shows the values,
// with it set, or with no event at all, it edits. All three ways of opening are tried here.
TEST_F(Editor, ReadOnlyIgnoresTapsAndLeavesOutTheEditingParagraph) {
  engine::TapEvent e;
  e.target = s.d().makeRect(nullptr, 0, 0, 10, 10); // a button without `action`
  views::prioritiesModel(&e);
  EXPECT_FALSE(views::pmodel->flag("editable"));
  EXPECT_FALSE(s.has("Defaults"));
  EXPECT_EQ(std::dynamic_pointer_cast<engine::Image>(ref("exit"))->file(), "common/pics/exit.png");
  // A copy of the whole settings store, so that a stray write to any key shows up after the taps,
  // not just one to the two tapped cells.
  const common::Json stored = lobal.data();
  auto c = cell("tax", "taxCorp", "execSalaries");
  tapCell(c, 3);
  tapCell(cell("prio", "security", "randPct"));
  EXPECT_EQ(c->number("value"), -1);
  EXPECT_EQ(BB.taxEffects, model::Vocabulary::taxEffectsDef);
  EXPECT_EQ(BB.priorityEffects, model::Vocabulary::priorityEffectsDef);
  EXPECT_EQ(lobal.data(), stored);

  const std::string para(model::Vocabulary::priorityExplain[2]);
  std::vector<std::string> icons;
  editorkit::Screen::each(views::pmodel, [&](const engine::DisplayRef& o) {
    auto i = std::dynamic_pointer_cast<engine::Image>(o);
    if (i && i->file() == "common/pics/help_icon.png") s.tap(i);
  });
  ASSERT_FALSE(QV.alertQueue().empty());
  // Only the front of the alert queue is looked at. The priorities icon comes first in build
  // order, so its alert is the one expected there.
  EXPECT_EQ(QV.alertQueue()[0].head, "Effects of Priorities");
  // Read-only help is a line break and paragraph 1; paragraph 2, about editing, must not follow.
  EXPECT_EQ(QV.alertQueue()[0].msg, "\n" + std::string(model::Vocabulary::priorityExplain[1]));

  // The same event now carries the field, so the change of mode can come from nothing else.
  e.target->fields["action"] = true;
  views::prioritiesModel(&e);
  EXPECT_TRUE(views::pmodel->flag("editable"));
  EXPECT_TRUE(s.has("Defaults"));
  EXPECT_EQ(std::dynamic_pointer_cast<engine::Image>(ref("exit"))->file(),
            "pics/correctCircle.png");
  QV.removeAlert();
  views::prioritiesModel(); // no event: editing too
  EXPECT_TRUE(views::pmodel->flag("editable"));
}

TEST_F(Editor, EditingHelpAddsTheParagraph) {
  views::prioritiesModel();
  // The icons are collected first and tapped later, because a tap during the walk would open an
  // alert before the second icon was reached.
  std::vector<engine::ImageRef> icons;
  editorkit::Screen::each(views::pmodel, [&](const engine::DisplayRef& o) {
    auto i = std::dynamic_pointer_cast<engine::Image>(o);
    if (i && i->file() == "common/pics/help_icon.png") icons.push_back(i);
  });
  ASSERT_EQ(icons.size(), 2u);
  // Build order puts the priorities icon first, so index 1 is the taxes icon.
  s.tap(icons[1]);
  ASSERT_FALSE(QV.alertQueue().empty());
  EXPECT_EQ(QV.alertQueue()[0].head, "Effects of Taxes");
  EXPECT_EQ(QV.alertQueue()[0].msg, "\n" + std::string(model::Vocabulary::taxExplain[1]) +
                                        std::string(model::Vocabulary::taxExplain[2]));
}

// The editor's mask is gone once a help alert has closed, so the overlay's own background has to
// hold the taps. A full-size rectangle in the scene below counts each one that gets through.
TEST_F(Editor, TapsOnTheBackgroundStayThereAfterAHelpAlertClosed) {
  int below = 0;
  auto under = s.d().makeRect(s.view(), halfW, common::halfH, common::FULLWID, common::FULLHGT);
  under->addTapListener([&](const engine::TapEvent&) { return ++below, true; });
  views::prioritiesModel();
  editorkit::Screen::each(views::pmodel, [&](const engine::DisplayRef& o) {
    auto i = std::dynamic_pointer_cast<engine::Image>(o);
    // The queue check limits this to one tap: after the first icon has opened its alert, the queue
    // is no longer empty.
    if (i && i->file() == "common/pics/help_icon.png" && QV.alertQueue().empty()) s.tap(i);
  });
  ASSERT_TRUE(stands(QV.alertGroup));
  EXPECT_FALSE(stands(BB.APPmask)); // the alert's mask took the editor's away
  QV.removeAlert();
  s.d().tapAt(halfW, 1190);   // the background below the last row
  s.d().tapAt(halfW - 5, 20); // beside the heading
  EXPECT_EQ(below, 0);
  // Holding a tap must not mean closing: the editor still stands after both.
  EXPECT_TRUE(stands(views::pmodel));
}

TEST_F(Editor, EveryRowAndColumnHasItsLabelAndTheRowsStandInProductOrder) {
  views::prioritiesModel();
  for (const char* t :
       {" TOP 10%", " CORPORATIONS", " MID 50%", "TARIFFS", "SECURITY", "MANUFACTURING", "Priority",
        "Tax", "Effects of Priorities", "Effects of Taxes"})
    EXPECT_TRUE(s.has(t)) << t;
  const auto texts = s.overlayTexts();
  const std::vector<std::string> headings = {"Consumer Spend", "Executive Income", "Price Index",
                                             "Corp. R&D spend", "Worker Income"};
  // overlayTexts keeps build order, so the five column headings must follow "Priority" directly.
  // The range from at + 1 to at + 6 holds exactly those five.
  auto at = std::find(texts.begin(), texts.end(), "Priority");
  ASSERT_NE(at, texts.end());
  EXPECT_EQ(std::vector<std::string>(at + 1, at + 6), headings);
  // Priority rows in product order, SECURITY first.
  std::vector<double> rows;
  for (const char* r :
       {"SECURITY", "HEALTHCARE", "HUMANITIES", "EDUCATION", "SCIENCE", "AGRICULTURE",
        "MANUFACTURING", " TOP 10%", " CORPORATIONS", " MID 50%", "TARIFFS"})
    rows.push_back(s.findText(r)->y());
  // Rows are compared by height on the screen, top to bottom across both tables, so the tax rows
  // must also lie below the priority rows.
  EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
  EXPECT_EQ(s.outside(views::pmodel), std::vector<std::string>{});
}

TEST_F(Editor, PauseIconOnlyInTheSimulatorOpensTheTransposedView) {
  engine::TapEvent e;
  e.target = s.d().makeRect(nullptr, -50, -50, 1, 1); // the board's button: read-only
  views::prioritiesModel(&e);
  EXPECT_EQ(ref("pause"), nullptr);
  // The flag is read while the overlay is built, so the editor has to be opened again before the
  // icon can appear.
  device.isSimulator = true;
  views::prioritiesModel(&e);
  // Kept so that the old overlay can be checked after views::pmodel has moved on to the transposed
  // view.
  auto editor = views::pmodel;
  ASSERT_TRUE(ref("pause"));
  s.tap(ref("pause"));
  EXPECT_FALSE(stands(editor));
  ASSERT_TRUE(stands(views::pmodel));
  EXPECT_EQ(views::pmodel->text("view"), "transposed");
  EXPECT_TRUE(s.has("Tax rate change will be between 6.75% and 8.25%"));
  const auto texts = s.overlayTexts();
  auto at = std::find(texts.begin(), texts.end(), "Effect");
  ASSERT_NE(at, texts.end());
  EXPECT_EQ(std::vector<std::string>(at + 1, at + 8),
            (std::vector<std::string>{"Security", "Healthcare", "Arts", "Education", "Science",
                                      "Agriculture", "Manufacturing"}));
  for (const char* t : {"CONSUMERSPEND", "EXECSALARIES", "PRICEINDEX", "RANDPCT", "WORKERSALARIES",
                        " TOP 10%", "TARIFFS"})
    EXPECT_TRUE(s.has(t)) << t;
  // Its cells take no taps; its exit leaves the scene as it was.
  auto c = cell("prio", "science", "workerSalaries");
  ASSERT_TRUE(c);
  tapCell(c);
  // A step of the cycle would have turned this 1 into -1.
  EXPECT_EQ(BB.priorityEffects[Product::science][Param::workerSalaries], 1);
  // The count still includes the overlay, so exactly one child fewer after the exit means that
  // nothing else was left behind or taken along.
  const size_t before = s.view()->childCount();
  s.tap(ref("exit"));
  EXPECT_FALSE(stands(views::pmodel));
  EXPECT_EQ(s.view()->childCount(), before - 1);
}

// The pickers and the editor share the one slot views::pmodel. Opening any of them must remove the
// one before, tried here as picker, editor, picker.
TEST_F(Editor, OneOverlayOfTheSlotAtATime) {
  BB.currentPlayer = 0;
  views::priorities();
  auto picker = views::pmodel;
  views::prioritiesModel();
  EXPECT_FALSE(stands(picker));
  auto editor = views::pmodel;
  views::taxes();
  EXPECT_FALSE(stands(editor));
  EXPECT_EQ(views::pmodel->text("view"), "taxes");
  int overlays = 0;
  // Each overlay carries a "view" field, so adding the result of contains, 0 or 1, counts the
  // overlays that are really in the scene and not just the one in the slot.
  for (const auto& c : s.view()->children())
    overlays += c->fields.contains("view");
  EXPECT_EQ(overlays, 1);
}

TEST(EditorSettings, DamagedOverridesGiveTheDefaultsAndAWriteMakesMaps) {
  // The damage sits at two depths: "prio" is a number where a table belongs, and so is the row
  // "taxTop" a string. Reading must fall back to the defaults for both.
  editorkit::Screen s(1920, 1200, R"({"prio": 5, "tax": {"taxTop": "x"}})");
  EXPECT_NO_THROW(views::prioritiesModel());
  EXPECT_EQ(BB.priorityEffects, model::Vocabulary::priorityEffectsDef);
  EXPECT_EQ(BB.taxEffects, model::Vocabulary::taxEffectsDef);
  // A write replaces the damaged level with a table and then stores the value, with one console
  // line for each level replaced.
  EXPECT_TRUE(views::setEffect("prio", "security", "randPct", 0.5));
  EXPECT_TRUE(views::setEffect("tax", "taxTop", "randPct", 0.5));
  EXPECT_EQ(lobal["prio"]["security"]["randPct"], 0.5);
  EXPECT_EQ(lobal["tax"]["taxTop"]["randPct"], 0.5);
  // An unknown row is refused with false.
  EXPECT_FALSE(views::setEffect("tax", "taxBottom", "randPct", 0.5));
  EXPECT_TRUE(s.hasLine("effects: prio was not a table, now one"));
  EXPECT_TRUE(s.hasLine("effects: tax.taxTop was not a table, now one"));
}

// Follows one edit all the way: tap, exit event, settings file, and a second start from that
// file's text.
TEST(EditorPath, AnEditIsSavedAndReadBackByTheNextStart) {
  std::string file;
  {
    editorkit::Screen s;
    // Must be installed before the exit event below, which is what triggers the save.
    common::installSaveOnExit(*s.rt);
    engine::TapEvent e;
    e.target = s.d().makeRect(nullptr, 0, 0, 10, 10);
    e.target->fields["action"] = true;
    views::prioritiesModel(&e);
    // CORPORATIONS / Executive Income, by what the player sees.
    s.d().tapAt(s.findText("Executive Income")->x(), s.findText(" CORPORATIONS")->y());
    s.tap(std::dynamic_pointer_cast<engine::DisplayObject>(views::pmodel->refs["exit"]));
    EXPECT_FALSE(stands(views::pmodel));
    s.rt->lifecycle().dispatch(engine::AppEvent::exit);
    std::ifstream in(s.documents() / "Defaults.json");
    // The text is copied out here because the Screen's temporary folder goes with the Screen at
    // the end of this block.
    file.assign(std::istreambuf_iterator<char>(in), {});
  }
  const auto saved = common::Json::parse(file);
  // One tap moved the default -1 to -0.5.
  EXPECT_EQ(saved["tax"]["taxCorp"]["execSalaries"], -0.5);
  editorkit::Screen next(1920, 1200, file);
  EXPECT_EQ(BB.taxEffects[TaxKind::taxCorp][Param::execSalaries], -0.5);
  // The neighbouring cell was not tapped and must still have its default after the reload.
  EXPECT_EQ(BB.taxEffects[TaxKind::taxCorp][Param::randPct], -0.25);
}

TEST(EditorShots, EditorAndTransposedViewAtEveryShape) {
  // The shapes run from 4:3 (2048x1536) to about 2.17:1 (2600x1200), so both narrow and wide
  // screens are covered.
  for (auto [w, h] : {std::pair{1920, 1200}, std::pair{2600, 1200}, std::pair{1280, 720},
                      std::pair{2048, 1536}}) {
    editorkit::Screen s(w, h);
    // Simulator mode adds the pause icon, which is thereby included in the bounds check and the
    // picture.
    device.isSimulator = true;
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    engine::TapEvent e;
    e.target = s.d().makeRect(nullptr, -50, -50, 1, 1);
    views::prioritiesModel(&e);
    EXPECT_EQ(s.outside(views::pmodel), std::vector<std::string>{}) << size;
    EXPECT_TRUE(s.shot("editor_readonly_" + size + ".png"));
    views::prioritiesModelVert();
    EXPECT_EQ(s.outside(views::pmodel), std::vector<std::string>{}) << size;
    EXPECT_TRUE(s.shot("transposed_" + size + ".png"));
    // The editing view is checked without the pause icon, as a player's device shows it.
    device.isSimulator = false;
    views::prioritiesModel();
    EXPECT_EQ(s.outside(views::pmodel), std::vector<std::string>{}) << size;
    // The corner controls keep clear of the background's rounded corners (radius 50: 15
    // along the diagonal).
    for (const char* name : {"exit", "defaults"}) {
      auto o = std::dynamic_pointer_cast<engine::DisplayObject>(views::pmodel->refs.at(name));
      const auto b = o->designBounds();
      // On the diagonal, a corner of radius 50 cuts in 50 * (1 - 1/√2), about 14.6, from each
      // edge, hence the 15.
      EXPECT_GE(b.xMin, common::LEFTEDGE + 15) << size << " " << name;
      EXPECT_LE(b.xMax, common::RIGHTEDGE - 15) << size << " " << name;
      EXPECT_GE(b.yMin, common::TOPEDGE + 15) << size << " " << name;
      EXPECT_LE(b.yMax, common::BOTEDGE - 15) << size << " " << name;
    }
    EXPECT_TRUE(s.shot("editor_editing_" + size + ".png"));
  }
}

} // namespace
