// How well the in-race display's labels read over the drawn race on the demo
// data: each label's glyphs against the pixels directly around them (its
// outline, or whatever lies behind it when it has none), measured in headless
// pictures of a race start and of the back view toward the sun on the
// brightest area and season, and of the result page after a daytime race.
// The pictures are written under the build folder to be looked at, and every
// reading is printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/Game.h"
#include "core/CareerData.h"
#include "core/GameClock.h"
#include "core/RaceState.h"
#include "interface/GameHUD.h"
#include "interface/RaceResult.h"
#include "platform/os/Clock.h"
#include "play/RaceDevice.h"
#include "play/RaceRunner.h"
#include "racers/VehicleManager.h"
#include "racers/VehicleObject.h"
#include "render/D3DRender.h"
#include "scene/StaticObjectFixture.h"
#include "tests/app/FinishedRace.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/LabelContrast.h"
#include "tests/support/Paths.h"
#include "tests/support/Skip.h"
#include "tests/support/TestDevice.h"
#include "world/Sky.h"

namespace
{

const int kWidth = 800, kHeight = 600;

// Winter on the third area: of the nine areas and seasons the brightest
// picture (by its mean luminance) in the view toward the sun, at the time of
// day that the held clock gives every area.
const int kBrightestRow = 8;
// A summer race among the trees of the first area.
const int kDaytimeRow = 0;

std::vector<uint8_t> ReadBack()
{
    UINT w = 0, h = 0;
    std::vector<uint8_t> pixels = testdevice::ReadRenderTargetOf(g_Render.device, &w, &h);
    if (int(w) != kWidth || int(h) != kHeight)
        pixels.clear();
    return pixels;
}

// A line of text of the display where the display draws it.
struct Label
{
    std::string name;
    std::string text;
    float x, y, scale;
};

// What a label must reach against what surrounds its glyphs: 4.5:1, or, for
// a colour too dark to reach that even on black (the display's red), four
// fifths of what it would reach there.
double Needed(const labelcontrast::Reading& r)
{
    return std::min(4.5, 0.8 * labelcontrast::ContrastRatio(r.glyph, 0.0));
}

class HudLabelContrastDemoDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The system clock held still: the area load draws the time of day
        // and the clouds from it, and every run is to draw the same pictures.
        ClockSetManual(1000);
        m_SavedCareer = g_Career;
        m_SavedCareerMode = g_CareerMode;
        m_Messages.reset(new testdata::MessageCapture());
        m_Folder.reset(new testdata::DataFolder(testsupport::DemoDataDir(), true));
        if (!m_Device.Open(true, kWidth, kHeight))
            SKIP_OR_FAIL_IN_CI() << m_Device.Error();
    }

    void TearDown() override
    {
        if (m_Raced)
            TearDownHeadlessRace();
        m_Device.Close();
        ClockUseSystem();
        g_Career = m_SavedCareer;
        g_CareerMode = m_SavedCareerMode;
        m_Folder.reset();
        m_Messages.reset();
    }

    void StartRace(int row, float secondsAfterStart)
    {
        RaceRunOptions options;
        options.row = row;
        options.gridSeconds = 1.0f;
        options.drawn = true;
        std::string error;
        ASSERT_TRUE(SetUpHeadlessRace(options, &error)) << error;
        m_Raced = true;
        LetHeadlessRaceGo();
        for (int i = 0; i < int(secondsAfterStart * 60); ++i)
            StepHeadlessFrame();
        ASSERT_NE(g_PlayerVehicle, nullptr);
    }

    // The camera 5 units behind a point above the player, looking along
    // `look` (made level) turned by `yaw` radians to the right and raised by
    // `lift` units 4 units ahead, as the chase view (and the back view,
    // turned around) sees the player.
    static void AimCamera(D3DXVECTOR3 look, float yaw, float lift = 0.0f, int viewMode = VIEWMODE_CHASE_NEAR)
    {
        const CVehicleObject* p = g_PlayerVehicle;
        look.y = 0.0f;
        D3DXVec3Normalize(&look, &look);
        const float c = std::cos(yaw), s = std::sin(yaw);
        const D3DXVECTOR3 ahead(look.x * c + look.z * s, 0.0f, look.z * c - look.x * s);
        const D3DXVECTOR3 at(p->Position[0], p->Position[1] + 1.0f, p->Position[2]);
        CCamera& camera = g_Views.mainCamera;
        camera.eye = at - ahead * 5.0f + D3DXVECTOR3(0, 1.6f, 0);
        camera.at = at + ahead * 4.0f + D3DXVECTOR3(0, lift, 0);
        camera.up = D3DXVECTOR3(0, 1, 0);
        camera.viewMode = viewMode;
        camera.UpdateView();
        g_Views.activeCamera = &camera;
    }

    // The view toward the sun, turned and raised until the sun stands at
    // (sunX, sunY) on the virtual screen: its glare behind the labels there.
    static void AimTowardTheSun(float sunX, float sunY)
    {
        const D3DXVECTOR3 toSun(-g_Sky.sunDirection[0], -g_Sky.sunDirection[1], -g_Sky.sunDirection[2]);
        ASSERT_GT(toSun.y, 0.1f) << "a daytime sun";
        float yaw = 0.0f, lift = 0.0f;
        for (int i = 0; i < 40; ++i)
        {
            AimCamera(toSun, yaw, lift);
            const CCamera& camera = g_Views.mainCamera;
            const D3DXVECTOR3 sun = camera.eye + toSun * 400.0f;
            float x = 0, y = 0, depth = 0;
            camera.ProjectToScreen(&x, &y, &sun, &depth);
            if (std::fabs(x - sunX) < 3.0f && std::fabs(y - sunY) < 3.0f)
                return;
            yaw += (x - sunX) * 0.001f;
            lift += (sunY - y) * 0.01f;
        }
        FAIL() << "the sun did not come to " << sunX << ", " << sunY;
    }

    // The race with the display over it, the display faded in over a few
    // frames (the world drawn in the last).
    static std::vector<uint8_t> Frame(int frames = 6, float realStep = 0.25f)
    {
        CVehicleObject* p = g_PlayerVehicle;
        p->ControlMode = CONTROL_KEYBOARD;   // shown as the player's keys drive it
        for (int i = 0; i < g_Vehicles.racerCount; ++i)
            g_Vehicles.racers[i]->UpdateFade();
        g_Game.UpdateVisibility();
        IDirect3DDevice9* device = g_Render.device;
        for (int f = 0; f < frames; ++f)
        {
            device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
            device->BeginScene();
            if (f == frames - 1)
                g_Game.Render();
            g_Clock.m_RealStep = realStep;
            g_Render.blurAmount = 0.0f;
            g_GameHUD.Render();
            device->EndScene();
        }
        p->ControlMode = CONTROL_COMPUTER;
        return ReadBack();
    }

    // The label alone, white over black, with the display's font.
    static std::vector<uint8_t> Alone(const Label& label)
    {
        IDirect3DDevice9* device = g_Render.device;
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        g_GameHUD.font.DrawTextColor(label.x, label.y, label.text.c_str(), 0xFFFFFFFFu, label.scale, 0);
        device->EndScene();
        return ReadBack();
    }

    // Position and lap on the left; the place, name and gap of every racer
    // listed on the right.
    static std::vector<Label> RaceInfoLabels()
    {
        std::vector<Label> labels = {{"Position:", "Position:", 20, 20, 0.55f}, {"Lap:", "Lap:", 20, 60, 0.55f}};
        const CVehicleObject* player = g_PlayerVehicle;
        int first = 0;
        const int shown =
            HudRacerWindow(player->RaceStats.Position, g_RaceOrderCount, g_RaceTable.racers[HudRaceRow()], &first);
        for (int k = 0; k < shown; ++k)
        {
            const CVehicleObject* racer = g_RaceOrder[first + k];
            const float y = 40.0f + 20.0f * float(k);
            char text[32];
            std::snprintf(text, sizeof(text), "%d.", first + k + 1);
            labels.push_back({"place " + std::string(text), text, 630, y + 2, 0.3f});
            if (racer == player)
                continue;
            labels.push_back({"name " + std::string(racer->Name), racer->Name, 650, y, 0.35f});
            HudGapText(player->RaceStats.DistanceLeft - racer->RaceStats.DistanceLeft, text, sizeof(text), 255);
            const float width = g_GameHUD.font.GetTextWidth(text, 0.3f, 0);
            labels.push_back({"gap " + std::string(text, std::strlen(text) - 1) + "m", text, 795 - width, y + 2, 0.3f});
        }
        return labels;
    }

    // Every label's reading printed, and each at least what it needs.
    static void ExpectReadable(const std::string& picture, const std::vector<uint8_t>& pixels,
                               const std::vector<Label>& labels)
    {
        std::printf("  %s\n", picture.c_str());
        for (const Label& label : labels)
        {
            SCOPED_TRACE(picture + ": " + label.name);
            const labelcontrast::Reading r = labelcontrast::Measure(pixels, Alone(label), kWidth, kHeight);
            std::printf("    %-24s glyphs %.3f around %.3f  %5.2f:1 (needs %.2f)\n", label.name.c_str(), r.glyph,
                        r.around, r.ratio, Needed(r));
            ASSERT_GT(r.glyphPixels, 0);
            ASSERT_GT(r.aroundPixels, 0);
            EXPECT_GE(r.ratio, Needed(r)) << "glyphs " << r.glyph << " around " << r.around;
        }
    }

    static void Save(const std::string& name, const std::vector<uint8_t>& pixels)
    {
        const std::string path = testsupport::BuildDir() + "/" + name + ".png";
        EXPECT_TRUE(golden::WritePng(path, pixels, kWidth, kHeight)) << path;
    }

    RaceDevice m_Device;
    bool m_Raced = false;
    CareerData m_SavedCareer{};
    int m_SavedCareerMode = 0;
    std::unique_ptr<testdata::MessageCapture> m_Messages;
    std::unique_ptr<testdata::DataFolder> m_Folder;
};

