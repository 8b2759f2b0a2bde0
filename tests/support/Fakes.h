/*
 * Keeps what the code under test sends to the platform in public fields and answers from other
 * public fields. A test sets the answers, runs the code, then reads the recorded lists. Failed
 * attempts are mostly recorded too, but the address opener keeps just what it accepted. Callbacks
 * take three paths: the store runs them inside the call, the gallery holds one until Poll(), and
 * the dialog, messaging and window fakes keep theirs for the test to trigger. Nothing here locks,
 * so use a fake from one thread.
 */
#pragma once
// The fakes that stand in for what the platform supplies: recording, in-memory and
// settable versions for tests and benchmarks. Never linked into the game.
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/platform/Analytics.h"
#include "app/platform/Device.h"
#include "app/platform/Media.h"
#include "app/platform/Notices.h"
#include "app/platform/OpenAddress.h"
#include "app/platform/PictureSources.h"
#include "app/platform/PrefsStore.h"
#include "app/platform/Store.h"

namespace spades {

// The two voices have separate lists, so the order of an effect relative to a card sound is not
// kept.
class RecordingSoundPlayer final : public SoundPlayer {
public:
    void Play(int clip) override { played.push_back(clip); }
    void PlayCard(int clip) override { cardPlayed.push_back(clip); }
    std::vector<int> played;      // the effect voice
    std::vector<int> cardPlayed;  // the card voice
};

class RecordingVibrator final : public Vibrator {
public:
    void Vibrate() override { ++count; }
    int count = 0;
};

class RecordingRumble final : public Rumble {
public:
    // Play() does not look at `present`, so a play made while it is false is still recorded and a
    // test can notice it.
    bool Present() override { return present; }
    void Play(float strength, int millis) override { plays.emplace_back(strength, millis); }
    bool present = true;
    std::vector<std::pair<float, int>> plays;
};

class MemoryClipboard final : public Clipboard {
public:
    void SetText(std::string_view value) override { text = std::string(value); }
    std::string GetText() const override { return text; }
    std::string text;
};

// Everything settable, for tests.
class FakeDevice final : public DeviceFacts {
public:
    std::string DeviceName() const override { return name; }
    std::string VersionText() const override { return version; }
    std::string ApplicationIdentifier() const override { return identifier; }
    bool InternetReachable() override { return online; }
    ScreenSize Screen() const override { return screen; }
    void SetKeepScreenOn(bool on) override { keepScreenOn = on; }
    void SetMultiTouchEnabled(bool enabled) override { multiTouch = enabled; }

    std::string name = "test-host";
    std::string version = "1.0";
    std::string identifier = "com.cardhaven.spades";
    bool online = true;
    ScreenSize screen;
    bool keepScreenOn = false;
    bool multiTouch = true;
};

class RecordingToast final : public ToastService {
public:
    struct Shown {
        std::string text;
        int durationCode;
    };
    void ShowToast(std::string_view text, int durationCode) override {
        shown.push_back({std::string(text), durationCode});
    }
    std::vector<Shown> shown;
};

class RecordingDialog final : public DialogService {
public:
    struct Shown {
        std::string title, message, buttonText;
        // ShowInfo() does not run this. A test presses the button by calling it, and calling an
        // empty std::function throws.
        std::function<void()> action;
    };
    void ShowInfo(std::string_view title, std::string_view message, std::string_view buttonText,
                  std::function<void()> action) override {
        shown.push_back({std::string(title), std::string(message), std::string(buttonText), std::move(action)});
    }
    std::vector<Shown> shown;
};

// For tests and for runs that must not touch disk. Counts flushes so tests can see them.
class MemoryPrefsStore final : public PrefsStore {
public:
    std::string GetString(std::string_view key, std::string_view def = {}) const override {
        return map_.GetString(key, def);
    }
    int32_t GetInt(std::string_view key, int32_t def = 0) const override { return map_.GetInt(key, def); }
    float GetFloat(std::string_view key, float def = 0.0f) const override { return map_.GetFloat(key, def); }
    void SetString(std::string_view key, std::string_view value) override { map_.Set(key, std::string(value)); }
    void SetInt(std::string_view key, int32_t value) override { map_.Set(key, value); }
    void SetFloat(std::string_view key, float value) override { map_.Set(key, value); }
    bool HasKey(std::string_view key) const override { return map_.Has(key); }
    void DeleteKey(std::string_view key) override { map_.Erase(key); }
    std::optional<PrefValue> GetValue(std::string_view key) const override {
        // Find() gives a pointer or null; the value is copied out, so the result does not depend
        // on later changes to the map.
        const PrefValue* v = map_.Find(key);
        return v ? std::optional<PrefValue>(*v) : std::nullopt;
    }
    // The attempt is counted before the result is chosen, so failed saves are in saveCount() too.
    // Values already set stay in the map either way.
    bool Save() override {
        ++saveCount_;
        return !failSaves;
    }

