/*
 * Checks how the start-up language is chosen from environment variables, and that the texts for
 * each language are present and distinct. The choice is tested through an injected lookup, so the
 * real environment of the test run has no influence. The texts are then fetched by language code,
 * for the start-up problems and for the wait message, and compared across languages and with
 * English.
 */
#include "app/startup_messages.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// An absent variable is reported as nullopt, which keeps it distinct from one set to an empty
// string.
std::string language_for(std::map<std::string, std::string> env) {
  return startup_language([&](const char* name) -> std::optional<std::string> {
    auto it = env.find(name);
    if (it == env.end()) return std::nullopt;
    return it->second;
  });
}

}  // namespace

TEST(StartupMessages, SpeakTheSystemsLanguageWhenThePageHasIt) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    const char* want;
  };
  // Order matters when several variables are set. With LANGUAGE "de:lo:en" and LANG "th_TH.UTF-8",
  // de is skipped as unavailable and lo wins before LANG is looked at; with "de:fr" nothing in the
  // list fits, so LANG decides.
  const Case cases[] = {
      {"nothing set", {}, "en"},
      {"C locale", {{"LANG", "C.UTF-8"}}, "en"},
      {"Simplified Chinese", {{"LANG", "zh_CN.UTF-8"}}, "zh"},
      {"Traditional Chinese", {{"LANG", "zh_TW.UTF-8"}}, "zh-TW"},
      {"Hong Kong", {{"LANG", "zh_HK.UTF-8"}}, "zh-TW"},
      {"Vietnamese", {{"LANG", "vi_VN.UTF-8"}}, "vi"},
      {"Mongolian with a modifier", {{"LANG", "mn_MN.UTF-8@cyrillic"}}, "mn"},
      {"a language the page lacks", {{"LANG", "de_DE.UTF-8"}}, "en"},
      {"LC_ALL over LANG", {{"LC_ALL", "ja_JP.UTF-8"}, {"LANG", "th_TH.UTF-8"}}, "ja"},
      {"LC_MESSAGES over LANG", {{"LC_MESSAGES", "km_KH.UTF-8"}, {"LANG", "th_TH.UTF-8"}}, "km"},
      {"LANGUAGE list, first one the page has", {{"LANGUAGE", "de:lo:en"}, {"LANG", "th_TH.UTF-8"}}, "lo"},
      {"LANGUAGE with none the page has", {{"LANGUAGE", "de:fr"}, {"LANG", "id_ID.UTF-8"}}, "id"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(language_for(c.env), c.want);
  }
}

TEST(StartupMessages, EveryLanguageHasItsOwnTextForEveryProblem) {
  const char* languages[] = {"zh", "zh-TW", "ja", "en", "id", "vi", "th", "lo", "my", "km", "mn"};
  // Shared by all languages and by both kinds of message, so 11 languages with 3 problems and 1
  // wait text must give 44 different headings.
  std::set<std::string> headings;
  for (const char* language : languages) {
    SCOPED_TRACE(language);
    for (auto problem : {StartupProblem::Failed, StartupProblem::AlreadyRunning, StartupProblem::NoLock}) {
      const StartupMessage m = startup_message(language, problem);
      EXPECT_NE(m.heading.find("ZORVIK"), std::string::npos);
      EXPECT_FALSE(m.advice.empty());
      EXPECT_TRUE(headings.insert(m.heading).second) << "shared heading " << m.heading;
    }
    const StartupWaitMessage wait = startup_wait_message(language);
    EXPECT_NE(wait.heading.find("ZORVIK"), std::string::npos);
    EXPECT_FALSE(wait.advice.empty());
    EXPECT_FALSE(wait.stop.empty());
    EXPECT_TRUE(headings.insert(wait.heading).second) << "shared heading " << wait.heading;
  }
  // Every language but English has texts of its own, not English ones.
  for (const char* language : languages) {
    // English compared with itself would be equal and fail the checks below.
    if (std::string(language) == "en") continue;
    SCOPED_TRACE(language);
    EXPECT_NE(startup_message(language, StartupProblem::NoLock).advice,
              startup_message("en", StartupProblem::NoLock).advice);
    EXPECT_NE(startup_wait_message(language).stop, startup_wait_message("en").stop);
  }
  // An unknown code falls back to English.
  EXPECT_EQ(startup_message("xx", StartupProblem::Failed).heading, "ZORVIK could not start");
}
