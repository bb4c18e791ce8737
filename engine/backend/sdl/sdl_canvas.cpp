// Drawing the display tree with SDL's renderer; text through SDL_ttf, pictures through
// SDL_image. Boxes, rounded boxes and circles are filled as runs of whole pixel rows, which the
// software renderer fills far faster than triangles; lines and pictures stay triangles.
#include "engine/backend/sdl/sdl_canvas.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "engine/backend/sdl/fonts.h"
#include "engine/backend/sdl/text_layout.h"
#include "engine/display/picture_header.h"

namespace engine {

namespace {
constexpr size_t TEXT_CACHE_SOFT_LIMIT = 512;
// Text sizes kept; every game writes texts of its own (scores, years), so the map starts afresh
// when full rather than growing game after game. Measuring again is cheap.
constexpr size_t MEASURE_CACHE_LIMIT = 256;
// Decoded pictures kept for drawing; beyond this, those not drawn in the last frame go first.
constexpr size_t PICTURE_CACHE_BYTES = 48u << 20;

struct TextTexture {
  SDL_Texture* tex = nullptr;
  int w = 0, h = 0;
  uint64_t used = 0;
};

struct Picture {
  SDL_Surface* surface = nullptr; // only until its texture is made
  SDL_Texture* tex = nullptr;
  int w = 0, h = 0;
  uint64_t used = 0; // the frame it was last drawn in
  size_t bytes() const { return static_cast<size_t>(w) * static_cast<size_t>(h) * 4; }
};

// The pixel-row span [x0, x1) of a convex outline at one row, as the rasteriser samples it:
// a pixel belongs to the shape when its centre does.
struct Span {
  int x0, x1;
};

SDL_Color toSdl(const Color& c, double alpha) {
  auto u8 = [](double v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  return {u8(c.r), u8(c.g), u8(c.b), u8(c.a * alpha)};
}
} // namespace

struct SdlCanvas::Impl {
  Display& display;
  SDL_Surface* target = nullptr; // off-screen only
  SDL_Renderer* r = nullptr;
  bool ownsRenderer = false;
  uint64_t frame = 0;
  uint64_t rasterised = 0;
  std::map<std::pair<std::string, int>, TTF_Font*> fonts;
  std::map<std::string, std::string> fontPaths; // name -> file
  std::set<std::string> warnedFonts;
  std::unordered_map<std::string, TextTexture> texts;
  std::unordered_map<std::string, Point> measured;
  std::unordered_map<std::string, Picture> pictures;
  std::unordered_map<std::string, Point> pictureSizes; // read from the files' headers
  // Pictures drawn at another size than their own, scaled once for as long as they keep it.
  struct Scaled {
    SDL_Texture* tex = nullptr;
    uint64_t used = 0;
  };
  std::unordered_map<std::string, Scaled> scaled;
  std::vector<SDL_Rect> rects;
  std::set<std::string> unreadable;
  std::vector<SDL_Vertex> verts;
  std::vector<int> idx;
  std::vector<SDL_Rect> clips; // the clipping groups being drawn, innermost last
  // Opaque boxes of this frame in drawing order, and the first not drawn yet: what lies
  // wholly under a box still to come is not drawn at all.
  struct Cover {
    const DisplayObject* object;
    SDL_Rect rect;
  };
  std::vector<Cover> covers;
  size_t nextCover = 0;
  // What each drawn leaf looked like in the last frame: its pixel box, cut to its clips, a
  // digest of everything that decides its pixels, and its place in the drawing order. A frame
  // draws again only the boxes, old and new, of the leaves that changed.
  struct Drawn {
    SDL_Rect box;
    uint64_t digest;
    size_t order;
  };
  std::unordered_map<const DisplayObject*, Drawn> lastDrawn, nowDrawn;
  bool kept = false;          // the target holds the whole last frame
  uint64_t wholeSeen = 0;     // the display's whole-redraw count at the last frame
  int keptW = 0, keptH = 0;   // the target's size at the last frame
  uint64_t partialFrames = 0; // frames that drew only a part
  // In a window the picture is kept in a texture that is copied to the window every frame,
  // since the window's own buffer is not kept between frames. Null off screen and with the
  // software renderer, whose surface is kept.
  SDL_Texture* frameTex = nullptr;

  explicit Impl(Display& d) : display(d) {}
  ~Impl() {
    for (auto& [k, t] : texts)
      SDL_DestroyTexture(t.tex);
    for (auto& [k, p] : pictures) {
      if (p.tex) SDL_DestroyTexture(p.tex);
      if (p.surface) SDL_FreeSurface(p.surface);
    }
    dropScaled(UINT64_MAX);
    for (auto& [k, f] : fonts)
      TTF_CloseFont(f);
    if (frameTex) SDL_DestroyTexture(frameTex);
    if (ownsRenderer && r) SDL_DestroyRenderer(r);
    if (target) SDL_FreeSurface(target);
  }

  // --- fonts and text
  std::string fontPath(const std::string& name) {
    auto it = fontPaths.find(name);
    if (it != fontPaths.end()) return it->second;
    auto p = resolveFont(name, display.runtime().folders().resource());
    if (!p) {
      const bool bold = name.find("old") != std::string::npos;
      if (warnedFonts.insert(name).second)
        display.console("font not found: " + name + ", using the system font");
      p = systemFont(bold);
    }
    return fontPaths[name] = p->string();
  }

  TTF_Font* font(const std::string& name, int px) {
    px = std::clamp(px, 1, 1000);
    auto key = std::make_pair(fontPath(name), px);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(key.first.c_str(), px);
    if (!f && warnedFonts.insert(key.first).second)
      display.console("font could not be opened: " + key.first);
    return fonts[key] = f;
  }

  static std::string textKey(const TextStyle& s, const std::string& text, double scale) {
    return s.font + '\x1f' + std::to_string(std::lround(s.fontSize * scale)) + '\x1f' +
           std::to_string(std::lround(s.wrapWidth * scale)) + '\x1f' +
           std::to_string(static_cast<int>(s.align)) + '\x1f' + text;
  }

  SDL_Surface* rasterise(const TextStyle& s, const std::string& text, double scale) {
    TTF_Font* f = font(s.font, static_cast<int>(std::lround(s.fontSize * scale)));
    if (!f || text.empty()) return nullptr;
    const int align = s.align == Align::center ? 1 : s.align == Align::right ? 2 : 0;
    const int wrap = static_cast<int>(std::max(0L, std::lround(s.wrapWidth * scale)));
    ++rasterised;
    if (wrap > 0) return renderWrapped(f, text, wrap, align);
    TTF_SetFontWrappedAlign(f, align == 1   ? TTF_WRAPPED_ALIGN_CENTER
                               : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                            : TTF_WRAPPED_ALIGN_LEFT);
    return TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
  }

