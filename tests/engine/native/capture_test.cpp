// Screen capture, the remote picture download, and a missing sound on a live screen.
#include <optional>
#include <string>

#include "../widgets/scene_fixture.h"
#include "engine/native/remote_image.h"
#include "engine/native/screen_capture.h"
#include "engine/net/stub_transport.h"
#include "engine/sound/sound.h"
#include "engine/widgets/button.h"

namespace {

// Gives the capture object a way to write the canvas to a file and shows a scene filled with one
// red, so a captured picture has a known colour and the full content size.
struct CaptureTest : SceneTest {
  std::unique_ptr<engine::ScreenCapture> capture;
  void SetUp() override {
    // The capture object does not reach the canvas itself; it calls this function with a path. A
    // failed save comes back as an error result carrying the canvas's own message.
    capture = std::make_unique<engine::ScreenCapture>(
        d, [this](const std::string& f) -> engine::Result<void> {
          std::string error;
          if (hs->canvas().savePng(f, &error)) return {};
          return engine::fail(error);
        });
    show([this](BuiltScene& s) {
      auto r = d.makeRect(s.view(), 960, 600, 1920, 1200);
      r->setFillTint(0.8, 0.1, 0.1);
    });
  }
};

// True only for a successful read of more than the eight signature bytes, so a failed read or a
// bare signature is not taken for a picture.
bool isPng(const engine::Result<std::string>& bytes) {
  return bytes && bytes->size() > 8 && bytes->compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
}

} // namespace

TEST_F(CaptureTest, TheVisibleAreaAsAnImageObjectAndAsPngFiles) {
  auto img = capture->capture();
  ASSERT_TRUE(img);
  EXPECT_FALSE(img->missing());
  EXPECT_EQ(img->width(), 1920);
  EXPECT_EQ(img->height(), 1200);
  EXPECT_EQ(img->x(), 960);
  EXPECT_EQ(img->y(), 600);
  ASSERT_TRUE(capture->save(img, "1920x1200_2025328957.png", engine::Dir::temporary));
  const auto saved = engine::readFile(dir / "tmp" / "1920x1200_2025328957.png");
  EXPECT_TRUE(isPng(saved));
  // Stops the test before the dereference below if the file could not be read.
  ASSERT_TRUE(saved) << saved.error();
  // The saved file must equal the image's own file byte for byte. If that file cannot be read,
  // value_or gives an empty text, and the comparison fails instead of the test crashing.
  EXPECT_EQ(*saved, engine::readFile(img->path()).value_or(""))
      << "saved at the resolution it was taken in";
  ASSERT_TRUE(capture->captureToFile("album.png", engine::Dir::documents));
  EXPECT_TRUE(isPng(engine::readFile(dir / "docs" / "album.png")));
  // The picture is the screen: the scene's red shows in it.
  hs->canvas().render();
  // The fill of 0.8 and 0.1 comes to about 204 and 26 of 255, well inside the two limits.
  auto px = hs->canvas().pixel(10, 10);
  EXPECT_GT(px.r, 150);
  EXPECT_LT(px.g, 60);

  EXPECT_EQ(capture->save(img, "../out.png", engine::Dir::temporary).error(),
            "not a plain file name: ../out.png");
  auto notACapture = d.makeImage(nullptr, "pics/up.png");
  EXPECT_EQ(capture->save(notACapture, "x.png", engine::Dir::temporary).error(),
            "not a screen capture");
}

