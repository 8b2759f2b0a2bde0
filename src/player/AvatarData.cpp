/*
 * Turns the avatar store's list into JSON text and back, and makes a new list when there is none
 * to read. Reading is lenient per entry and strict about the frame: a bad member falls back to its
 * default, while text without the list gives nothing, and the caller then makes a new list.
 */
#include "player/AvatarData.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "core/Log.h"

namespace spades {
namespace {

using nlohmann::json;

// Leaves `out` untouched on failure, which is how a record keeps its default. A fraction such as
// 5.0 is refused too.
bool ReadInt(const json& obj, const char* key, int32_t& out) {
    const auto it = obj.find(key);
    if (it == obj.end()) return false;
    if (!it->is_number_integer()) return false;
    // Read wide first, so 3000000000 is refused instead of wrapping.
    const int64_t v = it->get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
    out = int32_t(v);
    return true;
}

}  // namespace

std::string DumpAvatarData(const AvatarData& data) {
    // The ordered type keeps the members in the order they are added here.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& a : data.Avatarist) {
        nlohmann::ordered_json e;
        e["id"] = a.id;
        e["price"] = a.price;
        e["state"] = int32_t(a.state);
        e["ImgSprite"] = a.ImgSprite;
        list.push_back(std::move(e));
    }
    nlohmann::ordered_json root;
    root["Avatarist"] = std::move(list);
    return root.dump();
}

std::optional<AvatarData> ParseAvatarData(std::string_view text) {
    // The false turns exceptions off; bad text comes back as a discarded value.
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        Log::Error("Avatar68Data is not a JSON object; making a new avatar list");
        return std::nullopt;
    }
    const auto list = root.find("Avatarist");
    if (list == root.end() || !list->is_array()) {
        Log::Error("Avatar68Data has no Avatarist list; making a new avatar list");
        return std::nullopt;
    }
    AvatarData data;
    bool damaged = false;
    for (const json& e : *list) {
        Avatar_Detail a;
        if (!e.is_object()) {
            damaged = true;
            // A bad element still takes its place, because pictures are bound to records by
            // position.
            data.Avatarist.push_back(a);
            continue;
        }
        damaged |= !ReadInt(e, "id", a.id);
        damaged |= !ReadInt(e, "price", a.price);
        int32_t state = 0;
        // The range is checked before the cast, so a stored 3 never becomes an enum value.
        if (ReadInt(e, "state", state) && state >= 0 && state <= 2)
            a.state = Avatar_Consume_State(state);
        else
            damaged = true;
        data.Avatarist.push_back(a);
    }
    if (damaged) Log::Warning("Avatar68Data has entries with missing or bad members; they keep the defaults");
    return data;
}

AvatarData NewAvatarList(size_t pictureCount, Random& rng) {
    AvatarData data;
    int32_t k = 0;
    for (size_t i = 0; i < pictureCount; ++i) {
        Avatar_Detail a;
        a.id = int32_t(i);
        if (i < size_t(kFreeAvatars)) {
            a.state = Avatar_Consume_State::Free;
            a.price = 0;
        } else {
            // Counts video avatars too, so prices follow the position: picture 5 has k = 1 and
            // costs 200 if sold for chips, picture 7 has k = 3 and costs 600.
            ++k;
            a.state = Avatar_Consume_State::Buy;
            a.price = rng.RangeInclusive(0, 9) < 5 ? kAvatarPriceStep * k : kVideoUnlockPrice;
        }
        data.Avatarist.push_back(a);
    }
    return data;
}

}  // namespace spades
