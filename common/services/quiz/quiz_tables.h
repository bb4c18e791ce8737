// The quiz counters and topic tables of the maker's quiz apps, set once at start-up.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace common {
extern int RHVpenalties, RHVlevel;
extern double QVnumSecs;
extern const int ONEDAY;
// Topic key to value, each with a "default" row where one exists.
extern nlohmann::json QVlongTitles, objectTypes, Subjects, TopicIcons, TopUnits, ObjTypes,
    QuizQuestions, QuizAnswers, QuizTitles;
// Filled by the quiz apps; empty here.
extern nlohmann::json Topics, DTopics, STopics, PTopics, BTopics, TopicDescs, NotGames;
extern std::string EventType, EventType2;
} // namespace common

namespace comm {

// Sets the counters, the tables, `displayTopics`, `QVtopicList` (eight titles) and `EventType2`.
void loadQuizTables();

} // namespace comm