  Point measure(const TextStyle& s, const std::string& text) {
    const std::string key = textKey(s, text, 1);
    auto it = measured.find(key);
    if (it != measured.end()) return it->second;
    Point size{0, 0};
    TTF_Font* f = font(s.font, static_cast<int>(std::lround(s.fontSize)));
    if (!f) {
      size = estimateTextSize(s, text);
    } else if (text.empty()) {
      size = {0, static_cast<double>(TTF_FontLineSkip(f))};
    } else if (s.wrapWidth <= 0) {
      // One line per "\n": the widest line by the number of lines.
      int lines = 0, widest = 0;
      size_t start = 0;
      for (;;) {
        size_t nl = text.find('\n', start);
        std::string line =
            text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        int w = 0, h = 0;
        if (!line.empty()) TTF_SizeUTF8(f, line.c_str(), &w, &h);
        widest = std::max(widest, w);
        ++lines;
        if (nl == std::string::npos) break;
        start = nl + 1;
      }
      size = {static_cast<double>(widest), static_cast<double>(lines * TTF_FontLineSkip(f))};
    } else {
      // The lines' sizes only: nothing is drawn to learn them.
      const int wrap = static_cast<int>(std::max(1L, std::lround(s.wrapWidth)));
      const WrappedSize ws = wrappedSize(f, text, wrap, wrapLines(f, text, wrap));
      size = {static_cast<double>(ws.w), static_cast<double>(ws.h)};
    }
    if (measured.size() >= MEASURE_CACHE_LIMIT) measured.clear();
    measured[key] = size;
    return size;
  }

  TextTexture* textTexture(const Text& t) {
    const double scale = display.content().scale;
    const std::string key = textKey(t.style(), t.text(), scale);
    auto it = texts.find(key);
    if (it == texts.end()) {
      TextTexture tt;
      if (SDL_Surface* surf = rasterise(t.style(), t.text(), scale)) {
        tt.tex = SDL_CreateTextureFromSurface(r, surf);
        tt.w = surf->w;
        tt.h = surf->h;
        SDL_FreeSurface(surf);
        if (tt.tex) SDL_SetTextureBlendMode(tt.tex, SDL_BLENDMODE_BLEND);
      }
      it = texts.emplace(key, tt).first;
    }
    it->second.used = frame;
    return it->second.tex ? &it->second : nullptr;
  }

  void trimTextCache() {
    if (texts.size() <= TEXT_CACHE_SOFT_LIMIT) return;
    for (auto it = texts.begin(); it != texts.end();) {
      if (it->second.used != frame) {
        SDL_DestroyTexture(it->second.tex);
        it = texts.erase(it);
      } else {
        ++it;
      }
    }
  }

  // --- pictures
  // A decoded picture, or its texture; decoded again after the cache let it go.
  Picture* picture(const std::string& path) {
    auto it = pictures.find(path);
    if (it == pictures.end()) {
      if (unreadable.count(path)) return nullptr;
      SDL_Surface* s = IMG_Load(path.c_str());
      if (!s) {
        unreadable.insert(path);
        return nullptr;
      }
      it = pictures.emplace(path, Picture{s, nullptr, s->w, s->h}).first;
    }
    return &it->second;
  }

  std::optional<Point> pictureSize(const std::string& path) {
    if (auto it = pictures.find(path); it != pictures.end())
      return Point{static_cast<double>(it->second.w), static_cast<double>(it->second.h)};
    if (auto it = pictureSizes.find(path); it != pictureSizes.end()) return it->second;
    if (unreadable.count(path)) return std::nullopt;
    if (auto header = readPictureSize(path))
      return pictureSizes[path] = {static_cast<double>(header->width),
                                   static_cast<double>(header->height)};
    Picture* p = picture(path); // a kind of file whose header we do not read
    if (!p) return std::nullopt;
    return Point{static_cast<double>(p->w), static_cast<double>(p->h)};
  }

  SDL_Texture* pictureTexture(const std::string& path, int* w, int* h) {
    Picture* p = picture(path);
    if (!p) return nullptr;
    if (!p->tex) {
      if (!p->surface) p->surface = IMG_Load(path.c_str());
      if (!p->surface) return nullptr;
      p->tex = SDL_CreateTextureFromSurface(r, p->surface);
      if (p->tex) SDL_SetTextureBlendMode(p->tex, SDL_BLENDMODE_BLEND);
      // The texture holds the pixels now; a lost texture decodes the file again.
      if (p->tex) SDL_FreeSurface(p->surface), p->surface = nullptr;
    }
    p->used = frame;
    *w = p->w;
    *h = p->h;
    return p->tex;
  }

  // Drops the scaled pictures not drawn since the frame `since`.
  void dropScaled(uint64_t since) {
    for (auto it = scaled.begin(); it != scaled.end();) {
      if (it->second.used >= since) {
        ++it;
        continue;
      }
      if (it->second.tex) SDL_DestroyTexture(it->second.tex);
      it = scaled.erase(it);
    }
  }

  // The picture's part src scaled to w by h pixels, made the second frame running it is drawn
  // at that size (a picture that is being zoomed is scaled as it is drawn). Null: draw as is.
  SDL_Texture* prescaled(const std::string& path, SDL_Texture* tex, const SDL_Rect& src, int w,
                         int h) {
    if (w <= 0 || h <= 0 || (w == src.w && h == src.h) || static_cast<double>(w) * h > 4e6)
      return nullptr;
    const std::string key = path + '\x1f' + std::to_string(src.x) + ',' + std::to_string(src.y) +
                            ',' + std::to_string(src.w) + ',' + std::to_string(src.h) + '\x1f' +
                            std::to_string(w) + 'x' + std::to_string(h);
    auto [it, fresh] = scaled.try_emplace(key);
    Scaled& e = it->second;
    const bool seenBefore = !fresh && e.used + 1 >= frame;
    e.used = frame;
    if (e.tex || !seenBefore) return e.tex;
    e.tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!e.tex) return nullptr;
    // The picture's own pixels, alpha and all, scaled into the new texture.
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_SetRenderTarget(r, e.tex);
    SDL_RenderCopy(r, tex, &src, nullptr);
    SDL_SetRenderTarget(r, frameTex);
    SDL_RenderSetClipRect(r, clips.empty() ? nullptr : &clips.back());
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureBlendMode(e.tex, SDL_BLENDMODE_BLEND);
    return e.tex;
  }

  // Keeps the decoded pictures under their byte limit, the longest undrawn going first.
  void trimPictures() {
    dropScaled(frame > 1 ? frame - 1 : 0);
    size_t total = 0;
    for (auto& [k, p] : pictures)
      total += p.bytes();
    if (total <= PICTURE_CACHE_BYTES) return;
    std::vector<std::pair<uint64_t, std::string>> old;
    for (auto& [k, p] : pictures)
      if (p.used != frame) old.emplace_back(p.used, k);
    std::sort(old.begin(), old.end());
    for (auto& [used, key] : old) {
      if (total <= PICTURE_CACHE_BYTES) break;
      auto it = pictures.find(key);
      total -= it->second.bytes();
      pictureSizes[key] = {static_cast<double>(it->second.w), static_cast<double>(it->second.h)};
      if (it->second.tex) SDL_DestroyTexture(it->second.tex);
      if (it->second.surface) SDL_FreeSurface(it->second.surface);
      pictures.erase(it);
    }
  }