TEST_F(HudLabelContrastDemoDataTest, TheRaceInformationReadsAtTheStartAndTowardTheSun)
{
    StartRace(kBrightestRow, 2.0f);
    ASSERT_TRUE(g_RaceRunning);
    const CVehicleObject* player = g_PlayerVehicle;

    // Just after the start, behind the player in the pack.
    AimCamera(D3DXVECTOR3(player->world._31, 0.0f, player->world._33), 0.0f);
    const std::vector<uint8_t> start = Frame();
    ASSERT_FALSE(start.empty());
    Save("labels_race_start", start);
    ExpectReadable("race start", start, RaceInfoLabels());

    // Looking back toward the sun, its glare behind "Position:".
    AimTowardTheSun(110.0f, 40.0f);
    const std::vector<uint8_t> sun = Frame();
    ASSERT_FALSE(sun.empty());
    Save("labels_back_view_sun", sun);
    ExpectReadable("back view toward the sun", sun, RaceInfoLabels());
    EXPECT_TRUE(testdata::Messages().empty()) << testdata::Messages()[0];
}

TEST_F(HudLabelContrastDemoDataTest, TheResultPageReadsAfterADaytimeRace)
{
    StartRace(kDaytimeRow, 12.0f);
    CVehicleObject* player = g_PlayerVehicle;
    // Second, with points won and lost in most rows.
    finishedrace::SecondPlace(player->RaceStats);
    // A quick race: the result stores no best time in the demo data.
    g_CareerMode = 0;
    g_GameHUD.ShowRaceResult(1);

    // The finish's shot: the player from the side, the trees behind.
    AimCamera(D3DXVECTOR3(-player->world._33, 0.0f, player->world._31), 0.0f, 0.0f, VIEWMODE_LOOKAT);
    const std::vector<uint8_t> result = Frame(30);
    ASSERT_FALSE(result.empty());
    Save("labels_result", result);

    // Each row's points and the small "pt" after them, all rows in.
    const float h = g_GameHUD.font.GetTextHeight(0.4f);
    std::vector<Label> labels;
    for (int r = 0; r < RESULT_ROWS - 1; ++r)
    {
        const char* points = g_ResultRows[r][2];
        if (!points[0] || r == 2)
            continue;
        const float y = 2 * h + 40 + float(r) * h;
        const float end = 301 + g_GameHUD.font.GetTextWidth(points, 0.4f, 0);
        labels.push_back({"points " + std::string(points), points, 301, y, 0.4f});
        labels.push_back({"pt after " + std::string(points), "pt", end, y + 0.3f * h, 0.28f});
    }
    ASSERT_GE(labels.size(), 8u);
    ExpectReadable("result page", result, labels);
    EXPECT_TRUE(testdata::Messages().empty()) << testdata::Messages()[0];
}

