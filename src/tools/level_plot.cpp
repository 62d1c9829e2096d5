// The difficulty curve as a PNG (PlotCurve of level_stats.h): a small raster canvas, a 5 x 7
// pixel font and a PNG encoder of its own (fixed-code deflate), so the level tools need no
// graphics library.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "tools/level_stats.h"

namespace whiskers {

namespace {

struct Rgb {
  uint8_t r, g, b;
};

// Pixels lie row by row, so (x, y) is at index y * w_ + x. Drawing goes through Blend, which does
// the clipping, so shapes may hang over the edges.
class Canvas {
 public:
  Canvas(int w, int h, Rgb fill) : w_(w), h_(h), px_(static_cast<size_t>(w * h), fill) {}
  int width() const { return w_; }
  int height() const { return h_; }
  const std::vector<Rgb>& pixels() const { return px_; }

  // `a` is how much of the pixel `c` covers. Line and Disc pass it unclamped: zero or less leaves
  // the pixel alone, above 1 counts as 1. Blending 30 over 255 at 0.5 gives 142.5, rounded to 143.
  void Blend(int x, int y, Rgb c, double a = 1) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || a <= 0) return;
    Rgb& p = px_[static_cast<size_t>(y * w_ + x)];
    a = std::min(1.0, a);
    auto mix = [a](uint8_t from, uint8_t to) { return static_cast<uint8_t>(std::lround(from + (to - from) * a)); };
    p = {mix(p.r, c.r), mix(p.g, c.g), mix(p.b, c.b)};
  }
  // x1 and y1 are exclusive, so rectangles sharing an edge value neither overlap nor leave a gap.
  // An empty or reversed range draws nothing.
  void FillRect(int x0, int y0, int x1, int y1, Rgb c) {
    for (int y = std::max(0, y0); y < std::min(h_, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(w_, x1); ++x) Blend(x, y, c);
  }
  /// A line of `width` pixels with soft edges.
  void Line(double x0, double y0, double x1, double y1, double width, Rgb c) {
    // The box around the segment is widened by the full `width`, which for the 2.5 used here is
    // more than the 1.75 pixels the soft edge reaches.
    const int minX = static_cast<int>(std::floor(std::min(x0, x1) - width)), maxX = static_cast<int>(std::ceil(std::max(x0, x1) + width));
    const int minY = static_cast<int>(std::floor(std::min(y0, y1) - width)), maxY = static_cast<int>(std::ceil(std::max(y0, y1) + width));
    const double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    for (int y = minY; y <= maxY; ++y)
      for (int x = minX; x <= maxX; ++x) {
        const double px = x + 0.5, py = y + 0.5;
        // t is the pixel centre's projection on the segment, 0 at the start and 1 at the end.
        // Clamping it rounds the ends, and a segment of no length becomes a dot instead of a
        // division by zero.
        double t = len2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        const double d = std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
        // Coverage falls from 1 to 0 across one pixel centred on the edge: with width 2.5 it is
        // full up to distance 0.75, half at 1.25 and gone at 1.75.
        Blend(x, y, c, width / 2 + 0.5 - d);
      }
  }
  // The same one-pixel soft edge as Line: radius 4 is solid to 3.5 from the centre and fades out
  // at 4.5.
  void Disc(double cx, double cy, double radius, Rgb c) {
    for (int y = static_cast<int>(cy - radius - 1); y <= static_cast<int>(cy + radius + 1); ++y)
      for (int x = static_cast<int>(cx - radius - 1); x <= static_cast<int>(cx + radius + 1); ++x)
        Blend(x, y, c, radius + 0.5 - std::hypot(x + 0.5 - cx, y + 0.5 - cy));
  }
  /// Text in the 5 x 7 font, each font pixel `scale` pixels; (x, y) is the top-left corner.
  void Text(int x, int y, const std::string& s, int scale, Rgb c);
  // A character takes five columns and a gap, and the gap after the last is taken off: "LEVEL" at
  // scale 2 is 5 * 6 * 2 - 2 = 58 pixels.
  static int TextWidth(const std::string& s, int scale) { return static_cast<int>(s.size()) * 6 * scale - scale; }

 private:
  int w_, h_;
  std::vector<Rgb> px_;
};

/// Rows of a 5 x 7 glyph, top first, bit 4 the leftmost pixel. Upper case only: lower case
/// letters are drawn as capitals.
const std::array<uint8_t, 7>* Glyph(char ch) {
  struct G {
    char c;
    std::array<uint8_t, 7> rows;
  };
  static const G kFont[] = {
      {'0', {14, 17, 19, 21, 25, 17, 14}}, {'1', {4, 12, 4, 4, 4, 4, 14}},     {'2', {14, 17, 1, 2, 4, 8, 31}},
      {'3', {31, 2, 4, 2, 1, 17, 14}},     {'4', {2, 6, 10, 18, 31, 2, 2}},    {'5', {31, 16, 30, 1, 1, 17, 14}},
      {'6', {6, 8, 16, 30, 17, 17, 14}},   {'7', {31, 1, 2, 4, 8, 8, 8}},      {'8', {14, 17, 17, 14, 17, 17, 14}},
      {'9', {14, 17, 17, 15, 1, 2, 12}},   {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}},
      {'C', {14, 17, 16, 16, 16, 17, 14}}, {'D', {28, 18, 17, 17, 17, 18, 28}}, {'E', {31, 16, 16, 30, 16, 16, 31}},
      {'F', {31, 16, 16, 30, 16, 16, 16}}, {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}},
      {'I', {14, 4, 4, 4, 4, 4, 14}},      {'J', {7, 2, 2, 2, 2, 18, 12}},     {'K', {17, 18, 20, 24, 20, 18, 17}},
      {'L', {16, 16, 16, 16, 16, 16, 31}}, {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 17, 25, 21, 19, 17, 17}},
      {'O', {14, 17, 17, 17, 17, 17, 14}}, {'P', {30, 17, 17, 30, 16, 16, 16}}, {'Q', {14, 17, 17, 17, 21, 18, 13}},
      {'R', {30, 17, 17, 30, 20, 18, 17}}, {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},
      {'U', {17, 17, 17, 17, 17, 17, 14}}, {'V', {17, 17, 17, 17, 17, 10, 4}},  {'W', {17, 17, 17, 21, 21, 21, 10}},
      {'X', {17, 17, 10, 4, 10, 17, 17}},  {'Y', {17, 17, 17, 10, 4, 4, 4}},    {'Z', {31, 1, 2, 4, 8, 16, 31}},
      {'.', {0, 0, 0, 0, 0, 12, 12}},      {',', {0, 0, 0, 0, 12, 4, 8}},      {':', {0, 12, 12, 0, 12, 12, 0}},
      {'-', {0, 0, 0, 31, 0, 0, 0}},       {'(', {2, 4, 8, 8, 8, 4, 2}},       {')', {8, 4, 2, 2, 2, 4, 8}},
      {'/', {0, 1, 2, 4, 8, 16, 0}},       {'%', {24, 25, 2, 4, 8, 19, 3}},    {'+', {0, 4, 4, 31, 4, 4, 0}},
      {'=', {0, 0, 31, 0, 31, 0, 0}},
  };
  const char up = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
  for (const G& g : kFont)
    if (g.c == up) return &g.rows;
  // The space has no entry either, so callers must expect null for it.
  return nullptr;
}

