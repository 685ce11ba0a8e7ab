// Pictures as H.264 takes them: studio-range BT.709 luma and chroma, chroma
// at half the width and height.
#pragma once

#include <cstdint>

// Converts `width` x `height` RGBA pixels (rows top first, alpha ignored;
// both sizes even) into the three planes. Each chroma sample is the mean of
// its 2x2 block of pixels; every value is within one level of the exact
// conversion.
void rgbaToYuv420(const uint8_t* rgba, int width, int height, uint8_t* const planes[3], const int strides[3]);
