#pragma once
// The preset values a double click steps through: amplitude, DC offset, duty cycle and phase.

#include "editor/FieldCode.h"

#include <optional>

namespace quorvel {

// The preset after the box's current number v; nothing for a field without presets.
std::optional<int> nextPreset(FieldCode field, double v);

} // namespace quorvel
