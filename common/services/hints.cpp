// The hint rows of the eight quiz topics.
#include "common/services/hints.h"

#include "common/ui/qv.h"
#include "common/ui/qv_panels.h"

namespace common {

namespace {

using List = std::vector<const char*>;

struct HintRow {
  const char* topic;
  // Position i of every list forms one hint.
  List imgTitle, descText, descTitle, endTitle;
};

// Each topic shows what its entries best describe: a route by its place, a reform or a rate by
// who decided it, jobs by where they came from.
const HintRow ROWS[] = {
    {"trade",
     {"objects", "location"},
     {"description", "description"},
     {"location", "date"},
     {"date", "objects"}},
    {"taxes",
     {"actor", "date"},
     {"description", "description"},
     {"date", "actor"},
     {"actor", "location"}},
    {"budgets",
     {"actor", "date"},
     {"description", "description"},
     {"date", "location"},
     {"actor", "objects"}},
    {"inflation",
     {"location", "date"},
     {"description", "description"},
     {"date", "location"},
     {"location", "actor"}},
    {"jobs",
     {"location", "image"},
     {"description", "description"},
     {"objects", "location"},
     {"location", "date"}},
    {"interest_rates",
     {"actor", "date"},
     {"description", "description"},
     {"date", "actor"},
     {"actor", "location"}},
    {"foreign_aid",
     {"location", "actor"},
     {"description", "description"},
     {"actor", "date"},
     {"date", "location"}},
    {"tariffs",
     {"objects", "actor"},
     {"description", "description"},
     {"actor", "date"},
     {"date", "objects"}},
    {"other", {"image"}, {"description"}, {"date"}, {"location"}},
};

} // namespace

void loadHints() {
  Json table = Json::object();
  for (const HintRow& r : ROWS)
    table[r.topic] = {{"imgTitle", r.imgTitle},
                      {"descText", r.descText},
                      {"descTitle", r.descTitle},
                      {"endTitle", r.endTitle}};
  if (!hints.is_object()) hints = Json::object();
  hints[QV.appName] = std::move(table);
}

} // namespace common
