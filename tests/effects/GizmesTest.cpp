// Editor debug drawing read back from the frame's debug lines, and the camera projection switch
// over frames driven by its on-screen button.
#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <cmath>
#include <vector>

#include "effects/BackupCameraProjectionChange.h"
#include "effects/Gizmes.h"
#include "engine/frame/Time.h"
#include "engine/object/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/Gizmos.h"
#include "engine/ui/DebugGui.h"
#include "support/GameFixture.h"

namespace {

using Lines = std::vector<engine::DebugDraw::Line>;

// Runs drawing helpers and a camera projection switch through real engine frames, then checks the
// lines, icons and matrices they leave behind. Drawn takes a callable that draws, steps the engine
// once and returns the recorded lines, so a test can compare their count, ends and colours. The
// order matters, since the lines are read only after the frame that drew them has ended.
// ProjectionSwitchTest puts the switch beside a tagged camera, starts a blend by button or by
// flag, and follows it frame by frame until the camera settles in the other mode.
class GizmesTest : public GameFixture {
protected:
    // What the calls drew, once their frame has ended.
    template <class Fn>
    Lines Drawn(Fn draw) {
        draw();
        engine_->Step();
        return engine::DebugDraw::Instance()->lines();
    }
};

// The tolerance applies to each axis separately, not to the distance between the points, and a
// failure shows which axis is off.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float within = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, within);
    EXPECT_NEAR(a.y, b.y, within);
    EXPECT_NEAR(a.z, b.z, within);
}

// Each line's end is the next one's start, and the last ends where the first began.
void ExpectClosed(const Lines& lines) {
    // Without this an empty drawing would skip the loop and pass. A fatal assertion leaves only
    // this helper, so callers check the size themselves before they index a line.
    ASSERT_FALSE(lines.empty());
    // The modulo wraps the last line to the first: with 3 lines, i = 2 compares lines[2].end with
    // lines[0].start.
    for (std::size_t i = 0; i < lines.size(); ++i) ExpectNear(lines[i].end, lines[(i + 1) % lines.size()].start);
}

TEST_F(GizmesTest, PolygonsHaveAtLeastThreeAndAtMostTheCapCorners) {
    struct Case {
        int bian;
        std::size_t sides;
    };
    // Too few corners, 2 or -5, are raised to 3, 6 is kept, and 1 << 30 is cut to kMaxSides, which
    // bounds the work of a frame.
    for (const Case c : {Case{2, 3}, Case{6, 6}, Case{-5, 3}, Case{1 << 30, Gizmes::kMaxSides}}) {
        SCOPED_TRACE(c.bian);
        const Lines flat = Drawn([&] { Gizmes::DrawCirce(glm::vec2(1.0f, 2.0f), 2.0f, c.bian); });
        ASSERT_EQ(flat.size(), c.sides);
        ExpectClosed(flat);
        {
            SCOPED_TRACE("the first corner straight up");
            // The 2D overload draws in the xy plane at z = 0: centre (1, 2) and radius 2 put the
            // top corner at y = 2 + 2 = 4.
            ExpectNear(flat[0].start, glm::vec3(1.0f, 4.0f, 0.0f));
        }
        // Checking the starts is enough, because ExpectClosed has already matched each end to a
        // start.
        for (const auto& l : flat) EXPECT_NEAR(glm::distance(l.start, glm::vec3(1.0f, 2.0f, 0.0f)), 2.0f, 1e-4f);
        const Lines ground = Drawn([&] { Gizmes::DrawCirce(glm::vec3(1.0f, 3.0f, 2.0f), 2.0f, c.bian); });
        ASSERT_EQ(ground.size(), c.sides);
        {
            SCOPED_TRACE("lying flat, starting along +x");
            // The 3D overload keeps the centre's height and spreads in x and z, so centre (1, 3,
            // 2) gives a first corner at x = 1 + 2 = 3.
            ExpectNear(ground[0].start, glm::vec3(3.0f, 3.0f, 2.0f));
        }
        for (const auto& l : ground) EXPECT_FLOAT_EQ(l.start.y, 3.0f);
    }
}

