// The `spades` game: the shell (window, loop, options) around the engine.
#include <algorithm>
#include <cstdio>

#include "app/engine/Node.h"
#include "app/engine/Scene.h"
#include "app/render/AppShell.h"
#include "app/render/Showcase.h"
#include "core/Log.h"

namespace {
// Until the game's scenes are registered here, the shell runs an empty scene;
// --showcase opens the renderer's sample table instead.
void RegisterScenes(spades::AppShell& shell) {
    auto& scenes = shell.GetEngine().Scenes();
    scenes.Register("Empty", [](spades::Scene&) {});
    scenes.Register("Showcase", [](spades::Scene& scene) { spades::BuildShowcase(scene.Root()); });
}
}  // namespace

int main(int argc, char** argv) {
    spades::ShellOptions options;
    std::string error;
    if (!spades::ParseShellOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "spades: %s\n%s", error.c_str(), spades::ShellUsage().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(spades::ShellUsage().c_str(), stdout);
        std::fputs("  --showcase            open the renderer's sample table\n", stdout);
        return 0;
    }
    const bool showcase = std::find(options.extra.begin(), options.extra.end(), "--showcase") != options.extra.end();
    for (const std::string& arg : options.extra)
        if (arg != "--showcase") spades::Log::Warning("unknown option " + arg + " ignored");

    spades::AppShell shell(options);
    if (!shell.Init()) return 1;
    RegisterScenes(shell);
    shell.GetEngine().Scenes().LoadImmediately(showcase ? "Showcase" : "Empty");
    return shell.Run();
}
