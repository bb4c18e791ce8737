// Line breaking measured with the font's own metrics over a bounded window of the text, so
// that each line costs in proportion to its own length rather than to the rest of the text.
#include "engine/backend/sdl/text_layout.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

namespace engine {

namespace {
size_t nextChar(const std::string& s, size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  for (size_t k = 1; k < n; ++k)
    if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return i + k;
  return std::min(s.size(), i + n);
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

int widthOf(TTF_Font* font, const std::string& s) {
  int w = 0, h = 0;
  if (!s.empty()) TTF_SizeUTF8(font, s.c_str(), &w, &h);
  return w;
}

// How many characters from pos fit in wrapPx, measured over a window that doubles until it
// holds more characters than fit (or the rest of the text).
int charsThatFit(TTF_Font* font, const std::string& text, size_t pos, int wrapPx,
                 std::string& window) {
  for (size_t want = static_cast<size_t>(wrapPx) / 4 + 16;; want *= 2) {
    size_t end = pos, chars = 0;
    while (end < text.size() && chars < want)
      end = nextChar(text, end), ++chars;
    window.assign(text, pos, end - pos);
    int extent = 0, count = 0;
    TTF_MeasureUTF8(font, window.c_str(), wrapPx, &extent, &count);
    if (static_cast<size_t>(count) < chars || end >= text.size()) return std::max(count, 1);
  }
}
} // namespace

std::vector<WrappedLine> wrapLines(TTF_Font* font, const std::string& text, int wrapPx) {
  std::vector<WrappedLine> out;
  std::string window;
  size_t pos = 0;
  const size_t n = text.size();
  while (pos < n) {
    const int fit = charsThatFit(font, text, pos, std::max(wrapPx, 1), window);
    size_t scan = pos, cut = std::string::npos;
    for (int chars = 0; scan < n;) {
      const char c = text[scan];
      scan = nextChar(text, scan);
      ++chars;
      if (isSpace(c)) {
        cut = scan;
        if (c == '\n' || (c == '\r' && (scan >= n || text[scan] != '\n'))) break;
      }
      if (chars == fit) break;
    }
    const size_t end = cut != std::string::npos && scan < n ? cut : scan;
    size_t len = end - pos;
    while (len > 0 && isSpace(text[pos + len - 1]))
      --len;
    size_t spaced = end - pos;
    while (spaced > len && (text[pos + spaced - 1] == '\n' || text[pos + spaced - 1] == '\r'))
      --spaced;
    const int w = widthOf(font, text.substr(pos, len));
    out.push_back({pos, len, w, spaced > len ? widthOf(font, text.substr(pos, spaced)) : w});
    pos = end;
  }
  return out;
}

WrappedSize wrappedSize(TTF_Font* font, const std::string& text, int wrapPx,
                        const std::vector<WrappedLine>& lines) {
  if (lines.empty()) return {};
  const int lineCount = static_cast<int>(lines.size());
  const int h = (lineCount - 1) * TTF_FontLineSkip(font) + TTF_FontHeight(font);
  return {lineCount > 1 ? wrapPx : widthOf(font, text), h};
}

SDL_Surface* renderWrapped(TTF_Font* font, const std::string& text, int wrapPx, int align) {
  const auto lines = wrapLines(font, text, wrapPx);
  const WrappedSize size = wrappedSize(font, text, wrapPx, lines);
  if (size.w <= 0 || size.h <= 0) return nullptr;
  if (lines.size() == 1) {
    // One line costs the font's own wrapping no more than its length.
    TTF_SetFontWrappedAlign(font, align == 1   ? TTF_WRAPPED_ALIGN_CENTER
                                  : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                               : TTF_WRAPPED_ALIGN_LEFT);
    return TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                          static_cast<Uint32>(wrapPx));
  }
  SDL_Surface* out =
      SDL_CreateRGBSurfaceWithFormat(0, size.w, size.h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  // Transparent white, so that blending white glyphs onto it keeps them white where lines
  // overlap.
  SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 255, 255, 255, 0));
  const int skip = TTF_FontLineSkip(font);
  for (size_t i = 0; i < lines.size(); ++i) {
    const WrappedLine& l = lines[i];
    if (l.length == 0) continue;
    SDL_Surface* line = TTF_RenderUTF8_Blended(font, text.substr(l.start, l.length).c_str(),
                                               SDL_Color{255, 255, 255, 255});
    if (!line) continue;
    SDL_Rect at{0, static_cast<int>(i) * skip, line->w, line->h};
    if (align == 1)
      at.x = (size.w - l.alignWidth) / 2;
    else if (align == 2)
      at.x = size.w - l.alignWidth;
    SDL_SetSurfaceBlendMode(line, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(line, nullptr, out, &at);
    SDL_FreeSurface(line);
  }
  return out;
}

} // namespace engine