TEST_F(GizmesTest, ArrowsPathsAndRectangles) {
    const Lines arrow = Drawn([] { Gizmes::DrawArrow(glm::vec2(0.0f), glm::vec2(10.0f, 0.0f)); });
    // An arrow is its shaft followed by two head strokes, and the indices below rely on that
    // order.
    ASSERT_EQ(arrow.size(), 3u);
    ExpectNear(arrow[0].end, glm::vec3(10.0f, 0.0f, 0.0f));
    for (int head = 1; head <= 2; ++head) {
        EXPECT_NEAR(glm::distance(arrow[head].start, arrow[head].end), 2.0f, 1e-4f) << "0.2 of the length";
        // The head strokes are 0.2 * 10 = 2 long and lean back from the tip, so they end at x = 10
        // - 2 * 0.866, about 8.27.
        EXPECT_NEAR(arrow[head].end.x, 10.0f - 2.0f * std::cos(0.5235988f), 1e-4f) << "30 degrees off";
    }
    EXPECT_NEAR(arrow[1].end.y, -arrow[2].end.y, 1e-5f);

    // Mended: the loop's extra arrow closes last -> first instead of repeating first -> last.
    const glm::vec2 a(0.0f), b(4.0f, 0.0f), c(4.0f, 3.0f);
    const Lines looped = Drawn([&] { Gizmes::DrawArrowPath({a, b, c}, true); });
    ASSERT_EQ(looped.size(), 9u);
    ExpectNear(looped[6].start, glm::vec3(c, 0.0f));
    ExpectNear(looped[6].end, glm::vec3(a, 0.0f));
    EXPECT_EQ(Drawn([&] { Gizmes::DrawArrowPath({a}, true); }).size(), 0u) << "one point draws nothing";

    const Lines path = Drawn([] { Gizmes::DrawPath(std::vector<glm::vec3>{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, true); });
    ASSERT_EQ(path.size(), 3u);
    ExpectClosed(path);
    EXPECT_EQ(Drawn([] { Gizmes::DrawPath(std::vector<glm::vec2>{{0, 0}, {1, 0}}, false); }).size(), 1u);

    const Lines rect = Drawn([] { Gizmes::DrawRect(glm::vec2(1.0f, 1.0f), glm::vec2(4.0f, 2.0f)); });
    ASSERT_EQ(rect.size(), 4u);
    ExpectClosed(rect);
    ExpectNear(rect[0].start, glm::vec3(-1.0f, 0.0f, 0.0f));
    ExpectNear(rect[2].start, glm::vec3(3.0f, 2.0f, 0.0f));

    // This 3D overload is checked through its icon, which Drawn does not return, so the frame is
    // stepped by hand. The icon sits at 9.5, just short of the tip at 10.
    Gizmes::DrawArrow(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 10.0f));
    engine_->Step();
    ASSERT_EQ(engine::DebugDraw::Instance()->icons().size(), 1u);
    EXPECT_EQ(engine::DebugDraw::Instance()->icons()[0].name, "Point");
    ExpectNear(engine::DebugDraw::Instance()->icons()[0].center, glm::vec3(0.0f, 0.0f, 9.5f));
}

TEST_F(GizmesTest, DashedLinesKeepEveryOtherPieceAndStayBounded) {
    const Lines dashes = Drawn([] { Gizmes::DrawXLine(glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 0.0f), 0.3f); });
    // A length of 1 at spacing 0.3 holds 3 whole pieces, which are stretched to 1/3 each. The
    // first and third are drawn, so the dashes reach both ends exactly.
    ASSERT_EQ(dashes.size(), 2u);
    EXPECT_NEAR(dashes[0].end.x, 1.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(dashes[1].start.x, 2.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(dashes[1].end.x, 1.0f, 1e-5f);
    // A spacing longer than the line leaves no whole piece, hence no lines. A spacing of 1e-9 asks
    // for about a billion pieces and is capped at kMaxDashes, half of which are drawn. NaN needs
    // its own case because it compares false with everything, so a plain "below or equal to zero"
    // check would let it through.
    struct Case {
        const char* what;
        float space;
        std::size_t lines;
    };
    // Mended: a spacing of 0 (or below, or not a number) used to divide by it.
    for (const Case c :
         {Case{"no spacing: whole", 0.0f, 1}, Case{"negative: whole", -1.0f, 1}, Case{"NaN: whole", std::nanf(""), 1},
          Case{"longer than the line: nothing", 2.0f, 0}, Case{"tiny: capped", 1e-9f, Gizmes::kMaxDashes / 2}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Drawn([&] { Gizmes::DrawXLine(glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 0.0f), c.space); }).size(),
                  c.lines);
    }
}

