#pragma once
// The preferences store: typed string/int/float values under text keys. Writes are
// visible at once; Save() makes everything written so far durable in one step.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace spades {

// One stored value with its type.
using PrefValue = std::variant<int32_t, float, std::string>;

class PrefsStore {
public:
    virtual ~PrefsStore() = default;

    // A key holding a value of another type reads as the default, as on a phone.
    virtual std::string GetString(std::string_view key, std::string_view def = {}) const = 0;
    virtual int32_t GetInt(std::string_view key, int32_t def = 0) const = 0;
    virtual float GetFloat(std::string_view key, float def = 0.0f) const = 0;

    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual void SetInt(std::string_view key, int32_t value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;

    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;

    // The stored value with its own type, for loaders that read across types.
    virtual std::optional<PrefValue> GetValue(std::string_view key) const = 0;

    // Flush. Returns false when the values could not reach disk; they stay in memory.
    virtual bool Save() = 0;
};

// The values every implementation keeps in memory; the getters' type rules live here.
class PrefsMap {
public:
    std::string GetString(std::string_view key, std::string_view def) const;
    int32_t GetInt(std::string_view key, int32_t def) const;
    float GetFloat(std::string_view key, float def) const;
    void Set(std::string_view key, PrefValue value);
    bool Has(std::string_view key) const;
    // Returns whether the key was there.
    bool Erase(std::string_view key);
    const PrefValue* Find(std::string_view key) const;
    const std::map<std::string, PrefValue, std::less<>>& Values() const { return values_; }

private:
    std::map<std::string, PrefValue, std::less<>> values_;
};

}  // namespace spades
