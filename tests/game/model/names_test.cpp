// The board steps' texts and the bus events' names and fields, as the prompts, the help, the
// logs, the driver scripts and the listeners read them.
#include <gtest/gtest.h>

#include "game/model/events.h"
#include "game/model/step.h"

namespace {

using model::Step;

// The tests pin down the exact texts of the board steps and the exact shape of the bus events,
// because other code matches on them as plain strings. Steps are checked in both directions
// through one table, then with near misses that must not parse. Events are compared with ones
// written out by hand, so a renamed field shows up here.
TEST(BoardSteps, EveryStepHasItsOwnTextAndReadsBackFromIt) {
  const std::pair<Step, const char*> cases[] = {{Step::Setup, "Setup"},
                                                {Step::setup, "setup"},
                                                {Step::login, "login"},
                                                {Step::priorities, "priorities"},
                                                {Step::priorities2, "priorities2"},
                                                {Step::taxes, "taxes"},
                                                {Step::calculate, "calculate"},
                                                {Step::treaty, "treaty"},
                                                {Step::catastrophe, "catastrophe"},
                                                {Step::newyear, "newyear"},
                                                {Step::waiting, "waiting"},
                                                {Step::done, "done"}};
  // Ties the table to the number of steps, so a step added without a row here fails the test.
  ASSERT_EQ(std::size(cases), model::COUNT<Step>);
  for (const auto& [step, text] : cases) {
    EXPECT_EQ(model::toText(step), text);
    EXPECT_EQ(model::stepFromText(text), step) << text;
  }
  // These two differ only in the case of the first letter, so parsing must never fold case.
  EXPECT_EQ(model::stepFromText("Setup"), Step::Setup);
  EXPECT_EQ(model::stepFromText("setup"), Step::setup);
}

// Each text is close to a real step but has the wrong case, a trailing space or another ending.
// Parsing neither trims nor guesses, and a failure is an empty optional, not a default step.
TEST(BoardSteps, TextsThatNameNoStepReadAsNothing) {
  for (const char* text : {"", "SETUP", "Login", "treaties", "priorities3", "login ", "new year"})
    EXPECT_FALSE(model::stepFromText(text).has_value()) << '"' << text << '"';
}

TEST(BusEvents, EachBuilderGivesItsNameAndTheFieldsItsListenersRead) {
  namespace ev = model::events;
  using engine::Json;
  // The built event comes first and the expected one second. The payload types matter too:
  // hideSettings carries the boolean true while resetGame carries a text, and myGames wraps the
  // whole answer it is given under "result".
  const std::pair<engine::Event, engine::Event> cases[] = {
      {ev::resetGame(), engine::Event("resetGame", {{"action", "reset"}})},
      {ev::calculateDecade("Alhambra"),
       engine::Event("calculateDecade", {{"country", "Alhambra"}})},
      {ev::countryDone("calculate", "all"),
       engine::Event("countryDone", {{"value", "calculate"}, {"country", "all"}})},
      {ev::doneSimulation(), engine::Event("doneSimulation")},
      {ev::gameOver(), engine::Event("gameOver")},
      {ev::hideSettings(), engine::Event("hideSettings", {{"action", true}})},
      {ev::calculate("Alhambra"), engine::Event("calculate", {{"country", "Alhambra"}})},
      {ev::priotaxSet("Alhambra", "taxes"),
       engine::Event("priotaxSet", {{"country", "Alhambra"}, {"value", "taxes"}})},
      {ev::myGames(Json{{"mygames", Json::array()}}),
       engine::Event("myGames", {{"result", {{"mygames", Json::array()}}}})}};
  for (const auto& [built, expected] : cases) {
    EXPECT_EQ(built.name, expected.name);
    // The fields are compared as a whole, so a surplus field fails as well as a missing one.
    EXPECT_EQ(built.fields, expected.fields) << built.name;
  }
  // The names are C strings, so their characters have to be compared, not their addresses.
  EXPECT_STREQ(model::eventNames::tradeBalance, "tradeBalance");
  EXPECT_STREQ(model::eventNames::bustedCountry, "bustedCountry");
}

} // namespace
