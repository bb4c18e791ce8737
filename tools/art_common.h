// What the build-time picture generators share: writing a picture as PNG and laying rendered
// text over one.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <filesystem>

namespace art {

// Writes a w by h PNG; pixel(x, y, o) fills the four bytes at o (red, green, blue, alpha).
template <class Pixel> bool savePng(const std::filesystem::path& file, int w, int h, Pixel pixel) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  auto* bytes = static_cast<uint8_t*>(s->pixels);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      pixel(x, y, bytes + y * s->pitch + x * 4);
  const bool ok = IMG_SavePNG(s, file.string().c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

// Calls blend(x, y, a) for every pixel of the rendered text `text`, placed with its top left at
// (ox, oy), that lands inside w by h with a coverage a above 0. False if the text cannot be read.
template <class Blend>
bool eachTextPixel(SDL_Surface* text, int ox, int oy, int w, int h, Blend blend) {
  SDL_Surface* s = SDL_ConvertSurfaceFormat(text, SDL_PIXELFORMAT_RGBA32, 0);
  if (!s) return false;
  const auto* bytes = static_cast<const uint8_t*>(s->pixels);
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      const int tx = ox + x, ty = oy + y;
      if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
      const double a = bytes[y * s->pitch + x * 4 + 3] / 255.0;
      if (a > 0) blend(tx, ty, a);
    }
  SDL_FreeSurface(s);
  return true;
}

} // namespace art