void Canvas::Text(int x, int y, const std::string& s, int scale, Rgb c) {
  for (size_t i = 0; i < s.size(); ++i) {
    const auto* g = Glyph(s[i]);
    // The position comes from i, not from a running pen, so a skipped character still leaves its
    // blank cell.
    if (!g) continue;
    const int gx = x + static_cast<int>(i) * 6 * scale;
    // 16 >> col tests bit 4 for the left column down to bit 0 for the right, and each set bit
    // becomes a square of `scale` pixels.
    for (int row = 0; row < 7; ++row)
      for (int col = 0; col < 5; ++col)
        if ((*g)[static_cast<size_t>(row)] & (16 >> col)) FillRect(gx + col * scale, y + row * scale, gx + (col + 1) * scale, y + (row + 1) * scale, c);
  }
}

// ---------------------------------------------------------------- PNG

uint32_t Crc(const uint8_t* data, size_t n, uint32_t crc = 0) {
  // Built on the first call and shared after that: entry i is the CRC-32 remainder of the byte i,
  // lowest bit first.
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  // Inverting on entry and again on return lets a caller pass an earlier result as `crc` to carry
  // on over more data.
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
  return ~crc;
}

/// Deflate with the fixed codes and greedy matches found through a hash of three bytes: plots
/// are mostly runs of one colour, which this squeezes well enough.
class Deflater {
 public:
  // Use a fresh object for each stream: out_ and the pending bits are not reset here, so a second
  // call would append to the first.
  std::vector<uint8_t> Compress(const std::vector<uint8_t>& in) {
    Bits(1, 1);  // the only block
    Bits(1, 2);  // fixed codes
    std::vector<int> head(1 << 15, -1);
    // Reads three bytes from i on, hence the length check before it is called. The mask keeps the
    // value inside the 2^15 entries of `head`.
    auto hash = [&](size_t i) { return ((in[i] << 10) ^ (in[i + 1] << 5) ^ in[i + 2]) & 0x7fff; };
    size_t i = 0;
    while (i < in.size()) {
      int bestLen = 0, bestDist = 0;
      if (i + 3 <= in.size()) {
        const int h = hash(i);
        // One position is kept per hash, the latest looked up, so there is a single candidate to
        // try. Positions skipped inside a match are not entered, which costs some compression but
        // not correctness.
        const int cand = head[static_cast<size_t>(h)];
        head[static_cast<size_t>(h)] = static_cast<int>(i);
        // 32768 is the farthest a distance code reaches: 24577 plus 13 extra bits, at most 8191.
        if (cand >= 0 && i - static_cast<size_t>(cand) <= 32768) {
          int len = 0;
          // The candidate may run into the bytes being matched, which deflate allows. In a long
          // run of 255s the second byte finds the first at distance 1 and one match covers up to
          // 258 bytes.
          while (len < 258 && i + static_cast<size_t>(len) < in.size() &&
                 in[static_cast<size_t>(cand + len)] == in[i + static_cast<size_t>(len)])
            ++len;
          // Different bytes can share a hash, so the length counted decides; three is the shortest
          // match deflate can code.
          if (len >= 3) {
            bestLen = len;
            bestDist = static_cast<int>(i - static_cast<size_t>(cand));
          }
        }
      }
      if (bestLen) {
        Match(bestLen, bestDist);
        i += static_cast<size_t>(bestLen);
      } else {
        Literal(in[i]);
        ++i;
      }
    }
    // End-of-block symbol, without which a decoder would read on into the checksum.
    Symbol(256);
    // The last partial byte goes out with its unused high bits zero.
    if (nbits_) out_.push_back(static_cast<uint8_t>(acc_));
    return out_;
  }

