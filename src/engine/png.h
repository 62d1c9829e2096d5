// Writing PNG files (screenshots): 8-bit RGBA, no interlacing. Our own few lines rather than
// SDL_image, whose readers for a dozen formats (TIFF, WebP, JPEG and their libraries) are mapped
// in and partly resident from start-up though the game only ever writes PNG. Free of SDL.
#pragma once
#include <cstdint>
#include <string>

namespace wk {

/// Writes `rgba` (height rows of `pitch` bytes, each starting with width RGBA pixels) to `path`;
/// false with `error` set when it cannot.
bool SavePng(const std::string& path, int width, int height, const uint8_t* rgba, int pitch, std::string* error = nullptr);

}  // namespace wk
