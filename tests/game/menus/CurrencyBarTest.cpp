// The currency bar counting coin, ticket and level changes: colours, sounds, bursts, the
// level label's steps and the level gauge, frame by frame on the headless clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/ParticleSystem.h"
#include "engine/storage/SaveDatabase.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/DataController.h"
#include "game/data/Utilities.h"
#include "game/menus/SharedMenusController.h"
#include "game/run/GameColors.h"
#include "tests/game/menus/MenuFixture.h"

namespace {

using game::DataController;
using game::GameColors;
using game::SharedMenusController;

// Tests prepare the save, call Build, change a value through DataController and then step frames
// while reading the bar's labels, colours and gauge. Anything the bar should start from must be
// saved before Build, because a later change is counted as an animation instead.
class CurrencyBar : public menutest::MenuScene {
protected:
    // A bar with every part, started on the save as it is now.
    void Build() {
        // The bar is wired by hand. All parts are assigned before the Step at the end, so the
        // bar's first frame already finds them.
        auto& root = engine::GameObject::Create("Bar", *canvas);
        bar = &root.AddComponent<SharedMenusController>();
        bar->containerGo = &root;
        bar->coinsLabel = &Part<engine::Text>(root, "coins");
        bar->ticketsLabel = &Part<engine::Text>(root, "tickets");
        bar->levelLabel = &Part<engine::Text>(root, "level");
        bar->usernameLabel = &Part<engine::Text>(root, "name");
        bar->levelBar = &Part<engine::Image>(root, "levelBar");
        bar->levelGlow = &Part<engine::Image>(root, "glow");
        bar->coinParticles = &Part<engine::ParticleSystem>(root, "coinBurst");
        bar->ticketParticles = &Part<engine::ParticleSystem>(root, "ticketBurst");
        Step();
    }

    // Creates a named child holding one component of the wanted type and returns that component,
    // ready to be assigned to a field of the bar.
    template <typename T>
    static T& Part(engine::GameObject& parent, const char* name) {
        return engine::GameObject::Create(name, parent).AddComponent<T>();
    }

    // Writes the stored level directly instead of earning experience, so call it before Build. The
    // whole part is the level and the fraction the progress within it: 3.25 is level 3, a quarter
    // done.
    static void SetLevel(float level) {
        ASSERT_TRUE(engine::Prefs::Obscured().SetFloat("playerLevel", level));
    }

    // Runs frames for `seconds` and gives each frame's label text, repeats dropped.
    static std::vector<std::string> Watch(const engine::Text& label, float seconds) {
        std::vector<std::string> seen;
        // Sixty frames make a second, so 1.2 seconds are 72 frames.
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
            Step();
            // Only neighbouring repeats are dropped. A value that comes back after a different one
            // is listed again, so a count that reverses stays visible.
            if (seen.empty() || seen.back() != label.text) {
                seen.push_back(label.text);
            }
        }
        return seen;
    }

    SharedMenusController* bar = nullptr;
};

TEST_F(CurrencyBar, StartsOnTheSavedValuesWithTheRawLevelFraction) {
    SetLevel(3.25f);
    DataController::SetPlayerName("Vela Quint");
    Build();
    EXPECT_EQ(bar->coinsLabel->text, "28,000");
    EXPECT_EQ(bar->ticketsLabel->text, "1");
    EXPECT_EQ(bar->levelLabel->text, "3");
    EXPECT_EQ(bar->usernameLabel->text, "Vela Quint");
    // At the start the gauge shows the plain fraction. With the margins used after an animation,
    // the same level would give 0.08 + 0.25 * 0.84 = 0.29.
    EXPECT_FLOAT_EQ(bar->levelBar->fillAmount, 0.25f);
    DataController::SetPlayerName("Oro Lark");
    // No frame is stepped in between: the new name must reach the label during the call itself.
    EXPECT_EQ(bar->usernameLabel->text, "Oro Lark");
}

