/*
 * Turns the API server's manifest text into typed records, checks their numbers, and converts them
 * into stored metadata or page JSON. Parsing goes field by field and returns at the first fault,
 * so no partly filled record gets out. The number checks are a separate step that a caller runs on
 * the parsed manifest. Optional parts of an update's changes stay unset in the records and become
 * empty values only in the page form.
 */
#include "packs/pack_manifest.h"

#include <unordered_set>

#include "base/strict_json.h"

namespace {

// Reads one changed mock paper, all five fields of which are required. `where` is the position of
// the paper in the document and goes into the fault texts.
Result<MockDiffWire> mock_diff_from_json(const nlohmann::json& value, std::string_view where) {
  if (!value.is_object()) {
    return fail(std::string(where) + " must be an object, found " + json_type_name(value));
  }
  MockDiffWire paper;
  auto id = json_string(value, "paper_id", where);
  if (!id.ok()) return id.failure();
  paper.paper_id = std::move(*id);
  auto title = json_string(value, "paper_title", where);
  if (!title.ok()) return title.failure();
  paper.paper_title = std::move(*title);
  auto count = json_u64(value, "changed_count", where);
  if (!count.ok()) return count.failure();
  paper.changed_count = *count;
  auto ids = json_array(value, "changed_question_ids", where);
  if (!ids.ok()) return ids.failure();
  // The first star unwraps the Result, the second follows the pointer it holds to the array.
  auto list = json_string_list(**ids, std::string(where) + ".changed_question_ids");
  if (!list.ok()) return list.failure();
  paper.changed_question_ids = std::move(*list);
  auto summary = json_string(value, "summary", where);
  if (!summary.ok()) return summary.failure();
  paper.summary = std::move(*summary);
  return paper;
}

// Joins a position and a key for fault texts: "update_diff" and "changelog" give
// "update_diff.changelog", while an empty position gives the key alone, without a leading dot.
std::string child(std::string_view where, std::string_view key) {
  return where.empty() ? std::string(key) : std::string(where) + "." + std::string(key);
}

}  // namespace

Result<UpdateDiffWire> update_diff_from_json(const nlohmann::json& value, std::string_view where) {
  if (!value.is_object()) {
    return fail(std::string(where) + " must be an object, found " + json_type_name(value));
  }
  UpdateDiffWire diff;
  auto changelog = json_optional_string(value, "changelog", where);
  if (!changelog.ok()) return changelog.failure();
  diff.changelog = std::move(*changelog);

  auto practice = json_optional_array(value, "changed_practice_question_ids", where);
  if (!practice.ok()) return practice.failure();
  // A null pointer here means there is no list to read. The field then stays unset, which the
  // record keeps distinct from a list that is present but empty.
  if (*practice) {
    auto ids = json_string_list(**practice, child(where, "changed_practice_question_ids"));
    if (!ids.ok()) return ids.failure();
    diff.changed_practice_question_ids = std::move(*ids);
  }

  auto mocks = json_optional_array(value, "changed_mock_exams", where);
  if (!mocks.ok()) return mocks.failure();
  if (*mocks) {
    std::vector<MockDiffWire> papers;
    papers.reserve((*mocks)->size());
    const std::string at = child(where, "changed_mock_exams");
    for (size_t i = 0; i < (*mocks)->size(); ++i) {
      // The item's index goes into its label, so a fault in one paper can be told from the same
      // fault in another.
      auto paper = mock_diff_from_json((**mocks)[i], json_item_label(at, i));
      if (!paper.ok()) return paper.failure();
      papers.push_back(std::move(*paper));
    }
    diff.changed_mock_exams = std::move(papers);
  }
  return diff;
}

