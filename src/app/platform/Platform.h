#pragma once
// Everything the phone platform would supply, as pointers to adapters. The game is
// built over one of these: the desktop's (DesktopPlatform) or a test's (TestPlatform, tests/support).
// The renderer fills in sound, vibration, clipboard and picture files.
#include "app/engine/Time.h"
#include "core/LocalTime.h"
#include "core/Random.h"

namespace spades {

class PrefsStore;
class AppFolders;
class Settings;
class DeviceFacts;
class SoundPlayer;
class Vibrator;
class Rumble;
class Clipboard;
class ImageFiles;
class AddressOpener;
class AnalyticsSink;
class ToastService;
class DialogService;
class GameServices;
class WebClient;
class CloudMessaging;
class PushService;
class StoreServices;
class GalleryPicker;
class WindowEvents;

struct Platform {
    PrefsStore* prefs = nullptr;
    AppFolders* folders = nullptr;
    Settings* settings = nullptr;
    DeviceFacts* device = nullptr;
    SoundPlayer* sound = nullptr;
    Vibrator* vibrator = nullptr;
    Rumble* rumble = nullptr;  // optional: a game controller, when the shell offers one
    Clipboard* clipboard = nullptr;
    ImageFiles* images = nullptr;
    AddressOpener* opener = nullptr;
    AnalyticsSink* analytics = nullptr;
    ToastService* toast = nullptr;
    DialogService* dialog = nullptr;
    GameServices* gameServices = nullptr;
    WebClient* web = nullptr;
    CloudMessaging* messaging = nullptr;
    PushService* push = nullptr;
    StoreServices* store = nullptr;
    Random* random = &Random::Global();
    // The local date and time every stored date and stamp is written from (tests fix it).
    LocalClock localTime = LocalNow;
    // Optional: the desktop's file chooser and the window's drops and typing (null: none).
    GalleryPicker* gallery = nullptr;
    WindowEvents* window = nullptr;

    // Every adapter is set (sound and the rest may be null adapters, never missing).
    bool Complete() const {
        return prefs && folders && settings && device && sound && vibrator && clipboard && images && opener &&
               analytics && toast && dialog && gameServices && web && messaging && push && store && random && localTime;
    }
};

}  // namespace spades
