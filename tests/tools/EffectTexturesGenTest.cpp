// The generated skid-mark texture: a tyre track whose tread is in the alpha
// and whose colour is a mid-to-dark grey, so that the marks' own colours
// ((0.6, 0.2, 0) on earth, grey in winter, black on the road) multiplied by
// it read dark brown, grey and black; with the full mip chain the loader
// asks for, and the tread still there a few levels down, where the chase
// camera sees the marks. Written out as PNG under the build folder to be
// looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/image/ImageDecode.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/Paths.h"
#include "tools/DataTree.h"

namespace
{

bool DecodeSkids(DecodedImage* image)
{
    DataTree tree;
    EXPECT_TRUE(RunGenerator("effect textures", tree));
    for (const DataTree::File& f : tree.Files())
        if (f.path == "Data/Effects/WheelSkids/Skids.dds")
        {
            std::string error;
            EXPECT_TRUE(DecodeImage(f.bytes.data(), f.bytes.size(), *image, &error)) << error;
            return true;
        }
    return false;
}

// Alpha (0..1) down column x of a level `side` texels wide.
std::vector<float> AlphaColumn(const std::vector<uint8_t>& level, int side, int x)
{
    std::vector<float> alpha;
    for (int y = 0; y < side; ++y)
        alpha.push_back(level[((size_t)y * side + x) * 4 + 3] / 255.0f);
    return alpha;
}

// How many times a column's alpha crosses the middle of its range, going up.
int Rises(const std::vector<float>& alpha)
{
    const float low = *std::min_element(alpha.begin(), alpha.end());
    const float high = *std::max_element(alpha.begin(), alpha.end());
    const float middle = (low + high) / 2.0f;
    int rises = 0;
    for (size_t i = 0; i < alpha.size(); ++i)
        rises += alpha[i] < middle && alpha[(i + 1) % alpha.size()] >= middle;
    return rises;
}

float Range(const std::vector<float>& alpha)
{
    return *std::max_element(alpha.begin(), alpha.end()) - *std::min_element(alpha.begin(), alpha.end());
}

TEST(EffectTexturesGenerator, SkidMarksAreAGreyTyreTrackWithTheTreadInTheAlpha)
{
    DecodedImage skids;
    ASSERT_TRUE(DecodeSkids(&skids));
    ASSERT_EQ(skids.format, PixelFormat::A8R8G8B8);
    ASSERT_EQ(skids.width, 64);
    ASSERT_EQ(skids.height, 64);
    EXPECT_EQ(skids.levels, 7);   // the full chain, down to 1 x 1
    const std::vector<uint8_t>& top = skids.data[0];
    const std::string folder = testsupport::BuildDir() + "/pictures/effects";
    std::filesystem::create_directories(folder);
    golden::WritePng(folder + "/Skids.png", top, skids.width, skids.height);

    // The colour is grey, mid to dark where the track shows: the earth
    // colour (0.6, 0.2, 0) becomes at most (0.33, 0.11, 0), dark brown, and
    // the winter grey 0.6 a grey between 0.17 and 0.33.
    double grey = 0;
    int opaque = 0;
    for (size_t i = 0; i < top.size(); i += 4)
    {
        EXPECT_EQ(top[i], top[i + 1]);
        EXPECT_EQ(top[i + 1], top[i + 2]);
        if (top[i + 3] >= 128)
        {
            grey += top[i] / 255.0;
            ++opaque;
        }
    }
    ASSERT_GT(opaque, 64 * 64 / 5);
    grey /= opaque;
    EXPECT_GT(grey, 0.28);
    EXPECT_LT(grey, 0.55);

    // The tread: down the middle of either row of blocks the alpha rises
    // and falls once a block, a few blocks a repeat (a repeat is a third of
    // a unit of the mark's length), the two rows staggered; at the edges of
    // the ribbon it fades out.
    const std::vector<float> left = AlphaColumn(top, 64, 16), right = AlphaColumn(top, 64, 48);
    EXPECT_GT(Range(left), 0.4f);
    EXPECT_GT(Range(right), 0.4f);
    EXPECT_GE(Rises(left), 3);
    EXPECT_GE(Rises(right), 3);
    float stagger = 0;
    for (int y = 0; y < 64; ++y)
        stagger = std::max(stagger, std::abs(left[y] - right[y]));
    EXPECT_GT(stagger, 0.3f);
    for (int x : {0, 63})
    {
        const std::vector<float> edge = AlphaColumn(top, 64, x);
        float mean = 0;
        for (float a : edge)
            mean += a / 64.0f;
        EXPECT_LT(mean, 0.15f) << "column " << x;
    }

    // Two levels down (16 x 16), as the marks are seen a few metres behind
    // the motorcycle, the blocks are still there.
    ASSERT_GE(skids.levels, 3);
    const std::vector<float> far = AlphaColumn(skids.data[2], 16, 4);
    EXPECT_GT(Range(far), 0.25f);
    EXPECT_GE(Rises(far), 3);
}

}   // namespace
