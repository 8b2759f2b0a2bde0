#pragma once
// The phone's toast and native information dialog as the game asks for them; the node
// versions the desktop draws are in ui/PlatformUI.h.
#include <functional>
#include <string_view>

namespace spades {

// The toast's duration codes.
namespace ToastDuration {
inline constexpr int kShort = 2;
inline constexpr int kLong = 3;
}  // namespace ToastDuration

class ToastService {
public:
    virtual ~ToastService() = default;
    // ToastDuration::kShort or kLong.
    virtual void ShowToast(std::string_view text, int durationCode) = 0;
};

class DialogService {
public:
    virtual ~DialogService() = default;
    // One button; `action` runs when it is pressed, then the dialog closes.
    virtual void ShowInfo(std::string_view title, std::string_view message, std::string_view buttonText,
                          std::function<void()> action) = 0;
};

}  // namespace spades