// Exam id, version, total bytes, chunk size, chunks and files are required; locale, download bases
// and the update's changes may be missing. The sizes are only read here, and their sums are
// checked by check_manifest_chunks.
Result<CloudManifestResponse> parse_cloud_manifest(std::string_view text) {
  auto parsed = parse_strict_json(text);
  if (!parsed.ok()) return parsed.failure();
  const nlohmann::json& root = *parsed;
  if (!root.is_object()) return fail("the manifest must be an object, found " + json_type_name(root));

  CloudManifestResponse m;
  auto locale = json_optional_string(root, "locale");
  if (!locale.ok()) return locale.failure();
  m.locale = std::move(*locale);
  auto exam_id = json_string(root, "exam_id");
  if (!exam_id.ok()) return exam_id.failure();
  m.exam_id = std::move(*exam_id);
  auto version = json_string(root, "version");
  if (!version.ok()) return version.failure();
  m.version = std::move(*version);
  auto total = json_u64(root, "total_bytes");
  if (!total.ok()) return total.failure();
  m.total_bytes = *total;
  auto chunk_size = json_u64(root, "chunk_size");
  if (!chunk_size.ok()) return chunk_size.failure();
  m.chunk_size = *chunk_size;
  auto chunks_array = json_array(root, "chunks");
  if (!chunks_array.ok()) return chunks_array.failure();
  auto chunks = chunk_list_from_json(**chunks_array, "chunks");
  if (!chunks.ok()) return chunks.failure();
  m.chunks = std::move(*chunks);
  auto files_array = json_array(root, "files");
  if (!files_array.ok()) return files_array.failure();
  auto files = file_list_from_json(**files_array, "files");
  if (!files.ok()) return files.failure();
  m.files = std::move(*files);

  // The alias names the same field: giving both is a key given twice.
  const bool snake = root.contains("cdn_base_urls");
  const bool camel = root.contains("cdnBaseUrls");
  if (snake && camel) return fail("duplicate key \"cdnBaseUrls\" beside \"cdn_base_urls\"");
  // Uses the spelling found in the answer, so a fault text names the key the server really sent.
  // With neither spelling present the list stays empty, which is no fault.
  const char* bases_key = camel ? "cdnBaseUrls" : "cdn_base_urls";
  if (snake || camel) {
    auto bases = json_array(root, bases_key);
    if (!bases.ok()) return bases.failure();
    auto list = json_string_list(**bases, bases_key);
    if (!list.ok()) return list.failure();
    m.cdn_base_urls = std::move(*list);
  }

  auto diff = json_optional_object(root, "update_diff");
  if (!diff.ok()) {
    // Present but neither an object nor null.
    return diff.failure();
  }
  // An absent or null `update_diff` leaves the field unset, but one that is present and malformed
  // fails the whole manifest.
  if (*diff) {
    auto wire = update_diff_from_json(**diff, "update_diff");
    if (!wire.ok()) return wire.failure();
    m.update_diff = std::move(*wire);
  }
  return m;
}

Result<uint64_t> check_manifest_chunks(const CloudManifestResponse& manifest) {
  std::unordered_set<uint32_t> seen;
  seen.reserve(manifest.chunks.size());
  uint64_t sum = 0;
  for (const auto& chunk : manifest.chunks) {
    // insert reports false for an index already in the set. Chunk files are named by index, so two
    // entries with one index would claim the same file.
    if (!seen.insert(chunk.index).second) {
      return fail("chunk index " + std::to_string(chunk.index) + " is listed twice");
    }
    // Compares with the room left instead of adding first, because unsigned addition would wrap
    // unnoticed. With the sum 10 below the maximum, a chunk of 10 bytes passes and one of 11
    // fails.
    if (chunk.bytes > UINT64_MAX - sum) return fail("the chunk sizes add up beyond 64 bits");
    sum += chunk.bytes;
  }
  for (const auto& file : manifest.files) {
    // The same rearranged test for a file's end: offset plus length may reach the 64-bit maximum
    // but not pass it, so later code can add the two without wrapping.
    if (file.length > UINT64_MAX - file.offset) {
      return fail("file " + file.path + " ends beyond 64 bits");
    }
  }
  return sum;
}

// Locale and tier come from the caller; the manifest's own `locale` is not consulted, and it has
// no tier field. Download bases and the update's changes are left out, as they do not belong to
// the installed pack's metadata.
SealedPackMeta sealed_meta_from_manifest(const CloudManifestResponse& manifest,
                                         std::optional<std::string> locale,
                                         std::string tier) {
  SealedPackMeta meta;
  meta.locale = std::move(locale);
  meta.exam_id = manifest.exam_id;
  meta.tier = std::move(tier);
  meta.version = manifest.version;
  meta.total_bytes = manifest.total_bytes;
  meta.chunk_size = manifest.chunk_size;
  meta.chunks = manifest.chunks;
  meta.files = manifest.files;
  return meta;
}

nlohmann::ordered_json changed_mock_paper_dto(const MockDiffWire& paper) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["paperId"] = paper.paper_id;
  out["paperTitle"] = paper.paper_title;
  out["changedCount"] = paper.changed_count;
  out["changedQuestionIds"] = paper.changed_question_ids;
  out["summary"] = paper.summary;
  return out;
}

// Writes all three keys whatever the update contained: an unset changelog becomes "" and unset
// lists become [], so the page need not test for missing keys.
nlohmann::ordered_json update_diff_to_page_json(const UpdateDiffWire& diff) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["changelog"] = diff.changelog.value_or("");
  out["changedPracticeQuestionIds"] =
      diff.changed_practice_question_ids.value_or(std::vector<std::string>{});
  // `papers` refers to a value inside `out`. An ordered_json object keeps its members in a vector,
  // so adding another key after this line could move them and leave the reference dangling; this
  // key has to stay the last one added.
  auto& papers = out["changedMockExams"] = nlohmann::ordered_json::array();
  if (diff.changed_mock_exams) {
    for (const auto& paper : *diff.changed_mock_exams) papers.push_back(changed_mock_paper_dto(paper));
  }
  return out;
}
