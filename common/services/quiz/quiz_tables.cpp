// The quiz tables: eight topics on the game's own themes, and the defaults of every table.
#include "common/services/quiz/quiz_tables.h"

#include "common/services/quiz/comments.h"
#include "common/services/quiz/content.h"

using common::EventType;
using common::objectTypes;
using common::ObjTypes;
using common::QuizAnswers;
using common::QuizQuestions;
using common::QuizTitles;
using common::QVlongTitles;
using common::Subjects;
using common::TopicIcons;
using common::TopUnits;

namespace common {
int RHVpenalties = 0, RHVlevel = 1;
double QVnumSecs = 0;
// In seconds: 24 * 60 * 60.
const int ONEDAY = 86400;
int MAXNUMSCORES = 3;
double RHVtotalScore = 0;
nlohmann::json QVlongTitles, objectTypes, Subjects, TopicIcons, TopUnits, ObjTypes, QuizQuestions,
    QuizAnswers, QuizTitles;
nlohmann::json Topics, DTopics, STopics, PTopics, BTopics, TopicDescs, NotGames;
std::string EventType, EventType2;
} // namespace common

namespace comm {

namespace {

// One topic's row; loadQuizTables spreads its fields over the separate tables, all under the same
// key. The texts must not be null, apart from question, answer and titleField, which are either
// all given or all null.
struct TopicRow {
  const char* key;
  const char* title;
  const char* subject;
  const char* unit;
  const char* one;
  const char* many;
  const char* question; // with its answer and title fields; none keeps the default
  const char* answer;
  const char* titleField;
  bool longTitles;
};

// The topics of the world this game plays in, titled as the grid's icons are named (the
// icon of a title is "<title lower-cased, blanks as _>_icon.png").
const TopicRow TOPICS[] = {
    {"trade", "Trade", "Trade Routes", " million tons", "route", "routes", "Which port ships this?",
     "objects", "date", true},
    {"taxes", "Taxes", "Tax Reforms", " percent", "reform", "reforms", "Which country passed this?",
     "actor", "date", false},
    {"budgets", "Budgets", "Public Budgets", " billion", "budget", "budgets",
     "Which government spent this?", "actor", "date", false},
    {"inflation", "Inflation", "Price Shocks", " percent", "shock", "shocks", nullptr, nullptr,
     nullptr, false},
    {"jobs", "Jobs", "Labour Markets", " million jobs", "job", "jobs",
     "Where did these jobs come from?", "location", "image", false},
    {"interest_rates", "Interest Rates", "Rate Decisions", " percent", "decision", "decisions",
     "Which bank set this rate?", "actor", "date", true},
    {"foreign_aid", "Foreign Aid", "Aid Programmes", " million", "programme", "programmes", nullptr,
     nullptr, nullptr, false},
    {"tariffs", "Tariffs", "Tariff Acts", " percent", "act", "acts",
     "Which country raised this tariff?", "actor", "date", false},
};

} // namespace

// Builds every table anew instead of adding to it, so a repeated call gives the same state and
// topics added since the last call are dropped. Scores and level return to their starting values
// as well.
void loadQuizTables() {
  common::RHVpenalties = 0;
  common::RHVlevel = 1;
  common::QVnumSecs = 0;
  common::RHVtotalScore = 0;
  common::MAXNUMSCORES = 3;
  using Json = nlohmann::json;
  QVlongTitles = Json::object();
  // nlohmann reads a list of pairs that each begin with a string as an object, so this is
  // {"default": "item"} and not an array.
  objectTypes = {{"default", "item"}};
  Subjects = {{"default", "Tessary Objects"}};
  TopicIcons = {{"default", "default_icon.png"}};
  TopUnits = {{"default", " years"}};
  ObjTypes = {{"default", "items"}};
  QuizQuestions = {{"default", "Who did this?"}};
  QuizAnswers = {{"default", "actor"}};
  QuizTitles = {{"default", "date"}};
  common::displayTopics = Json::object();
  common::QVtopicList.clear();
  for (const TopicRow& t : TOPICS) {
    // Only flagged rows, here trade and interest_rates, get a key; unlike the tables below, this
    // one has no "default" entry.
    if (t.longTitles) QVlongTitles[t.key] = true;
    objectTypes[t.key] = t.one;
    common::displayTopics[t.key] = t.title;
    Subjects[t.key] = t.subject;
    // Built from the key, which equals the lower-cased title with "_" for blanks: "Interest Rates"
    // has the key interest_rates and the icon interest_rates_icon.png.
    TopicIcons[t.key] = std::string(t.key) + "_icon.png";
    TopUnits[t.key] = t.unit;
    ObjTypes[t.key] = t.many;
    // Rows without a question, such as inflation, get no key in these three tables, which leaves
    // only the "default" entry for them. The test also keeps null pointers from being turned into
    // text.
    if (t.question) {
      QuizQuestions[t.key] = t.question;
      QuizAnswers[t.key] = t.answer;
      QuizTitles[t.key] = t.titleField;
    }
    // The list holds display titles, not keys, in the order of the rows.
    common::QVtopicList.push_back(t.title);
  }
  // Set to empty objects because a default-made json value is null, which is a different type from
  // an object without entries.
  for (Json* empty : {&common::Topics, &common::DTopics, &common::STopics, &common::PTopics,
                      &common::BTopics, &common::TopicDescs, &common::NotGames})
    *empty = Json::object();
  // Has to follow the loop, since ObjTypes must already hold the topic keys. An EventType of
  // "jobs" is kept, an unknown one gives "default", and EventType itself stays unchanged.
  common::EventType2 = ObjTypes.contains(EventType) ? EventType : "default";
}

} // namespace comm
