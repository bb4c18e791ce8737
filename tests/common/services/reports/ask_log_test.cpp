// The crash-report consent page.
#include "common/services/reports/ask_log.h"

#include "fixture.h"

using common::lobal;

namespace {

// Opens the consent page once per answer, taps the button found by its visible text, and checks
// that the page is gone and both settings are stored.
class AskLogTest : public ReportTest {};

TEST_F(AskLogTest, AnUnnamedAppIsThisAppAndTheAnswerIsKept) {
  struct Case {
    const char* button;
    bool allow;
  } cases[] = {{"ALLOW", true}, {"DO NOT ALLOW", false}};
  for (const auto& c : cases) {
    common::displayName.reset();
    lobal.remove("allowLog");
    // Either answer leaves checkAllow true, so without this the second round would pass on the
    // first round's value.
    lobal.remove("checkAllow");
    auto page = common::askLog(*display);
    EXPECT_TRUE(shows("This app"));
    EXPECT_TRUE(shows("'Velbora' would like to send the developer notice of any severe errors -- "
                      "a crash or freeze."));
    for (const auto& t : display->visibleTexts())
      if (t->text() == c.button) {
        auto p = t->designBounds().centre();
        display->tapAt(p.x, p.y);
        break;
      }
    EXPECT_TRUE(page->removed()) << c.button;
    EXPECT_EQ(*lobal.find("allowLog"), c.allow);
    EXPECT_EQ(*lobal.find("checkAllow"), true);
  }
}

} // namespace
