/*
 * Computes where the main window goes on its monitor and whether it has to be placed again.
 * compute_window_fit reserves room for the frame and a margin, fits a 16:10 inner size into the
 * rest, then centres the outer rectangle. needs_refit compares a window's present rectangle with
 * the work area. Both share the saturating helpers, so extreme sizes and scales end at a type's
 * limits instead of wrapping.
 */
#include "app/window_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Casting a double outside the target's range is undefined behaviour, so NaN, negatives and huge
// values are settled before the cast.
uint32_t to_u32(double v) {
  if (std::isnan(v) || v <= 0) return 0;
  if (v >= static_cast<double>(std::numeric_limits<uint32_t>::max())) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(v);
}

int32_t to_i32(double v) {
  if (std::isnan(v)) return 0;
  if (v <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (v >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}

// The callers pass 32-bit values, so the 64-bit sum cannot overflow before it is clamped.
int32_t add_sat(int64_t a, int64_t b) {
  const int64_t sum = a + b;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

bool is_usable_scale(double scale) { return std::isfinite(scale) && scale > 0; }

std::optional<WindowFit> compute_window_fit(const MonitorInfo& monitor, std::optional<FrameSizes> frame) {
  const double s = monitor.scale;
  if (!is_usable_scale(s)) return std::nullopt;
  const double w = monitor.work_area.width;
  const double h = monitor.work_area.height;

  // Without usable frame sizes, or when the frame adds no height, a title bar of 28 logical pixels
  // is assumed. A measured frame can raise this reserve but not lower it.
  double vr = 28 * s;
  double hr = 0;
  if (frame && frame->outer_width >= frame->inner_width && frame->outer_height >= frame->inner_height) {
    const double dw = frame->outer_width - frame->inner_width;
    const double dh = frame->outer_height - frame->inner_height;
    if (dh != 0) {
      vr = std::max(dh, 28 * s);
      hr = dw;
    }
  }
  const double m = std::round(24 * s);
  const double aw = std::min(1280 * s, std::max(w - hr - m, 240 * s));
  const double ah = std::max(h - vr - m, 150 * s);

  // The tighter side decides. At scale 1 without a frame, a 1366x768 work area gives aw 1280 and
  // ah 716; 716 is below 800, so w0 is 1145.6 and the result is 1145x715, placed at 110,12.
  const double w0 = ah < aw * 10 / 16 ? ah * 16 / 10 : aw;
  uint32_t width = std::max<uint32_t>(to_u32(std::floor(w0)), 1);
  uint32_t height = std::max<uint32_t>(to_u32(std::floor(width * 10.0 / 16)), 1);
  if (ah < height) {
    height = std::max<uint32_t>(to_u32(std::floor(ah)), 1);
    width = std::max<uint32_t>(to_u32(std::floor(height * 16.0 / 10)), 1);
  }

  WindowFit fit;
  fit.width = width;
  fit.height = height;
  // The minimum is capped by the fitted size, so a small monitor does not get a minimum larger
  // than the window itself.
  fit.min_width = std::max<uint32_t>(std::min(width, to_u32(std::round(480 * s))), 1);
  fit.min_height = std::max<uint32_t>(std::min(height, to_u32(std::round(300 * s))), 1);
  fit.x = add_sat(monitor.work_area.x, to_i32(std::floor(std::max((w - (hr + width)) / 2, 0.0))));
  fit.y = add_sat(monitor.work_area.y, to_i32(std::floor(std::max((h - (vr + height)) / 2, 0.0))));
  return fit;
}

bool needs_refit(const RefitQuery& q) {
  if (q.maximized_or_fullscreen || !q.work_area) return false;
  const WorkArea& a = *q.work_area;
  if (!q.outer_size) return true;
  const auto [ow, oh] = *q.outer_size;
  // With no position to compare, the size alone can still show that the window does not fit.
  if (!q.outer_position) return ow > a.width || oh > a.height;
  const auto [px, py] = *q.outer_position;
  // The far edges count too: a 1280 wide window at x 100 ends at 1380 and has left a work area
  // that spans 0 to 1366.
  return px < a.x || py < a.y || add_sat(px, ow) > add_sat(a.x, a.width) || ow > a.width || oh > a.height ||
         add_sat(py, oh) > add_sat(a.y, a.height);
}
