/*
 * Checks how a request for a category and locale is answered: with the addresses of an installed
 * pack, with null when there is nothing to serve, or with an error. The tests vary the mounted
 * exam pack, the install that `active` names on disk and what the API server says in its catalogue
 * and manifest. They then call ensure() and compare its answer with the registry, the disk and the
 * hit counters. An exam pack must be mounted first, since its tier decides which root is searched.
 */
#include "packs/locale_pack_select.h"

#include <gtest/gtest.h>

#include <future>

#include "locale_pack_fixture.h"

namespace {

class LocalePackSelect : public ::testing::Test {
 protected:
  LocalePackWorld world;

  Result<nlohmann::json> ensure(const std::string& category = "crop",
                                const std::string& locale = "vi") {
    return ensure_locale_pack(*world.runtime, category, locale);
  }
  // Takes the lock shared, as a reader of the registered packs. The lookup goes by exam id,
  // whereas ensure() takes the category.
  PackPtr registered() const {
    std::shared_lock lock(world.runtime->registry->locale_packs_lock);
    return find_locale_pack(world.runtime->registry->locale_packs, world.exam_id, world.locale);
  }
  // Installs version `version` as the current install and forgets the
  // server's side of it (its manifest and catalogue entry).
  std::string preinstall(const std::string& version) {
    const BuiltPack pack = world.build(version);
    world.publish(pack);
    // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not compile in a
    // function that returns a string.
    EXPECT_TRUE(world.install().ok());
    // Removing the answers does not reset the hit counters, so the preinstall's manifest request
    // still counts in later totals. The chunks stay on the content server.
    world.api.remove(world.answer_path());
    world.api.remove("/v1/locales/catalog");
    return world.active();
  }
};

TEST_F(LocalePackSelect, InstallsAndAnswersTheAddresses) {
  world.mount_exam_pack();
  world.publish(world.build("1"));
  auto result = ensure();
  ASSERT_TRUE(result.ok()) << result.error();
  const std::string dir = world.active();
  // The v parameter is the install directory's name, not the pack version, so a reinstall of the
  // same version also gets new addresses.
  EXPECT_EQ(*result, nlohmann::json({
                         {"version", "1"},
                         {"tier", "full"},
                         {"overlayUrl", "/zv-banks/crop/i18n/vi/overlay.json?v=" + dir},
                         {"companionUrl", "/zv-banks/crop/i18n/vi/companion-textbooks.json?v=" + dir},
                     }));
  ASSERT_NE(registered(), nullptr);
  EXPECT_EQ(registered()->version, "1");
}

TEST_F(LocalePackSelect, ReusesTheActiveInstall) {
  world.mount_exam_pack();
  const BuiltPack pack = world.build("1");
  world.publish(pack);
  auto first = ensure();
  ASSERT_TRUE(first.ok()) << first.error();
  auto second = ensure();
  ASSERT_TRUE(second.ok()) << second.error();
  // Equal answers include the directory name in the addresses, so the second call used the same
  // install.
  EXPECT_EQ(*first, *second);
  EXPECT_EQ(world.api.hits(world.answer_path()), 1);
  EXPECT_EQ(world.chunk_hits(pack), 1);
  EXPECT_EQ(world.api.hits("/v1/locales/catalog"), 1);  // fresh in its file
}

// Accepted are a UUID with hyphens, in braces, without hyphens, or after a urn:uuid: prefix, in
// either letter case. Anything around it, even a line end, makes the file count as naming no
// install.
TEST_F(LocalePackSelect, ReadsActiveOnlyInItsFourForms) {
  world.mount_exam_pack();
  const std::string uuid = preinstall("1");
  std::string upper = uuid;
  // toupper is undefined for negative char values, hence the cast to unsigned char.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string compact;
  for (char c : uuid) {
    if (c != '-') compact.push_back(c);
  }
  struct Case {
    std::string active;
    bool used;
  };
  const Case cases[] = {
      {uuid, true},
      {upper, true},
      {"{" + uuid + "}", true},
      {compact, true},
      {"URN:uuid:" + uuid, true},
      {uuid + "\n", false},
      {" " + uuid, false},
      {"../" + uuid.substr(3), false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.active);
    // The install directory carries the name exactly as `active` says.
    const auto dir = world.root() / c.active;
    // Accepted spellings get a real directory of that name, since the text is used as it stands
    // and not normalized. Copies from earlier cases remain, so the later nulls come from the text
    // of `active`, not from a lack of installs.
    if (c.used && c.active != uuid) std::filesystem::copy(world.root() / uuid, dir,
                                                          std::filesystem::copy_options::recursive);
    // write() takes a path relative to the test directory, so the absolute path is converted
    // first.
    world.dir.write(std::filesystem::relative(world.root() / "active", world.dir.path()).string(), c.active);
    auto result = ensure();  // no catalogue entry: only an installed pack serves
    ASSERT_TRUE(result.ok()) << result.error();
    if (c.used) {
      ASSERT_TRUE(result->is_object());
      EXPECT_EQ((*result)["overlayUrl"], "/zv-banks/crop/i18n/vi/overlay.json?v=" + c.active);
    } else {
      EXPECT_TRUE(result->is_null());
    }
  }
  EXPECT_EQ(world.content.total_hits(), 1);  // the one chunk of the preinstall
}

TEST_F(LocalePackSelect, InstallsWhenTheCatalogueNamesAnotherVersion) {
  world.mount_exam_pack();
  const std::string old_dir = preinstall("1");
  // The old pack is intact and usable; the catalogue's different version is the sole reason to
  // install.
  world.publish(world.build("2"));
  auto result = ensure();
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ((*result)["version"], "2");
  EXPECT_NE(world.active(), old_dir);
  EXPECT_EQ(world.install_dirs().size(), 2u);  // earlier installs are kept
}

TEST_F(LocalePackSelect, ServesTheOutdatedPackWhenTheInstallFails) {
  world.mount_exam_pack();
  const std::string old_dir = preinstall("1");
  // The catalogue promises version 2 but its manifest answers 500. The failed update is not
  // reported, because version 1 can still be served.
  world.serve_catalog("2");
  world.api.serve(world.answer_path(), Reply::code(500));
  auto result = ensure();
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ((*result)["version"], "1");
  EXPECT_EQ(world.active(), old_dir);
}

TEST_F(LocalePackSelect, FailsWithTheInstallersTextWhenNothingIsInstalled) {
  world.mount_exam_pack();
  world.serve_catalog("2");
  // The address is plain http and therefore refused by its origin. With no earlier pack to fall
  // back on, the installer's error reaches the caller.
  world.serve_answer({{"manifest_url", "http://127.0.0.1:1/m.json"}});
  auto result = ensure();
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "Unexpected locale asset origin");
  EXPECT_EQ(registered(), nullptr);
}