 private:
  // Fills bytes from the low bit up. `v` must fit in n bits or it would spoil later ones. At most
  // 7 bits wait between calls and n is at most 13 here, so acc_ does not overflow.
  void Bits(uint32_t v, int n) {
    acc_ |= v << nbits_;
    nbits_ += n;
    while (nbits_ >= 8) {
      out_.push_back(static_cast<uint8_t>(acc_));
      acc_ >>= 8;
      nbits_ -= 8;
    }
  }
  /// Huffman codes are sent most significant bit first.
  void Code(uint32_t code, int len) {
    // Bits sends the low bit first, so the code is mirrored: symbol 0 is 00110000 and goes in as
    // 00001100.
    uint32_t rev = 0;
    for (int k = 0; k < len; ++k) rev |= ((code >> k) & 1) << (len - 1 - k);
    Bits(rev, len);
  }
  // The fixed code lengths of deflate: 8 bits for 0 to 143, 9 to 255, 7 to 279, then 8. A literal
  // 255 becomes 0x190 + 111 = 0x1FF in 9 bits.
  void Symbol(int s) {
    if (s < 144) Code(0x30 + static_cast<uint32_t>(s), 8);
    else if (s < 256) Code(0x190 + static_cast<uint32_t>(s - 144), 9);
    else if (s < 280) Code(static_cast<uint32_t>(s - 256), 7);
    else Code(0xC0 + static_cast<uint32_t>(s - 280), 8);
  }
  void Literal(uint8_t b) { Symbol(b); }
  void Match(int len, int dist) {
    static const int kLenBase[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const int kLenExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static const int kDistBase[] = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    static const int kDistExtra[] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    // Takes the last base not above the length: 20 gives base 19 at index 12, so symbol 269 and
    // the remainder 1 in 2 extra bits.
    int li = 28;
    while (kLenBase[li] > len) --li;
    Symbol(257 + li);
    Bits(static_cast<uint32_t>(len - kLenBase[li]), kLenExtra[li]);
    int di = 29;
    while (kDistBase[di] > dist) --di;
    // Distance codes are 5 bits and mirrored like other codes, while the extra bits go in plain. A
    // distance of 4801, one row of a 1600-pixel plot, is code 24 (base 4097) with remainder 704 in
    // 11 bits.
    Code(static_cast<uint32_t>(di), 5);
    Bits(static_cast<uint32_t>(dist - kDistBase[di]), kDistExtra[di]);
  }

  std::vector<uint8_t> out_;
  uint32_t acc_ = 0;
  int nbits_ = 0;
};

bool WritePng(const Canvas& c, const std::string& path) {
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(c.height() * (c.width() * 3 + 1)));
  for (int y = 0; y < c.height(); ++y) {
    // Each PNG row starts with its filter type; 0 means the bytes are stored unfiltered.
    raw.push_back(0);
    for (int x = 0; x < c.width(); ++x) {
      const Rgb& p = c.pixels()[static_cast<size_t>(y * c.width() + x)];
      raw.insert(raw.end(), {p.r, p.g, p.b});
    }
  }
  // Adler-32 of the uncompressed bytes, filter bytes included, which closes the zlib stream high
  // byte first. Reducing at each step keeps both sums small.
  uint32_t a = 1, b = 0;
  for (uint8_t v : raw) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  std::vector<uint8_t> z{0x78, 0x01};
  const std::vector<uint8_t> packed = Deflater().Compress(raw);
  z.insert(z.end(), packed.begin(), packed.end());
  const uint32_t adler = (b << 16) | a;
  for (int s = 24; s >= 0; s -= 8) z.push_back(static_cast<uint8_t>(adler >> s));

