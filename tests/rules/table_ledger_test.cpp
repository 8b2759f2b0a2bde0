// The table's books: boot, pot, nil counters and the payout, on the records the game keeps.
#include <gtest/gtest.h>

#include <vector>

#include "rules/TableLedger.h"

namespace spades {
namespace {

// Runs a TableLedger against a small set of books: the user's profile, five robots and four seats.
// TakeBoot fills the pot, moves the seated robots down the roster and counts the game; Settle
// later shares out that same pot, so it needs a TakeBoot on the same ledger before it. The seats
// point at the profile's own records, which lets a test see that the chips there stay as they
// were.
struct Books {
    PlayersData profile;
    std::vector<TablePlayerUIInfo> seats;
    TableLedger ledger;
    Books() {
        profile.myInfo.chip = 10000;
        profile.myInfo.highestChip = 9000;  // an old record below the balance
        for (int i = 0; i < 5; ++i) {
            PlayerInfo robot;
            robot.userId = 100 + i;
            robot.chip = 50000;
            profile.AddRoboPlayer(robot);
        }
        seats.push_back({&profile.myInfo, ""});
        // The seat points at the robot itself, not at its place in the roster, so it stays valid
        // when TakeBoot reorders RoboPlayerDetails.
        for (int s = 1; s < 4; ++s) seats.push_back({profile.RoboPlayerDetails[std::size_t(s - 1)].get(), ""});
    }
    std::vector<int32_t> RosterIds() const {
        std::vector<int32_t> ids;
        for (const auto& r : profile.RoboPlayerDetails) ids.push_back(r->userId);
        return ids;
    }
};

// The ledger decides; the chips themselves move through the wallet.
TEST(TableLedger, TheBootFillsThePotAndCountsTheGame) {
    Books b;
    EXPECT_EQ(b.ledger.Pot(), 0);
    b.ledger.TakeBoot(Varient::Solo, 2000, b.seats, b.profile);
    // Four seats at 2000 each.
    EXPECT_EQ(b.ledger.Pot(), 8000);
    EXPECT_EQ(b.profile.myInfo.chip, 10000);
    for (int s = 1; s < 4; ++s) EXPECT_EQ(b.seats[std::size_t(s)].detail->chip, 50000);
    EXPECT_EQ(b.profile.statistics.soloGamePlay, 1);
    EXPECT_EQ(b.profile.statistics.partnerGamePlay, 0);
    // The robots that sat down go to the end of the roster, in seat order.
    EXPECT_EQ(b.RosterIds(), (std::vector<int32_t>{103, 104, 100, 101, 102}));
    b.ledger.TakeBoot(Varient::Classic, 1000, b.seats, b.profile);
    EXPECT_EQ(b.profile.statistics.partnerGamePlay, 1);
}

TEST(TableLedger, NilBidsCountByVariantAndBlindness) {
    struct Case {
        Varient variant;
        bool blind;
        int32_t Statistics::*counter;
    };
    const Case cases[] = {
        {Varient::Classic, false, &Statistics::partnerGameNil},
        {Varient::Suicide, false, &Statistics::partnerGameNil},
        {Varient::Solo, false, &Statistics::soloGameNil},
        {Varient::Classic, true, &Statistics::partnerGameBlindNil},
    };
    for (const Case& c : cases) {
        Statistics s;
        TableLedger::CountNilBid(c.variant, c.blind, s);
        EXPECT_EQ(s.*c.counter, 1);
        // With the named counter at 1, a sum of 1 shows the other two were left at zero. A blind
        // nil thus adds to its own counter and not to the plain one.
        EXPECT_EQ(s.partnerGameNil + s.soloGameNil + s.partnerGameBlindNil, 1);
    }
}

TEST(TableLedger, SettlingPaysOutThePot) {
    Books b;
    b.ledger.TakeBoot(Varient::Classic, 2000, b.seats, b.profile);
    std::array<PlayerInfo*, kSeatCount> players{};
    for (int s = 0; s < 4; ++s) players[std::size_t(s)] = b.seats[std::size_t(s)].detail;
    // Seats 0 and 2 play together and stand at 120 each against 30, so they split the pot of 4 x
    // 2000 = 8000 into 4000 each.
    const GamePayout p = b.ledger.Settle(Varient::Classic, 2000, {120, 30, 120, 30}, players, b.profile);
    EXPECT_EQ(p.verdict, PartnerVerdict::UserSideWins);
    EXPECT_EQ(p.paid, (std::array<int64_t, 4>{4000, 0, 4000, 0}));
    EXPECT_EQ(b.profile.myInfo.chip, 10000);  // paid by the wallet
    EXPECT_EQ(b.profile.statistics.partnerGameWon, 1);
    EXPECT_EQ(b.ledger.Pot(), 0);
}

}  // namespace
}  // namespace spades
