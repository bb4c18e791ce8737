// The quiz hint table: every topic of the quiz tables draws a whole hint from its own row.
#include "common/services/hints.h"

#include <set>

#include <gtest/gtest.h>

#include "common/services/quiz/content.h"
#include "common/services/quiz/quiz_tables.h"
#include "common/ui/qv.h"
#include "common/ui/qv_panels.h"
#include "tests/testkit/toolkit.h"

using common::displayTopics;

namespace {

// The fields a topic file gives each entry.
const std::set<std::string> ENTRY_FIELDS = {"description", "objects",  "location", "date",
                                            "actor",       "category", "image",    "URL"};

TEST(Hints, EveryQuizTopicDrawsAllFourFieldsFromItsOwnRowAndOthersFromOther) {
  testkit::Toolkit tk;
  comm::loadQuizTables();
  common::loadHints();
  const auto& table = common::hints[QV.appName];
  ASSERT_EQ(displayTopics.size(), 8u);
  for (auto it = displayTopics.begin(); it != displayTopics.end(); ++it) {
    const std::string topic = it.key();
    ASSERT_TRUE(table.contains(topic)) << topic;
    // Draw often enough to reach every position of the row.
    for (int i = 0; i < 20; ++i) {
      auto hint = QV.getHints(QV.appName, topic);
      ASSERT_EQ(hint.size(), 4u) << topic; // a shorter list would drop a field
      for (const auto& [field, entryField] : hint) {
        EXPECT_TRUE(ENTRY_FIELDS.count(entryField)) << topic << " " << field << " " << entryField;
      }
    }
  }
  const std::map<std::string, std::string> other = {{"imgTitle", "image"},
                                                    {"descText", "description"},
                                                    {"descTitle", "date"},
                                                    {"endTitle", "location"}};
  EXPECT_EQ(QV.getHints(QV.appName, "no such topic"), other);
}

} // namespace
