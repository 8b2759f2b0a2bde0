#include "table/screens/PlayScene.h"

#include "app/engine/Engine.h"
#include "app/platform/Preloader.h"
#include "table/screens/Autoplay.h"
#include "table/screens/SpadesBackToLobby.h"
#include "table/screens/SpadesBidSelectUI.h"
#include "table/screens/SpadesDistributUI.h"
#include "table/screens/SpadesInfoPopup.h"
#include "table/screens/SpadesPlayUI.h"
#include "table/screens/SpadesScoreUI.h"
#include "table/screens/SpadesWinUI.h"
#include "table/screens/TableScene.h"

namespace spades {

void RegisterPlayScene(Engine& engine, GS& gs) {
    engine.Scenes().Register("Play", [&engine, &gs](Scene& scene) {
        TableScene& table = scene.Add<TableScene>(gs, engine, scene.Root());
        scene.Add<SpadesPlayUI>(table);
        scene.Add<SpadesDistributUI>(table);
        scene.Add<SpadesBidSelectUI>(table);
        scene.Add<SpadesScoreUI>(table);
        scene.Add<SpadesWinUI>(table);
        scene.Add<SpadesBackToLobby>(table);
        scene.Add<SpadesInfoPopup>(table);
        scene.Add<Preloader>(table.overlay);
        Autoplay::AttachTable(table);
    });
}

}  // namespace spades
