// Where the application's data lives, shared by start-up and by the services
// that name paths inside it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "base/result.h"

// $XDG_DATA_HOME (when set to an absolute path), else $HOME/.local/share,
// followed by the identifier "com.zorvik.desktop". Failure:
// "resolve app_local_data_dir: {}".
Result<std::filesystem::path> resolve_data_dir();
Result<std::filesystem::path> resolve_data_dir_from(const std::optional<std::string>& xdg_data_home,
                                                    const std::optional<std::string>& home);
