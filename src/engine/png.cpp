/*
 * Builds a complete PNG in memory and then writes it to disk in one go. SavePng checks its input,
 * filters the rows, packs them into a zlib stream and wraps header, pixels and end mark as chunks
 * after the signature. Desktop and phone builds compress with zlib, while the browser build frames
 * the bytes uncompressed. Nothing is kept between calls except the checksum table.
 */
#include "engine/png.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#ifndef __EMSCRIPTEN__
#include <zlib.h>
#endif

namespace wk {

namespace {

// Passing an earlier result as `crc` continues that checksum, since the inversion on entry undoes
// the one on return. The table is built on the first call and shared afterwards.
uint32_t Crc32(const uint8_t* p, size_t n, uint32_t crc = 0) {
  static const auto table = [] {
    std::vector<uint32_t> t(256);
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

// The length counts the data alone, while the checksum covers type and data. That is why `at` is
// taken after the length has been written.
void Chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  const size_t at = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Put32(out, Crc32(out.data() + at, out.size() - at));
}

// Each row with the filter (none, left or up) that leaves the smallest differences: flat art
// then compresses to a fraction.
std::vector<uint8_t> Filtered(int w, int h, const uint8_t* rgba, int pitch) {
  const size_t row = static_cast<size_t>(w) * 4;
  std::vector<uint8_t> out;
  out.reserve((row + 1) * static_cast<size_t>(h));
  std::vector<uint8_t> cand[3];
  for (auto& c : cand) c.resize(row);
  for (int y = 0; y < h; ++y) {
    const uint8_t* cur = rgba + static_cast<size_t>(y) * static_cast<size_t>(pitch);
    const uint8_t* up = y > 0 ? cur - pitch : nullptr;
    long best = -1;
    int pick = 0;
    for (int f = 0; f < 3; ++f) {
      long cost = 0;
      for (size_t i = 0; i < row; ++i) {
        // The left neighbour is four bytes back, the same channel of the previous pixel. Outside
        // the picture the reference is 0, which a PNG reader assumes too.
        const uint8_t ref = f == 1 ? (i >= 4 ? cur[i - 4] : 0) : f == 2 ? (up ? up[i] : 0) : 0;
        cand[f][i] = static_cast<uint8_t>(cur[i] - ref);
        // Differences wrap modulo 256 and are weighed as signed bytes: 10 against 12 gives 254,
        // which costs 2.
        cost += static_cast<int8_t>(cand[f][i]) < 0 ? -static_cast<int8_t>(cand[f][i]) : cand[f][i];
      }
      if (best < 0 || cost < best) {
        best = cost;
        pick = f;
      }
    }
    // The loop's index doubles as PNG's filter number (0 none, 1 left, 2 up), so it goes out as
    // the row's leading byte. Ties keep the lower number.
    out.push_back(static_cast<uint8_t>(pick));
    out.insert(out.end(), cand[pick].begin(), cand[pick].end());
  }
  return out;
}

// A zlib stream of `raw`.
bool Deflate(const std::vector<uint8_t>& raw, std::vector<uint8_t>& out) {
#ifndef __EMSCRIPTEN__
  // `size` goes in as the worst-case capacity and comes back as the bytes used, hence the second
  // resize.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  out.resize(size);
  if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) return false;
  out.resize(size);
  return true;
#else
  // A page keeps its files in memory: stored blocks, no compression library.
  out = {0x78, 0x01};
  size_t at = 0;
  // A stored block holds at most 65535 bytes, so 70000 bytes become blocks of 65535 and 4465 with
  // only the second flagged as last. Empty input still gets its one closing block.
  do {
    const size_t n = std::min<size_t>(65535, raw.size() - at);
    out.push_back(at + n == raw.size() ? 1 : 0);
    out.push_back(static_cast<uint8_t>(n));
    out.push_back(static_cast<uint8_t>(n >> 8));
    out.push_back(static_cast<uint8_t>(~n));
    out.push_back(static_cast<uint8_t>(~n >> 8));
    out.insert(out.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + n));
    at += n;
  } while (at < raw.size());
  // The stream ends with the Adler-32 of the uncompressed bytes, high byte first.
  uint32_t a = 1, b = 0;
  for (uint8_t v : raw) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  Put32(out, (b << 16) | a);
  return true;
#endif
}

}  // namespace

bool SavePng(const std::string& path, int width, int height, const uint8_t* rgba, int pitch, std::string* error) {
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (width <= 0 || height <= 0 || !rgba || pitch < width * 4) return fail("no picture");
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  Put32(ihdr, static_cast<uint32_t>(width));
  Put32(ihdr, static_cast<uint32_t>(height));
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
  Chunk(png, "IHDR", ihdr);
  std::vector<uint8_t> data;
  if (!Deflate(Filtered(width, height, rgba, pitch), data)) return fail("compression failed");
  Chunk(png, "IDAT", data);
  Chunk(png, "IEND", {});
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return fail("cannot open the file");
  const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  // The file is closed even after a short write, and a failed close counts as failure because
  // buffered bytes may only reach the disk then.
  return std::fclose(f) == 0 && ok ? true : fail("cannot write the file");
}

}  // namespace wk
