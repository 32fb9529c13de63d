/*
 * Checks how a compositing mode is picked from an environment value and a GPU flag, and how a
 * directory is searched for a usable render node. A recognised value beats the flag; null, empty
 * or unknown text leaves the choice to it.
 */
#include "core/compositing.h"

#include <gtest/gtest.h>

#include "test_dir.h"

TEST(Compositing, ChoosesByTheMachineUnlessTheEnvironmentSays) {
  struct Case {
    const char* env;
    bool gpu;
    Compositing want;
  };
  const Case cases[] = {
      {nullptr, false, Compositing::Never},         {nullptr, true, Compositing::Always},
      {"always", false, Compositing::Always},       {"never", true, Compositing::Never},
      {"on-demand", false, Compositing::OnDemand},  {"", true, Compositing::Always},
      {"Never", false, Compositing::Never},         {"sometimes", true, Compositing::Always},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.env ? c.env : "(unset)");
    SCOPED_TRACE(c.gpu ? "gpu" : "no gpu");
    EXPECT_EQ(compositing_from(c.env, c.gpu), c.want);
  }
  for (auto c : {Compositing::Never, Compositing::Always, Compositing::OnDemand})
    EXPECT_EQ(parse_compositing(compositing_name(c)), c);
}

TEST(Compositing, FindsOnlyARenderNodeItMayOpen) {
  TestDir dir;
  EXPECT_FALSE(has_gpu_render_node(dir / "missing"));
  // Being openable is not enough: a file called card0 does not count.
  dir.write("card0", "");
  EXPECT_FALSE(has_gpu_render_node(dir.path()));
  const auto node = dir.write("renderD128", "");
  std::filesystem::permissions(node, std::filesystem::perms::owner_read);
  // Root may pass the write check whatever the mode bits say, so the refusal is expected only
  // where access() confirms it.
  if (::access(node.c_str(), W_OK) != 0) EXPECT_FALSE(has_gpu_render_node(dir.path()));  // not as root
  std::filesystem::permissions(node, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_TRUE(has_gpu_render_node(dir.path()));
}
