// Fitting the main window to its monitor: a 16:10 inner size that fills most
// of the work area (at most 1280 logical pixels wide), centred, with room
// for the title bar; and the decision whether a window whose scale factor
// changed must be fitted again. Pure arithmetic in physical pixels; the
// platform layer queries GTK and applies the result.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

struct WorkArea {
  int32_t x = 0;
  int32_t y = 0;
  uint32_t width = 0;
  uint32_t height = 0;
};

struct MonitorInfo {
  WorkArea work_area;
  double scale = 1.0;  // physical pixels per logical pixel
};

// Outer (with the frame) and inner (the web view's area) size of a window.
struct FrameSizes {
  uint32_t outer_width = 0, outer_height = 0;
  uint32_t inner_width = 0, inner_height = 0;
};

struct WindowFit {
  uint32_t width = 0, height = 0;          // inner size
  uint32_t min_width = 0, min_height = 0;  // minimum inner size
  int32_t x = 0, y = 0;                    // outer position
};

bool is_usable_scale(double scale);

// None when the scale factor is not a positive finite number.
std::optional<WindowFit> compute_window_fit(const MonitorInfo& monitor, std::optional<FrameSizes> frame);

struct RefitQuery {
  bool maximized_or_fullscreen = false;
  std::optional<WorkArea> work_area;  // none: no monitor
  std::optional<std::pair<uint32_t, uint32_t>> outer_size;
  std::optional<std::pair<int32_t, int32_t>> outer_position;
};

// After a scale-factor change: true when the window no longer lies inside
// the work area (or its size cannot be read).
bool needs_refit(const RefitQuery& query);
