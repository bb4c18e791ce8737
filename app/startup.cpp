// The start-up sequence in its order, the navigation hooks, and the wiring of the services.
#include "app/startup.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "app/model_bridge.h"
#include "app/scenes.h"
#include "app/screen_wiring.h"
#include "common/core/app_vars.h"
#include "common/core/device.h"
#include "common/core/diagnostics/analytics.h"
#include "common/core/diagnostics/app_flags.h"
#include "common/core/diagnostics/remote_log.h"
#include "common/core/diagnostics/service_config.h"
#include "common/core/metrics.h"
#include "common/core/settings.h"
#include "common/services/i18n.h"
#include "common/services/quiz/comments.h"
#include "common/services/quiz/images.h"
#include "common/services/quiz/quiz_tables.h"
#include "common/services/quiz/search.h"
#include "common/services/quiz/topic_grid.h"
#include "common/services/reports/log_utils.h"
#include "common/ui/comm/comm.h"
#include "common/ui/comm/developer.h"
#include "common/ui/display_link.h"
#include "common/ui/keys/app_hooks.h"
#include "common/ui/keys/back_key.h"
#include "common/ui/keys/snapshot.h"
#include "common/ui/panels/panel_util.h"
#include "common/ui/qv.h"
#include "common/ui/qv_panels.h"
#include "engine/display/display.h"
#include "engine/native/browser.h"
#include "engine/native/screen_capture.h"
#include "engine/native/system_ui.h"
#include "engine/net/network.h"
#include "engine/runtime/log.h"
#include "engine/runtime/runtime.h"
#include "engine/sound/sound.h"
#include "engine/widgets/activity_indicator.h"
#include "game/board/home.h"
#include "game/board/records.h"
#include "game/board/touch_masks.h"
#include "game/hub/unlock.h"
#include "game/menu/menu.h"
#include "game/model/blackboard.h"
#include "game/model/card_table.h"
#include "game/model/cycle/turns.h"
#include "game/model/events.h"
#include "game/model/model_ui.h"
#include "game/model/trade.h"
#include "game/views/overlays.h"
#include "game/views/views.h"

using model::BB;

using common::VLrestart;

using common::appAnalytics;
using common::DEBUG;
using common::lobal;
using common::VARIANT;

