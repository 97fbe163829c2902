// How skid marks read in the game's own frame on the demo data, seen from
// close behind as the chase camera sees the mark behind a wheel: dark brown
// on the summer grass of the first area, grey on its winter snow and dark on
// its road. Each mark is laid at full strength, as a wheel off the road or a
// sliding wheel lays it. The penalty's message box drawn over a frame leaves
// nothing behind that changes the marks of the next frame: they keep their
// texture and their colour. The pictures, and the mark's colour against the
// ground under it, are kept in the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Game.h"
#include "core/GameClock.h"
#include "core/RaceState.h"
#include "core/RaceTable.h"
#include "interface/GameHUD.h"
#include "play/RaceDevice.h"
#include "play/RaceRunner.h"
#include "racers/VehicleManager.h"
#include "racers/VehicleObject.h"
#include "render/D3DRender.h"
#include "render/DrawTestSupport.h"
#include "render/LightManager.h"
#include "scene/StaticObject.h"
#include "scene/StaticObjectFixture.h"
#include "scene/StaticObjectManager.h"
#include "scene/WheelSkids.h"
#include "tests/render/RenderStateRecords.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/Paths.h"
#include "tests/support/Skip.h"
#include "tests/support/TestDevice.h"
#include "world/Landscape.h"
#include "world/Sky.h"

namespace
{

const int kSummerRow = 0;   // the first area in summer
const int kWinterRow = 6;   // the first area in winter
const float kStep = 1.0f / 60.0f;
const float kDay = 1150000.0f;   // the sky's time: late morning

// The mean colour (R, G, B) the marks gave the pixels they changed, and the
// mean colour of the same pixels without them.
struct MarkColour
{
    int pixels = 0;
    float mark[3] = {0, 0, 0};
    float ground[3] = {0, 0, 0};

    float MarkLight() const { return (mark[0] + mark[1] + mark[2]) / 3.0f; }
    float GroundLight() const { return (ground[0] + ground[1] + ground[2]) / 3.0f; }
    std::string Text() const
    {
        char text[160];
        std::snprintf(text, sizeof text, "mark (%.0f, %.0f, %.0f) on ground (%.0f, %.0f, %.0f), %d pixels", mark[0],
                      mark[1], mark[2], ground[0], ground[1], ground[2], pixels);
        return text;
    }
};

// The pixels (B, G, R, A) the marks changed by more than a little; of
// those, the half the marks changed most: the body of the mark rather than
// its blended edge.
MarkColour Measure(const std::vector<uint8_t>& bare, const std::vector<uint8_t>& marked)
{
    std::vector<std::pair<int, size_t>> changed;
    for (size_t i = 0; i + 3 < bare.size() && i + 3 < marked.size(); i += 4)
    {
        const int d = std::abs(bare[i] - marked[i]) + std::abs(bare[i + 1] - marked[i + 1]) +
                      std::abs(bare[i + 2] - marked[i + 2]);
        if (d > 12)
            changed.push_back({d, i});
    }
    std::sort(changed.begin(), changed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    changed.resize((changed.size() + 1) / 2);
    MarkColour c;
    c.pixels = (int)changed.size();
    for (const auto& p : changed)
        for (int k = 0; k < 3; ++k)
        {
            c.mark[k] += marked[p.second + 2 - k];
            c.ground[k] += bare[p.second + 2 - k];
        }
    for (int k = 0; k < 3 && c.pixels > 0; ++k)
    {
        c.mark[k] /= (float)c.pixels;
        c.ground[k] /= (float)c.pixels;
    }
    return c;
}

class SkidMarksLookDemoDataTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (m_Raced)
        {
            g_Game.SetDefaultPassSteps();
            TearDownHeadlessRace();
        }
        m_Device.Close();
        m_Folder.reset();
        m_Messages.reset();
    }

    // The race of `row` drawn on OpenGL, a second under way; the marks'
    // step of the main pass skipped while `hideMarks` is set.
    bool StartRace(int row)
    {
        m_Messages.reset(new testdata::MessageCapture());
        m_Folder.reset(new testdata::DataFolder(testsupport::DemoDataDir(), true));
        if (!m_Device.Open(true))
        {
            m_Skipped = m_Device.Error();
            return false;
        }
        RaceRunOptions options;
        options.row = row;
        options.gridSeconds = 1.0f;
        options.drawn = true;
        std::string error;
        EXPECT_TRUE(SetUpHeadlessRace(options, &error)) << error;
        if (!error.empty())
            return false;
        m_Raced = true;
        LetHeadlessRaceGo();
        for (int i = 0; i < 60; ++i)
            StepHeadlessFrame();
        // The same daylight in every picture.
        g_Sky.dayTime = kDay;
        g_Sky.moonTime = kDay + 1000000.0f;
        g_Sky.Update();
        g_LightManager.lastUpdate = 0;
        g_LightManager.Update();
        for (GameStep& s : g_Game.mainPassSteps)
            if (std::string(s.name) == "CWheelSkids::Render")
                s.run = [this] {
                    if (beforeMarks)
                        beforeMarks();
                    if (!hideMarks)
                        g_Skids.Render();
                    return 1;
                };
        return true;
    }

