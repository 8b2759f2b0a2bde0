#pragma once
// The user and three robots seated at GS's table, as the table screens' tests want them:
// robots with known ids, names and chips, the user's picture and three avatars.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "player/GS.h"

namespace spades::test {

// namePrefix "" keeps the new record's default name.
inline std::array<PlayerInfo*, 3> SeatUserAndRobots(GS& gs, int32_t firstRobotId, int64_t robotChips,
                                                    std::string_view namePrefix = "Robot ") {
    std::array<PlayerInfo*, 3> robots{};
    for (int i = 0; i < 3; ++i) {
        PlayerInfo robot;
        robot.userId = firstRobotId + i;
        if (!namePrefix.empty()) robot.username = std::string(namePrefix) + std::to_string(i);
        robot.chip = robotChips;
        robots[std::size_t(i)] = &gs.myProfile.AddRoboPlayer(robot);
    }
    gs._playersUIInfo = {{&gs.myProfile.myInfo, "profile/default"},
                         {robots[0], "avatar/1"},
                         {robots[1], "avatar/2"},
                         {robots[2], "avatar/3"}};
    return robots;
}

}  // namespace spades::test