  // --- geometry
  void vertex(const Affine& m, Point p, SDL_Color c, float u = 0, float v = 0) {
    Point q = m.apply(p);
    verts.push_back({{static_cast<float>(q.x), static_cast<float>(q.y)}, c, {u, v}});
  }

  void flush(SDL_Texture* tex = nullptr) {
    if (!verts.empty()) {
      // Opaque fills need no blending, which the software renderer does much faster.
      bool opaque = true;
      for (auto& v : verts)
        opaque = opaque && v.color.a == 255;
      SDL_SetRenderDrawBlendMode(r, opaque && !tex ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_RenderGeometry(r, tex, verts.data(), static_cast<int>(verts.size()),
                         idx.empty() ? nullptr : idx.data(), static_cast<int>(idx.size()));
    }
    verts.clear();
    idx.clear();
  }

  // Unrotated, unmirrored: rectangles and pictures can take the renderer's fast paths.
  static bool axisAligned(const Affine& m) { return m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0; }

  // A pixel edge: the first pixel whose centre lies at or past x.
  static int pixelEdge(double x) {
    return static_cast<int>(std::clamp(std::ceil(x - 0.5), -1e8, 1e8));
  }

  // Edges snapped to whole pixels the way the spans are, so boxes and rounded boxes that
  // share an edge meet without a seam.
  void fillRect(const Affine& m, Bounds b, SDL_Color c) {
    if (c.a == 0) return;
    Bounds px = m.map(b);
    const int x0 = static_cast<int>(snap(px.xMin)), x1 = static_cast<int>(snap(px.xMax));
    const int y0 = static_cast<int>(snap(px.yMin)), y1 = static_cast<int>(snap(px.yMax));
    if (x1 <= x0 || y1 <= y0) return;
    rects.push_back({x0, y0, x1 - x0, y1 - y0});
    // The parts under an opaque box still to come are left out.
    for (size_t k = nextCover; k < covers.size() && !rects.empty(); ++k)
      subtract(covers[k].rect);
    std::vector<SDL_Rect> none;
    flushRects(none, c);
  }

  // rects minus one rectangle: each rect that overlaps it leaves up to four pieces.
  void subtract(const SDL_Rect& cut) {
    std::vector<SDL_Rect> out;
    for (const SDL_Rect& a : rects) {
      SDL_Rect in;
      if (!SDL_IntersectRect(&a, &cut, &in)) {
        out.push_back(a);
        continue;
      }
      if (in.y > a.y) out.push_back({a.x, a.y, a.w, in.y - a.y});
      if (in.y + in.h < a.y + a.h) out.push_back({a.x, in.y + in.h, a.w, a.y + a.h - in.y - in.h});
      if (in.x > a.x) out.push_back({a.x, in.y, in.x - a.x, in.h});
      if (in.x + in.w < a.x + a.w)
        out.push_back({in.x + in.w, in.y, a.x + a.w - in.x - in.w, in.h});
    }
    rects.swap(out);
  }

  // Whether an object shows at all; if so, its transform to pixels and its alpha.
  static bool shows(const DisplayObject& o, const Affine& parent, double parentAlpha, Affine& m,
                    double& alpha) {
    if (!o.isShown()) return false;
    alpha = parentAlpha * o.alpha();
    if (alpha <= 0) return false;
    m = parent * Affine::local(o.x(), o.y(), o.rotation(), o.scaleX(), o.scaleY());
    return true;
  }

  // Finds the opaque boxes big enough to be worth the look-up, outside clipping groups.
  void findCovers(const DisplayObject& o, const Affine& parent, double parentAlpha,
                  double minArea) {
    Affine m;
    double alpha = 0;
    if (!shows(o, parent, parentAlpha, m, alpha)) return;
    if (o.kind() == Kind::group) {
      auto& g = static_cast<const Group&>(o);
      if (!g.clip())
        for (auto& c : g.children())
          findCovers(*c, m, alpha, minArea);
      return;
    }
    if (o.kind() != Kind::rect && o.kind() != Kind::roundedRect) return;
    const auto& shape = static_cast<const Shape&>(o);
    if (!axisAligned(m) || toSdl(shape.fillTint(), alpha).a != 255) return;
    const Bounds px = m.map(o.localBox());
    const int x0 = static_cast<int>(snap(px.xMin)), x1 = static_cast<int>(snap(px.xMax));
    const int y0 = static_cast<int>(snap(px.yMin)), y1 = static_cast<int>(snap(px.yMax));
    if (static_cast<double>(x1 - x0) * (y1 - y0) < minArea) return;
    // A rounded box covers a cross: its full width less the corners' height, and the other
    // way round (a pixel more each side for the snapped corners).
    const double radius = o.kind() == Kind::rect ? 0 : shape.cornerRadius();
    const int rx = radius > 0 ? static_cast<int>(std::ceil(radius * m.a)) + 1 : 0;
    const int ry = radius > 0 ? static_cast<int>(std::ceil(radius * m.d)) + 1 : 0;
    if (2 * rx >= x1 - x0 || 2 * ry >= y1 - y0) return;
    covers.push_back({&o, {x0, y0 + ry, x1 - x0, y1 - y0 - 2 * ry}});
    if (rx > 0) covers.push_back({&o, {x0 + rx, y0, x1 - x0 - 2 * rx, y1 - y0}});
  }

  // Whether a leaf's pixels all lie under an opaque box drawn after it.
  bool hidden(const Bounds& px) const {
    for (size_t k = nextCover; k < covers.size(); ++k) {
      const SDL_Rect& c = covers[k].rect;
      if (px.xMin >= c.x && px.yMin >= c.y && px.xMax <= c.x + c.w && px.yMax <= c.y + c.h)
        return true;
    }
    return false;
  }

  // Walks a convex outline (in pixels) down its left and right chains, row by row.
  struct ConvexRows {
    const std::vector<Point>& p;
    int top = 0, bottom = 0, n = 0;
    int a = 0, b = 0; // the current edges' start vertices, one on each chain
    int firstRow = 0, endRow = 0;

    explicit ConvexRows(const std::vector<Point>& pts) : p(pts), n(static_cast<int>(pts.size())) {
      for (int i = 1; i < n; ++i) {
        if (p[i].y < p[top].y) top = i;
        if (p[i].y > p[bottom].y) bottom = i;
      }
      a = b = top;
      firstRow = pixelEdge(p[top].y);
      endRow = pixelEdge(p[bottom].y);
    }
    int next(int i) const { return (i + 1) % n; }
    int prev(int i) const { return (i + n - 1) % n; }
    static double xAt(Point u, Point v, double y) {
      return v.y == u.y ? u.x : u.x + (v.x - u.x) * (y - u.y) / (v.y - u.y);
    }
    // The span at pixel row y (rows must come in increasing order).
    Span at(int y) {
      const double yc = y + 0.5;
      while (a != bottom && p[next(a)].y <= yc)
        a = next(a);
      while (b != bottom && p[prev(b)].y <= yc)
        b = prev(b);
      const double xa = a == bottom ? p[a].x : xAt(p[a], p[next(a)], yc);
      const double xb = b == bottom ? p[b].x : xAt(p[b], p[prev(b)], yc);
      return {pixelEdge(std::min(xa, xb)), pixelEdge(std::max(xa, xb))};
    }
  };

  // Rows with the same spans as the row above only make the rectangles above taller.
  void addRowSpans(int y, const Span* spans, int count, std::vector<SDL_Rect>& open) {
    bool same = static_cast<int>(open.size()) == count;
    for (int i = 0; same && i < count; ++i)
      same = open[i].x == spans[i].x0 && open[i].w == spans[i].x1 - spans[i].x0 &&
             open[i].y + open[i].h == y;
    if (same) {
      for (auto& o : open)
        ++o.h;
      return;
    }
    rects.insert(rects.end(), open.begin(), open.end());
    open.clear();
    for (int i = 0; i < count; ++i)
      if (spans[i].x1 > spans[i].x0) open.push_back({spans[i].x0, y, spans[i].x1 - spans[i].x0, 1});
  }

  // Translucent fills of the off-screen picture, written straight into its pixels four at a
  // time with the software renderer's own rounding (each term divided by 255 and cut), so
  // that the result is the same to the bit, several times faster.
  static void blendRow(Uint32* px, int n, SDL_Color c) {
    const unsigned a = c.a, inva = 255 - a;
    const unsigned add[4] = {c.b * a / 255, c.g * a / 255, c.r * a / 255, a}; // B, G, R, A
    int i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
    const __m128i k = _mm_set1_epi16(static_cast<short>(inva));
    const __m128i plus = _mm_setr_epi16(static_cast<short>(add[0]), static_cast<short>(add[1]),
                                        static_cast<short>(add[2]), static_cast<short>(add[3]),
                                        static_cast<short>(add[0]), static_cast<short>(add[1]),
                                        static_cast<short>(add[2]), static_cast<short>(add[3]));
    // x / 255 for x up to 255 * 255, exactly: (x + 1 + x / 256) / 256.
    auto half = [&](__m128i v) {
      v = _mm_mullo_epi16(v, k);
      v = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8);
      return _mm_add_epi16(v, plus);
    };
    for (; i + 4 <= n; i += 4) {
      const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + i));
      const __m128i lo = half(_mm_unpacklo_epi8(p, zero)), hi = half(_mm_unpackhi_epi8(p, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(px + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) {
      Uint32 v = px[i], out = 0;
      for (int ch = 0; ch < 4; ++ch)
        out |= ((inva * ((v >> (8 * ch)) & 0xff)) / 255 + add[ch]) << (8 * ch);
      px[i] = out;
    }
  }

  void blendRects(SDL_Color c) {
    SDL_RenderFlush(r); // what was asked before lands first
    SDL_Rect area{0, 0, target->w, target->h};
    if (!clips.empty() && !SDL_IntersectRect(&area, &clips.back(), &area)) return;
    for (const SDL_Rect& rc : rects) {
      SDL_Rect cut;
      if (!SDL_IntersectRect(&rc, &area, &cut)) continue;
      for (int y = cut.y; y < cut.y + cut.h; ++y)
        blendRow(
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) + y * target->pitch) +
                cut.x,
            cut.w, c);
    }
  }