    // Whether a placed object stands within `reach` of p.
    static bool NearObject(const D3DXVECTOR3& p, float reach)
    {
        for (unsigned i = 0; i < g_StaticObjects.objectCount; ++i)
        {
            const CStaticObject* o = g_StaticObjects.objects[i];
            if (!o)
                continue;
            const float dx = o->worldCentre[0] - p.x, dz = o->worldCentre[2] - p.z;
            if (std::sqrt(dx * dx + dz * dz) < reach + o->boundRadius)
                return true;
        }
        return false;
    }

    // A level stretch of ground halfway round the race path, far from the
    // racers and clear of placed objects: on the road itself, or on the
    // grass beside it. Its middle and the direction along it.
    bool FindStretch(bool road, D3DXVECTOR3* middle, D3DXVECTOR3* along)
    {
        float best = 1.5f;
        const int from = g_RacePathCount / 3, to = g_RacePathCount * 2 / 3;
        for (int i = from; i + 4 < to; i += 2)
        {
            const D3DXVECTOR3 a(g_RacePath[i][0], 0, g_RacePath[i][2]);
            const D3DXVECTOR3 b(g_RacePath[i + 4][0], 0, g_RacePath[i + 4][2]);
            D3DXVECTOR3 f = b - a;
            if (D3DXVec3Length(&f) < 1.0f)
                continue;
            D3DXVec3Normalize(&f, &f);
            const D3DXVECTOR3 side(f.z, 0, -f.x);
            for (float away : road ? std::vector<float>{0.0f} : std::vector<float>{-20.0f, -16.0f, 16.0f, 20.0f})
            {
                const D3DXVECTOR3 m = a + side * away;
                float low = 1e9f, high = -1e9f, lowPower = 100.0f, highPower = 0.0f;
                for (float u = -4.0f; u <= 8.0f; u += 0.5f)
                    for (float v = -1.0f; v <= 1.0f; v += 0.5f)
                    {
                        const D3DXVECTOR3 p = m + f * u + side * v;
                        const float at[3] = {p.x, 0, p.z};
                        low = std::min(low, g_Landscape.GetHeight(at));
                        high = std::max(high, g_Landscape.GetHeight(at));
                        lowPower = std::min(lowPower, g_Landscape.GetRoutePower(at));
                        highPower = std::max(highPower, g_Landscape.GetRoutePower(at));
                    }
                const bool ground = (road ? lowPower > 90.0f : highPower < 5.0f) && !NearObject(m, 14.0f);
                if (ground && high - low < best)
                {
                    best = high - low;
                    const float at[3] = {m.x, 0, m.z};
                    *middle = D3DXVECTOR3(m.x, g_Landscape.GetHeight(at), m.z);
                    *along = f;
                }
            }
        }
        return best < 1.5f;
    }

    // Two strips side by side, as the front and the rear wheel lay them at
    // full strength, from 1 behind the middle to 7 ahead of it.
    void LayMarks(const D3DXVECTOR3& middle, const D3DXVECTOR3& along)
    {
        const D3DXVECTOR3 side(along.z, 0, -along.x);
        for (float offset : {-0.1f, 0.1f})
        {
            CSkidStrip* strip = g_Skids.NewStrip(g_PlayerVehicle);
            ASSERT_NE(strip, nullptr);
            for (float t = -1.0f; t <= 7.0f; t += 0.3f)
            {
                const D3DXVECTOR3 p = middle + along * t + side * (offset + 0.15f * std::sin(t * 0.5f));
                const float point[3] = {p.x, p.y, p.z};
                strip->AddPoint(point, 1.0f);
            }
            strip->End();
        }
    }

    // The chase camera's view of a wheel 2 ahead of the middle: 3.5 behind
    // it and 1.6 up, looking 4 ahead of it.
    static void LookAt(const D3DXVECTOR3& middle, const D3DXVECTOR3& along)
    {
        const D3DXVECTOR3 wheel = middle + along * 2.0f + D3DXVECTOR3(0, 1.0f, 0);
        CCamera& camera = g_Views.mainCamera;
        camera.eye = wheel - along * 3.5f + D3DXVECTOR3(0, 1.6f, 0);
        camera.at = wheel + along * 4.0f - D3DXVECTOR3(0, 1.0f, 0);
        camera.up = D3DXVECTOR3(0, 1, 0);
        camera.viewMode = VIEWMODE_FREE;
        camera.fadeState = -1;
        camera.UpdateView();
        g_Views.activeCamera = &camera;
        g_Game.UpdateVisibility();
    }

