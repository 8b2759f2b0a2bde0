// The lobby by keyboard: Left and Right move a focus over the play row's variants and the
// private table, Enter or Space presses the focused one. A popup over the lobby takes the
// keys instead (Enter presses its main button).
#include <algorithm>

#include "app/engine/Engine.h"
#include "app/engine/Image.h"
#include "app/engine/ScrollView.h"
#include "lobby/DashboardUI.h"
#include "lobby/PlayBtnCell.h"
#include "player/GS.h"
#include "ui/Kit.h"

namespace spades {

namespace {
constexpr Vec2 kKeyFocusSize{120, 8};
constexpr float kKeyFocusGap = 12;  // under the focused button
}  // namespace

std::vector<Button*> DashboardUI::KeyTargets() const {
    std::vector<Button*> out;
    for (PlayBtnCell* c : cells_)
        if (Node* b = c ? c->button.Get() : nullptr) out.push_back(static_cast<Button*>(b));
    if (privateBtn) out.push_back(privateBtn);
    return out;
}

void DashboardUI::BuildKeys(Node& root) {
    keyFocus_ = &kit::Panel(root, "keyFocus", "solid", {}, kKeyFocusSize, 0, kit::Palette::kGold);
    keyFocus_->SetActive(false);
    keyFocus_->EveryFrame([this](float) {
        const bool free = !gs_.engine.Modals().AnyUp();
        if (free)
            for (const KeyPress& press : gs_.engine.Input().KeysThisFrame()) OnKey(press);
        const std::vector<Button*> targets = KeyTargets();
        Button* target = focus_ >= 0 && focus_ < int(targets.size()) ? targets[std::size_t(focus_)] : nullptr;
        keyFocus_->SetActive(free && target && target->IsShown());
        if (!keyFocus_->IsActive()) return;
        const Vec2 below = target->LocalToWorld({0, -target->size.y * 0.5f - kKeyFocusGap});
        keyFocus_->position = root_->WorldToLocal(below);
    });
}

bool DashboardUI::OnKey(const KeyPress& press) {
    const std::vector<Button*> targets = KeyTargets();
    if (targets.empty()) return false;
    const int last = int(targets.size()) - 1;
    switch (press.key) {
        case Key::Left:
        case Key::Right: {
            const int step = press.key == Key::Right ? 1 : -1;
            focus_ = focus_ < 0 ? (step > 0 ? 0 : last) : std::clamp(focus_ + step, 0, last);
            // The row brings a focused variant towards its middle.
            const int variants = int(cells_.size());
            if (playRow && focus_ < variants && variants > 1)
                playRow->SetNormalizedPosition(float(focus_) / float(variants - 1));
            return true;
        }
        case Key::Enter:
        case Key::Space: {
            if (focus_ < 0 || focus_ > last) return false;
            Button* b = targets[std::size_t(focus_)];
            if (!b->interactable || !b->IsShown() || !b->onAction) return false;
            const auto act = b->onAction;
            act(b->action);
            return true;
        }
        default: return false;
    }
}

}  // namespace spades
