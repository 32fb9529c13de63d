// Build tool: compresses the page's files with brotli and writes an assembly
// file that pulls each one into the executable with .incbin, plus the C++
// table of paths, sizes and encodings. Compressed blobs are named by the
// digest of their source, so an unchanged file is never compressed twice,
// and the outputs are rewritten only when their text changes (no needless
// rebuild). The entry page and the files it names (the main script and style
// sheet, which every start waits for) are stored as they are, and so is any
// file brotli shrinks by less than a tenth (fonts, images, audio): those are
// served from the executable's pages with no decompression.
//
//   embed_assets OUT_DIR SOURCE_DIR [SOURCE_DIR ...]
// The first SOURCE_DIR holding index.html is embedded.

#include <brotli/encode.h>
#include <openssl/sha.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

void write_if_changed(const fs::path& path, const std::string& text) {
  if (fs::exists(path) && read_file(path) == text) return;
  const fs::path tmp = path.string() + ".tmp";
  std::ofstream(tmp, std::ios::binary) << text;
  fs::rename(tmp, path);
}

std::string sha256_hex(const std::string& data) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
  static const char* HEX = "0123456789abcdef";
  std::string out;
  for (unsigned char b : digest) {
    out += HEX[b >> 4];
    out += HEX[b & 15];
  }
  return out;
}

// Already-compressed formats gain nothing from the slowest setting.
int quality_for(const fs::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
  for (const char* packed : {".woff2", ".woff", ".png", ".jpg", ".jpeg", ".gif", ".webp", ".mp3", ".ogg", ".zip", ".gz", ".br"}) {
    if (ext == packed) return 5;
  }
  return 11;
}

std::string compress(const std::string& data, int quality) {
  size_t size = BrotliEncoderMaxCompressedSize(data.size());
  if (size == 0) size = data.size() + 1024;
  std::string out(size, '\0');
  if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
                             reinterpret_cast<const uint8_t*>(data.data()), &size,
                             reinterpret_cast<uint8_t*>(out.data()))) {
    throw std::runtime_error("brotli compression failed");
  }
  out.resize(size);
  return out;
}

std::string cpp_string_literal(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F || c == '?') {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

struct Entry {
  std::string url_path;
  fs::path source;
  fs::path blob;
  size_t size = 0;
  bool plain = false;  // stored as it is
};

// The origin paths the entry page loads itself ("/assets/index-….js" ...).
std::set<std::string> entry_page_files(const std::string& html) {
  std::set<std::string> out{"/index.html"};
  static const std::regex REF(R"re((?:src|href)="(/[^"?#]+)")re");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), REF); it != std::sregex_iterator(); ++it)
    out.insert((*it)[1].str());
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: embed_assets OUT_DIR SOURCE_DIR [SOURCE_DIR ...]\n";
    return 2;
  }
  const fs::path out_dir = fs::absolute(argv[1]);
  fs::path source_dir;
  for (int i = 2; i < argc; ++i) {
    if (fs::is_regular_file(fs::path(argv[i]) / "index.html")) {
      source_dir = fs::absolute(argv[i]);
      break;
    }
  }
  if (source_dir.empty()) {
    std::cerr << "embed_assets: no source directory holds index.html\n";
    return 1;
  }
  fs::create_directories(out_dir / "blobs");

  std::vector<Entry> entries;
  for (const auto& item : fs::recursive_directory_iterator(source_dir)) {
    if (!item.is_regular_file()) continue;
    Entry e;
    e.source = item.path();
    e.url_path = "/" + fs::relative(item.path(), source_dir).generic_string();
    entries.push_back(std::move(e));
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.url_path < b.url_path; });
  const std::set<std::string> first_files = entry_page_files(read_file(source_dir / "index.html"));

  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  auto work = [&] {
    for (size_t i = next++; i < entries.size(); i = next++) {
      try {
        Entry& e = entries[i];
        const std::string data = read_file(e.source);
        const std::string digest = sha256_hex(data);
        const int quality = quality_for(e.source);
        // Blobs are named by content, so a changed file changes assets.s
        // and the assembler runs again (.incbin inputs are not tracked).
        auto blob = [&](const fs::path& path, auto&& content) {
          if (!fs::exists(path)) {
            const fs::path tmp = path.string() + ".tmp" + std::to_string(i);
            std::ofstream(tmp, std::ios::binary) << content();
            fs::rename(tmp, path);
          }
          return path;
        };
        const bool first = first_files.count(e.url_path) > 0;
        if (!first) {
          e.blob = blob(out_dir / "blobs" / (digest + "-q" + std::to_string(quality) + ".br"),
                        [&] { return compress(data, quality); });
          e.size = fs::file_size(e.blob);
        }
        if (first || e.size * 10 > data.size() * 9) {
          e.plain = true;
          e.blob = blob(out_dir / "blobs" / (digest + ".raw"), [&] { return data; });
          e.size = data.size();
        }
      } catch (const std::exception& ex) {
        std::cerr << "embed_assets: " << entries[i].source << ": " << ex.what() << "\n";
        failed = true;
      }
    }
  };
  std::vector<std::thread> threads;
  const unsigned workers = std::max(1u, std::thread::hardware_concurrency());
  for (unsigned t = 0; t < workers; ++t) threads.emplace_back(work);
  for (auto& t : threads) t.join();
  if (failed) return 1;

  std::ostringstream asm_text;
  asm_text << "# Generated by embed_assets from " << source_dir.string() << "; do not edit.\n"
           << "  .section .rodata.zorvik_assets,\"a\"\n";
  std::ostringstream table;
  table << "// Generated by embed_assets; do not edit.\n#include \"app/app_assets.h\"\n\nextern \"C\" {\n";
  size_t total = 0;
  size_t plain_total = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    asm_text << "  .balign 16\n  .globl zorvik_asset_" << i << "\n  .hidden zorvik_asset_" << i
             << "\nzorvik_asset_" << i << ":\n  .incbin \"" << entries[i].blob.string() << "\"\n";
    table << "extern const unsigned char zorvik_asset_" << i << "[];\n";
    (entries[i].plain ? plain_total : total) += entries[i].size;
  }
  asm_text << "  .section .note.GNU-stack,\"\",@progbits\n";
  table << "}\n\nnamespace {\nconst EmbeddedAsset ASSETS[] = {\n";
  for (size_t i = 0; i < entries.size(); ++i) {
    table << "    {" << cpp_string_literal(entries[i].url_path) << ", zorvik_asset_" << i << ", "
          << entries[i].size << "u, AssetEncoding::" << (entries[i].plain ? "identity" : "brotli") << "},\n";
  }
  table << "};\n}  // namespace\n\nstd::span<const EmbeddedAsset> embedded_assets() { return ASSETS; }\n";

  write_if_changed(out_dir / "assets.s", asm_text.str());
  write_if_changed(out_dir / "assets_table.cpp", table.str());
  std::cout << "embed_assets: " << entries.size() << " files from " << source_dir.string() << ", "
            << total << " bytes compressed, " << plain_total << " bytes stored as they are\n";
  return 0;
}
