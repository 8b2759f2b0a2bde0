/*
 * Keeps typed values in an ordered map and sends the typed getters through Find(), so a missing
 * key and a value of another type both end in the caller's default.
 */
#include "app/platform/PrefsStore.h"

namespace spades {

const PrefValue* PrefsMap::Find(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

std::string PrefsMap::GetString(std::string_view key, std::string_view def) const {
    const PrefValue* v = Find(key);
    if (const auto* s = v ? std::get_if<std::string>(v) : nullptr) return *s;
    return std::string(def);
}

// Number types are not converted: a key stored as the float 3.0 gives def here.
int32_t PrefsMap::GetInt(std::string_view key, int32_t def) const {
    const PrefValue* v = Find(key);
    if (const auto* i = v ? std::get_if<int32_t>(v) : nullptr) return *i;
    return def;
}

float PrefsMap::GetFloat(std::string_view key, float def) const {
    const PrefValue* v = Find(key);
    if (const auto* f = v ? std::get_if<float>(v) : nullptr) return *f;
    return def;
}

// Replaces value and type together: after an int under a key is overwritten with 1.5f, GetInt() on
// it gives the default.
void PrefsMap::Set(std::string_view key, PrefValue value) {
    const auto it = values_.find(key);
    if (it != values_.end())
        it->second = std::move(value);
    else
        values_.emplace(std::string(key), std::move(value));
}

bool PrefsMap::Has(std::string_view key) const { return values_.find(key) != values_.end(); }

bool PrefsMap::Erase(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) return false;
    values_.erase(it);
    return true;
}

}  // namespace spades
