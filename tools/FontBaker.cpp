#include "tools/FontBaker.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "tools/DataTree.h"
#include "tools/ImageWriter.h"

namespace
{

const uint8_t kSeparator = 0xFF;
const uint8_t kGlyphByte = 0x00;

bool Fail(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

// Horizontal metrics of one glyph in pixels, relative to its cell's left edge.
struct GlyphMetrics
{
    int width;   // cell width in columns
    int penX;    // pen origin inside the cell
};

// Places cells of the given widths row by row in an N x N mask. Returns false
// when they do not fit.
bool Layout(const std::vector<GlyphMetrics>& metrics, int n, int h, std::vector<BakedGlyph>& glyphs)
{
    glyphs.clear();
    int row = 1, column = 1;
    for (const GlyphMetrics& m : metrics)
    {
        // Columns 0 and N - 1 stay separators, as do row 0 and the row after
        // each glyph row.
        if (m.width > n - 2)
            return false;
        if (column + m.width > n - 1)
        {
            row += h + 1;
            column = 1;
        }
        if (row + h > n - 1)
            return false;
        glyphs.push_back(BakedGlyph{0, column, row, m.width});
        column += m.width + 1;
    }
    return true;
}

// The picture of one cell from its ink coverage (w x h, 0..1): white ink over
// a dark edge, both in alpha. Without an edge the colour is white everywhere,
// as the game's plain fonts always were; with one, transparent texels are
// black too, so that filtering between them and the edge brings no light
// fringe.
void PaintCell(const std::vector<float>& ink, int w, int h, const FontBakeSettings& s, const BakedGlyph& cell,
               BakedFont& out)
{
    const float r = s.edgeRadius;
    std::vector<float> edge(ink.size(), 0.0f);
    if (r > 0)
    {
        // The ink grown by the radius, its rim smoothed over one texel.
        const int reach = int(std::ceil(r + 0.5f));
        std::vector<float> grown(ink.size(), 0.0f);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                float best = 0.0f;
                for (int dy = -reach; dy <= reach; ++dy)
                    for (int dx = -reach; dx <= reach; ++dx)
                    {
                        const int ix = x + dx, iy = y + dy;
                        if (ix < 0 || iy < 0 || ix >= w || iy >= h)
                            continue;
                        const float falloff = std::clamp(r + 0.5f - std::hypot(float(dx), float(dy)), 0.0f, 1.0f);
                        best = std::max(best, ink[size_t(iy) * w + ix] * falloff);
                    }
                grown[size_t(y) * w + x] = best;
            }
        const int room = s.edgeLeftRoom < 0 ? s.padding : std::min(s.edgeLeftRoom, s.padding);
        for (int y = 0; y < h; ++y)
            for (int x = s.padding - room; x < w; ++x)
            {
                float e = grown[size_t(y) * w + x];
                const int sx = x - s.shadowX, sy = y - s.shadowY;
                if (sx >= 0 && sy >= 0 && sx < w && sy < h)
                    e = std::max(e, grown[size_t(sy) * w + sx]);
                edge[size_t(y) * w + x] = e;
            }
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // Ink over edge: the coverage of both, white in proportion to the ink.
            const float a = ink[size_t(y) * w + x];
            const float alpha = a + edge[size_t(y) * w + x] * (1.0f - a);
            const float white = r > 0 ? (alpha > 0.0f ? a / alpha : 0.0f) : 1.0f;
            uint8_t* p = &out.bgra[(size_t(cell.row + y) * out.size + cell.column + x) * 4];
            p[0] = p[1] = p[2] = uint8_t(std::lround(white * 255.0f));
            p[3] = uint8_t(std::lround(alpha * 255.0f));
        }
}

}   // namespace

std::vector<FontCharacter> AsciiFontCharacters()
{
    std::vector<FontCharacter> chars;
    for (int c = 32; c < 127; ++c)
        chars.push_back(FontCharacter{uint8_t(c), uint32_t(c)});
    return chars;
}

