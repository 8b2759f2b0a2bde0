// The `spades` game: the shell (window, loop, options) around the engine.
#include <cstdio>

#include "app/engine/Node.h"
#include "app/engine/Scene.h"
#include "app/render/AppShell.h"
#include "core/Log.h"

namespace {
// Until the game's scenes are registered here, the shell runs an empty scene.
void RegisterScenes(spades::AppShell& shell) {
    shell.GetEngine().Scenes().Register("Empty", [](spades::Scene&) {});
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
        return 0;
    }
    for (const std::string& arg : options.extra) spades::Log::Warning("unknown option " + arg + " ignored");

    spades::AppShell shell(options);
    if (!shell.Init()) return 1;
    RegisterScenes(shell);
    shell.GetEngine().Scenes().LoadImmediately("Empty");
    return shell.Run();
}
