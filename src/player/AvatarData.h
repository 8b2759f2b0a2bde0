#pragma once
// The avatar store's records and their stored JSON form ("Avatar68Data").
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Random.h"

namespace spades {

enum class Avatar_Consume_State : int32_t { Free = 0, Purchased = 1, Buy = 2 };

// One avatar of the store. price -100 means "unlock by watching a video".
struct Avatar_Detail {
    int32_t id = 0;  // index of its picture in GS.AvatarList
    int32_t price = 0;
    Avatar_Consume_State state = Avatar_Consume_State::Free;
    std::string ImgSprite;  // sprite key, bound from AvatarList by index after loading

    friend bool operator==(const Avatar_Detail&, const Avatar_Detail&) = default;
};

struct AvatarData {
    std::vector<Avatar_Detail> Avatarist;
};

inline constexpr int32_t kVideoUnlockPrice = -100;
inline constexpr int kFreeAvatars = 5;
inline constexpr int32_t kAvatarPriceStep = 200;

// {"Avatarist":[{"id":0,"price":0,"state":0,"ImgSprite":"avatar/0"}, ...]}. The sprite
// is written for readability only; reading ignores it.
std::string DumpAvatarData(const AvatarData& data);
// Text that is not an object with an "Avatarist" array gives nullopt and one log line;
// an element with a bad member keeps the new record's value for it (logged).
std::optional<AvatarData> ParseAvatarData(std::string_view text);

// A new store for `pictureCount` pictures: the first five free, then 200 x k chips or a
// video for the k-th paid one, each an even draw of an integer 0..9 below 5.
AvatarData NewAvatarList(size_t pictureCount, Random& rng);

}  // namespace spades
