/*
 * Pins down two calculations: compute_window_fit, which turns a work area, a scale and an optional
 * measured frame into a window's size, minimum size and position, and needs_refit, which tells
 * whether a window has to be fitted again. Both are checked against tables of whole pixels, so a
 * change in rounding, in the room kept for decorations or in clamping shows up as a one-pixel
 * difference.
 */
#include "app/window_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(WindowFit, FitsTheWorkAreaAtSixteenByTen) {
  struct Case {
    double s;
    WorkArea area;
    std::optional<FrameSizes> frame;
    WindowFit want;
  };
  // Builds a frame around a 1000x600 view, so that outer minus inner size is exactly dw by dh.
  const auto deco = [](uint32_t dw, uint32_t dh) { return FrameSizes{1000 + dw, 600 + dh, 1000, 600}; };
  // In the first row 28 is reserved for decoration: 667 + 28 = 695 leaves 25 of 720, and half of
  // that rounds down to y = 12, while x is (1280 - 1068) / 2 = 106. The reserve grows with the
  // scale: at 1.5 it is 42, so y is (1400 - 1200 - 42) / 2 = 79. In the 200x100 area the window is
  // larger than the area, and its position stays at the corner instead of turning negative.
  const Case cases[] = {
      {1, {0, 0, 1280, 720}, std::nullopt, {1068, 667, 480, 300, 106, 12}},
      {1, {0, 25, 1920, 1055}, deco(0, 28), {1280, 800, 480, 300, 320, 138}},
      {2, {0, 50, 2880, 1750}, deco(0, 56), {2560, 1600, 960, 600, 160, 97}},
      {1.5, {0, 0, 2560, 1400}, std::nullopt, {1920, 1200, 720, 450, 320, 79}},
      {1, {0, 0, 200, 100}, std::nullopt, {240, 150, 240, 150, 0, 0}},
      // A frame narrower than the view is not a decoration: reserve 28.
      {1, {0, 0, 1280, 720}, FrameSizes{900, 700, 1000, 600}, {1068, 667, 480, 300, 106, 12}},
      // No vertical decoration (a frameless window) also falls back to 28.
      {1, {0, 0, 1280, 720}, deco(10, 0), {1068, 667, 480, 300, 106, 12}},
      // A second monitor to the left of the first.
      {1, {-1920, 0, 1920, 1080}, deco(2, 37), {1280, 800, 480, 300, -1601, 121}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "s=" << c.s << " area " << c.area.x << "," << c.area.y << " "
                                    << c.area.width << "x" << c.area.height);
    auto fit = compute_window_fit({c.area, c.s}, c.frame);
    ASSERT_TRUE(fit.has_value());
    EXPECT_EQ(fit->width, c.want.width);
    EXPECT_EQ(fit->height, c.want.height);
    EXPECT_EQ(fit->min_width, c.want.min_width);
    EXPECT_EQ(fit->min_height, c.want.min_height);
    EXPECT_EQ(fit->x, c.want.x);
    EXPECT_EQ(fit->y, c.want.y);
  }
}

TEST(WindowFit, DoesNothingWithAnUnusableScale) {
  for (double s : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(s);
    EXPECT_FALSE(compute_window_fit({{0, 0, 1920, 1080}, s}, std::nullopt).has_value());
  }
}

TEST(WindowFit, SaturatesOnHugeAreas) {
  // The area starts 10 below the largest int32, so adding half of the spare width overflows; x has
  // to stop at the maximum and not wrap to a negative position.
  auto fit = compute_window_fit({{std::numeric_limits<int32_t>::max() - 10, 0, 4000000000u, 4000000000u}, 1},
                                std::nullopt);
  ASSERT_TRUE(fit.has_value());
  EXPECT_EQ(fit->width, 1280u);
  EXPECT_EQ(fit->x, std::numeric_limits<int32_t>::max());
}

TEST(Refit, FitsOnlyAWindowThatNoLongerFits) {
  struct Case {
    const char* name;
    RefitQuery q;
    bool want;
  };
  const WorkArea area{0, 25, 1920, 1055};
  const std::pair<uint32_t, uint32_t> size{1280, 828};
  // The right edge may touch the border: 640 + 1280 = 1920 fits and 641 does not. The area ends at
  // 25 + 1055 = 1080, so y = 253 with height 828 reaches 1081 and is out. An unknown size asks for
  // a fit, while an unknown position leaves the size alone to decide.
  const Case cases[] = {
      {"inside and fitting", {false, area, size, std::pair{320, 138}}, false},
      {"maximized or fullscreen", {true, area, std::pair<uint32_t, uint32_t>{5000, 5000}, std::pair{-5, -5}}, false},
      {"no monitor", {false, std::nullopt, size, std::pair{320, 138}}, false},
      {"right edge one pixel out", {false, area, size, std::pair{641, 138}}, true},
      {"right edge exactly at the border", {false, area, size, std::pair{640, 138}}, false},
      {"above the work area", {false, area, size, std::pair{320, 24}}, true},
      {"left of the work area", {false, area, size, std::pair{-1, 138}}, true},
      {"bottom edge out", {false, area, size, std::pair{320, 253}}, true},
      {"size unknown", {false, area, std::nullopt, std::pair{320, 138}}, true},
      {"position unknown, fits", {false, area, size, std::nullopt}, false},
      {"position unknown, too tall", {false, area, std::pair<uint32_t, uint32_t>{1280, 1056}, std::nullopt}, true},
      {"saturating sums",
       {false, WorkArea{std::numeric_limits<int32_t>::max() - 5, 0, 4000000000u, 100},
        std::pair<uint32_t, uint32_t>{10, 10}, std::pair{std::numeric_limits<int32_t>::max() - 1, 0}},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(needs_refit(c.q), c.want);
  }
}