  std::string png = "\x89PNG\r\n\x1a\n";
  auto be32 = [](std::vector<uint8_t>& v, uint32_t x) {
    for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<uint8_t>(x >> s));
  };
  // The length counts the data alone, while the CRC covers type and data, so the two are joined in
  // `body` first.
  auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    std::vector<uint8_t> out;
    be32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), body.begin(), body.end());
    be32(out, Crc(body.data(), body.size()));
    png.append(out.begin(), out.end());
  };
  std::vector<uint8_t> ihdr;
  be32(ihdr, static_cast<uint32_t>(c.width()));
  be32(ihdr, static_cast<uint32_t>(c.height()));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
  chunk("IHDR", ihdr);
  chunk("IDAT", z);
  chunk("IEND", {});
  std::ofstream f(path, std::ios::binary);
  f << png;
  return static_cast<bool>(f);
}

}  // namespace

// Painted back to front: grid, bars, mean line, axes, legend. With no levels the axes and legend
// are still drawn.
bool PlotCurve(const std::vector<LevelStats>& stats, const std::string& pngPath) {
  const Rgb white{255, 255, 255}, ink{40, 40, 48}, grid{226, 228, 234}, bar{120, 160, 220}, hard{214, 64, 64},
      mean{30, 30, 30}, rest{90, 170, 110};
  const int W = 1600, H = 720, left = 90, right = 30, top = 70, bottom = 80;
  Canvas c(W, H, white);
  const int n = static_cast<int>(stats.size());
  const int plotW = W - left - right, plotH = H - top - bottom;
  // The scale tops out at 20 or more, rounded up to a ten so that the highest grid line is the top
  // of the plot: 34.2 gives 40.
  double maxD = 20;
  for (const LevelStats& s : stats) maxD = std::max(maxD, s.difficulty);
  maxD = std::ceil(maxD / 10) * 10;
  // Centre of slot i. With 100 levels a slot is 1480 / 100 = 14.8 pixels, so X(0) is 97.4; max(1,
  // n) avoids dividing by zero.
  auto X = [&](double i) { return left + (i + 0.5) * plotW / std::max(1, n); };
  auto Y = [&](double d) { return top + plotH - d / maxD * plotH; };

  c.Text(left, 20, "DIFFICULTY BY LEVEL", 3, ink);
  for (int d = 0; d <= static_cast<int>(maxD); d += 10) {
    const int y = static_cast<int>(std::lround(Y(d)));
    c.FillRect(left, y, W - right, y + 1, grid);
    const std::string label = std::to_string(d);
    c.Text(left - 12 - Canvas::TextWidth(label, 2), y - 7, label, 2, ink);
  }
  // Labels count levels from 1 but slots from 0, hence id - 1. Starting at 0, which prints
  // nothing, keeps the labels on multiples of the step.
  for (int id = 0; id <= n; id += n > 60 ? 20 : 5) {
    const int x = static_cast<int>(std::lround(X(std::max(0, id - 1))));
    if (id > 0) c.Text(x - Canvas::TextWidth(std::to_string(id), 2) / 2, top + plotH + 12, std::to_string(id), 2, ink);
  }
  c.Text(left + plotW / 2 - Canvas::TextWidth("LEVEL", 2) / 2, H - 32, "LEVEL", 2, ink);

  const double barW = std::max(1.0, 0.7 * plotW / std::max(1, n));
  for (int i = 0; i < n; ++i) {
    const LevelStats& s = stats[static_cast<size_t>(i)];
    // Hard wins over rest, so the second of two hard levels in a row stays red; rest marks a level
    // that is not hard right after one that is.
    const Rgb colour = s.hard ? hard : (i > 0 && stats[static_cast<size_t>(i - 1)].hard ? rest : bar);
    const double x = X(i);
    c.FillRect(static_cast<int>(std::lround(x - barW / 2)), static_cast<int>(std::lround(Y(s.difficulty))),
               static_cast<int>(std::lround(x + barW / 2)), top + plotH, colour);
    if (s.hard) c.Disc(x, Y(s.difficulty) - 6, 4, hard);
    if (!s.solvable) c.Text(static_cast<int>(x) - 3, top + plotH - 20, "X", 1, ink);
  }
  // The running mean over ten levels.
  std::vector<std::pair<double, double>> pts;
  for (int i = 0; i < n; ++i) {
    double sum = 0;
    int k = 0;
    // Five levels before, the level itself and four after. Near the ends the window is cut and k
    // counts what is left: the first of 100 levels averages 5, the last 6.
    for (int j = std::max(0, i - 5); j < std::min(n, i + 5); ++j, ++k) sum += stats[static_cast<size_t>(j)].difficulty;
    pts.push_back({X(i), Y(sum / std::max(1, k))});
  }
  for (size_t i = 1; i < pts.size(); ++i) c.Line(pts[i - 1].first, pts[i - 1].second, pts[i].first, pts[i].second, 2.5, mean);
  c.FillRect(left, top + plotH, W - right, top + plotH + 2, ink);
  c.FillRect(left - 2, top, left, top + plotH + 2, ink);

  // Legend.
  int lx = W - right - 560;
  // Moves lx past the swatch, the text and a gap, so the order of the calls is the order on the
  // plot: "LEVEL" takes 24 + 58 + 28 = 110 pixels.
  auto key = [&](Rgb colour, const std::string& text) {
    c.FillRect(lx, 28, lx + 16, 44, colour);
    c.Text(lx + 24, 30, text, 2, ink);
    lx += 24 + Canvas::TextWidth(text, 2) + 28;
  };
  key(bar, "LEVEL");
  key(hard, "HARD");
  key(rest, "REST");
  key(mean, "MEAN OF 10");
  return WritePng(c, pngPath);
}

}  // namespace whiskers
