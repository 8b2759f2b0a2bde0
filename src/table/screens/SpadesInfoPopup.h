#pragma once
// The Quick introduction: what the variant is, shown on the first visit before the first
// hand (which starts when it is closed) and again from the table's info button.
#include "app/engine/Image.h"
#include "app/engine/Node.h"
#include "app/engine/Scene.h"
#include "table/screens/TablePace.h"

namespace spades {

struct TableScene;

namespace InfoTiming {
inline constexpr Paced kMove{0.5};  // the panel grows or shrinks
}

class SpadesInfoPopup : public SceneObject {
public:
    explicit SpadesInfoPopup(TableScene& scene);
    ~SpadesInfoPopup() override;
    SpadesInfoPopup(const SpadesInfoPopup&) = delete;
    SpadesInfoPopup& operator=(const SpadesInfoPopup&) = delete;

    static SpadesInfoPopup* Inst;

    void Show(bool isShow);
    void OnButtonClick(const std::string& action);  // "close"

    Node* root = nullptr;   // full canvas; inactive while closed
    Node* popup = nullptr;  // the panel
    Button* closeButton = nullptr;

private:
    void OnMoveEnd(bool isShow);

    TableScene& scene_;
};

}  // namespace spades
