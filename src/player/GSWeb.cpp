// GS's use of the maker's web services: the usage-tracking reports and the more-games list.
#include <algorithm>
#include <charconv>

#include <nlohmann/json.hpp>

#include "app/engine/Engine.h"
#include "app/platform/Analytics.h"
#include "app/platform/Device.h"
#include "app/platform/OpenAddress.h"
#include "app/platform/PrefsStore.h"
#include "app/platform/Settings.h"
#include "core/LocalTime.h"
#include "core/Log.h"
#include "player/GS.h"
#include "ui/PlatformUI.h"

namespace spades {
namespace {

constexpr const char* kTrackingService = "spades";
constexpr const char* kTrackingOs = "Android";
constexpr const char* kDefaultLocation = "Others";
constexpr const char* kOrganization = "vantri";
constexpr const char* kMarketScheme = "market://";
constexpr const char* kStoreWebBase = "https://play.google.com/store/apps/";

// A float as its shortest decimal text: 1 -> "1", 1.5 -> "1.5".
std::string ShortestText(float v) {
    // Called without a precision, to_chars gives the fewest digits that read back as the same
    // float, with a point whatever the locale. The text is part of the key that finds today's
    // record, so one version has to print the same way on each report.
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, v);
    return ec == std::errc() ? std::string(text, end) : std::string("0");
}

// ?where[...] filters of today's record; every value escaped.
std::string WhereQuery(const std::string& date, const std::string& version, const std::string& os,
                       const std::string& location) {
    // These four filters together name one record. TrackingReport writes the same four values into
    // the body when it creates a record, which lets a later count query find it.
    return "where[sdate]=" + UrlEscape(date) + "&where[version]=" + UrlEscape(version) + "&where[os]=" + UrlEscape(os) +
           "&where[location]=" + UrlEscape(location);
}

// A string member's printed JSON form without its end quotes (escape backslashes kept).
std::string PrintedString(const nlohmann::json& entry, const char* name) {
    // A missing or null member gives empty text, and a member that is not a string keeps its JSON
    // form, so the number 12 gives "12". A name such as say "hi" comes out as say \"hi\", because
    // dump escapes the inner quotes and only the outer pair is cut.
    const auto it = entry.find(name);
    if (it == entry.end() || it->is_null()) return {};
    std::string text = it->dump();
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    return text;
}

std::string WithoutBackslashes(std::string text) {
    std::erase(text, '\\');
    return text;
}

}  // namespace

void GS::CustomeEvents(std::string_view ename, const nlohmann::ordered_json* obj) {
    // A plugged-in handler takes the event over completely. Going on to the sink below would
    // report the event a second time.
    if (onCustomeEvent) {
        onCustomeEvent(ename, obj);
        return;
    }
    if (!platform.analytics) return;
    nlohmann::json params = nlohmann::json::object();
    // The sink gets the whole object as one text parameter: {"a":1} travels as data = "{"a":1}". A
    // null or empty object leaves the parameters empty.
    if (obj && obj->is_object() && !obj->empty()) params["data"] = obj->dump();
    platform.analytics->LogEvent(ename, params);
}

std::string GS::TrackingBase() const {
    // The two parts are joined as they are, so the setting has to end with its own separator. An
    // empty setting must stay empty here, since submitTrackingQuery reads that as the service
    // being off.
    const std::string url = platform.settings ? platform.settings->GetString(SettingKey::kUsageTrackingUrl) : "";
    return url.empty() ? std::string() : url + kTrackingService;
}

std::optional<queryCountResponse> GS::ParseCountResponse(std::string_view text) {
    // With exceptions turned off, broken JSON becomes a discarded value, which is not an object
    // and leaves by the next line.
    const nlohmann::json reply = nlohmann::json::parse(text, nullptr, false);
    if (!reply.is_object()) return std::nullopt;
    const auto count = reply.find("count");
    // Only a whole number counts: "3" and 3.0 are both refused. An empty location further down is
    // treated as none, so it cannot replace the stored one.
    if (count == reply.end() || !count->is_number_integer()) return std::nullopt;
    queryCountResponse out;
    out.count = count->get<int64_t>();
    if (const auto loc = reply.find("location");
        loc != reply.end() && loc->is_string() && !loc->get_ref<const std::string&>().empty())
        out.location = loc->get<std::string>();
    return out;
}

size_t GS::TrackingReportsRunning() const { return trackingRunning_; }

void GS::submitTrackingQuery(std::vector<std::string> BodyParams) {
    if (!platform.web || TrackingBase().empty()) return;  // the service is off in this build
    // The names are moved into the routine, which takes them by value. It goes on after this call
    // returns, so a reference to the caller's list could dangle.
    node_->StartRoutine(TrackingReport(std::move(BodyParams)));
}