  void flushRects(std::vector<SDL_Rect>& open, SDL_Color c) {
    rects.insert(rects.end(), open.begin(), open.end());
    open.clear();
    if (!rects.empty() && c.a != 255 && target && !SDL_MUSTLOCK(target) &&
        target->format->format == SDL_PIXELFORMAT_ARGB8888) {
      blendRects(c);
    } else if (!rects.empty()) {
      SDL_SetRenderDrawBlendMode(r, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
      SDL_RenderFillRects(r, rects.data(), static_cast<int>(rects.size()));
    }
    rects.clear();
  }

  // Corners land on whole pixels, as the renderer's own triangles put them, so that every
  // shape's edges sit on pixel edges and neighbours meet without a seam.
  static double snap(double v) { return std::trunc(std::clamp(v, -1e8, 1e8)); }
  void toPixels(const Affine& m, std::vector<Point>& poly) {
    for (auto& q : poly) {
      q = m.apply(q);
      q = {snap(q.x), snap(q.y)};
    }
  }

  // A convex outline filled as pixel rows, only the rows on screen.
  void fillConvex(const Affine& m, std::vector<Point> poly, SDL_Color c, const Bounds& screenPx) {
    if (poly.size() < 3 || c.a == 0) return;
    toPixels(m, poly);
    ConvexRows rows(poly);
    std::vector<SDL_Rect> open;
    const int y1 = std::min(rows.endRow, pixelEdge(screenPx.yMax));
    for (int y = rows.firstRow; y < y1; ++y) {
      const Span s = rows.at(y);
      if (y >= pixelEdge(screenPx.yMin)) addRowSpans(y, &s, 1, open);
    }
    flushRects(open, c);
  }

  // The band between two convex outlines, the inner one inside the outer.
  void fillConvexRing(const Affine& m, std::vector<Point> outer, std::vector<Point> inner,
                      SDL_Color c, const Bounds& screenPx) {
    if (outer.size() < 3 || inner.size() < 3 || c.a == 0) return;
    toPixels(m, outer);
    toPixels(m, inner);
    ConvexRows o(outer), in(inner);
    std::vector<SDL_Rect> open;
    const int y1 = std::min(o.endRow, pixelEdge(screenPx.yMax));
    const int yTop = pixelEdge(screenPx.yMin);
    for (int y = o.firstRow; y < y1; ++y) {
      const Span s = o.at(y);
      // A stroke narrower than a pixel still shows one pixel on every side.
      Span hole{0, 0};
      if (y >= in.firstRow && y < in.endRow) hole = in.at(y);
      if (y <= o.firstRow || y >= o.endRow - 1) hole = {0, 0};
      hole = {std::max(hole.x0, s.x0 + 1), std::min(hole.x1, s.x1 - 1)};
      if (y < yTop) continue;
      if (hole.x1 <= hole.x0) {
        addRowSpans(y, &s, 1, open);
      } else {
        const Span two[2] = {{s.x0, std::min(hole.x0, s.x1)}, {std::max(hole.x1, s.x0), s.x1}};
        addRowSpans(y, two, 2, open);
      }
    }
    flushRects(open, c);
  }

  // The outline of a box with rounded corners, clockwise from the top-left arc.
  static void roundedOutline(Bounds b, double radius, int perCorner, std::vector<Point>& out) {
    out.clear();
    radius = std::clamp(radius, 0.0, std::min(b.width(), b.height()) / 2);
    const Point centres[4] = {{b.xMin + radius, b.yMin + radius},
                              {b.xMax - radius, b.yMin + radius},
                              {b.xMax - radius, b.yMax - radius},
                              {b.xMin + radius, b.yMax - radius}};
    for (int c = 0; c < 4; ++c) {
      const double a0 = M_PI + c * M_PI / 2;
      for (int i = 0; i <= perCorner; ++i) {
        const double a = a0 + (perCorner ? i * (M_PI / 2) / perCorner : 0);
        out.push_back({centres[c].x + radius * std::cos(a), centres[c].y + radius * std::sin(a)});
      }
    }
  }

  static int segmentsFor(double radiusPx) {
    if (radiusPx <= 0.5) return 0;
    return std::clamp(static_cast<int>(std::ceil(std::sqrt(radiusPx) * 1.5)), 2, 24);
  }

  void fillPolygon(const Affine& m, const std::vector<Point>& poly, Point centre, SDL_Color c) {
    if (poly.size() < 3 || c.a == 0) return;
    const int base = static_cast<int>(verts.size());
    vertex(m, centre, c);
    for (auto& p : poly)
      vertex(m, p, c);
    const int n = static_cast<int>(poly.size());
    for (int i = 0; i < n; ++i) {
      idx.push_back(base);
      idx.push_back(base + 1 + i);
      idx.push_back(base + 1 + (i + 1) % n);
    }
  }

  void quad(const Affine& m, Point a, Point b, Point c, Point d, SDL_Color col) {
    const int base = static_cast<int>(verts.size());
    vertex(m, a, col), vertex(m, b, col), vertex(m, c, col), vertex(m, d, col);
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }

  void segment(const Affine& m, Point p, Point q, double hw, SDL_Color c) {
    const double dx = q.x - p.x, dy = q.y - p.y, len = std::hypot(dx, dy);
    if (len == 0) return;
    const double nx = -dy / len * hw, ny = dx / len * hw;
    quad(m, {p.x + nx, p.y + ny}, {q.x + nx, q.y + ny}, {q.x - nx, q.y - ny}, {p.x - nx, p.y - ny},
         c);
  }

  void disc(const Affine& m, Point p, double radius, double pxScale, SDL_Color c) {
    std::vector<Point> poly;
    const int n = std::max(6, segmentsFor(radius * pxScale) * 4);
    for (int i = 0; i < n; ++i)
      poly.push_back(
          {p.x + radius * std::cos(2 * M_PI * i / n), p.y + radius * std::sin(2 * M_PI * i / n)});
    fillPolygon(m, poly, p, c);
  }

  // --- the tree
  void drawShape(const Shape& s, const Affine& m, double alpha, const Bounds& screenPx) {
    const Bounds box = s.localBox();
    if ((s.kind() == Kind::rect || s.cornerRadius() <= 0) && axisAligned(m)) {
      fillRect(m, box, toSdl(s.fillTint(), alpha));
      if (const double h = s.edgeThickness() / 2; h > 0) {
        const SDL_Color c = toSdl(s.edgeTint(), alpha);
        const Bounds o{box.xMin - h, box.yMin - h, box.xMax + h, box.yMax + h};
        const Bounds i{box.xMin + h, box.yMin + h, box.xMax - h, box.yMax - h};
        if (i.width() <= 0 || i.height() <= 0) {
          fillRect(m, o, c);
        } else {
          fillRect(m, {o.xMin, o.yMin, o.xMax, i.yMin}, c);
          fillRect(m, {o.xMin, i.yMax, o.xMax, o.yMax}, c);
          fillRect(m, {o.xMin, i.yMin, i.xMin, i.yMax}, c);
          fillRect(m, {i.xMax, i.yMin, o.xMax, i.yMax}, c);
        }
      }
      return;
    }
    const double pxScale = std::sqrt(std::abs(m.det()));
    const double rad = s.kind() == Kind::rect ? 0 : s.cornerRadius();
    const double sw = s.edgeThickness();
    const int n = segmentsFor((rad + sw / 2) * pxScale);
    std::vector<Point> poly;
    roundedOutline(box, rad, n, poly);
    fillConvex(m, poly, toSdl(s.fillTint(), alpha), screenPx);
    if (sw > 0) {
      // The stroke straddles the edge, half inside and half outside.
      std::vector<Point> outer, inner;
      const double h = sw / 2;
      roundedOutline({box.xMin - h, box.yMin - h, box.xMax + h, box.yMax + h}, rad + h, n, outer);
      Bounds in{box.xMin + h, box.yMin + h, box.xMax - h, box.yMax - h};
      if (in.width() <= 0 || in.height() <= 0) {
        fillConvex(m, outer, toSdl(s.edgeTint(), alpha), screenPx);
      } else {
        roundedOutline(in, std::max(0.0, rad - h), n, inner);
        fillConvexRing(m, outer, inner, toSdl(s.edgeTint(), alpha), screenPx);
      }
    }
  }

  void drawLine(const Line& l, const Affine& m, double alpha) {
    const auto& pts = l.points();
    const double hw = l.edgeThickness() / 2;
    if (pts.size() < 2 || hw <= 0) return;
    const SDL_Color c = toSdl(l.edgeTint(), alpha);
    const double pxScale = std::sqrt(std::abs(m.det()));
    const size_t n = pts.size(), segs = l.closed() ? n : n - 1;
    for (size_t i = 0; i < segs; ++i)
      segment(m, pts[i], pts[(i + 1) % n], hw, c);
    // Round joins, so that bends show no notch.
    if (hw * pxScale > 1)
      for (size_t i = l.closed() ? 0 : 1; i < (l.closed() ? n : n - 1); ++i)
        disc(m, pts[i], hw, pxScale, c);
    flush();
  }

  void texturedQuad(SDL_Texture* tex, const Affine& m, Bounds dst, float u0, float v0, float u1,
                    float v1, SDL_Color c) {
    if (axisAligned(m)) {
      int tw = 0, th = 0;
      SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
      SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(v0 * th)),
                   static_cast<int>(std::lround((u1 - u0) * tw)),
                   static_cast<int>(std::lround((v1 - v0) * th))};
      Bounds px = m.map(dst);
      SDL_FRect fr{static_cast<float>(px.xMin), static_cast<float>(px.yMin),
                   static_cast<float>(px.width()), static_cast<float>(px.height())};
      SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
      SDL_SetTextureAlphaMod(tex, c.a);
      SDL_RenderCopyF(r, tex, &src, &fr);
      return;
    }
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    const int base = static_cast<int>(verts.size());
    vertex(m, {dst.xMin, dst.yMin}, c, u0, v0);
    vertex(m, {dst.xMax, dst.yMin}, c, u1, v0);
    vertex(m, {dst.xMax, dst.yMax}, c, u1, v1);
    vertex(m, {dst.xMin, dst.yMax}, c, u0, v1);
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    flush(tex);
  }

  // Where a text's picture goes in its local units, and how much of the picture's height.
  Bounds textQuad(const Text& t, const TextTexture& tt, float* v1) const {
    const double scale = display.content().scale;
    const Bounds box = t.localBox();
    const double tw = tt.w / scale;
    double th = tt.h / scale;
    *v1 = 1;
    if (t.style().boxHeight > 0 && th > box.height()) {
      *v1 = static_cast<float>(box.height() / th);
      th = box.height();
    }
    double x0 = box.xMin;
    if (t.style().align == Align::center)
      x0 += (box.width() - tw) / 2;
    else if (t.style().align == Align::right)
      x0 += box.width() - tw;
    return {x0, box.yMin, x0 + tw, box.yMin + th};
  }

  void drawText(const Text& t, const Affine& m, double alpha) {
    TextTexture* tt = textTexture(t);
    if (!tt) return;
    float v1 = 1;
    const Bounds quad = textQuad(t, *tt, &v1);
    texturedQuad(tt->tex, m, quad, 0, 0, 1, v1, toSdl(t.fillTint(), alpha));
  }

  void drawImage(const Image& img, const Affine& m, double alpha) {
    const Bounds box = img.localBox();
    int w = 0, h = 0;
    SDL_Texture* tex = img.missing() ? nullptr : pictureTexture(img.path(), &w, &h);
    if (!tex) {
      // The placeholder: a grey box with a cross, the size the screen asked for.
      std::vector<Point> poly;
      roundedOutline(box, 0, 0, poly);
      fillPolygon(m, poly, box.centre(), toSdl({0.55, 0.55, 0.55, 1}, alpha));
      const double hw = std::max(1.0, std::min(box.width(), box.height()) / 40);
      const SDL_Color dark = toSdl({0.3, 0.3, 0.3, 1}, alpha);
      segment(m, {box.xMin, box.yMin}, {box.xMax, box.yMax}, hw, dark);
      segment(m, {box.xMax, box.yMin}, {box.xMin, box.yMax}, hw, dark);
      flush();
      return;
    }
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (img.sheet() && w > 0 && h > 0) {
      const auto& f = img.sheet()->frames[static_cast<size_t>(img.frame() - 1)];
      u0 = static_cast<float>(f.x) / w, v0 = static_cast<float>(f.y) / h;
      u1 = static_cast<float>(f.x + f.w) / w, v1 = static_cast<float>(f.y + f.h) / h;
    }
    if (axisAligned(m)) {
      const SDL_Rect src{static_cast<int>(std::lround(u0 * w)),
                         static_cast<int>(std::lround(v0 * h)),
                         static_cast<int>(std::lround((u1 - u0) * w)),
                         static_cast<int>(std::lround((v1 - v0) * h))};
      const Bounds px = m.map(box);
      if (SDL_Texture* pre = prescaled(img.path(), tex, src, static_cast<int>(px.width()),
                                       static_cast<int>(px.height()))) {
        texturedQuad(pre, m, box, 0, 0, 1, 1, toSdl(img.fillTint(), alpha));
        return;
      }
    }
    texturedQuad(tex, m, box, u0, v0, u1, v1, toSdl(img.fillTint(), alpha));
  }

  // Calls leaf(o, m, alpha, screenPx) for every shown leaf in drawing order; the children of
  // a clipping group get its clip, in whole pixels, between enter(clip) and leave().
  template <class Leaf, class Enter, class Leave>
  void walk(const DisplayObject& o, const Affine& parent, double parentAlpha,
            const Bounds& screenPx, const Leaf& leaf, const Enter& enter, const Leave& leave) {
    Affine m;
    double alpha = 0;
    if (!shows(o, parent, parentAlpha, m, alpha)) return;
    if (o.kind() != Kind::group) {
      leaf(o, m, alpha, screenPx);
      return;
    }
    auto& g = static_cast<const Group&>(o);
    if (!g.clip()) {
      for (auto& c : g.children())
        walk(*c, m, alpha, screenPx, leaf, enter, leave);
      return;
    }
    const auto inner = clipFor(g, m, screenPx);
    if (!inner) return;
    enter(*inner);
    for (auto& c : g.children())
      walk(*c, m, alpha, *inner, leaf, enter, leave);
    leave();
  }

  // The clip a clipping group draws its children in: its clip's bounds in whole pixels,
  // inside any clip around it (exact for unrotated groups).
  static std::optional<Bounds> clipFor(const Group& g, const Affine& m, const Bounds& screenPx) {
    auto cut = screenPx.intersect(m.map(*g.clip()));
    if (!cut) return std::nullopt;
    const double x0 = std::lround(cut->xMin), y0 = std::lround(cut->yMin);
    const double x1 = std::lround(cut->xMax), y1 = std::lround(cut->yMax);
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return Bounds{x0, y0, x1, y1};
  }

  void draw(const DisplayObject& root, const Affine& m, const Bounds& screenPx) {
    auto enter = [&](const Bounds& b) {
      clips.push_back({static_cast<int>(b.xMin), static_cast<int>(b.yMin),
                       static_cast<int>(b.width()), static_cast<int>(b.height())});
      SDL_RenderSetClipRect(r, &clips.back());
    };
    auto leave = [&] {
      clips.pop_back();
      SDL_RenderSetClipRect(r, clips.empty() ? nullptr : &clips.back());
    };
    auto leaf = [&](const DisplayObject& o, const Affine& lm, double alpha, const Bounds& px) {
      drawLeaf(o, lm, alpha, px);
    };
    walk(root, m, 1, screenPx, leaf, enter, leave);
  }

  // The pixels a leaf may touch: its box, its stroke and a margin, through its transform.
  static Bounds reach(const DisplayObject& o, const Affine& m) {
    const Bounds b = o.localBox();
    const double grow = o.edgeThickness() + 2;
    return m.map({b.xMin - grow, b.yMin - grow, b.xMax + grow, b.yMax + grow});
  }

  void drawLeaf(const DisplayObject& o, const Affine& m, double alpha, const Bounds& screenPx) {
    while (nextCover < covers.size() && covers[nextCover].object == &o)
      ++nextCover;
    // Leaves wholly off screen, or wholly under an opaque box to come, cost nothing more.
    const Bounds px = reach(o, m);
    if (!px.intersects(screenPx) || hidden(px)) return;
    switch (o.kind()) {
    case Kind::rect:
    case Kind::roundedRect:
    case Kind::circle:
      drawShape(static_cast<const Shape&>(o), m, alpha, screenPx);
      break;
    case Kind::line:
      drawLine(static_cast<const Line&>(o), m, alpha);
      break;
    case Kind::text:
      drawText(static_cast<const Text&>(o), m, alpha);
      break;
    case Kind::image:
    case Kind::sprite:
      drawImage(static_cast<const Image&>(o), m, alpha);
      break;
    case Kind::group:
      break;
    }
  }

  // --- what changed
  struct Digest {
    uint64_t h = 0x9e3779b97f4a7c15ull;
    void add(uint64_t v) {
      h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
      h *= 0xff51afd7ed558ccdull;
    }
    void num(double v) {
      uint64_t bits = 0;
      std::memcpy(&bits, &v, sizeof bits);
      add(bits);
    }
    void colour(const Color& c) { num(c.r), num(c.g), num(c.b), num(c.a); }
    void str(const std::string& s) { add(std::hash<std::string>{}(s)), add(s.size()); }
  };

  static SDL_Rect pixelBox(const Bounds& b) {
    auto lo = [](double v) { return static_cast<int>(std::clamp(std::floor(v), -1e8, 1e8)); };
    auto hi = [](double v) { return static_cast<int>(std::clamp(std::ceil(v), -1e8, 1e8)); };
    return {lo(b.xMin), lo(b.yMin), hi(b.xMax) - lo(b.xMin), hi(b.yMax) - lo(b.yMin)};
  }

  // One leaf the frame draws, into nowDrawn.
  void collect(const DisplayObject& o, const Affine& m, double alpha, const Bounds& screenPx,
               size_t& order) {
    const Bounds b = o.localBox();
    Bounds px = reach(o, m);
    if (!px.intersects(screenPx)) return;
    Digest d;
    d.add(static_cast<uint64_t>(o.kind()));
    for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty, alpha, o.edgeThickness(), b.xMin, b.yMin,
                     b.xMax, b.yMax, screenPx.xMin, screenPx.yMin, screenPx.xMax, screenPx.yMax})
      d.num(v);
    d.colour(o.fillTint());
    d.colour(o.edgeTint());
    switch (o.kind()) {
    case Kind::rect:
    case Kind::roundedRect:
    case Kind::circle:
      d.num(static_cast<const Shape&>(o).cornerRadius());
      break;
    case Kind::line: {
      auto& l = static_cast<const Line&>(o);
      d.add(l.closed());
      for (const Point& p : l.points())
        d.num(p.x), d.num(p.y);
      break;
    }
    case Kind::text: {
      auto& t = static_cast<const Text&>(o);
      d.str(t.text());
      d.str(t.style().font);
      d.num(t.style().fontSize), d.num(t.style().wrapWidth), d.num(t.style().boxHeight);
      d.add(static_cast<uint64_t>(t.style().align));
      // The picture of a text may reach past its box (a word longer than the wrap width).
      if (TextTexture* tt = textTexture(t)) {
        float v1 = 1;
        px = px.unite(m.map(textQuad(t, *tt, &v1)));
      }
      break;
    }
    case Kind::image:
    case Kind::sprite: {
      auto& img = static_cast<const Image&>(o);
      d.str(img.path());
      d.add(static_cast<uint64_t>(img.frame()));
      d.add(img.missing());
      break;
    }
    case Kind::group:
      break;
    }
    auto cut = px.intersect(screenPx);
    if (!cut) return;
    const SDL_Rect box = pixelBox({cut->xMin - 1, cut->yMin - 1, cut->xMax + 1, cut->yMax + 1});
    nowDrawn[&o] = {box, d.h, order++};
  }

  // The part of the screen to draw again, or the whole screen; empty when nothing changed.
  SDL_Rect changedArea(const SDL_Rect& whole, bool wholeAsked) {
    nowDrawn.clear();
    nowDrawn.reserve(lastDrawn.size() + 16);
    size_t order = 0;
    const Bounds screenPx{static_cast<double>(whole.x), static_cast<double>(whole.y),
                          static_cast<double>(whole.x + whole.w),
                          static_cast<double>(whole.y + whole.h)};
    walk(
        *display.stage(), display.content().pixelTransform(), 1, screenPx,
        [&](const DisplayObject& o, const Affine& m, double alpha, const Bounds& px) {
          collect(o, m, alpha, px, order);
        },
        [](const Bounds&) {}, [] {});
    if (wholeAsked) return whole;
    SDL_Rect area{0, 0, 0, 0};
    auto add = [&](const SDL_Rect& b) {
      if (SDL_RectEmpty(&area))
        area = b;
      else
        SDL_UnionRect(&area, &b, &area);
    };
    // A leaf that kept its look but now comes before one it used to follow changed too.
    size_t lastOrder = 0;
    bool anyBefore = false;
    std::vector<std::pair<size_t, const DisplayObject*>> byOrder;
    byOrder.reserve(nowDrawn.size());
    for (auto& [obj, now] : nowDrawn)
      byOrder.emplace_back(now.order, obj);
    std::sort(byOrder.begin(), byOrder.end());
    for (auto& [ord, obj] : byOrder) {
      const Drawn& now = nowDrawn[obj];
      auto it = lastDrawn.find(obj);
      if (it == lastDrawn.end()) {
        add(now.box);
        continue;
      }
      const Drawn& was = it->second;
      const bool reordered = anyBefore && was.order < lastOrder;
      if (reordered || was.digest != now.digest || !SDL_RectEquals(&was.box, &now.box)) {
        add(now.box);
        add(was.box);
      }
      if (!reordered) lastOrder = was.order, anyBefore = true;
    }
    for (auto& [obj, was] : lastDrawn)
      if (!nowDrawn.count(obj)) add(was.box);
    SDL_Rect cut{0, 0, 0, 0};
    if (SDL_RectEmpty(&area) || !SDL_IntersectRect(&area, &whole, &cut)) return cut;
    // Past a share of the screen, drawing it whole costs little more.
    if (static_cast<double>(cut.w) * cut.h > 0.4 * whole.w * whole.h) return whole;
    return cut;
  }

  bool softwareWindow() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  }

  // The window's kept frame, made again at the window's size; false when the renderer has
  // no target textures (every frame is then drawn whole, straight into the window).
  bool frameTexture(int w, int h) {
    if (target || softwareWindow()) return true; // the surface drawn into is kept
    if (!SDL_RenderTargetSupported(r)) return false;
    int tw = 0, th = 0;
    if (frameTex) SDL_QueryTexture(frameTex, nullptr, nullptr, &tw, &th);
    if (frameTex && tw == w && th == h) return true;
    if (frameTex) SDL_DestroyTexture(frameTex);
    frameTex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    kept = false;
    return frameTex != nullptr;
  }

  void render() {
    ++frame;
    clips.clear();
    int outW = 0, outH = 0;
    if (target) {
      outW = target->w, outH = target->h;
    } else {
      SDL_SetRenderTarget(r, nullptr);
      SDL_GetRendererOutputSize(r, &outW, &outH);
    }
    const bool keeps = frameTexture(outW, outH);
    if (frameTex) SDL_SetRenderTarget(r, keeps ? frameTex : nullptr);
    const ContentArea& c = display.content();
    // Nothing is drawn into the bands of a screen taller than the visible area.
    const Bounds v = c.visiblePixels();
    const Bounds screen{std::round(v.xMin), std::round(v.yMin), std::round(v.xMax),
                        std::round(v.yMax)};
    const SDL_Rect whole{static_cast<int>(screen.xMin), static_cast<int>(screen.yMin),
                         static_cast<int>(screen.width()), static_cast<int>(screen.height())};
    const bool wholeAsked =
        !keeps || !kept || display.wholeRedraws() != wholeSeen || outW != keptW || outH != keptH;
    const SDL_Rect area = changedArea(whole, wholeAsked);
    const bool all = wholeAsked || SDL_RectEquals(&area, &whole);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    if (all) {
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
      SDL_RenderClear(r);
    } else if (!SDL_RectEmpty(&area)) {
      ++partialFrames;
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
      SDL_RenderFillRect(r, &area);
    }
    if (all || !SDL_RectEmpty(&area)) {
      const SDL_Rect& drawn = all ? whole : area;
      const Bounds px{static_cast<double>(drawn.x), static_cast<double>(drawn.y),
                      static_cast<double>(drawn.x + drawn.w),
                      static_cast<double>(drawn.y + drawn.h)};
      clips.push_back(drawn);
      SDL_RenderSetClipRect(r, &clips.back());
      covers.clear();
      nextCover = 0;
      findCovers(*display.stage(), c.pixelTransform(), 1, screen.width() * screen.height() / 16);
      draw(*display.stage(), c.pixelTransform(), px);
      clips.clear();
      SDL_RenderSetClipRect(r, nullptr);
    }
    lastDrawn.swap(nowDrawn);
    kept = keeps;
    keptW = outW, keptH = outH;
    wholeSeen = display.wholeRedraws();
    if (frameTex && keeps) {
      SDL_SetRenderTarget(r, nullptr);
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
      SDL_SetTextureBlendMode(frameTex, SDL_BLENDMODE_NONE);
      SDL_RenderCopy(r, frameTex, nullptr, nullptr);
    }
    SDL_RenderFlush(r);
    trimTextCache();
    // A part drawn says nothing of which pictures the rest of the screen still shows.
    if (all) trimPictures();
    display.markDrawn();
  }

  SDL_Surface* readBack() {
    if (target) return target;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s) SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch);
    return s;
  }

  bool makeOffscreen() {
    const ContentArea& c = display.content();
    for (auto& [k, t] : texts)
      SDL_DestroyTexture(t.tex);
    texts.clear();
    for (auto& [k, p] : pictures)
      if (p.tex) SDL_DestroyTexture(p.tex), p.tex = nullptr;
    dropScaled(UINT64_MAX);
    kept = false;
    if (r) SDL_DestroyRenderer(r);
    if (target) SDL_FreeSurface(target);
    target = SDL_CreateRGBSurfaceWithFormat(0, c.pixelWidth, c.pixelHeight, 32,
                                            SDL_PIXELFORMAT_ARGB8888);
    r = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    ownsRenderer = true;
    return r != nullptr;
  }
};

