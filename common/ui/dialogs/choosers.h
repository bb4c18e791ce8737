// The choosers of the utility table: the pick list (and its variant that stays with its
// caller), the picker wheel over a mask, and the table view with its row renderer.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/display.h"
#include "engine/widgets/picker_wheel.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/table_view.h"

namespace common {

struct PickListParams {
  std::optional<double> fsize, width, rowHeight, xloc, yloc, height;
  std::optional<engine::Color> fill, fcol;
  std::optional<std::vector<std::string>> idents; // values returned for the entries, by position
};

// value: the entry's ident (or its text); index: its position from 1.
using PickCallback = std::function<void(const std::string& value, int index)>;

struct PickList {
  engine::GroupRef group;
  std::shared_ptr<engine::ScrollView> scroll;
};

// A scrolling column of rows; one tap picks an entry and closes the list. The group is not
// put into a scene; the caller places it. A new list replaces the open one (QVplGroup).
PickList pickList(engine::Display& display, const std::vector<std::string>& list,
                  std::optional<int> selected, PickCallback callBack,
                  const PickListParams& params = {});
// The same with single-line centred rows whose whole row takes the tap; its group is its own.
PickList pickList2(engine::Display& display, const std::vector<std::string>& list,
                   std::optional<int> selected, PickCallback callBack,
                   const PickListParams& params = {});

// The engine's wheel over a mask, with a title and a "Select" button that hands the wheel's
// values to callBack. Lives in the picker slot.
void pickerWheel(engine::Display& display, std::vector<engine::PickerColumn> columnData,
                 std::function<void(const std::vector<engine::PickerValue>&)> callBack,
                 const std::string& title = "", std::optional<double> pwwidth = std::nullopt);

struct TableViewParams {
  std::optional<double> rowH, height, width, xloc, yloc, fsize, labLoc;
  std::optional<engine::Color> rcol, fcol;
  bool nohead = false; // no heading row
  bool touch = false;  // no cover under the table
  bool group = false;  // the caller keeps the table; the picker slot stays as it is
};

struct TableViewResult {
  engine::TableViewRef table;
  engine::GroupRef group;
};

// Entries (topics by default) under a "Select Topic" heading, each followed by a thin spacer
// row; imgs holds a picture per entry, curIndex scrolls to an entry.
TableViewResult tableView(engine::Display& display, const std::vector<std::string>& rows,
                          std::function<bool(const engine::RowTouchEvent&)> callBack,
                          std::optional<int> curIndex = std::nullopt,
                          const TableViewParams& params = {},
                          const std::vector<std::string>& imgs = {});
// Draws one row of the table view.
void tableRender(engine::Display& display, const engine::RowPaintEvent& event);

extern engine::GroupRef QVplGroup;                    // the open pick list
extern std::shared_ptr<engine::PickerWheel> QVpicker; // the open picker wheel's wheel

// Forgets the open pick list and picker wheel.
void resetChooserGlobals();
} // namespace common