// Asks how many records match today's date, version, system and location, then posts either an
// update of that record or a new one. A failed or unreadable count ends the report before anything
// is posted, as the choice between the two depends on it.
Routine GS::TrackingReport(std::vector<std::string> BodyParams) {
    // The guard lives in the routine's frame, so the number falls again on each way out: the early
    // co_returns, the normal end, and the frame being destroyed during a wait.
    struct Running {
        size_t& n;
        explicit Running(size_t& count) : n(count) { ++n; }
        ~Running() { --n; }
    } running(trackingRunning_);
    // 1.
    const std::string base = TrackingBase();
    std::string location = prefs.GetString(PrefKey::kLocation, kDefaultLocation);
    const std::string os = kTrackingOs;
    // Date and version are read once, before the first wait. A report that runs past midnight
    // still posts to the day it counted.
    const std::string date = FormatLocalDate(platform.localTime());
    const std::string versionText = ShortestText(version);
    // 2.
    WebRequest countRequest;
    countRequest.url = base + "/count?" + WhereQuery(date, versionText, os, location);
    // Connecting may not take longer than the whole request: with the default of 10 seconds the
    // limit is 5, with trackingTimeout set to 2 it is 2.
    countRequest.connectTimeoutSeconds = std::min(kTrackingConnectTimeout, trackingTimeout);
    countRequest.totalTimeoutSeconds = trackingTimeout;
    // The call object has to stay in this frame during the wait and after it, because the response
    // below is a reference taken from it.
    WebCall countCall = platform.web->Send(std::move(countRequest));
    co_await WaitForWeb(countCall);
    // 3.
    const WebResponse& counted = countCall.Response();
    if (!counted.ok) {
        Log::Warning("Usage report not sent: the count query failed (" + counted.error + ")");
        co_return;
    }
    // 4.
    const std::optional<queryCountResponse> reply = ParseCountResponse(counted.text);
    if (!reply) {
        Log::Warning("Usage report not sent: the count reply is not a count");
        co_return;
    }
    // The service's own idea of the location wins for the rest of this report. It is saved at once
    // so that the next report starts its count query with it, and an unchanged location costs no
    // write.
    if (reply->location && *reply->location != location) {
        location = *reply->location;
        prefs.SetString(PrefKey::kLocation, location);
        prefs.Save();
    }
    // 5. and 6.
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    std::string url;
    // With a count of 3 the filters go into the address and the body holds only the counters. With
    // a count of 0 there is nothing to filter, so the body itself carries the four key values
    // beside the counters.
    if (reply->count != 0) {
        url = base + "?type=patch&" + WhereQuery(date, versionText, os, location);
    } else {
        body["version"] = versionText;
        body["os"] = os;
        body["location"] = location;
        body["sdate"] = date;
        url = base;
    }
    // A name listed twice is assigned twice, not added up, so it still goes out as 1.
    for (const std::string& name : BodyParams) body[name] = 1;
    // 7.
    WebRequest post;
    post.method = WebRequest::Method::Post;
    post.url = std::move(url);
    // The replace handler swaps invalid UTF-8 for a substitute character. The default handler
    // would throw out of the routine.
    post.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    post.headers = {{"Content-Type", "application/json"}};
    post.connectTimeoutSeconds = std::min(kTrackingConnectTimeout, trackingTimeout);
    post.totalTimeoutSeconds = trackingTimeout;
    WebCall postCall = platform.web->Send(std::move(post));
    co_await WaitForWeb(postCall);
    if (!postCall.Response().ok) Log::Warning("Usage report failed (" + postCall.Response().error + ")");
}

void GS::moreGameURL() {
    // 1.
    const std::string token = platform.settings ? platform.settings->GetString(SettingKey::kMoreGamesToken) : "";
    WebFields form = {{"keyword", moreGameKeyWord},
                      {"device_type", std::to_string(kDeviceTypeAndroid)},
                      {"organization", kOrganization},
                      {"token", token}};
    DataSendToServer(form);
}

void GS::DataSendToServer(const WebFields& form) {
    if (!platform.web || moreGameServerURL.empty()) return;  // the service is off in this build
    // 2.
    if (!internetAvail) return;
    // 3.
    WebFields fields = form;
    // The field is data for the receiving script; the HTTP method is set on its own below. It goes
    // into a copy, as the caller's form is const.
    fields.emplace_back("method", "post");
    WebRequest request;
    request.method = WebRequest::Method::Post;
    request.url = moreGameServerURL;
    request.body = FormEncode(fields);
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    request.totalTimeoutSeconds = moreGamesTimeout;
    // The handle is kept in a member because MoreGamesPending asks it. A second fetch replaces the
    // first handle.
    moreGamesCall_ = platform.web->Send(std::move(request), [this](const WebResponse& r) {
        // 4.
        if (!r.ok) {
            Log::Warning("More games list not fetched (" + r.error + ")");
            return;
        }
        // The reply may come wrapped for display, as in <pre>{"error":false}</pre>, which would
        // not parse with the tags left on.
        const nlohmann::json value = nlohmann::json::parse(StripPre(r.text), nullptr, false);
        if (value.is_discarded()) {
            Log::Warning("More games reply is not JSON; the list stays as it was");
            return;
        }
        MoreGameDataSplit(&value);
    });
}

