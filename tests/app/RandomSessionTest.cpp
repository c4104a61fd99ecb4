// Long random sessions through the real window, checked after every action; and the shortening
// of a failing session that scripts/soak relies on.
#include "RandomSession.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lupora::testing {
namespace {

// Seeds and their lengths, 2,000 actions in all; scripts/soak runs many more.
struct SessionRow {
    const char* name;
    std::uint32_t seed;
    int actions;
};

class RandomSession : public ::testing::TestWithParam<SessionRow> {};

TEST_P(RandomSession, EveryCheckHoldsAfterEveryAction) {
    const SessionRow row = GetParam();
    const std::vector<SessionAction> actions = randomActions(row.seed, row.actions);
    if (const auto failure = runSession(actions)) {
        const std::vector<SessionAction> done(actions.begin(),
                                              actions.begin() + failure->action + 1);
        FAIL() << "seed " << row.seed << ", action " << failure->action << ": " << failure->what
               << "\nactions:\n"
               << describe(done) << "replay: scripts/soak --replay " << row.seed << ' '
               << row.actions;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomSession,
                         ::testing::Values(SessionRow{"seed_1", 1, 500},
                                           SessionRow{"seed_2", 2, 500},
                                           SessionRow{"seed_3", 3, 500},
                                           SessionRow{"seed_4", 4, 500}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RandomSessionActions, TheSameSeedGivesTheSameActions) {
    EXPECT_EQ(describe(randomActions(7, 300)), describe(randomActions(7, 300)));
    EXPECT_NE(describe(randomActions(7, 300)), describe(randomActions(8, 300)));
}

// A failure that needs actions 3, 17 and 40 together is shortened to exactly those.
TEST(RandomSessionShortening, KeepsOnlyTheActionsTheFailureNeeds) {
    std::vector<int> all(60);
    for (int i = 0; i < 60; ++i) {
        all[static_cast<std::size_t>(i)] = i;
    }
    const int needed[] = {3, 17, 40};
    int asked = 0;
    const auto fails = [&](const std::vector<int>& kept) {
        ++asked;
        return std::all_of(std::begin(needed), std::end(needed), [&](int index) {
            return std::find(kept.begin(), kept.end(), index) != kept.end();
        });
    };
    EXPECT_EQ(shortenFailing(all, fails), (std::vector<int>{3, 17, 40}));
    EXPECT_LT(asked, 200);
}

}  // namespace
}  // namespace lupora::testing
