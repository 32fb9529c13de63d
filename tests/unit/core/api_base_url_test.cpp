/*
 * Checks how the API origin is chosen. One function maps an optional environment value to an
 * origin and is tested by table, without touching the process environment. The other reads the
 * environment itself, so its test sets the variable twice and then unsets it, which brings the
 * built-in origin back.
 */
#include "core/api_base_url.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(ApiBaseUrl, AppliesTheEnvironmentRule) {
  struct Case {
    const char* name;
    std::optional<std::string> env;
    std::string want;
  };
  const std::string built_in(BUILT_IN_API_ORIGIN);
  const Case cases[] = {
      {"unset gives the built-in origin", std::nullopt, built_in},
      {"two trailing slashes removed", "https://api.example.test//", "https://api.example.test"},
      {"no slash unchanged", "http://127.0.0.1:8080", "http://127.0.0.1:8080"},
      {"empty stays empty", "", ""},
      {"only slashes give empty", "///", ""},
      {"white space is kept", " https://a.test/ ", " https://a.test/ "},
      {"path slash removed", "https://a.test/api/", "https://a.test/api"},
      {"invalid UTF-8 falls back", std::string("https://a.test/\xff"), built_in},
      {"lone lead byte falls back", std::string("\xe3\x81"), built_in},
      {"valid UTF-8 kept", "https://例え.test/", "https://例え.test"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(api_base_url_from(c.env), c.want);
  }
  // The table expects the built-in origin back verbatim, so it must already have the slash-free
  // form.
  EXPECT_EQ(built_in.back() == '/', false);
}

TEST(ApiBaseUrl, ReadsTheEnvironmentOnEveryCall) {
  ::setenv("ZORVIK_API_URL", "http://127.0.0.1:1/", 1);
  EXPECT_EQ(api_base_url(), "http://127.0.0.1:1");
  ::setenv("ZORVIK_API_URL", "http://127.0.0.1:2", 1);
  // A value remembered from the first call would still name port 1.
  EXPECT_EQ(api_base_url(), "http://127.0.0.1:2");
  ::unsetenv("ZORVIK_API_URL");
  EXPECT_EQ(api_base_url(), std::string(BUILT_IN_API_ORIGIN));
}
