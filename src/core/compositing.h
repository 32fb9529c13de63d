// How the web views composite their layers. With a GPU, WebKit's accelerated
// compositing is left on. Without one (no DRI render node to open: a virtual
// machine, a remote or headless display) WebKit composites with software GL,
// which held 100 MiB more at start-up and 200 MiB more on the mock exam
// screen, growing as screens change, so the views then paint without
// compositing. ZORVIK_COMPOSITING ("never", "always" or
// "on-demand", WebKit's own policies) overrides the choice; an unknown value
// is ignored. The start-up bench's bare window chooses the same way, so both
// sides of its ratio composite alike; the module is header-only so that the
// bench links nothing of ours besides it.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

enum class Compositing { Never, Always, OnDemand };

inline std::optional<Compositing> parse_compositing(std::string_view text) {
  if (text == "never") return Compositing::Never;
  if (text == "always") return Compositing::Always;
  if (text == "on-demand") return Compositing::OnDemand;
  return std::nullopt;
}

inline std::string_view compositing_name(Compositing c) {
  switch (c) {
    case Compositing::Never: return "never";
    case Compositing::Always: return "always";
    case Compositing::OnDemand: return "on-demand";
  }
  return "never";
}

// The policy for a value of ZORVIK_COMPOSITING (none when unset) on a machine
// with or without a usable GPU.
inline Compositing compositing_from(const char* env_value, bool has_gpu) {
  if (env_value) {
    if (auto chosen = parse_compositing(env_value)) return *chosen;
  }
  return has_gpu ? Compositing::Always : Compositing::Never;
}

// A DRI render node this process may open (how WebKit reaches the GPU).
inline bool has_gpu_render_node(const std::filesystem::path& dri = "/dev/dri") {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dri, ec)) {
    if (entry.path().filename().string().rfind("renderD", 0) == 0 &&
        ::access(entry.path().c_str(), R_OK | W_OK) == 0)
      return true;
  }
  return false;
}

inline Compositing compositing_policy() {
  return compositing_from(std::getenv("ZORVIK_COMPOSITING"), has_gpu_render_node());
}
