#include "TableFixture.h"
#include "table/screens/PlayScene.h"
#include "table/screens/TableSetup.h"

namespace spades::test {
namespace {

class ComfortsTest : public TableTest {
protected:
    void TearDown() override { TablePace::Set(AnimationSpeed::Normal); }
    // Game seconds from the table's opening to the end of its first hand, the autopilot playing.
    double FirstHandSeconds(const char* speed) {
        platform.settings.Set(SettingKey::kAnimationSpeed, speed);
        pilot.emplace(engine, gs, 1, false);
        const double start = Now();
        Open();
        EXPECT_TRUE(RunUntil([&] { return handOver; }, 400)) << speed;
        return Now() - start;
    }
};

TEST(TablePaceTest, NamesAndFactors) {
    struct Case {
        const char* name;
        AnimationSpeed speed;
        double factor;
    };
    for (const Case c : {Case{"normal", AnimationSpeed::Normal, 1.0}, Case{"fast", AnimationSpeed::Fast, 0.5},
                         Case{"fastest", AnimationSpeed::Fastest, 0.25}}) {
        ASSERT_EQ(AnimationSpeedFromName(c.name), c.speed) << c.name;
        EXPECT_EQ(AnimationSpeedName(c.speed), c.name);
        TablePace::Set(c.speed);
        EXPECT_DOUBLE_EQ(TablePace::Factor(), c.factor) << c.name;
        EXPECT_DOUBLE_EQ(double(DealTiming::kGatherFlight), 0.3 * c.factor) << c.name;
    }
    TablePace::Set(AnimationSpeed::Normal);
    EXPECT_FALSE(AnimationSpeedFromName("Fast"));
    Settings garbled;
    garbled.Set(SettingKey::kAnimationSpeed, "ludicrous");
    EXPECT_EQ(TablePace::FromSettings(&garbled), AnimationSpeed::Normal);
    EXPECT_EQ(TablePace::FromSettings(nullptr), AnimationSpeed::Normal);
}

// The same seeded hand at Normal and at Fast: every wait and tween at half time.
TEST_F(ComfortsTest, AHandAtFastTakesHalfTheTimeOfNormal) {
    const double normal = FirstHandSeconds("normal");
    handOver = false;
    rng = Random{7};
    const double fast = FirstHandSeconds("fast");
    EXPECT_GT(normal, 30);
    EXPECT_NEAR(fast / normal, 0.5, 0.03) << normal << " s against " << fast << " s";
}

}  // namespace
}  // namespace spades::test