TEST_F(LocalePackSelect, AnsweredNullWithoutAnythingToServe) {
  // No catalogue entry and nothing installed: no request beyond the catalogue.
  world.mount_exam_pack();
  world.api.serve("/v1/locales/catalog", Reply::json("[]"));
  auto result = ensure();
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_TRUE(result->is_null());
  // The single request is the catalogue's, so an empty catalogue does not lead to a manifest
  // request.
  EXPECT_EQ(world.api.total_hits(), 1);
  EXPECT_EQ(world.content.total_hits(), 0);
}

TEST_F(LocalePackSelect, ServesTheInstalledPackWhenTheCatalogueIsDown) {
  world.mount_exam_pack();
  preinstall("1");
  // Nothing is expected to listen on port 1, so the catalogue request fails. This local is
  // destroyed before the fixture, which puts the world's address back before the world restores
  // the outer one.
  ScopedEnv down("ZORVIK_API_URL", "http://127.0.0.1:1");
  auto result = ensure();
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ((*result)["version"], "1");
}

TEST_F(LocalePackSelect, AnAlteredOverlayIsNotServed) {
  world.mount_exam_pack();
  const std::string dir = preinstall("1");
  // Flip a byte of the overlay inside its chunk file.
  const auto chunk = world.root() / dir / "chunks" / "00000.chk";
  std::string bytes = TestDir::read(chunk);
  // The overlay is the first file in the chunk, and byte 5 belongs to the time field of its gzip
  // header. It would still unpack to the same JSON at the same length, so the digest is what gives
  // the change away.
  bytes[5] = static_cast<char>(bytes[5] ^ 0x01);
  world.dir.write(std::filesystem::relative(chunk, world.dir.path()).string(), bytes);

  auto result = ensure();  // no entry: null
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_TRUE(result->is_null());

  // The catalogue names the version that is already on disk, but a damaged copy does not count as
  // installed.
  world.publish(world.build("1"));  // with an entry: installed again
  result = ensure();
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ((*result)["version"], "1");
  // The repair goes into a new directory instead of overwriting the damaged one.
  EXPECT_NE(world.active(), dir);
}

