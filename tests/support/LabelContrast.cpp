#include "tests/support/LabelContrast.h"

#include <algorithm>
#include <cmath>

namespace labelcontrast
{

namespace
{

double Linear(uint8_t c)
{
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    const size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + long(mid), values.end());
    return values[mid];
}

}   // namespace

double Luminance(uint8_t r, uint8_t g, uint8_t b)
{
    return 0.2126 * Linear(r) + 0.7152 * Linear(g) + 0.0722 * Linear(b);
}

double ContrastRatio(double luminanceA, double luminanceB)
{
    const double hi = std::max(luminanceA, luminanceB), lo = std::min(luminanceA, luminanceB);
    return (hi + 0.05) / (lo + 0.05);
}

Reading Measure(const std::vector<uint8_t>& picture, const std::vector<uint8_t>& alone, int width, int height,
                int reach)
{
    Reading out;
    const size_t count = size_t(width) * size_t(height);
    if (width <= 0 || height <= 0 || picture.size() < count * 4 || alone.size() < count * 4)
        return out;
    // The text alone is white, so any channel tells its coverage.
    auto cover = [&](size_t i) { return int(std::max({alone[i * 4], alone[i * 4 + 1], alone[i * 4 + 2]})); };
    int brightest = 0;
    for (size_t i = 0; i < count; ++i)
        brightest = std::max(brightest, cover(i));
    if (brightest == 0)
        return out;
    std::vector<char> glyph(count, 0);
    for (size_t i = 0; i < count; ++i)
        glyph[i] = cover(i) * 4 >= brightest * 3;

    auto luminance = [&](size_t i) { return Luminance(picture[i * 4 + 2], picture[i * 4 + 1], picture[i * 4]); };
    std::vector<double> inside, around;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const size_t i = size_t(y) * width + x;
            if (glyph[i])
            {
                inside.push_back(luminance(i));
                continue;
            }
            if (cover(i) * 4 > brightest)
                continue;   // a glyph's soft rim: neither body nor surround
            bool touches = false;
            for (int dy = -reach; dy <= reach && !touches; ++dy)
                for (int dx = -reach; dx <= reach && !touches; ++dx)
                {
                    const int nx = x + dx, ny = y + dy;
                    touches = nx >= 0 && ny >= 0 && nx < width && ny < height && glyph[size_t(ny) * width + nx];
                }
            if (touches)
                around.push_back(luminance(i));
        }
    out.glyphPixels = int(inside.size());
    out.aroundPixels = int(around.size());
    if (inside.empty() || around.empty())
        return out;
    out.glyph = Median(inside);
    out.around = Median(around);
    out.ratio = ContrastRatio(out.glyph, out.around);
    return out;
}

}   // namespace labelcontrast