bool BakeFont(const FontBakeSettings& settings, BakedFont& out, std::string* error)
{
    out = BakedFont();
    const int h = settings.cellHeight;
    if (h < 2 || h > 256)
        return Fail(error, "cell height out of range");
    if (settings.padding < 0 || settings.padding > 64)
        return Fail(error, "padding out of range");
    if (!(settings.edgeRadius >= 0 && settings.edgeRadius <= 16) || settings.shadowX < 0 || settings.shadowY < 0 ||
        settings.shadowX > 16 || settings.shadowY > 16)
        return Fail(error, "edge out of range");
    if (settings.characters.empty() || settings.characters.size() > 255)
        return Fail(error, "a font needs 1 to 255 characters");
    bool seen[256] = {};
    for (const FontCharacter& fc : settings.characters)
    {
        // The game takes the list's length as a string and maps each byte to
        // its first position, so a zero byte or a repeat would lose glyphs.
        if (fc.code == 0)
            return Fail(error, "character code 0 cannot be listed");
        if (seen[fc.code])
            return Fail(error, "character listed twice: " + std::to_string(fc.code));
        seen[fc.code] = true;
    }

    std::ifstream file(settings.ttfPath, std::ios::binary);
    if (!file)
        return Fail(error, "cannot open font " + settings.ttfPath);
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    int offset = stbtt_GetFontOffsetForIndex(ttf.data(), 0);
    if (ttf.size() < 12 || offset < 0 || !stbtt_InitFont(&info, ttf.data(), offset))
        return Fail(error, "not a TrueType font: " + settings.ttfPath);

    const float pixelHeight = settings.pixelHeight > 0 ? settings.pixelHeight : float(h);
    const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
    int ascent, descent, lineGap;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    // Centre the font's ascent-to-descent band in the cell.
    const float bandTop = (float(h) - (ascent - descent) * scale) * 0.5f;
    const int baseline = int(std::lround(bandTop + ascent * scale));

    std::vector<int> glyphIndex;
    std::vector<GlyphMetrics> metrics;
    for (const FontCharacter& fc : settings.characters)
    {
        int g = stbtt_FindGlyphIndex(&info, int(fc.codepoint));
        if (g == 0 && fc.codepoint != ' ')
            return Fail(error, "font has no glyph for U+" + std::to_string(fc.codepoint));
        int advance, lsb, x0, y0, x1, y1;
        stbtt_GetGlyphHMetrics(&info, g, &advance, &lsb);
        stbtt_GetGlyphBitmapBox(&info, g, scale, scale, &x0, &y0, &x1, &y1);
        int adv = std::max(1, int(std::lround(advance * scale)));
        GlyphMetrics m;
        if (x1 <= x0)
        {
            // No ink (the space): the cell is the advance, as the game steps
            // over it by the cell's width.
            m.penX = settings.padding;
            m.width = settings.padding * 2 + adv;
        }
        else
        {
            // The cell holds the ink alone: the game puts its own spacing
            // (a tenth of the widest glyph) between cells, so the font's
            // side bearings would count twice.
            m.penX = settings.padding - x0;
            m.width = settings.padding * 2 + (x1 - x0);
        }
        glyphIndex.push_back(g);
        metrics.push_back(m);
    }

    int n = 64;
    std::vector<BakedGlyph> glyphs;
    while (!Layout(metrics, n, h, glyphs))
    {
        n *= 2;
        if (n > 1024)
            return Fail(error, "glyphs do not fit a 1024 x 1024 picture");
    }

    out.size = n;
    out.cellHeight = h;
    out.mask.assign(size_t(n) * n, kSeparator);
    out.bgra.assign(size_t(n) * n * 4, 0);
    if (settings.edgeRadius <= 0)
        for (size_t i = 0; i < out.bgra.size(); i += 4)
            out.bgra[i] = out.bgra[i + 1] = out.bgra[i + 2] = 0xFF;   // white, transparent

    for (size_t i = 0; i < glyphs.size(); ++i)
    {
        BakedGlyph& cell = glyphs[i];
        cell.code = settings.characters[i].code;
        out.characters.push_back(char(cell.code));
        for (int y = 0; y < h; ++y)
            std::fill_n(out.mask.begin() + size_t(cell.row + y) * n + cell.column, cell.width, kGlyphByte);

        int x0, y0, x1, y1;
        stbtt_GetGlyphBitmapBox(&info, glyphIndex[i], scale, scale, &x0, &y0, &x1, &y1);
        int w = x1 - x0, gh = y1 - y0;
        if (w <= 0 || gh <= 0)
            continue;
        std::vector<unsigned char> bitmap(size_t(w) * gh);
        stbtt_MakeGlyphBitmap(&info, bitmap.data(), w, gh, w, scale, scale, glyphIndex[i]);
        // The ink in cell coordinates, clipped to the cell so that nothing
        // spills into a neighbour or a separator.
        std::vector<float> ink(size_t(cell.width) * h, 0.0f);
        for (int by = 0; by < gh; ++by)
        {
            int cy = baseline + y0 + by;
            if (cy < 0 || cy >= h)
                continue;
            for (int bx = 0; bx < w; ++bx)
            {
                int cx = metrics[i].penX + x0 + bx;
                if (cx < 0 || cx >= cell.width)
                    continue;
                ink[size_t(cy) * cell.width + cx] = bitmap[size_t(by) * w + bx] / 255.0f;
            }
        }
        PaintCell(ink, cell.width, h, settings, cell, out);
    }
    out.glyphs = glyphs;
    return true;
}

void AddFontFolder(DataTree& tree, const std::string& folder, const BakedFont& font)
{
    tree.Add(folder + "/Main.dat", std::vector<uint8_t>(font.characters.begin(), font.characters.end()));
    tree.Add(folder + "/Main.dds", WriteDds(font.size, font.size, font.bgra.data(), PixelFormat::A8R8G8B8, false));
    tree.Add(folder + "/Mask.dat", font.mask);
}
