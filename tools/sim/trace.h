// The headless game trace: one JSON object a line, in the order things happen.
#pragma once

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/runtime/random.h"
#include "game/model/cycle/decade_start.h"

namespace sim {

class Trace {
public:
  Trace() = default;
  ~Trace();
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  // False (with a message) when the file cannot be written.
  bool open(const std::string& path, std::string* error);
  bool isOpen() const { return file_ != nullptr; }
  // Why a line could not be written (a full disk); empty while every line went out. The trace
  // writes nothing more after a failure.
  const std::string& error() const { return error_; }

  void draw(const engine::Draw& d);
  void reset();
  void decadeStart(const model::DecadeStart& start);
  void step(int country);
  void close();
  void end();

private:
  void line(const nlohmann::ordered_json& j);
  void fail();
  std::FILE* file_ = nullptr;
  std::string path_, error_;
};

} // namespace sim
