// Comments and their hooks, server saves, quiz scores and the display helpers of QV.
#include "common/services/quiz/comments.h"

#include "common/core/app_vars.h"
#include "common/core/device.h"
#include "common/core/diagnostics/app_flags.h"
#include "common/core/metrics.h"
#include "common/core/settings.h"
#include "common/ui/comm/comm.h"
#include "common/ui/comm/developer.h"
#include "common/ui/qv.h"
#include "common/ui/qv_panels.h"
#include "engine/display/display.h"
#include "engine/display/input.h"
#include "engine/runtime/runtime.h"
#include "engine/text/utf8.h"

using common::APPtopic;

using common::gameApp;
using common::lobal;
using common::VERSION;

namespace comm {

namespace {

// The debug command: exactly the configured code, a blank and "on" or "off".
std::optional<bool> debugCommand(const std::string& text) {
  const std::string& code = config().developer.debugCode;
  // Without this, an unset code would make the plain text " on" a command.
  if (code.empty()) return std::nullopt;
  if (text == code + " on") return true;
  if (text == code + " off") return false;
  return std::nullopt;
}

// The comment typed into the box: the field `comment` of the pause window or a group inside.
std::optional<std::string> typedComment(const engine::ObjectRef& obj, int depth = 0) {
  // Depth first: an object's own field comes before its children's, and the first text found wins.
  // The limit of 8 levels below the starting object bounds the recursion.
  auto d = std::dynamic_pointer_cast<engine::DisplayObject>(obj);
  if (!d || depth > 8) return std::nullopt;
  if (auto it = d->fields.find("comment"); it != d->fields.end() && it->is_string())
    return it->get<std::string>();
  if (auto g = std::dynamic_pointer_cast<engine::Group>(d))
    for (const auto& c : g->children())
      if (auto t = typedComment(c, depth + 1)) return t;
  return std::nullopt;
}

nlohmann::json& scoreList() {
  QV.ensureTable(lobal.data(), "scores", gameApp, APPtopic);
  // The reference points into the settings themselves, so what callers assign through it changes
  // the stored list. A value that is not an array is replaced by an empty one.
  nlohmann::json& list = lobal["scores"][gameApp][APPtopic];
  if (!list.is_array()) list = nlohmann::json::array();
  return list;
}

} // namespace

void sendComment(const std::string& text) {
  // A debug command is used up here and is not posted as a comment.
  if (std::optional<bool> on = debugCommand(text)) {
    common::DEBUG = *on;
    lobal.set("setDebug", *on);
    lobal.set("debug", *on);
    say(std::string("debug set to ") + (*on ? "on" : "off"));
    if (QV.debugMsg && QV.setObjectText)
      QV.setObjectText(QV.debugMsg, std::string("Debug ") + (*on ? "on" : "off"));
    return;
  }
  // The placeholder goes into the global, so later readers of VERSION see it too.
  if (VERSION.empty()) VERSION = "unk";
  engine::Runtime* rt = QV.runtime();
  const std::string model = rt ? rt->system().model : "";
  // The three parts are joined by "::"; without a runtime the last is empty, as in "Nice::1.2::".
  QVhttpPOST({{"comment", text + "::" + VERSION + "::" + model}}, "sendComment");
  say("sending comment: " + text);
}

void saveToServer(const nlohmann::json& content, const std::string& topic,
                  const std::string& page) {
  QV.ensureGlobal("partner", "");
  if (!lobal.has("partner")) lobal.set("partner", "");
  QVhttpPOST(
      {{"content", common::encodeJson(content)}, {"filename", topic}, {"isok", common::madwiz}},
      page);
  if (developerMode()) say("developer mode");
}

void ensureScores(bool nozero) {
  nlohmann::json& list = scoreList();
  if (!nozero) list = nlohmann::json::array();
}

double calcTotalScore() {
  const nlohmann::json& list = scoreList();
  // Signed, because the index falls below 0 when there are fewer scores than MAXNUMSCORES. With 3
  // scores and a limit of 5 it runs 2, 1, 0, -1, -2; the last two log "nil" and add nothing.
  const int64_t k = static_cast<int64_t>(list.size());
  double sum = 0;
  for (int64_t i = 1; i <= common::MAXNUMSCORES; ++i) {
    const int64_t at = k - i; // the i-th latest, counted from 0
    const nlohmann::json* v = at >= 0 ? &list[static_cast<size_t>(at)] : nullptr;
    say("score: " + (v ? str(*v) : std::string("nil")));
    // A value that is not a number adds nothing but still takes up one of the counted places.
    if (v && v->is_number()) sum += v->get<double>();
  }
  common::RHVtotalScore = sum;
  return sum;
}

bool finishComment(const std::optional<std::string>& typed) {
  // Read before the pause window goes, since the box is looked for inside that window's group.
  const std::string text = typed ? *typed : typedComment(QV.pauseGroup).value_or("");
  QV.removePauseWindow();
  if (isDeveloperModeCode(text)) {
    // The typed code itself is not written to the log here.
    say("comment: (developer mode)");
    turnOnDeveloperMode();
    return true;
  }
  say("comment: " + text);
  common::NOCMTALERT = false;
  sendComment(text);
  return true;
}

bool WinGotComment(const engine::Event& propset) {
  const std::string comment = propset.text("comment");
  if (isDeveloperModeCode(comment)) {
    turnOnDeveloperMode();
    return true;
  }
  // The length is taken after trimming, so blanks alone or two letters send nothing; what goes out
  // is the untrimmed text.
  if (QV.trim(comment).size() > 2) sendComment(comment);
  return true;
}

void WinGetComment() {
  print("dispatching comment event");
  engine::Runtime* rt = QV.runtime();
  if (!rt) return;
  rt->bus().broadcast(
      engine::Event("requestingComment",
                    {{"game", gameApp}, {"topic", APPtopic}, {"partner", lobal.text("partner")}}));
}

bool getComment(const engine::TapEvent* event) {
  say("getting comment: ");
  (void)event; // a tap is the only event that reaches it
  const std::string url =
      !common::COMMENTURL.empty() ? common::COMMENTURL : config().server.commentForm;
  if (url.empty()) {
    say("no comment form configured");
    return true;
  }
  QV.openURL(url);
  return true;
}

void installCommentHooks() {
  engine::Runtime* rt = QV.runtime();
  // An unset isWindows counts as not Windows.
  if (!rt || !common::device.isWindows.value_or(false)) return;
  rt->bus().listenFor("onComment", [](const engine::Event& e) { return WinGotComment(e); });
}

double setImageFull(const engine::DisplayRef& img, std::optional<double> widmax,
                    std::optional<double> hgtmax) {
  // Guards the divisions below; 1 tells the caller that the size is unchanged.
  if (!img || img->width() <= 0 || img->height() <= 0) return 1;
  const double w = widmax.value_or(common::WIDTH), h = hgtmax.value_or(common::HEIGHT);
  // The smaller ratio keeps the whole image inside the box: 200 by 100 in a box of 100 by 100
  // gives 0.5 and 1, so it becomes 100 by 50.
  const double factor = std::min(w / img->width(), h / img->height());
  img->setWidth(img->width() * factor);
  img->setHeight(img->height() * factor);
  return factor;
}

std::string longestFit(const std::string& text, size_t n) {
  const std::string clean = engine::sanitizeUtf8(text);
  const size_t count = engine::codePointCount(clean);
  if (n >= count) return text;
  // n is below count here, so the start cannot fall under 0. For "one two three" and n = 6 the
  // start is 13 - 7 = 6, the tail "o three" and the result " three", with its leading blank.
  const std::string tail = engine::utf8Substr(clean, count - (n + 1));
  const size_t blank = tail.find(' ');
  return blank == std::string::npos ? engine::utf8Substr(clean, count - 1) : tail.substr(blank);
}

engine::TextRef changeText(engine::Display& display, const engine::TextRef& label,
                           const std::string& text, double size, const std::string& bold,
                           std::optional<double> inwid) {
  double x = 0, y = 0;
  bool visible = true;
  nlohmann::json tcolor, tref;
  engine::GroupRef parent;
  if (label) {
    x = label->x(), y = label->y();
    visible = label->isShown();
    tcolor = label->fields.value("tcolor", nlohmann::json());
    tref = label->fields.value("tref", nlohmann::json());
    parent = label->parent();
    // The old label goes only after its place, visibility, fields and parent are copied. Without a
    // label the new one sits at 0, 0, shown and with no parent.
    label->discard();
  }
  engine::TextOptions t;
  t.text = text;
  t.font = bold == "bold" ? "Verdana-Bold" : "Verdana";
  t.fontSize = size;
  // An absent inwid means 230; an explicit 0 leaves width and height unset.
  if (inwid.value_or(230) != 0) {
    t.width = inwid.value_or(230);
    t.height = 37;
  }
  engine::TextRef out = display.makeText(parent, t);
  if (tcolor.is_string()) {
    const common::RGBA c = QV.convHexColor(tcolor.get<std::string>());
    out->setFillTint(c[0], c[1], c[2], c[3]);
    // Carried over so that the next changeText on this label finds the colour again.
    out->fields["tcolor"] = tcolor;
  }
  if (tref.is_array() && tref.size() == 2 && tref[0].is_number() && tref[1].is_number()) {
    out->setPivot(tref[0].get<double>(), tref[1].get<double>());
    out->fields["tref"] = tref;
  }
  out->setPosition(x, y);
  out->setShown(visible);
  return out;
}

void itemReset(const engine::DisplayRef& item) {
  if (!item) return;
  const auto& f = item->fields;
  auto ox = f.find("origx"), oy = f.find("origy");
  if (ox == f.end() || oy == f.end() || !ox->is_number() || !oy->is_number()) return;
  item->setPosition(ox->get<double>(), oy->get<double>());
}

} // namespace comm