struct CoinCase {
    const char* name;
    int amount;
    bool counts;  // the counting sound and the burst
    glm::vec4 flash;
};

class CoinChange : public CurrencyBar, public ::testing::WithParamInterface<CoinCase> {};

TEST_P(CoinChange, CountsTowardTheNewValueBlinkingInItsColour) {
    const CoinCase& c = GetParam();
    Build();
    DataController::AddCoins(c.amount);
    // Half a second in, the label is at the flash colour and half-way through the count.
    Step(30);
    const glm::vec4 shown = bar->coinsLabel->color;
    // The blink is sampled at a whole frame, which may fall slightly beside its peak, hence the
    // tolerance.
    EXPECT_NEAR(shown.g, c.flash.g, 0.06f);
    EXPECT_NEAR(shown.r, c.flash.r, 0.06f);
    const std::string half = bar->coinsLabel->text;
    // The label must be between the two ends: neither still waiting at the old value nor already
    // at the new one.
    EXPECT_NE(half, "28,000");
    EXPECT_NE(half, game::Utilities::FormatThousands(28000 + c.amount));
    // Together with the 30 frames above this makes 62, two more than the one-second count needs.
    Step(32);
    EXPECT_EQ(bar->coinsLabel->text, game::Utilities::FormatThousands(28000 + c.amount));
    EXPECT_EQ(bar->coinsLabel->color, GameColors::coinColor);
    EXPECT_EQ(PlaysOf(game::AudioType::COIN_COUNTING), c.counts ? 1 : 0);
    EXPECT_EQ(bar->coinParticles->PlayCount(), c.counts ? 1u : 0u);
}

