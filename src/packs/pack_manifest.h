// Pack manifests as the API server answers them (CloudManifestResponse, with
// what an update changed), their strict reader, the layout checks an
// installer runs before a manifest may name directories or size buffers, and
// the page-facing forms of an update's changes (camel-case keys).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "packs/pack_records.h"

struct MockDiffWire {
  std::string paper_id;
  std::string paper_title;
  uint64_t changed_count = 0;
  std::vector<std::string> changed_question_ids;
  std::string summary;
};

struct UpdateDiffWire {
  std::optional<std::string> changelog;
  std::optional<std::vector<std::string>> changed_practice_question_ids;
  std::optional<std::vector<MockDiffWire>> changed_mock_exams;
};

struct CloudManifestResponse {
  std::optional<std::string> locale;
  std::string exam_id;
  std::string version;
  uint64_t total_bytes = 0;
  uint64_t chunk_size = 0;
  std::vector<ChunkMeta> chunks;
  std::vector<VirtualFileEntry> files;
  std::vector<std::string> cdn_base_urls;  // also read from "cdnBaseUrls"
  std::optional<UpdateDiffWire> update_diff;
};

// Strict reader: unknown keys ignored; a key given twice (anywhere in the
// records, and "cdn_base_urls" beside "cdnBaseUrls"), a missing required key,
// a wrong type, a negative or fractional count or trailing text is a failure
// describing the fault.
Result<CloudManifestResponse> parse_cloud_manifest(std::string_view text);
Result<UpdateDiffWire> update_diff_from_json(const nlohmann::json& value, std::string_view where);

// Checks that every installer runs before trusting a manifest's numbers:
// chunk indices given once each, and byte totals (the chunks' sum, each
// file's end) that fit 64 bits. Answers the sum of the chunks' `bytes`.
Result<uint64_t> check_manifest_chunks(const CloudManifestResponse& manifest);

// The pack metadata an installed manifest leaves behind.
SealedPackMeta sealed_meta_from_manifest(const CloudManifestResponse& manifest,
                                         std::optional<std::string> locale,
                                         std::string tier);

// ExamPackResult's `updateDiff`: {changelog ("" when none),
// changedPracticeQuestionIds, changedMockExams: [ChangedMockPaperDto]}.
nlohmann::ordered_json update_diff_to_page_json(const UpdateDiffWire& diff);
// One ChangedMockPaperDto: paperId, paperTitle, changedCount,
// changedQuestionIds, summary.
nlohmann::ordered_json changed_mock_paper_dto(const MockDiffWire& paper);