TEST_F(GizmesTest, TheLimitFanSetsItsOwnColours) {
    const Lines fan = Drawn([] {
        Gizmes::DrawCircleLimt(glm::vec2(0.0f), glm::vec2(1.0f, 0.0f), glm::vec2(0.0f, 90.0f), 0.0f, 2.0f,
                               glm::vec2(-1.0f, 0.0f));
    });
    // The indices follow the drawing order: 0 and 1 are the limits, 2 to 11 the arc, 12 the anchor
    // line.
    ASSERT_EQ(fan.size(), 13u) << "two limits, ten arc pieces, the anchor line";
    ExpectNear(fan[0].end, glm::vec3(2.0f, 0.0f, 0.0f));
    {
        SCOPED_TRACE("clockwise");
        ExpectNear(fan[1].end, glm::vec3(0.0f, -2.0f, 0.0f));
    }
    EXPECT_EQ(fan[0].color, glm::vec4(0.0f, 1.0f, 1.0f, 0.3f));
    EXPECT_EQ(fan[1].color, glm::vec4(0.0f, 0.0f, 1.0f, 0.3f));
    {
        SCOPED_TRACE("the arc ends at the second limit");
        ExpectNear(fan[11].end, glm::vec3(0.0f, -2.0f, 0.0f));
    }
    ExpectNear(fan[12].end, glm::vec3(2.1f, 0.0f, 0.0f));
    EXPECT_EQ(fan[12].color, glm::vec4(1.0f, 1.0f, 1.0f, 0.3f));
    EXPECT_EQ(Drawn([] {
                  Gizmes::DrawCircleLimt(glm::vec2(0.0f), glm::vec2(1.0f, 0.0f), glm::vec2(0.0f, 90.0f), 0.0f, 2.0f,
                                         glm::vec2(0.0f));
              }).size(),
              12u)
        << "no anchor line when both anchors are one point";
    const Lines crossed = Drawn([] { Gizmes::DrawXArrow(glm::vec2(0.0f), glm::vec2(1.0f, 0.0f)); });
    // A solid arrow has 3 lines, so a count this high needs the strokes broken into dashes.
    EXPECT_GT(crossed.size(), 40u) << "all three strokes dashed";
}

class ProjectionSwitchTest : public GameFixture {
protected:
    // The switch sits on the camera's own object, and the closing step runs a frame so that the
    // button is already on screen when a test begins.
    void SetUp() override {
        GameFixture::SetUp();
        engine::SceneObject* object = engine::SceneObject::Create("Main Camera");
        object->SetTag("MainCamera");
        camera = object->AddComponent<engine::Camera>();
        change = object->AddComponent<BackupCameraProjectionChange>();
        engine_->Step();
    }
    static bool Finite(const glm::mat4& m) {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                if (!std::isfinite(m[c][r])) return false;
        return true;
    }
    // Flips the camera's mode just long enough to read the other default matrix, then restores it.
    // Call it before a switch starts, because "other" is judged from the mode at that moment.
    glm::mat4 OtherModesMatrix() const {
        const bool ortho = camera->orthographic();
        camera->SetOrthographic(!ortho);
        const glm::mat4 m = camera->DefaultProjectionMatrix();
        camera->SetOrthographic(ortho);
        return m;
    }

    engine::Camera* camera = nullptr;
    BackupCameraProjectionChange* change = nullptr;
};

