// The settings reader: any file content either leaves the settings as they were or
// applies an object layer over them; reading any setting afterwards never fails.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/platform/Settings.h"
#include "core/Log.h"

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (spades::Log::SetQuiet(true), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    spades::Settings settings;
    const nlohmann::json before = settings.values();
    const bool applied = settings.LoadText(text, "fuzz input");
    Require(settings.values().is_object());
    if (!applied) Require(settings.values() == before);
    // Keys the layer does not name keep their built-in values.
    const nlohmann::json layer = nlohmann::json::parse(text, nullptr, false);
    for (const auto& [key, value] : before.items()) {
        Require(settings.Has(key));
        if (!applied || !layer.is_object() || !layer.contains(key)) Require(settings.values()[key] == value);
    }
    for (const auto& [key, value] : settings.values().items()) {
        (void)value;
        settings.GetString(key);
        settings.GetInt(key);
        settings.GetDouble(key);
        settings.GetBool(key);
    }
    // An override line is read the same way as a file.
    settings.ApplyOverride(std::string("fuzzed=") + std::string(text.substr(0, 4096)));
    return 0;
}
