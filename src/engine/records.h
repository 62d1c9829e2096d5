// Records the desktop stand-ins keep for tests and the debugger (analytics events, sounds played,
// opened pages, toasts): bounded, so a session of any length keeps the newest and memory stays flat.
// Must not depend on SDL or on the game.
#pragma once
#include <cstddef>
#include <utility>
#include <vector>

namespace wk {

/// How many entries a record keeps at least; the oldest half goes once it holds twice as many.
inline constexpr size_t kKeptRecords = 4096;

template <class T, class U>
void AppendRecord(std::vector<T>& record, U&& entry) {
  if (record.size() >= 2 * kKeptRecords)
    record.erase(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(record.size() - kKeptRecords));
  record.push_back(std::forward<U>(entry));
}

}  // namespace wk