    // One frame of the game's drawing: the passes, and with `display` the
    // in-race display and what the game draws after it.
    std::vector<uint8_t> Frame(bool display)
    {
        IDirect3DDevice9* device = g_Render.device;
        g_Clock.m_RealStep = kStep;
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF8FB4E0, 1.0f, 0);
        EXPECT_TRUE(SUCCEEDED(device->BeginScene()));
        g_Render.blurAmount = 0.0f;
        g_Game.Render();
        if (display)
            for (size_t i = 1; i < g_Game.drawSteps.size(); ++i)
                g_Game.drawSteps[i].run();
        device->EndScene();
        return testdevice::ReadRenderTargetOf(device);
    }

    // The world frame with and without the marks, the picture kept as
    // `name`, and the marks' colour.
    MarkColour Picture(const std::string& name)
    {
        hideMarks = true;
        const std::vector<uint8_t> bare = Frame(false);
        hideMarks = false;
        const std::vector<uint8_t> marked = Frame(false);
        Save(name, marked);
        const MarkColour c = Measure(bare, marked);
        std::printf("%s: %s\n", name.c_str(), c.Text().c_str());
        return c;
    }

    static void Save(const std::string& name, const std::vector<uint8_t>& pixels)
    {
        const std::string path = testsupport::BuildDir() + "/" + name + ".png";
        EXPECT_TRUE(golden::WritePng(path, pixels, 800, 600)) << path;
    }

    RaceDevice m_Device;
    bool m_Raced = false;
    std::string m_Skipped;
    bool hideMarks = false;
    std::function<void()> beforeMarks;
    std::unique_ptr<testdata::MessageCapture> m_Messages;
    std::unique_ptr<testdata::DataFolder> m_Folder;
};

// Dark brown on summer grass: darker than the grass, red above green above
// blue, not the bright orange of the bare earth colour.
TEST_F(SkidMarksLookDemoDataTest, OnSummerGrassAMarkIsDarkBrown)
{
    if (!StartRace(kSummerRow))
    {
        if (!HasFailure())
            SKIP_OR_FAIL_IN_CI() << m_Skipped;
        return;
    }
    ASSERT_EQ(g_RaceTable.season[g_CurrentRace], 0);
    D3DXVECTOR3 middle, along;
    ASSERT_TRUE(FindStretch(false, &middle, &along));
    LayMarks(middle, along);
    LookAt(middle, along);
    const MarkColour c = Picture("skid_look_grass");
    ASSERT_GT(c.pixels, 400) << c.Text();
    EXPECT_LT(c.MarkLight(), c.GroundLight() - 8.0f) << c.Text();
    EXPECT_GT(c.mark[0], c.mark[1] + 5.0f) << c.Text();
    EXPECT_GT(c.mark[1], c.mark[2]) << c.Text();
    EXPECT_LT(c.mark[0], 110.0f) << c.Text();
}

// Grey on winter snow, and well darker than the snow.
TEST_F(SkidMarksLookDemoDataTest, OnWinterSnowAMarkIsGrey)
{
    if (!StartRace(kWinterRow))
    {
        if (!HasFailure())
            SKIP_OR_FAIL_IN_CI() << m_Skipped;
        return;
    }
    ASSERT_EQ(g_RaceTable.season[g_CurrentRace], 2);
    D3DXVECTOR3 middle, along;
    ASSERT_TRUE(FindStretch(false, &middle, &along));
    LayMarks(middle, along);
    LookAt(middle, along);
    const MarkColour c = Picture("skid_look_winter");
    ASSERT_GT(c.pixels, 400) << c.Text();
    EXPECT_LT(c.MarkLight(), c.GroundLight() - 40.0f) << c.Text();
    // Grey: no channel far from the others (the glow of the snow around
    // it, bluish in the sun, tints it a little).
    const float spread = std::max({c.mark[0], c.mark[1], c.mark[2]}) - std::min({c.mark[0], c.mark[1], c.mark[2]});
    EXPECT_LT(spread, 0.25f * c.MarkLight()) << c.Text();
    EXPECT_LE(c.mark[0], c.mark[1] + 5.0f) << "not a warm tint: " << c.Text();
}

