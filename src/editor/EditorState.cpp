/*
 * Picks a box's highlight colour from four, cycling with the index, negatives included.
 */
#include "editor/EditorState.h"

namespace quorvel {

Rgb highlightColour(int index) {
    static const Rgb colours[] = {
        {255, 192, 192}, {192, 255, 192}, {192, 192, 255}, {224, 224, 224}};
    return colours[((index % 4) + 4) % 4];
}

} // namespace quorvel
