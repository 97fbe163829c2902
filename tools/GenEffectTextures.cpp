// Generator module: the dust puff and the skid-mark ribbon. Both are drawn
// tinted by vertex colour and carry their shape in alpha; the dust is near
// white, the ribbon a rubber grey that darkens the marks' colours.
#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/DataTree.h"
#include "tools/ImageWriter.h"

namespace
{

// Smooth value noise on a tiling grid of `cells` per side.
float Hash(int x, int y, int seed)
{
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

float Noise(float x, float y, int cells, int seed)
{
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = x - float(x0), fy = y - float(y0);
    auto at = [&](int i, int j) { return Hash(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed); };
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

float Fractal(float u, float v, int seed)
{
    float sum = 0.0f, amplitude = 0.5f;
    for (int octave = 0, cells = 4; octave < 4; ++octave, cells *= 2, amplitude *= 0.5f)
        sum += Noise(u * float(cells), v * float(cells), cells, seed + octave) * amplitude;
    return sum / 0.9375f;
}

void Put(std::vector<uint8_t>& bgra, size_t i, float grey, float alpha)
{
    auto byte = [](float c) { return uint8_t(std::lround(std::fmin(1.0f, std::fmax(0.0f, c)) * 255.0f)); };
    bgra[i * 4 + 0] = bgra[i * 4 + 1] = bgra[i * 4 + 2] = byte(grey);
    bgra[i * 4 + 3] = byte(alpha);
}

// A billowing round puff: soft edge, clumpy inside, lighter at the top.
std::vector<uint8_t> DustPixels(int size)
{
    std::vector<uint8_t> bgra(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float u = (float(x) + 0.5f) / float(size), v = (float(y) + 0.5f) / float(size);
            const float dx = u - 0.5f, dy = v - 0.5f;
            const float n = Fractal(u, v, 11);
            const float r = std::sqrt(dx * dx + dy * dy) * 2.0f + (n - 0.5f) * 0.35f;
            const float edge = std::fmax(0.0f, 1.0f - r);
            const float alpha = edge * edge * (0.55f + 0.45f * n);
            const float grey = 0.85f + 0.15f * (0.5f - dy) - 0.1f * (1.0f - n);
            Put(bgra, size_t(y) * size + x, grey, alpha);
        }
    return bgra;
}

// A tyre track across u (0 and 1 are the ribbon's edges) repeating along v,
// which runs three times per unit of the ribbon's length: two staggered rows
// of slanted tread blocks either side of a centre groove, with frayed edges.
// The tread is in the alpha; the colour is a mid-to-dark rubber grey, so that
// the marks' own colours come out darker than they are laid: dark brown on earth,
// grey in winter, black on the road.
std::vector<uint8_t> SkidPixels(int size)
{
    const float kBlocks = 4.0f;   // blocks per row along one repeat
    const float kSoft = 0.08f;    // the soft edge of a block, in periods
    auto smooth = [](float e0, float e1, float x) {
        const float t = std::fmin(1.0f, std::fmax(0.0f, (x - e0) / (e1 - e0)));
        return t * t * (3.0f - 2.0f * t);
    };
    std::vector<uint8_t> bgra(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float u = (float(x) + 0.5f) / float(size), v = (float(y) + 0.5f) / float(size);
            const float across = std::fabs(u - 0.5f) * 2.0f;
            const float n = Fractal(u, v, 23);
            // The ribbon's edge, frayed by the noise.
            float edge = 1.0f - (across - 0.72f + (n - 0.5f) * 0.2f) / 0.25f;
            edge = std::fmin(1.0f, std::fmax(0.0f, edge));
            // Blocks of one row, the other row half a block further on,
            // both slanted away from the middle.
            const float phase = v * kBlocks + (u < 0.5f ? 0.0f : 0.5f) + 0.3f * across;
            const float f = phase - std::floor(phase);
            const float block = smooth(0.0f, kSoft, f) * (1.0f - smooth(0.55f, 0.55f + kSoft, f));
            const float groove = smooth(0.04f, 0.1f, across);
            const float alpha = edge * (0.3f + 0.65f * block) * (0.55f + 0.45f * groove) * (0.85f + 0.15f * n);
            const float grey = 0.32f + 0.14f * n + 0.1f * (1.0f - block);
            Put(bgra, size_t(y) * size + x, grey, alpha);
        }
    return bgra;
}

void GenEffectTextures(DataTree& tree)
{
    const int dust = 128, skid = 64;
    const std::vector<uint8_t> dustPixels = DustPixels(dust), skidPixels = SkidPixels(skid);
    tree.Add("Data/Effects/Dusts/Dusts.dds", WriteDds(dust, dust, dustPixels.data(), PixelFormat::A8R8G8B8, true));
    tree.Add("Data/Effects/WheelSkids/Skids.dds", WriteDds(skid, skid, skidPixels.data(), PixelFormat::A8R8G8B8, true));
}

}   // namespace

REGISTER_GENERATOR("effect textures", GenEffectTextures);