namespace app {

namespace {

// The app's plain lines (not the console's).
void print(const std::string& line) { engine::log::logger("app").info(line); }

const std::string WIDE_SPLASH = "KDR_splash_screen_wide.png";
const std::string XWIDE_SPLASH = "KDR_splash_screen_xwide.png";

// The card table into `cards` of BB. A table the board cannot take its country names from is
// told to the player once; the board then keeps the default names.
void readCardTable(engine::Runtime& rt) {
  const std::string rel = "topics/Velbora.csv";
  const auto rows = QV.parseCSVFile("Velbora.csv", engine::Dir::resource, "topics/");
  BB.cards = model::cardsFromRows(rows);
  std::string problem = model::cardTableProblem(rows, BB.cards);
  if (problem.empty()) return;
  std::error_code ec;
  if (rows.empty() && !std::filesystem::exists(rt.folders().path(rel, engine::Dir::resource), ec))
    problem = "is missing";
  QV.console("card table " + rel + " " + problem);
  QV.alert("Card table", "The card table " + rel + " " + problem +
                             ". The board keeps the default country names.");
}

// The trade prices of the countries that have any, by country and product name.
std::string tradePricesJson() {
  common::Json all = common::Json::object();
  for (int c = 0; c < NUMCOUNTRIES; ++c) {
    common::Json prices = common::Json::object();
    bool any = false;
    for (model::Product p : model::all<model::Product>()) {
      const double v = BB.tradePrices[static_cast<size_t>(c)][p];
      prices[std::string(model::keyName(p))] = v;
      any = any || v != 0;
    }
    if (any) all[BB.countryName(c)] = prices;
  }
  return common::encodeJson(all);
}

} // namespace

std::optional<std::string> androidSystemUi(const std::string& platformVersion) {
  const std::string head = platformVersion.substr(0, 3);
  char* end = nullptr;
  const double v = std::strtod(head.c_str(), &end);
  if (head.empty() || end != head.c_str() + head.size() ||
      std::isspace(static_cast<unsigned char>(head[0])))
    return std::nullopt;
  return v >= 4.4 ? "immersiveSticky" : "lowProfile";
}

int repairedPlayers(const nlohmann::json* stored) {
  // Not a number, or more players than countries, would index past the five countries.
  if (!stored || !stored->is_number()) return NUMCOUNTRIES;
  const double n = stored->get<double>();
  if (n < 1 || n > NUMCOUNTRIES) return NUMCOUNTRIES;
  return static_cast<int>(n);
}

const FeedbackSound FEEDBACK_SOUNDS[7] = {
    {"QVcorrectSound", "common/audio/correct-answer-2.wav"},
    {"QVerrorSound", "common/audio/incorrect-answer.wav"},
    {"QVbell", "common/audio/bell-ring-01.wav"},
    {"QVclick", "common/audio/click.wav"},
    {"QVtick", "common/audio/tick.wav"},
    {"QVstick", "common/audio/stick.wav"},
    {"QVbuzzer", "common/audio/Buzzer.wav"},
};

Game::Game(engine::Runtime& rt, engine::Display& display, engine::Network* network,
           StartupOptions options, Devices devices)
    : rt_(rt), display_(display), network_(network), options_(options),
      modelUi_(std::make_unique<ModelBridge>(rt_, display_, remoteLog_)),
      links_(std::make_unique<ScreenLinks>(*modelUi_)),
      systemUi_(std::make_unique<engine::SystemUi>()) {
  // No secret reaches any of the log's sinks: the request layer's redactor is in front of them.
  scrubberWas_ =
      engine::log::replaceScrubber([](const std::string& line) { return comm::redactor()(line); });
  sound_ = std::make_unique<engine::Sound>(rt_, devices.audio ? std::move(devices.audio)
                                                              : engine::makeNullAudio());
  std::unique_ptr<engine::UrlOpener> opener = std::move(devices.urlOpener);
  if (!opener && options_.recordBrowser) opener = std::make_unique<engine::RecordingUrlOpener>();
  if (!opener) opener = engine::makeSdlUrlOpener();
  browser_ = std::make_unique<engine::Browser>(std::move(opener));
}

Game::~Game() {
  if (resizeListener_) display_.removeResizeListener(resizeListener_);
  if (tradeListener_) rt_.bus().stopListening(tradeListener_);
  rt_.setEndRequestHandler(nullptr); // it asks through this game
  unwireScreens();
  if (BB.ui == modelUi_.get()) BB.ui = nullptr;
  // The request layer and the toolkit's services point into this game and its network.
  comm::reset();
  log_utils::bind({});
  QV.soundPlayer = nullptr;
  QV.activityIndicator = nullptr;
  QV.browserHook = nullptr;
  QV.photoCapture = nullptr;
  common::alertBannerPalette = nullptr;
  engine::log::replaceScrubber(std::move(scrubberWas_));
}

void Game::goScene(const std::string& name) { display_.scenes().showScene(name); }

void Game::start() {
  // The app's flags and names.
  common::VERSION = "1.23";
  DEBUG = true;
  common::BUTCLICK = "on";
  common::OPENSANS = true;
  common::LOGGLY = false;
  common::ALLOWREMOTE = false;
  common::INFOHEADER = "Credits";
  VARIANT = "Velbora";
  common::BackupAPPName = VARIANT;
  common::appName = VARIANT;
  common::gameApp = VARIANT;
  // The particle-effects library is not loaded: no screen uses it.

  common::APPbuttonLabels = ButtonLabels{std::nullopt, std::nullopt, "Return to menu", "About"};
  common::QVnavStyle = "simple";

  showSplash();

  // The app constants: the library's ids of this app and the product name for the screens.
  common::app = "tessary";
  common::game = "mtessary";

  // Screen metrics, now and on every resize, and fonts.
  resizeListener_ = common::connectDisplay(display_);
  setFonts();
  comm::loadQuizTables();

  // The persisted settings, completed from the defaults.
  loadDefaults(rt_.folders().documents());

  const int players = repairedPlayers(lobal.find("numPlayers"));
  if (!lobal.has("numPlayers") || lobal["numPlayers"] != players) lobal.set("numPlayers", players);
  print("numPlayers main: " + str(players));

  // The utility table, its error listener and the remote-logging and analytics services.
  QV.setUp(rt_);
  if (common::IMAGECLEANUP) comm::deleteTinyImages(engine::Dir::temporary);
  QV.attachDisplay(display_);
  comm::installTopicGrid([] { common::clearSlot(BB.APPmask); });
  installToolkitServices();
  registerScenes(display_.scenes());
  const common::ServiceConfig services = wireServices();

  // The request layer with the comment hooks and the search overlay (which nothing in the game
  // opens; the driver's `call QVsearch` does).
  loadRequestLayer(services);

  QV.ensureGlobal("whenCatTre", 6);
  common::WHENCATAS = static_cast<int>(lobal.integer("whenCatTre", 6));
  common::WHENTREATY = common::WHENCATAS;

  // The screens' ports; then the game-state table, given the model's port, with its effect
  // tables, simulated countries, first draw of the start values and its "resetGame" listener.
  wireScreens(*links_);
  model::loadBlackboard({modelUi_.get(), options_.seed});
  board::bindTouchMasks();
  BB.rhv = comm::isrhv();

  // The world-events table is built with its module; nothing to do at start-up.

  common::installSaveOnExit(rt_);

  if (const model::RGB* board = model::lookup(BB.appColors, "board"))
    common::ALERTBG = common::Colour{(*board)[0], (*board)[1], (*board)[2]};
  common::labelFontI = "OpenSans-Italic";

  readCardTable(rt_);

  // A stored "abc", 0 or 1e9 would end no game or loop it: the decades rule of the start screen.
  BB.MAXCYCLES = board::decadesFrom(lobal.find("simYears"));
  BB.CATASPCT = lobal.number("catasPct", 7.5);

  systemUi_->setStatusBar(engine::StatusBar::hidden);

  rt_.random().seed(options_.seed ? *options_.seed
                                  : static_cast<uint64_t>(rt_.clock().wallSeconds()));

  common::QVsettingsIcon = "settings";
  common::QVnavigationIcon = "back_arrow";

  if (!lobal.has("UID")) {
    lobal.set("UID", QV.fetchUID("VL"));
    if (db()) QV.console("UID: " + lobal.text("UID"));
  }

  appAnalytics.ga = nullptr;

  if (lobal.flag("debug")) DEBUG = true;
  QV.console("debug: " + str(DEBUG) + ":" + str(lobal.find("debug") ? str(lobal["debug"]) : "nil"));

  defineHooks();
  board::unlock::installUnlock();
  installKeys();

  lobal.set("decade", 1);
  QV.console("tradePrices: " + tradePricesJson());

  // Only the game-state table hears this first reset: the coordinator is not loaded yet.
  rt_.bus().broadcast(model::events::resetGame());

  lobal.set("useCards", false);
  common::NUMSIMS = 20;

  if (rt_.system().platform == "android")
    if (std::optional<std::string> ui = androidSystemUi(rt_.system().platformVersion))
      systemUi_->setProperty("systemBars", *ui);
  if (common::modWid > 0) systemUi_->setProperty("prefersHomeIndicatorAutoHidden", true);

  // The decade coordinator with the model's listeners of the decade step; from here on
  // "resetGame" reaches it too.
  model::turns::loadTurns();
  // Trade rebalancing hears "tradeBalance" from here on.
  if (tradeListener_) rt_.bus().stopListening(tradeListener_);
  tradeListener_ = model::calculations::listenTradeBalance(rt_.bus());

  if (lobal.text("alias") == "?") lobal.set("alias", lobal.text("UID"));

  // The request layer hands the board's decoder the accepted replies of the game pages (the
  // board's networked records go out through its port).
  common::responseDecoder = board::gotHttpResponse;

  VLrestart = [this] {
    BB.step = model::Step::Setup;
    if (splash_) splash_->discard();
    splash_ = nullptr;
    QV.console("restarting");
    goScene("menu");
  };

  if (!lobal.has("experience")) lobal.set("experience", 0);

  const int64_t delay = lobal.number("experience") > 2 ? 750 : 1500;
  rt_.callLater(delay, [](const engine::TimerEvent&) {
    if (VLrestart) VLrestart();
  });
}

void Game::showSplash() {
  const engine::ContentArea& c = display_.content();
  const std::string file = c.shownHeight / c.shownWidth > 0.6 ? WIDE_SPLASH : XWIDE_SPLASH;
  splash_ = display_.makeImage(nullptr, file, engine::Dir::resource);
  const engine::Bounds v = c.visible();
  splash_->setPosition((v.xMin + v.xMax) / 2, (v.yMin + v.yMax) / 2);
  if (splash_->height() > 0) {
    const double s = c.shownHeight / splash_->height();
    splash_->setScale(s, s);
  }
}

void Game::loadRequestLayer(const common::ServiceConfig& config) {
  comm::Setup setup;
  setup.rt = &rt_;
  setup.network = network_;
  setup.config = config;
  comm::load(std::move(setup));
  comm::installCommentHooks();
  comm::loadSearch();
}

void Game::installToolkitServices() {
  // The feedback sounds, loaded once; a missing file says so once and stays silent.
  for (const FeedbackSound& f : FEEDBACK_SOUNDS)
    sounds_[f.global] = sound_->loadClip(f.file).id;
  common::installServices({
      .soundPlayer =
          [this](const std::string& name, std::optional<int64_t> dur) {
            auto it = sounds_.find(name);
            if (it == sounds_.end() || !it->second) return;
            sound_->play(engine::SoundHandle{it->second}, dur.value_or(0));
          },
      .activityIndicator = [this](bool on) { showActivity(on); },
      .browserHook = [this](const std::string& url) { return browser_->openURL(url); },
      .bannerPalette = []() -> std::optional<common::Colour> {
        if (const model::RGB* bg1 = model::lookup(BB.appColors, "bg1"))
          return common::Colour{(*bg1)[0], (*bg1)[1], (*bg1)[2]};
        return std::nullopt;
      },
      .photoCapture =
          [this] {
            // The desktop's photo album is the documents folder.
            const std::string name = "album_" + std::to_string(albumShots_ + 1) + ".png";
            const bool ok = capture_ && capture_->captureToFile(name, engine::Dir::documents).ok();
            if (ok) ++albumShots_;
            return ok;
          },
  });
}

void Game::showActivity(bool on) {
  if (!indicator_) {
    if (!on) return;
    indicator_ = engine::ActivityIndicator::create(display_, nullptr, common::halfW, common::halfH);
  }
  // Above whatever overlay asked for it.
  indicator_->bringToTop();
  indicator_->setActive(on);
}

common::ServiceConfig Game::wireServices() {
  std::string problems;
  common::ServiceConfig config = common::loadServiceConfig(rt_.folders().documents(), &problems);
  if (!problems.empty()) print(problems.substr(0, problems.size() - 1));

  common::HttpPost post;
  if (network_) {
    post = [net = network_](const std::string& url, const std::string& body, auto done) {
      engine::HttpRequest req;
      req.method = "POST";
      req.url = url;
      req.body = body;
      req.headers = {{"Content-Type", "application/json"}};
      net->request(std::move(req), [done](const engine::HttpResponse& r) {
        done(r.isError || r.status >= 400, r.body);
      });
    };
  }
  remoteLog_ = std::make_unique<common::LoggingController>(config, rt_.system(), post);

  appAnalytics = common::Analytics{};
  appAnalytics.config = config;
  appAnalytics.logglyLog = [this](const std::string& line) {
    common::logglyLog(*remoteLog_, rt_.system().isSimulator(), line);
  };

  common::ErrorListenerHost host{
      print, [](const std::string& head, const std::string& msg) { QV.alert(head, msg); }};
  common::installErrorListener(rt_.errors(), *remoteLog_, rt_.system().isSimulator(), host);
  // The report box sends through the controller and keeps its mask where the game's are kept.
  log_utils::bind({[this](const common::Json& report) { remoteLog_->log(report); },
                   []() -> engine::ObjectRef& { return BB.APPmask; }});
  if (common::LOCALIZE) common::startLocalisation(rt_.system());
  return config;
}

void Game::defineHooks() {
  engine::Runtime& rt = rt_;
  auto feedback = [](const common::HookEvent* e) {
    if (e && e->target) QV.pressButton(e->target);
  };
  common::APPgoHome = [this, &rt, feedback](const common::HookEvent* e) {
    if (e) feedback(e);
    if (!BB.context.empty()) {
      QV.console("context: " + BB.context);
      rt.callLater(10, [this](const engine::TimerEvent&) {
        QV.console("not going to country menu");
        goScene("home");
      });
    } else {
      rt.callLater(50, [this](const engine::TimerEvent&) { goScene("menu"); });
    }
    return true;
  };
  common::APPrestart = [this, &rt, feedback](const common::HookEvent* e) {
    if (!e || !e->endedOrTap()) return true;
    feedback(e);
    model::gameStarted = false;
    display_.scenes().dropScene("menu");
    for (auto& c : BB.countries)
      c = model::CountryChoice{};
    BB.resetGameVals(static_cast<int>(lobal.numPlayers()));
    const std::string target = BB.context.empty() ? "menu" : BB.context + "_menu";
    BB.context.clear();
    rt.callLater(150, [this, target](const engine::TimerEvent&) { goScene(target); });
    return true;
  };
  common::APPgoSummary = [this, feedback](const common::HookEvent* e) {
    if (!e || !e->endedOrTap()) return true;
    feedback(e);
    BB.context = e->target ? e->target->text("context") : "";
    goScene("balance");
    return true;
  };
}

void Game::askToQuit() {
  if (!board::gameInProgress(display_)) {
    rt_.quit();
    return;
  }
  QV.askYesNo(
      "Quit Velbora? The game in progress will be lost.",
      [this](bool yes) {
        if (yes) rt_.quit();
      },
      "Yes", "No");
}

void Game::installKeys() {
  const bool simulator = rt_.system().isSimulator();
  // The game's own overlays close first too; the editor's slot also holds the calculation's
  // mask, which the key leaves alone.
  std::vector<common::OverlaySlot> slots = common::backKeySlots();
  for (auto& slot : board::backKeySlots(display_))
    slots.push_back(std::move(slot));
  engine::Display* d = &display_;
  slots.push_back(
      {[d] { return common::shownOn(*d, views::pmodel) && !views::pmodel->flag("calculation"); },
       [] { views::removePmodel(); }});
  for (common::PanelGroup* g : {&views::tbGroup, &views::econGroup})
    slots.push_back({[d, g] { return common::shownOn(*d, *g); }, [g] { common::clearSlot(*g); }});
  backKey_ = std::make_unique<common::BackKey>(display_, std::move(slots), simulator);
  backKey_->endApp = [this] { askToQuit(); };
  backKey_->install(common::device.isApple);
  // The window's close asks the same question.
  rt_.setEndRequestHandler([this] { askToQuit(); });

  capture_ = std::make_unique<engine::ScreenCapture>(
      display_, [this](const std::string& file) -> engine::Result<void> {
        if (saveScreen && saveScreen(file)) return {};
        return engine::fail("no screen to capture");
      });
  snapshot_ = std::make_unique<common::Snapshot>(
      rt_, [this]() -> engine::ObjectRef { return capture_->capture(); },
      [this](const engine::ObjectRef& shot, const std::filesystem::path& p) {
        auto image = std::dynamic_pointer_cast<engine::Image>(shot);
        return image && capture_->save(image, p.filename().string(), engine::Dir::temporary).ok();
      },
      [this] {
        const engine::ContentArea& c = display_.content();
        return std::pair<int, int>{c.pixelWidth, c.pixelHeight};
      });
  snapshot_->install(simulator);
}

} // namespace app
