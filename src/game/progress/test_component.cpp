/*
 * On start, formats the local time once, so log and stored text match, then flushes the store.
 */
#include "game/progress/test_component.h"

#include "engine/log.h"
#include "engine/store.h"
#include "game/progress/pre_data.h"

namespace whiskers {

void Test::Start() {
  const std::string now = FormatTextDate(LocalNow());
  wk::DeviceLog::Info(now);
  wk::KeyValueStore::Get().SetString("SavedTime", now);
  PreData::Save();
}

}  // namespace whiskers
