#pragma once
// How well a line of text reads in a picture: the luminance contrast (the
// usual ratio of relative luminances, each plus 0.05; 4.5:1 reads
// comfortably) between the text's glyphs and the pixels directly around
// them. Which pixels are glyph comes from a second picture of the text alone,
// drawn white over black at the same place with the same font: its bright
// pixels are the glyph bodies, and the dark pixels next to them are what
// surrounds the text (its outline, or whatever lies behind it when it has
// none). Pixels are B,G,R,A bytes, rows top to bottom, as the device reads
// them back. Free of the test framework.
#include <cstdint>
#include <vector>

namespace labelcontrast
{

// Relative luminance (0 black .. 1 white) of an sRGB colour.
double Luminance(uint8_t r, uint8_t g, uint8_t b);

// (lighter + 0.05) / (darker + 0.05), from 1 to 21.
double ContrastRatio(double luminanceA, double luminanceB);

struct Reading
{
    int glyphPixels = 0;    // pixels of the glyph bodies
    int aroundPixels = 0;   // pixels next to them
    double glyph = 0.0;     // median luminance of the glyph pixels in the picture
    double around = 0.0;    // median luminance of the pixels around them
    double ratio = 0.0;     // their contrast; 0 when either set is empty
};

// `picture` as drawn and `alone`, the text by itself in white over black,
// both width x height. Glyph pixels are those of `alone` at three quarters of
// its brightest or more; the pixels around them lie within `reach` pixels of
// a glyph pixel and are at a quarter of it or less there.
Reading Measure(const std::vector<uint8_t>& picture, const std::vector<uint8_t>& alone, int width, int height,
                int reach = 1);

}   // namespace labelcontrast