// A capture supplies a real PNG to serve. Three addresses then answer with a good picture, a page
// of text and a header with a huge size; only the first may leave a file and an image behind.
TEST_F(CaptureTest, RemotePictureIsSavedUnderItsNameAndComesBackAsAnImage) {
  ASSERT_TRUE(capture->captureToFile("served.png", engine::Dir::resource));
  const std::string png = *engine::readFile(dir / "res" / "served.png");
  // The stub runs on the runtime's clock, so replies arrive as the test advances it: 150 ms is
  // enough for the reply delayed by 100.
  auto stub = std::make_unique<engine::StubTransport>(rt->clock());
  stub->route("https://img.test/pic.png", [&](const engine::HttpRequest&) {
    return engine::StubReply{.status = 200, .body = png, .delayMs = 100};
  });
  // A header that declares 20000 x 20000 pixels over a few bytes.
  const std::string hugeHeader =
      std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0N\x20\0\0N\x20", 24) +
      std::string("\x08\x02\0\0\0\0\0\0\0", 9);
  // The header's size fields hold 0x4E20, which is 20000 ('N' is 0x4E). The body is only 33 bytes,
  // so a limit on reply bytes alone would let it through; the declared size has to be checked too.
  stub->route("https://img.test/huge.png", [&](const engine::HttpRequest& req) {
    EXPECT_EQ(req.maxReplyBytes, engine::NET_PICTURE_REPLY_LIMIT);
    return engine::StubReply{.status = 200, .body = hugeHeader};
  });
  stub->route("https://img.test/page.png", [&](const engine::HttpRequest&) {
    return engine::StubReply{.status = 200, .body = "<html>not a picture</html>"};
  });
  // The network takes over the stub here, so the routes are added before this line.
  engine::Network net(*rt, std::move(stub));

  // Empty means that no event has come yet. It is reset before each later download so that an old
  // event cannot pass for the new one.
  std::optional<engine::RemoteImageEvent> got;
  engine::downloadPicture(
      net, d, {.url = "https://img.test/pic.png", .fileName = "flag.png", .x = -2000, .y = -2000},
      [&](const engine::RemoteImageEvent& e) { got = e; });
  rt->advance(150);
  ASSERT_TRUE(got);
  ASSERT_FALSE(got->isError) << got->errorMessage;
  ASSERT_TRUE(got->target);
  EXPECT_EQ(got->target->width(), 1920) << "the picture's own size";
  EXPECT_EQ(got->target->x(), -2000);
  EXPECT_EQ(engine::readFile(dir / "tmp" / "flag.png").value_or(""), png);

  got.reset();
  engine::downloadPicture(net, d, {.url = "https://img.test/page.png", .fileName = "bad.png"},
                          [&](const engine::RemoteImageEvent& e) { got = e; });
  rt->advance(50);
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->isError);
  EXPECT_FALSE(got->target);
  EXPECT_FALSE(std::filesystem::exists(dir / "tmp" / "bad.png")) << "no garbage left in the cache";

  got.reset();
  engine::downloadPicture(net, d, {.url = "https://img.test/huge.png", .fileName = "huge.png"},
                          [&](const engine::RemoteImageEvent& e) { got = e; });
  rt->advance(50);
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->isError);
  EXPECT_FALSE(got->target);
  // The message names the declared size, which sets this refusal apart from a picture that merely
  // fails to decode.
  EXPECT_EQ(got->errorMessage, "picture too large: 20000x20000 https://img.test/huge.png");
  EXPECT_FALSE(std::filesystem::exists(dir / "tmp" / "huge.png"));
}

TEST_F(SceneTest, AMissingSoundDoesNotStopTheScreen) {
  // Capturing starts before the sound object exists, so a line written while the clip is loaded is
  // counted as well.
  testkit::ConsoleLines soundLines;
  soundLines.capture();
  const std::vector<std::string>& soundLog = soundLines.lines;
  engine::Sound sound(*rt, engine::openAudio(true));
  const auto click = sound.loadClip("common/audio/click.wav");
  int presses = 0;
  show([&](BuiltScene& s) {
    engine::ButtonRef b;
    b = engine::Button::create(d, s.view(),
                               {.x = 960,
                                .y = 600,
                                .width = 400,
                                .height = 120,
                                .label = "Pressed 0",
                                .fontSize = 48,
                                .whenReleased = [&](const engine::ButtonEvent& e) {
                                  // The play comes before the relabelling, so the label changes
                                  // only if playing the missing clip returns normally.
                                  sound.play(click, 200);
                                  e.target->setLabel("Pressed " + std::to_string(++presses));
                                  return true;
                                }});
  });
  // Taps find the button by its label, so the second one works only if the first press has already
  // turned "Pressed 0" into "Pressed 1".
  script("tap \"Pressed 0\"\nwait 300\ntap \"Pressed 1\"\nwait 300\nexpect \"Pressed 2\"\n");
  EXPECT_EQ(soundLog.size(), 1u) << "one console line for the missing file, not one a play";
}