// Dark on the road.
TEST_F(SkidMarksLookDemoDataTest, OnTheRoadAMarkIsDark)
{
    if (!StartRace(kSummerRow))
    {
        if (!HasFailure())
            SKIP_OR_FAIL_IN_CI() << m_Skipped;
        return;
    }
    D3DXVECTOR3 middle, along;
    ASSERT_TRUE(FindStretch(true, &middle, &along));
    LayMarks(middle, along);
    LookAt(middle, along);
    const MarkColour c = Picture("skid_look_road");
    ASSERT_GT(c.pixels, 400) << c.Text();
    EXPECT_LT(c.MarkLight(), c.GroundLight() * 0.75f) << c.Text();
}

// The penalty's message box and the frames after it: the marks of the next
// frame are drawn from the same state, with their texture on stage 0, and
// look exactly as they did before the box came up.
TEST_F(SkidMarksLookDemoDataTest, ThePenaltyBoxLeavesTheMarksOfTheNextFrameAsTheyWere)
{
    if (!StartRace(kSummerRow))
    {
        if (!HasFailure())
            SKIP_OR_FAIL_IN_CI() << m_Skipped;
        return;
    }
    D3DXVECTOR3 middle, along;
    ASSERT_TRUE(FindStretch(false, &middle, &along));
    LayMarks(middle, along);
    LookAt(middle, along);
    const MarkColour before = Picture("skid_look_grass_before_penalty");
    ASSERT_GT(before.pixels, 400) << before.Text();
    const std::vector<uint8_t> first = Frame(false);

    // The player off the road: the penalty's box comes up and stays.
    CVehicleObject* player = g_PlayerVehicle;
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(g_GameHUD.ShowMessage(HUDMSG_PENALTY, 5.0f, nullptr, 0.0f), 1);
    std::vector<uint8_t> boxed;
    for (int i = 0; i < 40; ++i)
    {
        player->OffRouteTimer = 0.5f;
        boxed = Frame(true);
    }
    ASSERT_EQ(g_GameHUD.messageId, HUDMSG_PENALTY);
    EXPECT_GT(g_GameHUD.messageAlpha, 0.5f);
    player->OffRouteTimer = 0.5f;
    hideMarks = true;
    const std::vector<uint8_t> boxedBare = Frame(true);
    hideMarks = false;
    player->OffRouteTimer = 0.5f;
    boxed = Frame(true);
    Save("skid_look_grass_penalty", boxed);
    const MarkColour under = Measure(boxedBare, boxed);
    std::printf("skid_look_grass_penalty: %s\n", under.Text().c_str());
    EXPECT_GT(under.pixels, 400) << under.Text();

    // What the marks' pass reads, as the box left it.
    std::vector<std::string> stale;
    DWORD colourOp = 0, colourArg1 = 0, alphaOp = 0, alphaArg1 = 0;
    beforeMarks = [&] {
        stale = render_test::StaleRecords();
        IDirect3DDevice9* device = g_Render.device;
        device->GetTextureStageState(0, D3DTSS_COLOROP, &colourOp);
        device->GetTextureStageState(0, D3DTSS_COLORARG1, &colourArg1);
        device->GetTextureStageState(0, D3DTSS_ALPHAOP, &alphaOp);
        device->GetTextureStageState(0, D3DTSS_ALPHAARG1, &alphaArg1);
    };
    const std::vector<uint8_t> next = Frame(false);
    beforeMarks = nullptr;
    EXPECT_TRUE(stale.empty()) << stale.front();
    EXPECT_EQ(colourOp, (DWORD)D3DTOP_MODULATE);
    EXPECT_EQ(colourArg1, (DWORD)D3DTA_TEXTURE);
    EXPECT_EQ(alphaOp, (DWORD)D3DTOP_MODULATE);
    EXPECT_EQ(alphaArg1, (DWORD)D3DTA_TEXTURE);

    // The same picture as before the box, the marks textured as then.
    ASSERT_EQ(next.size(), first.size());
    size_t differ = 0;
    for (size_t i = 0; i < next.size(); ++i)
        differ += next[i] != first[i];
    EXPECT_EQ(differ, 0u);
    Save("skid_look_grass_after_penalty", next);

    // Drawn without their texture the marks would look otherwise: the
    // texture is what the picture shows.
    const TextureId texture = g_Skids.texture;
    g_Skids.texture = -1;
    const std::vector<uint8_t> plain = Frame(false);
    g_Skids.texture = texture;
    size_t untextured = 0;
    for (size_t i = 0; i + 3 < next.size(); i += 4)
        untextured +=
            std::abs(next[i] - plain[i]) + std::abs(next[i + 1] - plain[i + 1]) + std::abs(next[i + 2] - plain[i + 2]) >
            12;
    EXPECT_GT(untextured, (size_t)before.pixels / 2);
}

}   // namespace