namespace {
void initLibraries() {
  if (!TTF_WasInit()) TTF_Init();
  static bool img = (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG), true);
  (void)img;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
}
} // namespace

SdlCanvas::SdlCanvas(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
  impl_->display.setMedia(this);
}

SdlCanvas::~SdlCanvas() {
  if (impl_->display.media() == this) impl_->display.setMedia(nullptr);
}

std::unique_ptr<SdlCanvas> SdlCanvas::offscreen(Display& display) {
  initLibraries();
  auto impl = std::make_unique<Impl>(display);
  if (!impl->makeOffscreen()) {
    display.console(std::string("off-screen renderer failed: ") + SDL_GetError());
    return nullptr;
  }
  return std::unique_ptr<SdlCanvas>(new SdlCanvas(std::move(impl)));
}

std::unique_ptr<SdlCanvas> SdlCanvas::forRenderer(Display& display, void* sdlRenderer) {
  initLibraries();
  auto impl = std::make_unique<Impl>(display);
  impl->r = static_cast<SDL_Renderer*>(sdlRenderer);
  return std::unique_ptr<SdlCanvas>(new SdlCanvas(std::move(impl)));
}

void SdlCanvas::render() { impl_->render(); }

void SdlCanvas::resize() {
  if (!impl_->target) return;
  const ContentArea& c = impl_->display.content();
  if (impl_->target->w != c.pixelWidth || impl_->target->h != c.pixelHeight) impl_->makeOffscreen();
  impl_->display.invalidate();
}

