/*
 * Builds a popup listing the table's house rules, sized to the number of lines, and returns its
 * root. The OK button and the back key run the same close handler, which shrinks the panel and
 * then destroys the root. That handler outlives this function, so it keeps a node reference and a
 * shared flag instead of locals.
 */
#include "table/screens/HouseRulesList.h"

#include <memory>
#include <string>
#include <vector>

#include "app/engine/Engine.h"
#include "app/engine/Popup.h"
#include "app/engine/Tween.h"
#include "player/GS.h"
#include "rules/RuleSet.h"
#include "table/screens/TableScene.h"
#include "ui/Kit.h"

namespace spades {

using namespace kit;
using namespace kit::Palette;

namespace {
constexpr float kPanelWidth = 660, kLineStep = 40, kTop = 120, kBottom = 130;
constexpr double kGrow = 0.25;
}  // namespace

Node& OpenHouseRulesList(TableScene& scene) {
    GS& gs = scene.gs;
    const Varient variant = gs._tableInfo._varient;
    std::vector<std::string> lines = HouseRuleLines(gs.tableRules, variant);
    if (lines.empty()) lines.push_back("This table plays the standard rules");

    Popup& root = scene.popups.Add<Popup>("houseRulesList", scene.gs.engine.Modals());
    root.fillParent = true;
    Image& dim = Picture(root, "dim", "solid", {}, {}, kShade);
    dim.fillParent = true;
    dim.raycastTarget = true;  // the table behind takes no touch while the list is up

    // Three rules give 120 + 130 + 3 * 40 = 370; the lines then sit at y 65, 25 and -15, above the
    // button at -129.
    const float height = kTop + kBottom + kLineStep * float(lines.size());
    Node& panel = PopupPanel(root, {kPanelWidth, height});
    Image& ribbon = Panel(panel, "ribbon", "panel/ribbon", {0, height * 0.5f - 4}, {420, 76}, 96);
    Outlined(Label(ribbon, "title", "HOUSE RULES", {0, 4}, 32, kCream, {.bold = true, .shadow = false}), kOutline, 3);
    Label(panel, "variant", VariantLabel(variant), {0, height * 0.5f - 70}, 20, kInk, {.bold = true, .shadow = false});
    float y = height * 0.5f - kTop;
    for (const std::string& line : lines) {
        Label(panel, "line", line, {0, y}, 20, kInk, {.box = {kPanelWidth - 60, kLineStep}, .shadow = false});
        y -= kLineStep;
    }

    NodeRef<Node> self(&root);
    // The button and the back key hold separate copies of the handler; sharing the flag lets just
    // the first close act.
    auto closing = std::make_shared<bool>(false);
    const auto close = [self, closing, &gs](const std::string& action) {
        Node* r = self.Get();
        if (action != "close" || *closing || !r) return;
        *closing = true;
        gs.PlaySFX(SoundClip::kClick);
        if (Node* p = r->FindChild("popup"))
            Tween::Scale(*p, 0.0f, kGrow).Ease(Ease::InBack).OnComplete([self] {
                // The root may have gone, or be queued to go, while the panel was shrinking.
                if (Node* n = self.Get(); n && !n->IsDestroyQueued()) n->Destroy();
            });
        else
            r->Destroy();
    };
    TextButton(panel, "close", "button/green", "close", "OK", {0, -height * 0.5f + 56}, {200, 60}, kButtonFont, close);
    panel.SetScale(0);
    Tween::Scale(panel, 1.0f, kGrow).Ease(Ease::OutBack);
    root.SetBack([close] {
        close("close");
        return true;
    });
    return root;
}

}  // namespace spades
