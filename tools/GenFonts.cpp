// The three bitmap fonts of the game: the menu font, the in-race display's font
// and the developer statistics overlay's font, baked from DejaVu Sans (the
// two game fonts from its condensed bold cut, which the menus' tight columns
// and right-aligned labels were laid out for, with a dark edge around every
// glyph; the overlay font plain).
#include <cstdio>

#include "tools/DataTree.h"
#include "tools/FontBaker.h"

namespace
{

const char* const kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kCondensedBold = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf";

// The in-race display follows each rival's gap with a metre sign stored
// under this byte.
const uint8_t kMetreCode = 0xEC;

void BakeInto(DataTree& tree, const char* folder, FontBakeSettings settings)
{
    BakedFont font;
    std::string error;
    if (!BakeFont(settings, font, &error))
    {
        std::fprintf(stderr, "datagen: font %s not made: %s\n", folder, error.c_str());
        return;
    }
    AddFontFolder(tree, folder, font);
}

void GenerateFonts(DataTree& tree)
{
    // Menu text is drawn at scales 0.25 to 0.8; rows of the score list are
    // 17.5 units apart at scale 0.4, which a 40-pixel cell fits.
    FontBakeSettings menu;
    menu.ttfPath = kCondensedBold;
    menu.cellHeight = 40;
    menu.padding = 2;
    menu.characters = AsciiFontCharacters();
    // A black edge in the padding and a slight shadow to the lower right:
    // white and pale labels stay readable over a bright sky behind the pages
    // and the race.
    menu.edgeRadius = 2.5f;
    menu.shadowX = 1;
    menu.shadowY = 1;
    BakeInto(tree, "Data/Interface/Fonts/Menu 01", menu);

    // The in-race display draws with a negative letter spacing (an eighth of
    // the widest glyph), so its cells carry wider blank margins. Neighbouring
    // glyphs then come within a texel of each other: the edge takes only one
    // texel left of the ink (more would be drawn over the glyph before) and
    // its whole reach right (where the next glyph is drawn over it) and down.
    FontBakeSettings game = menu;
    game.padding = 3;
    game.edgeRadius = 3.0f;
    game.edgeLeftRoom = 1;
    game.characters.push_back(FontCharacter{kMetreCode, 'm'});
    BakeInto(tree, "Data/Interface/Fonts/Game 01", game);

    // Thirteen overlay lines at scale 0.525 fit its 160-unit panel.
    FontBakeSettings overlay;
    overlay.ttfPath = kSans;
    overlay.cellHeight = 22;
    overlay.padding = 1;
    overlay.characters = AsciiFontCharacters();
    BakeInto(tree, "Data/Interface/Fonts/Arial.18", overlay);
}

}   // namespace

REGISTER_GENERATOR("fonts", GenerateFonts);