TEST_F(LocalePackSelect, NeedsAMountedExamPackOfTheSameTier) {
  preinstall("1");
  // The catalogue has an entry here, yet without a mounted exam pack it is not even requested.
  world.serve_catalog("1");
  auto result = ensure();  // nothing mounted
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_TRUE(result->is_null());
  EXPECT_EQ(world.api.total_hits(), 1);  // only the preinstall's manifest

  world.mount_exam_pack("trial");  // another tier: another root, nothing there
  // An empty catalogue rules out a new install, so a null answer means that the full-tier install
  // was not used for the trial tier.
  world.api.serve("/v1/locales/catalog", Reply::json("[]"));
  result = ensure();
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_TRUE(result->is_null());
  EXPECT_EQ(registered(), nullptr);

  world.mount_exam_pack("full");
  result = ensure();
  ASSERT_TRUE(result.ok()) << result.error();
  // The same preinstall is served as soon as an exam pack of its tier is mounted.
  EXPECT_EQ((*result)["tier"], "full");
}

TEST_F(LocalePackSelect, AnswersNoCompanionAddressWithoutCompanionData) {
  world.mount_exam_pack();
  // Passing false leaves the companion file out. The pack installs all the same, so companion data
  // is optional.
  world.publish(world.build("1", world.files("1", false)));
  auto result = ensure();
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_TRUE((*result)["companionUrl"].is_null());
}

TEST_F(LocalePackSelect, RefusesUnknownCategoriesAndLocales) {
  world.mount_exam_pack();
  struct Case {
    std::string category, locale, text;
  };
  // Names must match exactly, including letter case. The check comes before any request, which the
  // zero count below confirms.
  const Case cases[] = {
      {"ssw1-agriculture-crop", "vi", "Unsupported exam category"},  // an exam id, not a category
      {"agri", "vi", "Unsupported exam category"},
      {"crop", "fr", "Unsupported locale"},
      {"crop", "VI", "Unsupported locale"},
  };
  for (const auto& c : cases) {
    auto result = ensure(c.category, c.locale);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), c.text);
  }
  EXPECT_EQ(world.api.total_hits(), 0);
}

TEST_F(LocalePackSelect, ConcurrentRequestsInstallOnce) {
  world.mount_exam_pack();
  const BuiltPack pack = world.build("1");
  world.publish(pack);
  std::vector<std::future<Result<nlohmann::json>>> calls;
  for (int i = 0; i < 4; ++i) {
    // launch::async forces real threads; with the default policy the calls could run one after
    // another inside get().
    calls.push_back(std::async(std::launch::async, [&] { return ensure(); }));
  }
  std::set<std::string> answers;
  // If an ASSERT leaves early, the remaining futures still wait for their threads when destroyed,
  // so no call outlives the world.
  for (auto& call : calls) {
    auto result = call.get();
    ASSERT_TRUE(result.ok()) << result.error();
    answers.insert(result->dump());
  }
  // The answers contain the install directory's name, so a single distinct text means that all
  // four calls were served from the same install.
  EXPECT_EQ(answers.size(), 1u);
  EXPECT_EQ(world.api.hits(world.answer_path()), 1);
  EXPECT_EQ(world.chunk_hits(pack), 1);
  EXPECT_EQ(world.install_dirs().size(), 1u);
}

}  // namespace
