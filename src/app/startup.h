// The platform-free part of start-up: where the data lives and the shared
// state built over it. Each failure text names the step, as start-up
// reports it when it stops the application.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "base/result.h"
#include "core/data_dir.h"
#include "core/runtime_state.h"

// Creates packs/ and vault/ (with data_dir), builds the registry and the HTTP
// client, assembles the state and re-mounts the installed packs. Failures:
// "create packs dir: {}", "create vault dir failed: {}", "http client init
// failed: {}".
Result<std::shared_ptr<const RuntimeState>> build_runtime_state(const std::filesystem::path& data_dir);