    int saveCount() const { return saveCount_; }
    bool failSaves = false;  // every save fails, as on a full disk
    const PrefsMap& map() const { return map_; }

private:
    PrefsMap map_;
    int saveCount_ = 0;
};

class RecordingOpener final : public AddressOpener {
public:
    bool Open(std::string_view address) override {
        // A refused address is left out of `opened`, so that list holds successful opens.
        if (!IsOpenableAddress(address) || missing) return false;
        opened.emplace_back(address);
        return true;
    }
    std::vector<std::string> opened;
    bool missing = false;  // no opener installed (no xdg-open)
};

class RecordingAnalytics final : public AnalyticsSink {
public:
    AnalyticsStatus CheckDependencies() override { return status; }
    AnalyticsStatus status = AnalyticsStatus::Available;
    struct Event {
        std::string name;
        nlohmann::json params;
    };
    void LogEvent(std::string_view name, const nlohmann::json& params) override {
        events.push_back({std::string(name), params});
    }
    // Appends without merging: setting one property twice leaves two entries, the latest last.
    void SetUserProperty(std::string_view name, std::string_view value) override {
        properties.emplace_back(std::string(name), std::string(value));
    }
    std::vector<Event> events;
    std::vector<std::pair<std::string, std::string>> properties;
};

class RecordingMessaging final : public CloudMessaging {
public:
    // The test calls the stored handlers to deliver a token or a message. A second Subscribe()
    // replaces both, so `subscriptions` is what reveals the repeat.
    void Subscribe(TokenHandler onToken, MessageHandler onMessage) override {
        this->onToken = std::move(onToken);
        this->onMessage = std::move(onMessage);
        ++subscriptions;
    }
    TokenHandler onToken;
    MessageHandler onMessage;
    int subscriptions = 0;
};

class RecordingPush final : public PushService {
public:
    void Init(std::string_view id) override { appId = std::string(id); }
    void SendTag(std::string_view key, std::string_view value) override {
        tags.emplace_back(std::string(key), std::string(value));
    }
    std::string appId;
    std::vector<std::pair<std::string, std::string>> tags;
};

// Files that live in a map: path -> sprite key written there. A path listed in
// `unreadable` exists but does not decode.
class FakeImageFiles final : public ImageFiles {
public:
    // The attempt is logged before failWrites is tested, so a failed write appears in `writes` but
    // leaves `files` unchanged.
    bool WritePng(std::string_view spriteKey, const std::string& path) override {
        writes.emplace_back(std::string(spriteKey), path);
        if (failWrites) return false;
        files[path] = std::string(spriteKey);
        return true;
    }
    // `unreadable` is tested first and wins over both the map and the disk. The disk is tried only
    // when the map lacks the path and readDisk is on. Success answers with a key built from the
    // path: "/a.png" gives "file:/a.png", not the sprite key written there.
    std::optional<std::string> LoadImage(const std::string& path) override {
        loads.push_back(path);
        if (unreadable.count(path)) return std::nullopt;
        if (!files.count(path) && !(readDisk && IsPngOnDisk(path))) return std::nullopt;
        return "file:" + path;
    }
    // Decoded "off the thread" at once: the answer waits for the first Collect.
    uint64_t DecodeScaled(const std::string& path, int maxSide) override {
        scaled.emplace_back(path, maxSide);
        // The result is settled here, so later changes to `files` do not alter it, and the path
        // lands in `loads` as well as `scaled`. The counter rises before use, so the first ticket
        // is 1.
        decoding[++tickets] = LoadImage(path);
        return tickets;
    }
    // A ticket answers once: its entry is erased after the answer is built, so a second Collect(),
    // or one after Forget(), gets "no such picture". A path that did not load gets "not a
    // picture", which keeps the two failures apart.
    PictureAnswer Collect(uint64_t ticket) override {
        const auto it = decoding.find(ticket);
        if (it == decoding.end()) return {PictureState::Failed, {}, "no such picture"};
        PictureAnswer a = it->second ? PictureAnswer{PictureState::Ready, *it->second, {}}
                                     : PictureAnswer{PictureState::Failed, {}, "not a picture"};
        decoding.erase(it);
        return a;
    }
    void Forget(uint64_t ticket) override { decoding.erase(ticket); }
    bool Readable(const std::string& path) const override { return files.count(path) > 0 && !unreadable.count(path); }
    std::optional<std::pair<int, int>> PictureSize(std::string_view) override { return pictureSize; }
    // No pixels are cut: the square goes into `crops` for the test to check, and the path gets the
    // sprite's key. The crop is recorded even when failWrites refuses it.
    bool WriteRoundCrop(std::string_view spriteKey, int x, int y, int side, int outSide,
                        const std::string& path) override {
        crops.push_back({std::string(spriteKey), x, y, side, outSide, path});
        if (failWrites) return false;
        files[path] = std::string(spriteKey);
        return true;
    }
    struct Crop {
        std::string sprite;
        int x, y, side, outSide;
        std::string path;
    };
    std::vector<Crop> crops;
    std::pair<int, int> pictureSize{400, 300};