std::string GS::StripPre(std::string text) {
    // After an erase the following text moves up to the same position, so the search resumes there
    // and not one further on.
    for (const std::string_view tag : {std::string_view("<pre>"), std::string_view("</pre>")})
        for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at)) text.erase(at, tag.size());
    return text;
}

void GS::MoreGameDataSplit(const nlohmann::json* value) {
    // 1.
    if (!value || value->is_null() || !value->is_object()) return;
    const auto error = value->find("error");
    // Only a real boolean false lets the reply through. A missing error member, the text "false"
    // or true leaves the present list alone.
    if (error == value->end() || !error->is_boolean() || error->get<bool>()) return;
    // 2.
    std::vector<MoreGames> games;
    // 3.
    if (const auto data = value->find("data"); data != value->end() && data->is_array()) {
        for (const nlohmann::json& entry : *data) {
            if (!entry.is_object()) continue;
            // Each entry costs a download and a picture: a long list is cut.
            if (games.size() == kMaxMoreGames) {
                Log::Warning("More games: the list has more than " + std::to_string(kMaxMoreGames) +
                             " entries; the first are shown");
                break;
            }
            MoreGames g;
            g.keyword = PrintedString(entry, "keyword");
            g.Appname = PrintedString(entry, "name");
            g.AppIconUrl = WithoutBackslashes(PrintedString(entry, "icon"));
            g.AppUrl = WithoutBackslashes(PrintedString(entry, "link"));
            if (const size_t eq = g.AppUrl.find('=');
                eq != std::string::npos && g.AppUrl.find('=', eq + 1) == std::string::npos)
                g.bundleName = g.AppUrl.substr(eq + 1);
            games.push_back(std::move(g));
        }
    }
    // The list is replaced in one step once it is complete. An empty data array therefore clears
    // it, and ShowMoreGame then opens the maker's page.
    _moreGames = std::move(games);
    Log::Message("More games: " + std::to_string(_moreGames.size()) + " entries");
}

std::string GS::StoreLinkAsWebPage(std::string_view link) {
    if (link.rfind(kMarketScheme, 0) == 0)
        return kStoreWebBase + std::string(link.substr(std::string_view(kMarketScheme).size()));
    return std::string(link);
}

bool GS::OpenAddress(std::string_view address) {
    const std::string page = StoreLinkAsWebPage(address);
    if (!platform.opener || !platform.opener->Open(page)) {
        Log::Warning("The address " + page + " cannot be opened");
        ShowToastMsg(kCannotOpenPageText, ToastDuration::kShort);
        return false;
    }
    return true;
}

std::string GS::StorePageUrl() const {
    const std::string base = platform.settings ? platform.settings->GetString(SettingKey::kStorePageUrl) : "";
    const std::string id = platform.device ? platform.device->ApplicationIdentifier() : "";
    return base + id;
}

void GS::DirectRateApp() { OpenAddress(StorePageUrl()); }

Routine GS::loadReview() {
    co_await EndOfFrame();
    _reviewManager = platform.store;
    if (!_reviewManager) co_return;
    struct Answer {
        bool done = false;
        ReviewErrorCode code = ReviewErrorCode::NoError;
        std::optional<ReviewInfo> info;
    };
    // The callback holds its own share of the answer, so a reply that arrives after this routine
    // is gone still has somewhere to write. The loop below looks at it once a frame and has no
    // time limit; a reply given during the call itself needs no wait.
    auto answer = std::make_shared<Answer>();
    _reviewManager->RequestReviewFlow([answer](ReviewErrorCode code, std::optional<ReviewInfo> info) {
        *answer = {true, code, info};
    });
    while (!answer->done) co_await NextFrame();
    if (answer->code != ReviewErrorCode::NoError)
        Log::Warning(std::string("Review request at launch failed: ") + ReviewErrorName(answer->code));
    else
        _playReviewInfo = answer->info;
}

void GS::ShowMoreGame() {
    if (_moreGames.empty() || !openMoreGameUI) {
        OpenAddress(developerPageURL);
        return;
    }
    openMoreGameUI();
}

}  // namespace spades
