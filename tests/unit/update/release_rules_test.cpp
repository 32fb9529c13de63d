/*
 * Tests the rules that decide whether a release may be offered, using plain strings and no server
 * or files. Version parsing, address trust, file naming and digest checks are covered one by one,
 * followed by the strict reading of the site configuration. The AppUpdateInfo tests then join
 * them: settings, the current version and the content host go in, and an offer with has_update
 * comes out. Most tests are tables in which each row stands alone and is named by SCOPED_TRACE on
 * failure.
 */
#include <gtest/gtest.h>

#include "update/release_rules.h"
#include "update/site_config.h"

namespace {

constexpr std::string_view HOST = "content.zorvik.app";
// A well-formed SHA-256 text, 64 hex digits, for rows that are meant to fail or pass for some
// other reason.
const std::string DIGEST(64, 'a');

TEST(VersionTriple, ParsesTwoOrThreeNumericParts) {
  struct Case {
    const char* text;
    std::optional<VersionTriple> want;
  };
  // A missing third part counts as 0, leading v letters are dropped, and a suffix after "-" or "+"
  // is ignored. The literal with the hex escapes is split in two because "\x80" would otherwise
  // take the following 3 as another hex digit. The largest 64-bit number is accepted, while one
  // more yields nullopt instead of wrapping round to 0.
  const Case cases[] = {
      {"1.2", VersionTriple{1, 2, 0}},
      {"vV1.2.3", VersionTriple{1, 2, 3}},
      {"1.2.3-beta.1", VersionTriple{1, 2, 3}},
      {"1.2.3+build.7", VersionTriple{1, 2, 3}},
      {" 2.0 ", VersionTriple{2, 0, 0}},
      {"\xE3\x80\x80" "3.1.4\n", VersionTriple{3, 1, 4}},
      {"18446744073709551615.0.1", VersionTriple{UINT64_MAX, 0, 1}},
      {"1", std::nullopt},
      {"1.2.3.4", std::nullopt},
      {"1..2", std::nullopt},
      {"", std::nullopt},
      {"v", std::nullopt},
      {"1.2.x", std::nullopt},
      {"1.18446744073709551616", std::nullopt},
      {"1.-2", std::nullopt},
      {"1. 2", std::nullopt},
      {"+1.2", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_version_triple(c.text), c.want);
  }
}

TEST(TrustedInstallerUrl, AcceptsOnlyReleasesOfTheContentHost) {
  struct Case {
    const char* url;
    bool trusted;
  };
  // Scheme, host and file extension are compared without regard to case, but the folder
  // "/releases/" is case-sensitive. Two dots in a row are refused wherever they stand, even inside
  // a file name or the query, and so is the encoded form %2e%2e. The host must match as a whole,
  // so a longer name that merely begins with it fails, while a port is allowed.
  const Case cases[] = {
      {"https://content.zorvik.app/releases/App-1.2.deb", true},
      {"https://content.zorvik.app/releases/App-1.2.DEB", true},
      {"https://content.zorvik.app/releases/App-1.2.deb?sig=1#x", true},
      {"https://content.zorvik.app:8443/releases/App-1.2.deb", true},
      {"HTTPS://Content.Zorvik.APP/releases/App-1.2.deb", true},
      {"  https://content.zorvik.app/releases/sub/App.deb \n", true},
      {"https://content.zorvik.app/releases/App 1.2.deb", true},
      {"http://content.zorvik.app/releases/App-1.2.deb", false},
      {"https://user@content.zorvik.app/releases/App-1.2.deb", false},
      {"https://user:pw@content.zorvik.app/releases/App-1.2.deb", false},
      {"https://content.zorvik.app/releases/../App-1.2.deb", false},
      {"https://content.zorvik.app/releases/App..deb", false},
      {"https://content.zorvik.app/releases/a.deb?x=..", false},
      {"https://content.zorvik.app/releases/%2e%2e/App-1.2.deb", false},
      {"https://content.zorvik.app/releases\\App-1.2.deb", false},
      {"https://other.zorvik.app/releases/App-1.2.deb", false},
      {"https://content.zorvik.app.evil.example/releases/App-1.2.deb", false},
      {"https://content.zorvik.app/Releases/App-1.2.deb", false},
      {"https://content.zorvik.app/releases/App-1.2.zip", false},
      {"https://content.zorvik.app/releases/App-1.2.dmg", false},
      {"https://content.zorvik.app/App-1.2.deb", false},
      {"content.zorvik.app/releases/App-1.2.deb", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(is_trusted_installer_url(c.url, HOST), c.trusted);
  }
  // An empty host setting must trust no address, rather than act as a wildcard.
  EXPECT_FALSE(is_trusted_installer_url("https://content.zorvik.app/releases/a.deb", ""));
}

TEST(InstallerFileName, KeepsSafeCharactersOfTheLastSegment) {
  struct Case {
    const char* url;
    const char* want;
  };
  // Characters outside the kept set are dropped, not replaced. A space becomes %20 when the
  // address is parsed and then loses its percent sign, so both spellings of "App 1.2.deb" end as
  // "App201.2.deb". Leading dots go too, which turns ".deb" into "deb". When nothing remains, the
  // fixed fallback name is used, and a missing extension is not added.
  const Case cases[] = {
      {"https://h/releases/App%201.2.deb", "App201.2.deb"},
      {"https://h/releases/App 1.2.deb", "App201.2.deb"},
      {"https://h/releases/.deb", "deb"},
      {"https://h/releases/zorvik_1.0.4_amd64.deb?x=1", "zorvik_1.0.4_amd64.deb"},
      {"https://h/releases/", "ZORVIK-update.deb"},
      {"https://h/releases/...", "ZORVIK-update.deb"},
      {"https://h/releases/%E9%A2%98", "E9A298"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // The name is taken from the parsed address, which is why the query "?x=1" does not end up in
    // it.
    const auto address = parse_web_address(c.url);
    ASSERT_TRUE(address.ok()) << address.error();
    EXPECT_EQ(installer_file_name(*address), c.want);
  }
}

TEST(AsciiHex, AcceptsOnlyHexDigits) {
  EXPECT_TRUE(is_ascii_hex("0123456789abcdefABCDEF"));
  // Empty text passes because it holds no wrong character. The length is a separate rule:
  // is_sha256_hex asks for exactly 64 digits, as the 63 and 65 below show.
  EXPECT_TRUE(is_ascii_hex(""));
  EXPECT_FALSE(is_ascii_hex("12g4"));
  EXPECT_TRUE(is_sha256_hex(DIGEST));
  EXPECT_FALSE(is_sha256_hex(std::string(63, 'a')));
  EXPECT_FALSE(is_sha256_hex(std::string(65, 'a')));
}

TEST(SiteConfig, ReadsObjectAndArrayFormsStrictly) {
  struct Case {
    const char* name;
    const char* body;
    bool ok;
    // These two fields stand in for the rest: one can be filled only by the object form, the other
    // also by position, as the fourth entry of an array. In rows that must fail they are not
    // compared.
    const char* linux_version;
    const char* mac_sha256;
  };
  // A missing key reads as empty, but a key that is present must hold a string, so null and
  // numbers fail the whole read. Unknown keys are skipped, whereas a repeated known key is an
  // error instead of letting one value win. Array settings may have fewer entries than fields;
  // nine are accepted and ten are refused.
  const Case cases[] = {
      {"object form with Linux fields",
       R"({"settings":{"mac_version":"2.0.0","linux_version":"1.0.4","mac_sha256":"ab"},"x":1})",
       true, "1.0.4", "ab"},
      {"absent keys read empty", R"({"settings":{}})", true, "", ""},
      {"unknown keys ignored", R"({"settings":{"android_version":"9","extra":{"a":1}}})", true, "",
       ""},
      {"array response holding the settings object",
       R"([{"linux_version":"1.1.0"}])", true, "1.1.0", ""},
      {"array settings, missing entries empty", R"({"settings":["1.0","u","s","dd"]})", true, "",
       "dd"},
      {"array response holding array settings", R"([["1.0","u","s","ee","","","","",""]])", true,
       "", "ee"},
      {"ten entries", R"({"settings":["","","","","","","","","",""]})", false, "", ""},
      {"null value", R"({"settings":{"mac_version":null}})", false, "", ""},
      {"number in Linux field", R"({"settings":{"linux_version":104}})", false, "", ""},
      {"number in array", R"({"settings":["1.0",2]})", false, "", ""},
      {"duplicate key", R"({"settings":{"linux_version":"1","linux_version":"2"}})", false, "",
       ""},
      {"duplicate settings", R"({"settings":{},"settings":{}})", false, "", ""},
      {"missing settings", R"({"config":{}})", false, "", ""},
      {"two-element array", R"([{},{}])", false, "", ""},
      {"not JSON", "<html>", false, "", ""},
      {"trailing text", R"({"settings":{}} x)", false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = read_site_config(c.body);
    ASSERT_EQ(read.ok(), c.ok) << (read.ok() ? "" : read.error());
    // A failed read holds no settings, so the field checks below apply to successful rows only.
    if (!c.ok) continue;
    EXPECT_EQ(read->linux_version, c.linux_version);
    EXPECT_EQ(read->mac_sha256, c.mac_sha256);
  }
}

TEST(AppUpdateInfo, OffersOnlyNewerTrustedWellFormedReleases) {
  struct Case {
    const char* name;
    const char* current;
    const char* latest;
    std::string url;
    std::string digest;
    bool has_update;
  };
  const std::string url = "https://content.zorvik.app/releases/zorvik_1.0.10_amd64.deb";
  // The first row needs a numeric comparison: as text "1.0.10" would sort before "1.0.9". Rows
  // with a bad address or digest carry a newer version, so the version alone cannot explain why
  // has_update is false.
  const Case cases[] = {
      {"newer patch", "1.0.9", "1.0.10", url, DIGEST, true},
      {"upper-case digest", "1.0.9", " v1.0.10 ", url, std::string(64, 'A'), true},
      {"equal", "1.0.10", "1.0.10", url, DIGEST, false},
      {"older", "1.1.0", "1.0.10", url, DIGEST, false},
      {"no latest version", "1.0.3", "", url, DIGEST, false},
      {"untrusted address", "1.0.3", "1.0.10", "http://content.zorvik.app/releases/a.deb", DIGEST,
       false},
      {"63 digits", "1.0.3", "1.0.10", url, std::string(63, 'a'), false},
      {"65 digits", "1.0.3", "1.0.10", url, std::string(65, 'a'), false},
      {"current not a triple", "dev", "1.0.10", url, DIGEST, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SiteConfigSettings settings;
    settings.linux_version = c.latest;
    // Padded on purpose, as is the size text; the checks below expect both without the blanks,
    // even in rows that offer no update.
    settings.linux_download_url = " " + c.url + " ";
    settings.linux_size_text = " 48 MB ";
    settings.linux_sha256 = c.digest;
    const auto info = make_app_update_info(settings, c.current, HOST);
    EXPECT_EQ(info.has_update, c.has_update);
    EXPECT_EQ(info.download_url, c.url);
    EXPECT_EQ(info.size_text, "48 MB");
    EXPECT_EQ(info.platform, "linux");
  }

  SiteConfigSettings settings;
  settings.linux_version = "1.0.10";
  settings.linux_download_url = url;
  // Upper-case digits go in and lower-case ones are expected in the JSON, so the digest is
  // normalised on the way. The size text is left unset and must appear as an empty string, not be
  // missing.
  settings.linux_sha256 = std::string(64, 'F');
  EXPECT_EQ(app_update_info_json(make_app_update_info(settings, "1.0.3", HOST)).dump(),
            R"({"currentVersion":"1.0.3","latestVersion":"1.0.10","hasUpdate":true,)"
            R"("downloadUrl":")" + url + R"(","sizeText":"","sha256":")" + std::string(64, 'f') +
                R"(","platform":"linux"})");
}

// The macOS entry is complete and far newer than 1.0.3, so an offer would mean that its fields had
// been used for Linux. Without a Linux version the latest version stays empty.
TEST(AppUpdateInfo, MacOnlyAnnouncementOffersNothingToLinux) {
  const auto read = read_site_config(
      R"({"settings":{"mac_version":"9.9.9","mac_download_url":)"
      R"("https://content.zorvik.app/releases/App.dmg","mac_sha256":")" + DIGEST + R"("}})");
  ASSERT_TRUE(read.ok());
  const auto info = make_app_update_info(*read, "1.0.3", HOST);
  EXPECT_FALSE(info.has_update);
  EXPECT_EQ(info.latest_version, "");
}

}  // namespace
