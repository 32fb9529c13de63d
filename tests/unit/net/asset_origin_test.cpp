#include "net/asset_origin.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class ContentOriginEnv {
 public:
  explicit ContentOriginEnv(const char* value) { ::setenv("ZORVIK_CONTENT_ORIGIN", value, 1); }
  ~ContentOriginEnv() { ::unsetenv("ZORVIK_CONTENT_ORIGIN"); }
};

}  // namespace

TEST(ContentOrigin, AppliesTheEnvironmentRule) {
  struct Case {
    const char* name;
    std::optional<std::string> env;
    std::string want;
  };
  const std::string built_in(BUILT_IN_CONTENT_ORIGIN);
  const Case cases[] = {
      {"unset gives the built-in origin", std::nullopt, built_in},
      {"trailing slashes removed", "https://127.0.0.1:8443//", "https://127.0.0.1:8443"},
      {"invalid UTF-8 falls back", std::string("https://a.test/\xff"), built_in},
      {"empty stays empty", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(content_origin_from(c.env), c.want);
  }
  EXPECT_EQ(built_in.rfind("https://", 0), 0u);
}

TEST(ContentOrigin, HostComesFromTheEnvironmentOrigin) {
  ::unsetenv("ZORVIK_CONTENT_ORIGIN");
  EXPECT_EQ(content_host(), "content.zorvik.app");
  {
    ContentOriginEnv env("https://Mirror.Example.test:8443/");
    EXPECT_EQ(content_host(), "mirror.example.test");
  }
  {
    ContentOriginEnv env("not a url");
    EXPECT_EQ(content_host(), "");
  }
}

TEST(CheckAssetOrigin, AcceptsOnlyHttpsOnTheContentHostWithoutUserInfo) {
  ContentOriginEnv env("https://content.example.test");
  struct Case {
    const char* address;
    bool accepted;
  };
  const Case cases[] = {
      {"https://content.example.test/public-assets/fonts/th/a.woff2", true},
      {"https://CONTENT.Example.Test/x", true},
      {"https://content.example.test:8443/x", true},  // the port is not examined
      {"https://content.example.test", true},
      {"https://@content.example.test/x", true},  // an empty user name is no user name
      {"http://content.example.test/x", false},
      {"ftp://content.example.test/x", false},
      {"file:///etc/passwd", false},
      {"https://other.example.test/x", false},
      {"https://content.example.test.evil.test/x", false},
      {"https://evil.test/content.example.test", false},
      {"https://content.example.test./x", false},
      {"https://user@content.example.test/x", false},
      {"https://:secret@content.example.test/x", false},
      {"https://user:secret@content.example.test/x", false},
      {"https://content.example.test@evil.test/x", false},
      {"https://127.0.0.1/x", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    const auto checked = check_asset_origin(c.address);
    EXPECT_EQ(checked.ok(), c.accepted);
    if (!c.accepted && checked.ok() == false) {
      EXPECT_EQ(checked.error(), UNEXPECTED_ASSET_ORIGIN);
    }
  }
}

TEST(CheckAssetOrigin, ParseFailuresCarryTheParsersText) {
  ContentOriginEnv env("https://content.example.test");
  for (const char* address : {"", "no scheme here", "https://content.example.test\\evil/x",
                              "https://con tent.example.test/x"}) {
    SCOPED_TRACE(address);
    const auto checked = check_asset_origin(address);
    ASSERT_FALSE(checked.ok());
    EXPECT_NE(checked.error(), UNEXPECTED_ASSET_ORIGIN);
    EXPECT_FALSE(checked.error().empty());
  }
}

TEST(CheckAssetOrigin, NormalisesTheAddressThatWillBeRequested) {
  ContentOriginEnv env("https://content.example.test");
  const auto checked = check_asset_origin("HTTPS://content.example.test/a b/é/../c");
  ASSERT_TRUE(checked.ok()) << checked.error();
  EXPECT_EQ(checked->url, "https://content.example.test/a%20b/c");
  EXPECT_EQ(checked->path, "/a%20b/c");
  EXPECT_EQ(checked->host, "content.example.test");
}

TEST(CheckAssetOrigin, NumericHostFormsAreComparedNormalised) {
  ContentOriginEnv env("https://127.0.0.1:9999");
  EXPECT_TRUE(check_asset_origin("https://127.0.0.1:1234/x").ok());
  EXPECT_TRUE(check_asset_origin("https://2130706433/x").ok());
  EXPECT_FALSE(check_asset_origin("https://localhost/x").ok());
}

TEST(CheckAssetOrigin, PlainHttpOnlyFromALoopbackOriginConfiguredSo) {
  struct Case {
    const char* origin;
    const char* address;  // what is requested, or where a redirect leads
    bool accepted;
  };
  const Case cases[] = {
      // A plain-http origin on a loopback name: that host and port only.
      {"http://127.0.0.1:8123", "http://127.0.0.1:8123/public-assets/a.pdf", true},
      {"http://127.0.0.1:8123", "https://127.0.0.1:9443/x", true},
      {"http://localhost:8123", "http://LOCALHOST:8123/x", true},
      {"http://[::1]:8123", "http://[::1]:8123/x", true},
      {"http://127.0.0.1", "http://127.0.0.1:80/x", true},
      {"http://127.0.0.1:8123", "http://127.0.0.1:8124/x", false},
      {"http://127.0.0.1:8123", "http://127.0.0.1/x", false},
      {"http://127.0.0.1:8123", "http://localhost:8123/x", false},
      {"http://127.0.0.1:8123", "http://127.0.0.2:8123/x", false},
      {"http://127.0.0.1:8123", "http://user@127.0.0.1:8123/x", false},
      {"http://localhost:8123", "http://127.0.0.1:8123/x", false},
      {"http://127.0.0.1:8123", "http://content.zorvik.app/x", false},
      // Plain http elsewhere is never an allowed origin.
      {"http://127.0.0.2:8123", "http://127.0.0.2:8123/x", false},
      {"http://content.example.test", "http://content.example.test/x", false},
      {"http://192.168.1.10:8123", "http://192.168.1.10:8123/x", false},
      // From an https origin, a redirect to plain http or to this machine
      // stays refused.
      {"https://content.example.test", "http://content.example.test/x", false},
      {"https://content.example.test", "http://127.0.0.1:8123/x", false},
      {"https://content.example.test", "https://127.0.0.1/x", false},
      {"https://content.example.test", "http://localhost/x", false},
      {"https://content.example.test", "http://[::1]/x", false},
      {"https://127.0.0.1:9443", "http://127.0.0.1:9443/x", false},
      {"https://localhost:9443", "http://localhost:9443/x", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.origin) + " -> " + c.address);
    EXPECT_EQ(check_asset_origin_for(c.address, c.origin).ok(), c.accepted);
  }
}

TEST(PercentEncodePathSegment, EncodesThePathSegmentSet) {
  struct Case {
    std::string segment;
    std::string want;
  };
  const Case cases[] = {
      {"NotoSansThai-Regular.woff2", "NotoSansThai-Regular.woff2"},
      {"exam guide.pdf", "exam%20guide.pdf"},
      {"試験.pdf", "%E8%A9%A6%E9%A8%93.pdf"},
      {"a/b%c?d#e", "a%2Fb%25c%3Fd%23e"},
      {"<\"`{}^>\\", "%3C%22%60%7B%7D%5E%3E%5C"},
      {std::string("\x01\x7f", 2), "%01%7F"},
      {"a+b=c&d;e,f@g!$'()*~_-.", "a+b=c&d;e,f@g!$'()*~_-."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.segment);
    EXPECT_EQ(percent_encode_path_segment(c.segment), c.want);
  }
}
