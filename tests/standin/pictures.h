// Pictures the stand-in draws itself: a small PNG per name, the same for the same name.
#pragma once

#include <optional>
#include <string>

namespace standin {

// An uncompressed RGB PNG of w x h: a colour from the name, with a darker frame and diagonal.
std::string drawnPng(const std::string& name, int w = 160, int h = 120);

// The question picture a GET of "/Questions/images/<name>.png" asks for, when the name is
// plain (letters, digits, blanks, "_", "-" and "." without ".."), as the decoded path gives it;
// nothing otherwise.
std::optional<std::string> questionPicture(const std::string& path);

} // namespace standin
