// The platform-free part of start-up: where the data lives and the shared
// state built over it. Each failure text names the step, as start-up
// reports it when it stops the application.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/runtime_state.h"
#include "base/result.h"

// $XDG_DATA_HOME (when set to an absolute path), else $HOME/.local/share,
// followed by the identifier "com.zorvik.desktop". Failure:
// "resolve app_local_data_dir: {}".
Result<std::filesystem::path> resolve_data_dir();
Result<std::filesystem::path> resolve_data_dir_from(const std::optional<std::string>& xdg_data_home,
                                                    const std::optional<std::string>& home);

// Creates packs/ and vault/ (with data_dir), builds the registry and the HTTP
// client, assembles the state and re-mounts the installed packs. Failures:
// "create packs dir: {}", "create vault dir failed: {}", "http client init
// failed: {}".
Result<std::shared_ptr<const RuntimeState>> build_runtime_state(const std::filesystem::path& data_dir);
