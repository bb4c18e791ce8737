// The quiz tables: eight topics on the game's own themes, and the defaults of every table.
#include "common/comm/quiz_tables.h"

#include "common/comm/comments.h"
#include "common/comm/content.h"

// Holds the quiz state and lookup tables as globals and refills them in one call. loadQuizTables
// first writes a default entry into the wording tables, then adds the rows of TOPICS under each
// topic's key. The JSON globals are null until that call, so it has to run before anything reads
// them as objects.
int RHVpenalties = 0, RHVlevel = 1;
double QVnumSecs = 0;
const int ONEDAY = 86400;
int MAXNUMSCORES = 3;
double RHVtotalScore = 0;
nlohmann::json QVlongTitles, objectTypes, Subjects, TopicIcons, TopUnits, ObjTypes, QuizQuestions,
    QuizAnswers, QuizTitles;
nlohmann::json Topics, DTopics, STopics, PTopics, BTopics, TopicDescs, NotGames;
std::string EventType, EventType2;

namespace comm {

namespace {

// question, answer and titleField are set together or null together: loadQuizTables tests question
// alone before it reads the other two.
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

// The topics of the world this game plays in: its priorities and its trade.
const TopicRow TOPICS[] = {
    {"trade", "World Trade", "Trade Routes", " million tons", "route", "routes",
     "Which port ships this?", "objects", "date", true},
    {"taxes", "Tax Reforms", "Tax Reforms", " percent", "reform", "reforms",
     "Which country passed this?", "actor", "date", false},
    {"farming", "Farming", "Harvests", " tons", "crop", "crops", "Where does this grow?",
     "location", "image", false},
    {"health", "Medicine", "Cures", " years", "cure", "cures", "Who found this cure?", "actor",
     "date", true},
    {"arts", "Arts and Stage", "Performances", " years", "work", "works", nullptr, nullptr, nullptr,
     false},
    {"schools", "Schools", "Great Schools", " years", "school", "schools", nullptr, nullptr,
     nullptr, false},
    {"science", "Science", "Discoveries", " degrees of latitude", "discovery", "discoveries",
     "Who discovered this?", "actor", "image", false},
    {"industry", "Factories", "Machines", " million years", "machine", "machines",
     "Which factory built this?", "objects", "date", false},
};

} // namespace

void loadQuizTables() {
  RHVpenalties = 0;
  RHVlevel = 1;
  QVnumSecs = 0;
  RHVtotalScore = 0;
  MAXNUMSCORES = 3;
  using Json = nlohmann::json;
  QVlongTitles = Json::object();
  objectTypes = {{"default", "item"}};
  Subjects = {{"default", "Tessary Objects"}};
  TopicIcons = {{"default", "default_icon.png"}};
  TopUnits = {{"default", " years"}};
  ObjTypes = {{"default", "items"}};
  QuizQuestions = {{"default", "Who did this?"}};
  QuizAnswers = {{"default", "actor"}};
  QuizTitles = {{"default", "date"}};
  displayTopics = Json::object();
  // The list is appended to below, so without this a second load would double it.
  QVtopicList.clear();
  for (const TopicRow& t : TOPICS) {
    // Only trade and health get a key here; for the other topics it is absent, not false.
    if (t.longTitles) QVlongTitles[t.key] = true;
    objectTypes[t.key] = t.one;
    displayTopics[t.key] = t.title;
    Subjects[t.key] = t.subject;
    TopicIcons[t.key] = std::string(t.key) + "_icon.png";
    TopUnits[t.key] = t.unit;
    ObjTypes[t.key] = t.many;
    // arts and schools have null here and get no entry, so a lookup for them has to fall back to
    // default. Assigning the null pointer would build a string from null, which is undefined.
    if (t.question) {
      QuizQuestions[t.key] = t.question;
      QuizAnswers[t.key] = t.answer;
      QuizTitles[t.key] = t.titleField;
    }
    // Titles, not keys, in the order of TOPICS: the first is World Trade, whose key in the tables
    // is trade.
    QVtopicList.push_back(t.title);
  }
  for (Json* empty : {&Topics, &DTopics, &STopics, &PTopics, &BTopics, &TopicDescs, &NotGames})
    *empty = Json::object();
  // Runs after the loop, since ObjTypes must hold the topics by now. EventType is left as it was:
  // health gives health, a name with no entry gives default.
  EventType2 = ObjTypes.contains(EventType) ? EventType : "default";
}

} // namespace comm
