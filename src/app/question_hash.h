// hash_question_source: the first 8 lower-case hex digits of the SHA-256 of a
// question's canonical source text, for pages whose web view lacks SHA-256.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "core/command_env.h"

inline constexpr size_t MAX_QUESTION_SOURCE_BYTES = 262144;

Result<std::string> hash_question_source(std::string_view canonical);

Result<nlohmann::json> hash_question_source_command(const nlohmann::json& args, const CommandEnv& env);
