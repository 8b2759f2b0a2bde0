/*
 * Keeps a table's game resumable: each finished hand is added to the game's records, the whole
 * table is copied into a SavedTable, and a saved one is put back. SavedRows encodes what Snapshot
 * gathers and CommitSafePoint passes it to the wallet's commit. Restore takes the same fields
 * back, so a field added to Snapshot needs its counterpart there.
 */
#include "table/screens/TableScene.h"

#include "app/platform/PrefsStore.h"
#include "core/Log.h"
#include "player/GS.h"
#include "rules/CardSet.h"

namespace spades {

void TableScene::WriteHandRecord(Varient variant, int handNumber) {
    const int game = recording ? recording->games : 1;
    // Lines are kept without their newline, which is added only on writing; Restore relies on this
    // when it writes them out again.
    gameHands.push_back(HandRecordLine(variant, game, handNumber, inPlay.Record(), inPlay.Rules()));
    gameTally.Add(variant, inPlay.Record());
    HandScores scored{};
    const auto& seats = inPlay.Seats();
    for (std::size_t s = 0; s < std::size_t(kSeatCount) && s < seats.size(); ++s) scored[s] = seats[s].handDetail;
    scoredHands.push_back(scored);
    if (recording && recording->writer) recording->writer->WriteLines(gameHands.back() + "\n");
}

SavedTable TableScene::Snapshot(bool handInPlay) const {
    SavedTable t;
    t.table = gs._tableInfo;
    t.robots = gs.tableRobots;
    t.rules = gs.tableRules;
    for (std::size_t s = 0; s < std::size_t(kSeatCount) && s < gs._playersUIInfo.size(); ++s) {
        const TablePlayerUIInfo& seat = gs._playersUIInfo[s];
        if (seat.detail) t.seats[s].player = *seat.detail;
        t.seats[s].picture = seat.pp;
    }
    t.pot = ledger.Pot();
    t.game = recording ? recording->games : 0;
    t.recordLines = gameHands;
    t.tally = gameTally;
    t.scoredHands = scoredHands;
    t.handInPlay = handInPlay;
    for (std::size_t i = 0; i < std::size_t(kDeckSize); ++i) t.deck[i] = CardOf(gs.OriginalCard[i]);
    if (handInPlay) {
        const HandRecord& record = inPlay.Record();
        t.dealer = record.dealer;
        const TableState& state = inPlay.State();
        // Bids are made in turn from the first seat; the seat whose turn has begun but
        // who has not bid yet is not among them (safe points come after a bid).
        const int made =
            std::min<int>(int(std::count(state.bidDecided.begin(), state.bidDecided.end(), true)), kSeatCount);
        // The seat is not stored, only the order: with firstSeat 2 and three bids decided,
        // t.bids[0] is seat 2's and the next two follow NextSeat.
        for (int k = 0, seat = record.firstSeat; k < made; ++k, seat = NextSeat(seat))
            t.bids.push_back({state.bid[std::size_t(seat)], state.blindNil[std::size_t(seat)]});
        for (int i = 0; i < record.playCount; ++i) t.plays.push_back(record.cards[std::size_t(i)]);
    }
    t.draws = rng.State();
    return t;
}

std::function<void(PrefsStore&)> TableScene::SavedRows(bool handInPlay) const {
    // The text is encoded here, not when the callback runs, so later changes at the table do not
    // reach it.
    return [text = EncodeSavedTable(Snapshot(handInPlay))](PrefsStore& s) { s.SetString(kSavedTableKey, text); };
}

void TableScene::CommitSafePoint(bool handInPlay) { gs.wallet.Commit(SavedRows(handInPlay)); }

bool TableScene::Restore(const SavedTable& saved, std::string* why) {
    // The steps that can fail come first, so a refused save leaves the pot, tally and hand records
    // as they were.
    if (!RestoreHand(saved, gs.OriginalCard, inPlay, why)) return false;
    if (!rng.SetState(saved.draws)) {
        if (why) *why = "no random state";
        return false;
    }
    ledger.Resume(saved.pot);
    gameHands = saved.recordLines;
    gameTally = saved.tally;
    scoredHands = saved.scoredHands;
    if (recording) {
        // Hands recorded from now on carry the saved game's number.
        recording->games = saved.game;
        // The record of this run starts with the hands the game played before it stopped.
        if (recording->writer)
            for (const std::string& line : saved.recordLines) recording->writer->WriteLines(line + "\n");
    }
    return true;
}

}  // namespace spades
