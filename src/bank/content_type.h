// Media types of the files the content protocol serves, chosen by name: a
// few fixed rows for audio, JSON and PDF, then a built-in table by
// extension, else "application/octet-stream".
#pragma once

#include <optional>
#include <string>
#include <string_view>

std::string content_type_for_name(std::string_view name);
std::string or_octet_stream(const std::optional<std::string>& type);
