// Breaking a text into lines that fit a width, and drawing it line by line: the work is in
// proportion to the text's length, however long it is.
#pragma once

#include <string>
#include <vector>

struct _TTF_Font;
struct SDL_Surface;

namespace engine {

struct WrappedLine {
  size_t start = 0, length = 0; // bytes of the text, trailing white space left out
  int width = 0;                // pixels
  int alignWidth = 0;           // with the white space it was cut after, as lines are aligned
};

// Greedy breaking at the last white space that fits (inside a word where none does); a line
// break always ends a line.
std::vector<WrappedLine> wrapLines(_TTF_Font* font, const std::string& text, int wrapPx);

struct WrappedSize {
  int w = 0, h = 0;
};
// The picture size of the wrapped text: as wide as the wrap once it takes two lines or more.
WrappedSize wrappedSize(_TTF_Font* font, const std::string& text, int wrapPx,
                        const std::vector<WrappedLine>& lines);

// White text on a transparent picture; align: 0 left, 1 centre, 2 right.
SDL_Surface* renderWrapped(_TTF_Font* font, const std::string& text, int wrapPx, int align);

} // namespace engine