bool SdlCanvas::savePng(const std::string& file, std::string* error) {
  if (impl_->display.needsRedraw() || impl_->frame == 0) render();
  SDL_Surface* s = impl_->readBack();
  if (!s) {
    if (error) *error = SDL_GetError();
    return false;
  }
  const int rc = IMG_SavePNG(s, file.c_str());
  if (s != impl_->target) SDL_FreeSurface(s);
  if (rc != 0) {
    if (error) *error = std::string("cannot write ") + file + ": " + IMG_GetError();
    return false;
  }
  return true;
}

SdlCanvas::Rgba SdlCanvas::pixel(int x, int y) {
  if (impl_->display.needsRedraw() || impl_->frame == 0) render();
  SDL_Surface* s = impl_->readBack();
  Rgba out{0, 0, 0, 0};
  if (s && x >= 0 && y >= 0 && x < s->w && y < s->h) {
    SDL_LockSurface(s);
    Uint32 v = *reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4);
    SDL_UnlockSurface(s);
    Uint8 r, g, b, a;
    SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
    out = {r, g, b, a};
  }
  if (s && s != impl_->target) SDL_FreeSurface(s);
  return out;
}

Point SdlCanvas::measureText(const TextStyle& style, const std::string& text) {
  return impl_->measure(style, text);
}

std::optional<Point> SdlCanvas::imageSize(const std::string& path) {
  return impl_->pictureSize(path);
}

size_t SdlCanvas::cachedTexts() const { return impl_->texts.size(); }
size_t SdlCanvas::measuredTexts() const { return impl_->measured.size(); }
uint64_t SdlCanvas::textRasterisations() const { return impl_->rasterised; }
size_t SdlCanvas::decodedPictures() const { return impl_->pictures.size(); }
uint64_t SdlCanvas::partialRedraws() const { return impl_->partialFrames; }

} // namespace engine
