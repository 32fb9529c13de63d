// libFuzzer target over the readers of JSON from outside: the strict reader
// and, behind it, the installed-packs file, the site configuration, the pack
// manifest, the sealed pack metadata, the locale catalogue, locale overlay
// and companion files, and the feedback answer. Besides crashes and
// sanitizer reports it checks the reader's own promises: a document read is
// never nested deeper than the limit, and what it reads writes back to text
// that reads to the same value.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "base/strict_json.h"
#include "feedback/feedback.h"
#include "packs/installed_packs.h"
#include "packs/locale_catalog.h"
#include "packs/locale_pack_installer.h"
#include "packs/pack_manifest.h"
#include "packs/pack_records.h"
#include "update/site_config.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

size_t depth_of(const nlohmann::json& value) {
  // Iterative, so the check itself cannot run out of stack.
  size_t deepest = 0;
  std::vector<std::pair<const nlohmann::json*, size_t>> stack{{&value, 0}};
  while (!stack.empty()) {
    auto [at, depth] = stack.back();
    stack.pop_back();
    if (!at->is_structured()) continue;
    deepest = std::max(deepest, depth + 1);
    for (const auto& child : *at) stack.emplace_back(&child, depth + 1);
  }
  return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  auto strict = parse_strict_json(text);
  if (strict.ok()) {
    check(depth_of(*strict) <= JSON_MAX_DEPTH, "depth within the limit");
    auto again = parse_strict_json(strict->dump());
    check(again.ok() && *again == *strict, "a value read writes back to the same value");
  }
  (void)parse_strict_json(text, duplicates_allowed_at_top_level());

  (void)parse_installed_packs(text);
  (void)read_site_config(text);
  if (auto manifest = parse_cloud_manifest(text); manifest.ok()) (void)check_manifest_chunks(*manifest);
  (void)parse_sealed_pack_meta(text);
  if (auto document = parse_strict_json(text); document.ok()) {
    if (const auto* entries = catalog_entries(*document)) {
      for (const auto& entry : *entries) (void)catalog_entry_exam_id(entry);
    }
  }
  (void)check_locale_json_text(LOCALE_OVERLAY_FILE, text, "ssw1-bus", "vi");
  (void)check_locale_json_text("companion-textbooks.json.gz", text, "ssw1-bus", "vi");
  (void)read_feedback_answer(200, text);
  return 0;
}
