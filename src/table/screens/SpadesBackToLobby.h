#pragma once
// The table menu: change the table cloth, leave the table (after a confirmation), close.
#include <string>

#include "app/engine/Image.h"
#include "app/engine/Node.h"
#include "app/engine/Scene.h"
#include "table/screens/TablePace.h"

namespace spades {

struct TableScene;

namespace MenuTiming {
inline constexpr Paced kPopup{0.5};  // the menu grows in / shrinks out
}

inline constexpr const char* kMenuLeaveMessage = "If you leave the table, You lose your boot amount & lose game.";

class SpadesBackToLobby : public SceneObject {
public:
    explicit SpadesBackToLobby(TableScene& scene);
    ~SpadesBackToLobby() override;
    SpadesBackToLobby(const SpadesBackToLobby&) = delete;
    SpadesBackToLobby& operator=(const SpadesBackToLobby&) = delete;

    static SpadesBackToLobby* Inst;

    void Show(bool isShow);
    // "changeTable", "back", "close"; anything else does nothing.
    void onPlayingScreenButtonclick(const std::string& str);
    void ChangeTable();

    Node* root = nullptr;   // active while the menu is open
    Node* popup = nullptr;  // the menu panel

private:
    void Build();
    TableScene& scene_;
};

}  // namespace spades
