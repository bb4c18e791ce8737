// A headless screen with the request layer loaded against an in-process stand-in server on
// 127.0.0.1, over the real network transport; the virtual clock moves only when asked.
#pragma once

#include <chrono>
#include <filesystem>
#include <thread>

#include <unistd.h>

#include <gtest/gtest.h>

#include "common/core/diagnostics/app_flags.h"
#include "common/services/quiz/content.h"
#include "common/services/quiz/images.h"
#include "common/ui/comm/comm.h"
#include "common/ui/comm/developer.h"
#include "engine/net/curl_transport.h"
#include "engine/net/network.h"
#include "tests/common/ui/panels/panels_fixture.h"
#include "tests/standin/standin.h"
#include "tests/testkit/console.h"

class CommTest : public ::testing::Test {
protected:
  void SetUp() override {
    screen = std::make_unique<panelkit::Screen>();
    net = std::make_unique<engine::Network>(*screen->rt, engine::makeCurlTransport());
    server = std::make_unique<standin::Server>(serverOptions());
    std::string error;
    ASSERT_TRUE(server->start(&error)) << error;
    common::gameApp = "Velbora";
    common::appName = "Velbora";
    common::APPtopic.clear();
    common::VERSION = "1.23";
    common::lobal.set("alias", "bob");
    load(config());
  }
  void TearDown() override {
    comm::reset();
    server.reset();
    net.reset();
    screen.reset();
  }
  virtual standin::Options serverOptions() { return {}; }
  virtual common::ServiceConfig config() {
    common::ServiceConfig c;
    c.server.base = server->base();
    c.server.gamesApi = server->base() + "/games/v1/";
    c.server.tcpPort = server->tcpPort();
    return c;
  }
  void load(common::ServiceConfig c) {
    comm::Setup s;
    s.rt = screen->rt.get();
    s.network = net.get();
    s.config = std::move(c);
    printedLog.capture({"net"});
    s.connectTimeoutMs = 1000;
    s.timeoutMs = 1500;
    s.tcpTimeoutMs = 500;
    comm::load(std::move(s));
  }

  // Real time passes until no request is in flight; the virtual clock stands still.
  void settle() {
    const auto start = std::chrono::steady_clock::now();
    while ((comm::inFlight() > 0 || net->inFlight() > 0) &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
      screen->rt->tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(comm::inFlight(), 0u) << "requests still in flight";
  }
  // Moves the virtual clock, then lets what that started finish.
  void after(int64_t ms) {
    screen->rt->advance(ms);
    settle();
  }
  size_t sends(const std::string& page) {
    return server->journal("/cgi-bin/" + page + ".py").size();
  }
  int alerts(const std::string& head) {
    int n = 0;
    for (const auto& e : QV.alertQueue())
      n += e.head == head;
    return n;
  }
  bool printedLine(const std::string& line) const {
    for (const auto& l : printed)
      if (l == line) return true;
    return false;
  }

  std::unique_ptr<panelkit::Screen> screen;
  std::unique_ptr<engine::Network> net;
  std::unique_ptr<standin::Server> server;
  testkit::ConsoleLines printedLog; // the request layer's plain lines
  std::vector<std::string>& printed = printedLog.lines;
};

// The stand-in serves a fresh content folder with the image folders img/circular and img/large,
// and the configured image server is img/circular/; pictures and topic data start empty.
class SiteTest : public CommTest {
protected:
  std::filesystem::path site = freshSite();
  static std::filesystem::path freshSite() {
    namespace fs = std::filesystem;
    static int n = 0;
    auto d = fs::temp_directory_path() /
             ("velbora-site-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    fs::remove_all(d);
    fs::create_directories(d / "img" / "circular");
    fs::create_directories(d / "img" / "large");
    return d;
  }
  standin::Options serverOptions() override { return {.content = site}; }
  common::ServiceConfig config() override {
    common::ServiceConfig c = CommTest::config();
    c.server.imageServer = server->base() + "/img/circular/";
    return c;
  }
  void SetUp() override {
    CommTest::SetUp();
    comm::resetContent();
    comm::resetImages();
  }
  void TearDown() override {
    comm::resetImages();
    comm::resetContent();
    CommTest::TearDown();
    std::filesystem::remove_all(site);
  }
};
