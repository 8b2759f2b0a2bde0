#pragma once
// Opening an address with the desktop: web pages and mail links only.
#include <string>
#include <string_view>
#include <vector>

namespace spades {

// http://, https:// (with a host) and mailto: addresses without control characters.
bool IsOpenableAddress(std::string_view address);

class AddressOpener {
public:
    virtual ~AddressOpener() = default;
    // False when the address is refused or the opener cannot be started (logged).
    virtual bool Open(std::string_view address) = 0;
};

// Starts the desktop's opener with the address as its one argument, never through a shell.
class DesktopOpener final : public AddressOpener {
public:
    explicit DesktopOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
    ~DesktopOpener() override;
    DesktopOpener(const DesktopOpener&) = delete;
    DesktopOpener& operator=(const DesktopOpener&) = delete;

    bool Open(std::string_view address) override;
    // Collects openers that have finished; Open calls it too.
    void Reap();
    size_t running() const { return children_.size(); }

private:
    std::string program_;
    std::vector<int> children_;
};

}  // namespace spades
