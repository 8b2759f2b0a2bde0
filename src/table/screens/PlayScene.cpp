/*
 * Registers the builder that sets up the table scene whenever "Play" is loaded. The builder sets
 * the pace from the settings, makes the TableScene and then hands that one object to the
 * controllers, which share it. What has to last between visits is made outside the builder and
 * captured by it.
 */
#include "table/screens/PlayScene.h"

#include <memory>

#include "app/engine/Engine.h"
#include "player/GS.h"
#include "table/screens/SpadesBackToLobby.h"
#include "table/screens/SpadesBidSelectUI.h"
#include "table/screens/SpadesDistributUI.h"
#include "table/screens/SpadesInfoPopup.h"
#include "table/screens/SpadesPlayUI.h"
#include "table/screens/SpadesScoreUI.h"
#include "table/screens/SpadesWinUI.h"
#include "table/screens/TableKeys.h"
#include "table/screens/TablePace.h"
#include "table/screens/TableScene.h"
#include "table/screens/TableStandings.h"
#include "ui/Preloader.h"

namespace spades {

void RegisterPlayScene(Engine& engine, GS& gs, HandRecordWriter* recorder,
                       std::function<void(std::string_view)> onTableMoment) {
    // Games are counted across table visits, so the record's game numbers run on.
    auto recording = std::make_shared<TableRecording>();
    recording->writer = recorder;
    recording->onMoment = std::move(onTableMoment);
    engine.Scenes().Register("Play", [&engine, &gs, recording](Scene& scene) {
        TablePace::Set(TablePace::FromSettings(gs.platform.settings));
        TableScene& table = scene.Add<TableScene>(gs, engine, scene.Root());
        // The table gets a plain pointer; the shared_ptr captured by the builder keeps the
        // recording alive.
        table.recording = recording.get();
        scene.Add<SpadesPlayUI>(table);
        scene.Add<SpadesDistributUI>(table);
        scene.Add<SpadesBidSelectUI>(table);
        scene.Add<SpadesScoreUI>(table);
        scene.Add<SpadesWinUI>(table);
        scene.Add<SpadesBackToLobby>(table);
        scene.Add<SpadesInfoPopup>(table);
        scene.Add<TableKeys>(table);
        scene.Add<TableStandings>(table);
        // gs keeps this callback after the scene is gone, so the root reference is tested before
        // `table` is touched.
        gs.onTableComfortsChanged = [&gs, &table, root = NodeRef<>(&scene.Root())] {
            if (!root.Get()) return;  // the scene, and its table, have gone
            TablePace::Set(TablePace::FromSettings(gs.platform.settings));
            if (table.standings) table.standings->Refresh();
        };
        scene.Add<Preloader>(table.overlay);
    });
}

}  // namespace spades