// The case name becomes part of the test name, so it may hold only letters and digits, without
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Spends, CoinChange,
    ::testing::Values(CoinCase{"Gain", 6000, true, GameColors::valueIncreaseColor},
                      CoinCase{"SpendIsSilent", -6000, false, GameColors::valueDecreaseColor}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(CurrencyBar, ASpendCountsDownNeverUp) {
    Build();
    DataController::AddCoins(-9000);
    const std::vector<std::string> seen = Watch(*bar->coinsLabel, 1.2f);
    // At least three different texts are needed, so a label that jumps straight to the target
    // fails.
    ASSERT_GE(seen.size(), 3u);
    for (std::size_t i = 1; i < seen.size(); ++i) {
        // Text order equals value order only while the digit count stays the same, which holds
        // from 28,000 to 19,000. An amount ending at 9,500 would break the comparison, as "9,500"
        // sorts after "19,000".
        EXPECT_LT(seen[i], seen[i - 1]) << "step " << i;  // same width: text order is value order
    }
    EXPECT_EQ(seen.back(), "19,000");
}

TEST_F(CurrencyBar, ALongerCoinDurationHoldsForEveryLaterChange) {
    Build();
    // The duration is static, so it is set once through the class and both changes below have to
    // use it.
    SharedMenusController::CoinChangeAnimationDuration = 3.0f;
    for (const int amount : {3000, -1000}) {
        // The target is worked out before AddCoins, because Coins() already returns the new total
        // afterwards: 31,000 in the first round, 30,000 in the second.
        const int target = DataController::Coins() + amount;
        DataController::AddCoins(amount);
        Step(150);  // 2.5 s: still counting
        EXPECT_NE(bar->coinsLabel->text, game::Utilities::FormatThousands(target));
        // 150 + 33 frames are 3.05 seconds, just past the three-second count.
        Step(33);
        EXPECT_EQ(bar->coinsLabel->text, game::Utilities::FormatThousands(target));
    }
    // The blink keeps its one-second beat over the longer count.
    const glm::vec4 rise = GameColors::valueIncreaseColor;
    const glm::vec4 base = GameColors::coinColor;
    // Half-way through a second the blink is fully at the flash colour, and on the whole second it
    // is back at the base. 2.5 therefore matches 0.5, whatever the length of the count.
    EXPECT_EQ(SharedMenusController::BlinkColor(base, rise, 0.5f), rise);
    EXPECT_EQ(SharedMenusController::BlinkColor(base, rise, 2.5f), rise);
    EXPECT_EQ(SharedMenusController::BlinkColor(base, rise, 2.0f), base);
}

TEST_F(CurrencyBar, TicketsCountAndBurstOnlyOnAGain) {
    Build();
    // The save starts with one ticket, so the label goes to 5 and then, after spending two, to 3.
    // PlayCount adds up over the test, so staying at 1 shows the spend set off no burst.
    DataController::AddTickets(4);
    Step(62);
    EXPECT_EQ(bar->ticketsLabel->text, "5");
    EXPECT_EQ(bar->ticketParticles->PlayCount(), 1u);
    DataController::AddTickets(-2);
    Step(62);
    EXPECT_EQ(bar->ticketsLabel->text, "3");
    EXPECT_EQ(bar->ticketParticles->PlayCount(), 1u);
    EXPECT_EQ(PlaysOf(game::AudioType::COIN_COUNTING), 0);
}

TEST_F(CurrencyBar, AGainAcrossTwoLevelsStepsTheLabelTwiceAndRefillsTheGauge) {
    SetLevel(1.5f);
    Build();
    // Level 1 needs its share, level 2 all of its own, then a little into level 3.
    const int xp = DataController::RequiredXpForLevel(1) / 2 +
                   DataController::RequiredXpForLevel(2) +
                   DataController::RequiredXpForLevel(3) / 4;
    DataController::AddXp(xp);
    // The stored level jumps to 3 at once; only the label and the gauge take time to catch up.
    ASSERT_EQ(DataController::PlayerLevel(), 3);
    std::vector<float> fills;
    // The list starts with the text shown before the first frame, so the old level counts as a
    // step too.
    std::vector<std::string> labels{bar->levelLabel->text};
    for (int frame = 0; frame < 64; ++frame) {
        Step();
        fills.push_back(bar->levelBar->fillAmount);
        if (labels.back() != bar->levelLabel->text) {
            labels.push_back(bar->levelLabel->text);
        }
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"1", "2", "3"}));
    int refills = 0;
    for (std::size_t i = 1; i < fills.size(); ++i) {
        // While animating, the gauge stays between 0.08 and 0.92, a span of 0.84.
        EXPECT_GE(fills[i], 0.08f - 1e-4f);
        EXPECT_LE(fills[i], 0.92f + 1e-4f);
        // A refill shows as a sharp drop from one frame to the next, up to 0.84 from full to
        // empty. The limit of 0.3 keeps small changes from counting.
        refills += fills[i] < fills[i - 1] - 0.3f ? 1 : 0;
    }
    EXPECT_EQ(refills, 2);
    // A quarter of level 3 is earned, so the gauge ends near 0.08 + 0.21 = 0.29.
    EXPECT_NEAR(bar->levelBar->fillAmount, 0.08f + 0.25f * 0.84f, 1e-3f);
}

TEST_F(CurrencyBar, TheGaugeKeepsItsMarginsAfterAnAnimation) {
    SetLevel(4.0f);
    Build();
    // The first display has no margin, so an exact level gives 0 here but 0.08 at the end of the
    // test.
    EXPECT_FLOAT_EQ(bar->levelBar->fillAmount, 0.0f);
    DataController::AddXp(DataController::RequiredXpForLevel(4) / 2);
    Step(62);
    EXPECT_NEAR(bar->levelBar->fillAmount, 0.08f + 0.5f * 0.84f, 1e-3f);
    // Adds what the halved amount left over, so integer division loses nothing: a requirement of
    // 101 would be split into 50 and 51.
    DataController::AddXp(DataController::RequiredXpForLevel(4) -
                          DataController::RequiredXpForLevel(4) / 2);
    Step(62);
    EXPECT_EQ(bar->levelLabel->text, "5");
    EXPECT_FLOAT_EQ(bar->levelBar->fillAmount, 0.08f);
}

}  // namespace
