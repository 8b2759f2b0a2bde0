#pragma once
// SIGINT, SIGTERM, SIGHUP and SIGQUIT ask the game to quit like closing the window does, so the frame
// loop can end the run in order (the profile saved) instead of dying mid-frame.
namespace spades {

void InstallQuitSignals();
// Puts the default handlers back.
void RemoveQuitSignals();
bool QuitRequested();
void ClearQuitRequest();

}  // namespace spades
