#pragma once
// Screens that can be opened by name over the lobby (`spades --open NAME`), so every popup
// can be reached headless for a screenshot or a test. Each layer adds the screens it owns.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace spades {

class ScreenOpeners {
public:
    using Opener = std::function<void()>;

    // A later opener with the same name replaces the earlier one.
    void Add(std::string name, Opener open) { openers_[std::move(name)] = std::move(open); }
    bool Has(std::string_view name) const { return openers_.find(name) != openers_.end(); }

    // Runs the opener; false when no screen has that name.
    bool Open(std::string_view name) const {
        const auto it = openers_.find(name);
        if (it == openers_.end()) return false;
        it->second();
        return true;
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& [name, open] : openers_) names.push_back(name);
        return names;
    }

private:
    std::map<std::string, Opener, std::less<>> openers_;
};

}  // namespace spades
