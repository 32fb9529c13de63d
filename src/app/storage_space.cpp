/*
 * Answers the page's disk-space query by measuring the data directory's file system, and fails
 * with a text when there is no runtime yet or the measurement fails.
 */
#include "app/storage_space.h"

#include "base/disk_space.h"

Result<nlohmann::json> get_storage_space_command(const nlohmann::json&, const CommandEnv& env) {
  if (!env.runtime) return fail("the data directory is not ready");
  auto space = disk_space(env.runtime->data_dir);
  if (!space) return fail("read free disk space: " + space.error());
  nlohmann::ordered_json out;
  out["freeBytes"] = space->free_bytes;
  out["totalBytes"] = space->total_bytes;
  return nlohmann::json(out);
}
