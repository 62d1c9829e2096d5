// JSON records by field name, the way the level file and scene values are read: names match
// exactly (case-sensitive), keys the record does not know are ignored, and a field that is missing
// or of the wrong JSON type keeps the value it had (its default). Numbers are tolerant: an int field
// given 3.0 reads 3 (3.5 is the wrong type), a float field given 3 reads 3, a bool field given a
// number reads non-zero as true; a number outside the field's range is the wrong type.
//
// A record type Rec takes part by declaring, next to it (found by argument-dependent lookup):
//   void FromJson(const nlohmann::json& j, Rec& r);   // ReadField for each field
//   void ToJson(nlohmann::json& j, const Rec& r);     // WriteField for each field
// Vectors of anything readable work; an element of the wrong type becomes a default element, so
// indexes stay where the file put them. Must not depend on SDL or on the game.
#pragma once
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/numbers.h"

namespace wk {

using Json = nlohmann::json;

template <class T>
concept JsonRecord = std::is_class_v<T> && requires(const nlohmann::json& j, T& r) { FromJson(j, r); };
template <class T>
concept JsonWritableRecord = std::is_class_v<T> && requires(nlohmann::json& j, const T& r) { ToJson(j, r); };

// --- reading one value: true when `j` had a usable type and `out` was set ---

inline bool ReadValue(const Json& j, bool& out) {
  if (j.is_boolean()) { out = j.get<bool>(); return true; }
  if (j.is_number_integer()) { out = j.get<int64_t>() != 0; return true; }
  if (j.is_number_float()) { out = j.get<double>() != 0.0; return true; }
  return false;
}

template <class I>
  requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
bool ReadValue(const Json& j, I& out) {
  using L = std::numeric_limits<I>;
  if (j.is_number_unsigned()) {
    auto v = j.get<uint64_t>();
    if (v > static_cast<uint64_t>(L::max())) return false;
    out = static_cast<I>(v);
    return true;
  }
  if (j.is_number_integer()) {
    auto v = j.get<int64_t>();
    if constexpr (std::is_signed_v<I>) {
      if (v < static_cast<int64_t>(L::min()) || v > static_cast<int64_t>(L::max())) return false;
    } else {
      if (v < 0 || static_cast<uint64_t>(v) > static_cast<uint64_t>(L::max())) return false;
    }
    out = static_cast<I>(v);
    return true;
  }
  if (j.is_number_float()) {
    auto v = WholeNumberAs<I>(j.get<double>());
    if (!v) return false;
    out = *v;
    return true;
  }
  return false;
}

template <class F>
  requires std::is_floating_point_v<F>
bool ReadValue(const Json& j, F& out) {
  if (!j.is_number()) return false;
  const double d = j.get<double>();
  // A number past the float range (1e300 for a float field) is the wrong type, not infinity.
  if constexpr (std::is_same_v<F, float>)
    if (!FitsFloat(d)) return false;
  out = static_cast<F>(d);
  return true;
}

inline bool ReadValue(const Json& j, std::string& out) {
  if (!j.is_string()) return false;
  out = j.get<std::string>();
  return true;
}

template <JsonRecord Rec>
bool ReadValue(const Json& j, Rec& out) {
  if (!j.is_object()) return false;
  FromJson(j, out);
  return true;
}

template <class T>
bool ReadValue(const Json& j, std::vector<T>& out) {
  if (!j.is_array()) return false;
  std::vector<T> v;
  v.reserve(j.size());
  for (const auto& e : j) {
    T item{};
    ReadValue(e, item);
    v.push_back(std::move(item));
  }
  out = std::move(v);
  return true;
}

/// Reads obj[name] into `out` when present with a usable type; otherwise `out` keeps its value.
template <class T>
void ReadField(const Json& obj, std::string_view name, T& out) {
  if (!obj.is_object()) return;
  auto it = obj.find(name);
  if (it == obj.end()) return;
  T tmp = out;
  if (ReadValue(*it, tmp)) out = std::move(tmp);
}

/// An enum stored either as its name (one of `names`, indexed by value) or as its number.
/// An unknown name or an out-of-range number keeps `out`.
template <class E, size_t N>
  requires std::is_enum_v<E>
void ReadEnumField(const Json& obj, std::string_view name, E& out,
                   const std::array<std::string_view, N>& names) {
  if (!obj.is_object()) return;
  auto it = obj.find(name);
  if (it == obj.end()) return;
  if (it->is_string()) {
    const auto& s = it->template get_ref<const std::string&>();
    for (size_t i = 0; i < N; ++i)
      if (names[i] == s) { out = static_cast<E>(i); return; }
    return;
  }
  int v = 0;
  if (ReadValue(*it, v) && v >= 0 && static_cast<size_t>(v) < N) out = static_cast<E>(v);
}

/// Parses `text`; a discarded value (not JSON) when it does not parse. Never throws.
inline Json ParseJson(std::string_view text) {
  return Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
}

// --- writing ---

/// A float as the shortest decimal that reads back the same float (0.1f writes 0.1, not
/// 0.10000000149011612), so written files stay readable.
inline Json FloatToJson(float f) {
  if (!std::isfinite(f)) return Json(nullptr);
  return Json(std::strtod(ShortestText(f).c_str(), nullptr));
}

inline Json ToJsonValue(bool v) { return Json(v); }
template <class I>
  requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
Json ToJsonValue(I v) { return Json(v); }
inline Json ToJsonValue(float v) { return FloatToJson(v); }
inline Json ToJsonValue(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }
inline Json ToJsonValue(const std::string& v) { return Json(v); }
inline Json ToJsonValue(const char* v) { return Json(v); }
template <JsonWritableRecord Rec>
Json ToJsonValue(const Rec& r) {
  Json j = Json::object();
  ToJson(j, r);
  return j;
}
template <class T>
Json ToJsonValue(const std::vector<T>& v) {
  Json a = Json::array();
  for (const auto& e : v) a.push_back(ToJsonValue(e));
  return a;
}

/// obj[name] = value (obj becomes an object if it was null).
template <class T>
void WriteField(Json& obj, std::string_view name, const T& value) {
  obj[std::string(name)] = ToJsonValue(value);
}

/// Writes an enum as its name.
template <class E, size_t N>
  requires std::is_enum_v<E>
void WriteEnumField(Json& obj, std::string_view name, E value,
                    const std::array<std::string_view, N>& names) {
  auto i = static_cast<size_t>(value);
  obj[std::string(name)] = i < N ? Json(std::string(names[i])) : Json(static_cast<int64_t>(i));
}

}  // namespace wk
