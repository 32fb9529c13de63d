// The WebKit form of the compositing policy (core/compositing.h), applied to
// a view's settings. Shared by the application's windows and the start-up
// bench's bare window.
#pragma once

#include <webkit2/webkit2.h>

#include "core/compositing.h"

inline WebKitHardwareAccelerationPolicy webkit_acceleration_policy(Compositing c) {
  switch (c) {
    case Compositing::Always: return WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS;
    case Compositing::OnDemand: return WEBKIT_HARDWARE_ACCELERATION_POLICY_ON_DEMAND;
    case Compositing::Never: break;
  }
  return WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER;
}

inline void apply_compositing_policy(WebKitSettings* settings, Compositing c) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  webkit_settings_set_hardware_acceleration_policy(settings, webkit_acceleration_policy(c));
  G_GNUC_END_IGNORE_DEPRECATIONS
}