TEST_F(ProjectionSwitchTest, TheButtonBlendsToTheOtherModeInAboutThirtyFrames) {
    engine::DebugGui* gui = engine::DebugGui::Instance();
    EXPECT_TRUE(gui->Shows(BackupCameraProjectionChange::kButton));
    ASSERT_FALSE(gui->controls().empty());
    EXPECT_NE(gui->controls()[0].text.find("\n"), std::string::npos) << "the matrix as text under its heading";
    ASSERT_FALSE(camera->orthographic());
    const glm::mat4 target = OtherModesMatrix();
    engine::DebugGui::Click(BackupCameraProjectionChange::kButton);
    engine_->Step();
    EXPECT_TRUE(change->ChangeProjection);
    int frames = 0;
    float lastDistance = 1e9f;
    bool pressedAgain = false;
    // The step before turned the click into the flag; this one lets the flag start the blend, so
    // _changing is set when the loop first tests it.
    engine_->Step();
    // The limit of 100 frames makes a blend that fails to end a failed test instead of a hang.
    while (change->_changing && frames < 100) {
        ++frames;
        const glm::mat4 m = camera->projectionMatrix();
        ASSERT_TRUE(Finite(m));
        // Two entries stand for the whole matrix. [3][3] is 0 in a perspective matrix and 1 in an
        // orthographic one, so it shows the change of mode.
        const float distance = std::abs(m[0][0] - target[0][0]) + std::abs(m[3][3] - target[3][3]);
        EXPECT_LE(distance, lastDistance + 1e-6f) << "each frame a step further";
        lastDistance = distance;
        if (frames == 10 && !pressedAgain) {
            engine::DebugGui::Click(BackupCameraProjectionChange::kButton);
            pressedAgain = true;
        }
        engine_->Step();
    }
    EXPECT_NEAR(frames, 30, 2);
    EXPECT_TRUE(camera->orthographic());
    // Once finished, the blend must hand over to the camera's own matrix, which is why the next
    // check can ask for exact equality.
    EXPECT_FALSE(camera->hasCustomProjection());
    EXPECT_EQ(camera->projectionMatrix(), target);
    // Forty frames outlast a whole blend, so a queued second press would have brought perspective
    // back by now.
    engine_->RunFrames(40);
    EXPECT_TRUE(camera->orthographic()) << "the second press during the change started nothing";
    EXPECT_FALSE(change->ChangeProjection);
}

TEST_F(ProjectionSwitchTest, NoChangeTimeOrAStoppedClockWritesNoNaN) {
    // Mended: a change time of 0 divided the frame time by it.
    change->ProjectionChangeTime = 0.0f;
    // With the clock stopped the frame time is 0, so together with a change time of 0 a plain
    // division would be 0 / 0, which is NaN.
    engine::Time::SetTimeScale(0.0f);
    change->ChangeProjection = true;
    engine_->RunFrames(2);
    EXPECT_FALSE(change->_changing);
    EXPECT_TRUE(camera->orthographic()) << "switched at once";
    EXPECT_TRUE(Finite(camera->projectionMatrix()));

    change->ProjectionChangeTime = 0.5f;
    change->ChangeProjection = true;
    engine_->RunFrames(20);
    EXPECT_TRUE(change->_changing) << "paused, the blend waits";
    EXPECT_TRUE(Finite(camera->projectionMatrix()));
    engine::Time::SetTimeScale(1.0f);
    // The blend resumes once time runs again. It started from orthographic, where the instant
    // switch above left the camera, so it ends in perspective.
    engine_->RunFrames(40);
    EXPECT_FALSE(change->_changing);
    EXPECT_FALSE(camera->orthographic());
}

TEST_F(ProjectionSwitchTest, MatrixLerpClampsItsWeight) {
    // A glm matrix built from one number has it on the diagonal and zeros elsewhere, so halfway
    // between 1 and 3 is the matrix of 2. Weights 7 and -1 clamp to 1 and 0 and return an end
    // matrix exactly.
    const glm::mat4 a(1.0f), b(3.0f);
    EXPECT_EQ(BackupCameraProjectionChange::MatrixLerp(a, b, 0.5f), glm::mat4(2.0f));
    EXPECT_EQ(BackupCameraProjectionChange::MatrixLerp(a, b, 7.0f), b);
    EXPECT_EQ(BackupCameraProjectionChange::MatrixLerp(a, b, -1.0f), a);
}

}  // namespace
