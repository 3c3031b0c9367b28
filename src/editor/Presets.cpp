#include "editor/Presets.h"

#include <span>

namespace quorvel {

namespace {

// Each list holds the presets in rising order; v picks the first preset above it, and at or past
// the wrap bound the list starts again at 0.
struct PresetList {
    std::span<const int> presets;
    int wrapAt;
};

constexpr int amplitude[] = {64, 128, 192, 255};
constexpr int dcOffset[] = {64, 96, 127, 192, 255};
constexpr int dutyCycle[] = {16, 32, 64, 96, 128, 192, 255};
constexpr int phase[] = {85, 128, 170};

std::optional<PresetList> listFor(FieldCode field) {
    switch (field) {
    case FieldCode::Amplitude:
        return PresetList{amplitude, 255};
    case FieldCode::DcOffset:
        return PresetList{dcOffset, 255};
    case FieldCode::DutyCycle:
        return PresetList{dutyCycle, 255};
    case FieldCode::Phase:
        return PresetList{phase, 170};
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<int> nextPreset(FieldCode field, double v) {
    const auto list = listFor(field);
    if (!list) return std::nullopt;
    if (v >= list->wrapAt) return 0;
    for (int preset : list->presets)
        if (v < preset) return preset;
    return 0;
}

} // namespace quorvel
