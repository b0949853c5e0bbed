/*
 * Spins a fortune wheel in a stepped world and checks that the resting angle, the reported winner
 * and the drawn face agree. The fixture builds a wheel of eight equally likely pieces and counts
 * its start and end callbacks. Other tests draw winners directly, without spinning, or check the
 * slices built on the face. The last test needs no world: it feeds JSON to the piece's field codec
 * and compares the error texts.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "services/wheel/FortuneWheel.h"

using services::FortuneWheel;
using services::WheelPiece;

namespace {

class Wheel : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes the winners repeat from run to run, which the statistical test below
        // relies on.
        engine::Random::seed(7);
        auto* o = world.createObject("Wheel");
        face = world.createObject("Face", o);
        wheel = o->addComponent<FortuneWheel>();
        wheel->face = face;
        // Amounts run from 50 to 400 with no two alike, so an amount identifies its piece.
        for (int i = 0; i < 8; ++i) wheel->pieces.push_back(WheelPiece{(i + 1) * 50, 1.f, "", {}});
        wheel->onSpinStart = [this] { ++starts; };
        wheel->onSpinEnd = [this](const WheelPiece& p) {
            ++ends;
            won = p.amount;
        };
        // The slice test steps no frames of its own, so the face has to be built by the end of
        // this one.
        step(1);
    }
    void step(int frames) {
        for (int i = 0; i < frames; ++i) world.step(1.0 / 60);
    }
    // Turn of the face about the view axis, degrees clockwise.
    float faceTurn() const {
        // Follows where the rotation takes the x axis. atan2 counts counter-clockwise, hence the
        // minus sign: an axis turned to (0, -1) gives -90, so 90 clockwise, while (0, 1) gives -90
        // after the sign change and wraps to 270.
        const glm::vec3 x = face->transform().localRotation * glm::vec3(1.f, 0.f, 0.f);
        float deg = -glm::degrees(std::atan2(x.y, x.x));
        return deg < 0.f ? deg + 360.f : deg;
    }

    engine::World world;
    engine::SceneObject* face = nullptr;
    FortuneWheel* wheel = nullptr;
    // No piece pays -1, so that value means no win has been told yet.
    int starts = 0, ends = 0, won = -1;
};

TEST_F(Wheel, EverySpinComesToRestOnTheWinnerAndTellsItOnce) {
    for (int spin = 0; spin < 25; ++spin) {
        starts = ends = 0;
        ASSERT_TRUE(wheel->Spin());
        EXPECT_EQ(starts, 1);
        EXPECT_FALSE(wheel->Spin()) << "a second spin cannot start while one runs";
        // After 120 frames, 2 s, the spin must still run; after 242 frames, just over 4 s, it must
        // be over.
        step(60 * 2);
        EXPECT_TRUE(wheel->spinning()) << "still turning halfway";
        step(60 * 2 + 2);
        ASSERT_FALSE(wheel->spinning());
        ASSERT_EQ(ends, 1);
        // Worked out from where the wheel stopped, then compared with the winner the spin
        // recorded.
        const int under = wheel->pieceAtPointer();
        EXPECT_EQ(under, wheel->lastWinner());
        EXPECT_EQ(won, wheel->pieces[static_cast<size_t>(under)].amount);
        EXPECT_GE(wheel->angle, 0.f);
        EXPECT_LT(wheel->angle, 360.f);
        EXPECT_NEAR(faceTurn(), wheel->angle, 0.01f) << "the drawn face shows the wheel's angle";
        step(30);
        EXPECT_EQ(ends, 1) << "the end is told once";
    }
}

TEST_F(Wheel, TurnsFastFirstThenSlowsOntoTheWinner) {
    wheel->Spin();
    step(1);
    const float first = wheel->angle;
    step(118);  // about half the spin
    const float mid = wheel->angle;
    step(60);
    // Samples fall at frames 1, 119, 179 and 239, while the angle still counts whole turns. At
    // rest it lies below 360, and a sample taken then would make the last difference meaningless.
    const float late = wheel->angle;
    step(60);
    const float later = wheel->angle;
    EXPECT_GT(mid, 360.f * 2) << "most of the turns happen in the first half";
    EXPECT_GT(late - mid, later - late) << "it slows down";
    EXPECT_GT(first, 0.f);
}

TEST_F(Wheel, PicksByChancesAndNeverAPieceWithoutChance) {
    wheel->pieces = {{10, 3.f, "", {}}, {20, 1.f, "", {}}, {30, 0.f, "", {}}};
    std::array<int, 3> wins{};
    // Chances 3 and 1 should give about 3000 and 1000 wins in 4000 draws, a ratio of 3; the
    // tolerance accepts 2.6 to 3.4.
    for (int i = 0; i < 4000; ++i) ++wins[static_cast<size_t>(wheel->pickWinner())];
    EXPECT_EQ(wins[2], 0);
    EXPECT_NEAR(double(wins[0]) / wins[1], 3.0, 0.4);
}

TEST_F(Wheel, DoesNotSpinWhenNoPieceCanWin) {
    // Two ways to have no winner: a piece whose chance is zero, and an empty list. Both must
    // refuse before the start callback fires.
    wheel->pieces = {{10, 0.f, "", {}}};
    EXPECT_FALSE(wheel->Spin());
    wheel->pieces.clear();
    EXPECT_FALSE(wheel->Spin());
    EXPECT_EQ(starts, 0);
}

TEST_F(Wheel, BuildsOneSliceAndLabelPerPieceOnItsFace) {
    int slices = 0;
    for (auto* c : face->children())
        if (auto* img = c->getComponent<engine::Image>(); img && img->fillMethod == engine::Image::FillMethod::Radial) {
            ++slices;
            EXPECT_FLOAT_EQ(img->fillAmount, 1.f / 8.f);
        }
    EXPECT_EQ(slices, 8);
    EXPECT_NE(face->child("Amount3"), nullptr);
}

TEST(WheelPieceField, ABrokenPieceNamesWhatIsWrong) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Messages are compared whole, so rewording one in the codec or adding an icon to the list
    // means changing it here too.
    const Case cases[] = {
        {R"({"amout": 5})", "unknown wheel piece key 'amout'"},
        {R"({"amount": "50"})", "amount: expected a whole number, got text"},
        {R"({"amount": 5, "chance": -1})", "chance: must not be negative"},
        {R"([5, 1])", "expected a wheel piece object, got a list"},
        {R"({"amount": 5, "icon": "Sparkle"})",
         "icon: unknown member 'Sparkle' (one of None, Circle, Coin, Heart, Pause, Play, Star, Lock, Close, Check, "
         "Back, Next, Crosshair, Gear)"},
    };
    engine::NoRefs refs;
    for (const auto& c : cases) {
        WheelPiece piece;
        EXPECT_EQ(engine::FieldCodec<WheelPiece>::read(nlohmann::json::parse(c.json), piece, refs), c.error) << c.json;
    }
    WheelPiece piece;
    // An empty result means success.
    EXPECT_EQ(
        engine::FieldCodec<WheelPiece>::read(
            nlohmann::json::parse(R"({"amount": 50, "chance": 2, "picture": "coin", "icon": "Coin"})"), piece, refs),
        "");
    EXPECT_EQ(piece.amount, 50);
    EXPECT_FLOAT_EQ(piece.chance, 2.f);
    EXPECT_EQ(piece.icon, engine::Icon::Coin);
}

}  // namespace
