// Shortest decimal text. Where the standard library has no floating-point to_chars (the web
// build's libc++), the digits are found by trying precisions until the text reads back.
#include "engine/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace wk {
namespace {

#if !defined(__cpp_lib_to_chars)
// Tries 1, 2, 3... significant digits until `read` returns v. For 0.1f one digit is enough:
// "1e-01" has exponent -1, so the plain form gets one decimal, and "0.1" wins as the shorter text.
template <class F>
std::string Shortest(F v, int maxDigits, F (*read)(const char*)) {
  if (!std::isfinite(v)) return std::isnan(v) ? "nan" : (v < 0 ? "-inf" : "inf");
  char sci[48];
  int digits = 1;
  // The last precision needs no test: 17 digits identify any double and 9 any float.
  for (; digits < maxDigits; ++digits) {
    std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(v));
    if (read(sci) == v) break;
  }
  std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(v));
  const char* e = std::strchr(sci, 'e');
  const int exp = e ? std::atoi(e + 1) : 0;
  // The largest double has 309 digits before the point.
  char fixed[400];
  // Keeps the same significant digits: 1.25 has 3 digits and exponent 0, so 2 decimals.
  std::snprintf(fixed, sizeof fixed, "%.*f", std::max(0, digits - 1 - exp), static_cast<double>(v));
  const std::string f(fixed), s(sci);
  return f.size() <= s.size() && read(fixed) == v ? f : s;
}
double ReadDouble(const char* s) { return std::strtod(s, nullptr); }
float ReadFloat(const char* s) { return std::strtof(s, nullptr); }
#endif

}  // namespace

std::string ShortestText(double v) {
#if defined(__cpp_lib_to_chars)
  char buf[32];
  // to_chars writes no terminating zero; r.ptr marks the end.
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
#else
  return Shortest(v, 17, ReadDouble);
#endif
}

std::string ShortestText(float v) {
#if defined(__cpp_lib_to_chars)
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
#else
  return Shortest(v, 9, ReadFloat);
#endif
}

}  // namespace wk