    std::map<std::string, std::string> files;
    std::set<std::string> unreadable;
    std::vector<std::pair<std::string, std::string>> writes;  // (sprite key, path)
    std::vector<std::string> loads;
    std::vector<std::pair<std::string, int>> scaled;  // (path, maxSide) of each DecodeScaled
    std::map<uint64_t, std::optional<std::string>> decoding;
    uint64_t tickets = 0;
    bool failWrites = false;
    // Also read real files that start with the PNG signature (downloaded pictures).
    bool readDisk = false;
    // Compares just the first eight bytes, so a damaged picture with a good start passes. A
    // missing or shorter file fails the read and gives false. Binary mode keeps the signature's
    // line-end bytes from being translated.
    static bool IsPngOnDisk(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        char head[8] = {};
        return in.read(head, 8) && std::string_view(head, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8);
    }
};

// For tests: every answer set by hand, delivered at once.
class FakeStore final : public StoreServices {
public:
    // The count rises first and becomes the number in ReviewInfo. Failures count too: one failed
    // request followed by a good one hands out 2.
    void RequestReviewFlow(ReviewInfoDone done) override {
        ++requests;
        if (requestError == ReviewErrorCode::NoError)
            done(ReviewErrorCode::NoError, ReviewInfo{requests});
        else
            done(requestError, std::nullopt);
    }
    void LaunchReviewFlow(const ReviewInfo&, ReviewDone done) override {
        ++launches;
        done(launchError);
    }
    // `update` is passed along even when updateOk is false, so the flag has to be checked first.
    void GetAppUpdateInfo(UpdateInfoDone done) override { done(updateOk, update, updateOk ? "" : "no store"); }
    void StartUpdate(const AppUpdateInfo&, const AppUpdateOptions&, UpdateDone done) override {
        ++updatesStarted;
        done(true);
    }
    ReviewErrorCode requestError = ReviewErrorCode::NoError;
    ReviewErrorCode launchError = ReviewErrorCode::NoError;
    AppUpdateInfo update;
    bool updateOk = true;
    int requests = 0, launches = 0, updatesStarted = 0;
};

// For tests: picks what `next` holds; records the drop handler.
class FakeGallery final : public GalleryPicker {
public:
    // The title is recorded even with no picker installed; `done` is then dropped uncalled.
    // Otherwise it waits for Poll(), and another pick or TakePicture() before that replaces it.
    bool PickImage(std::string_view title, Picked done) override {
        titles.emplace_back(title);
        if (!installed) return false;
        pending = std::move(done);
        return true;
    }
    void Poll() override {
        // `pending` is emptied before the callback runs, so a pick started inside the callback
        // survives and is answered at the next Poll(). `next` is not cleared and serves later
        // picks too.
        if (pending) std::exchange(pending, {})(next);
    }
    bool CameraAvailable() const override { return camera; }
    bool TakePicture(Picked done) override {
        ++shots;
        pending = std::move(done);
        return true;
    }
    bool installed = true;
    bool camera = false;  // a platform with a camera layer
    int shots = 0;
    std::optional<std::string> next;
    std::vector<std::string> titles;
    Picked pending;
};

class FakeWindowEvents final : public WindowEvents {
public:
    void SetDropHandler(std::function<void(const std::string&)> h) override { onDrop = std::move(h); }
    // Plays the part of a user dropping a file; before a handler is set it does nothing.
    void Drop(const std::string& path) {
        if (onDrop) onDrop(path);
    }
    std::function<void(const std::string&)> onDrop;
};

}  // namespace spades