// The measure itself on a small picture: white glyph pixels over a light
// sky read poorly, the same glyphs with a black ring around them well, and
// a pixel that is neither body nor surround is left out.
TEST(LabelContrastTest, GlyphsAgainstWhatSurroundsThem)
{
    const int w = 9, h = 7;
    auto picture = [&](uint8_t sky) { return std::vector<uint8_t>(size_t(w) * h * 4, sky); };
    std::vector<uint8_t> alone = picture(0);
    auto set = [&](std::vector<uint8_t>& px, int x, int y, uint8_t v) {
        std::memset(&px[(size_t(y) * w + x) * 4], v, 3);
    };
    // A two-pixel stroke, and a soft rim pixel beside it.
    set(alone, 4, 3, 255);
    set(alone, 4, 4, 255);
    set(alone, 3, 3, 128);

    std::vector<uint8_t> plain = picture(200);
    set(plain, 4, 3, 240);
    set(plain, 4, 4, 240);
    const labelcontrast::Reading pale = labelcontrast::Measure(plain, alone, w, h);
    EXPECT_EQ(pale.glyphPixels, 2);
    EXPECT_EQ(pale.aroundPixels, 9);   // the 3 x 4 block around the stroke, less the stroke and the rim
    EXPECT_NEAR(pale.ratio,
                (labelcontrast::Luminance(240, 240, 240) + 0.05) / (labelcontrast::Luminance(200, 200, 200) + 0.05),
                1e-9);
    EXPECT_LT(pale.ratio, 1.5);

    std::vector<uint8_t> outlined = plain;
    for (int y = 2; y <= 5; ++y)
        for (int x = 3; x <= 5; ++x)
            set(outlined, x, y, 0);
    set(outlined, 4, 3, 240);
    set(outlined, 4, 4, 240);
    const labelcontrast::Reading dark = labelcontrast::Measure(outlined, alone, w, h);
    EXPECT_GT(dark.ratio, 15.0);
    EXPECT_NEAR(dark.around, 0.0, 1e-12);

    // Known ratios: white on black is 21:1, a colour on itself 1:1.
    EXPECT_NEAR(labelcontrast::ContrastRatio(labelcontrast::Luminance(255, 255, 255), 0.0), 21.0, 1e-9);
    EXPECT_NEAR(labelcontrast::ContrastRatio(0.3, 0.3), 1.0, 1e-12);
    // Nothing drawn alone: nothing read.
    EXPECT_EQ(labelcontrast::Measure(plain, picture(0), w, h).ratio, 0.0);
}

}   // namespace
