// get_storage_space: the free and total bytes of the file system that holds
// the data directory (the web view's local storage lives there too). The
// page asks around its saves, since a full disk does not make the web
// view's storage refuse a write at once.
#pragma once

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "core/command_env.h"

// {freeBytes, totalBytes}.
Result<nlohmann::json> get_storage_space_command(const nlohmann::json& args, const CommandEnv& env);
