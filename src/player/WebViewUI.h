#pragma once
// The web page screen: a title bar with a close button in the game, and the page below
// it. A desktop has no embedded web view: with the pages' host set the page opens in the
// desktop's browser and the screen says so; without it (the default) "Game Rules" and
// "Privacy Policy" show the game's own texts here, in a scrolling page.
#include <string>

#include "app/engine/Node.h"
#include "app/engine/Popup.h"
#include "app/engine/Routine.h"

namespace spades {

class Button;
class GS;
class Text;

namespace WebTiming {
inline constexpr double kGrow = 0.4, kCloseGrow = 0.5, kFadeIn = 0.2;
inline constexpr double kFadeOut = 0.4, kShrink = 0.2, kCloseShrink = 0.5;
inline constexpr float kClosedScale = 0.001f;
}  // namespace WebTiming

inline constexpr const char* kRulesTitle = "Game Rules";
inline constexpr const char* kPrivacyTitle = "Privacy Policy";
inline constexpr const char* kRulesPath = "/rules/spades";
inline constexpr const char* kPrivacyPath = "/home/privacy";
inline constexpr const char* kOpenedInBrowser = "The page has opened in your web browser.";
inline constexpr const char* kBrowserFailed = "The page could not be opened in a web browser.";

class WebViewUI : public Popup {
public:
    bool OnBack() override;
    static WebViewUI* Inst;

    explicit WebViewUI(GS& gs);
    ~WebViewUI() override;

    // Creates the screen under parent and starts it with init.
    static WebViewUI& Open(GS& gs, Node& parent, const std::string& title, const std::string& url);
    static WebViewUI& OpenRules(GS& gs, Node& parent);
    static WebViewUI& OpenPrivacy(GS& gs, Node& parent);
    // The page's address on the configured host; empty when no host is set.
    static std::string PageAddress(const GS& gs, const std::string& path);

    void init(const std::string& titleVal, const std::string& URL);
    Routine ShowWeb(std::string webUrl);
    void closeWebView();

    // The in-game page: scrolled by dragging; 0 is the top.
    float ScrollOffset() const;
    float ScrollRange() const;
    void ScrollTo(float offset);
    bool ShowsOwnPage() const { return ownPage_; }
    bool OpenedInBrowser() const { return openedInBrowser_; }
    const std::string& Address() const { return address_; }
    bool closing() const { return closing_; }

    Button* closeBtn = nullptr;
    Node* webViewRuleUI = nullptr;  // the page group
    Node* Popup = nullptr;          // the panel
    Text* title = nullptr;
    Node* page = nullptr;    // the scrolling viewport of the game's own page
    Text* notice = nullptr;  // what happened to a page opened in the browser

private:
    void Build();
    void BuildOwnPage(const std::string& titleVal);
    GS& gs_;
    Node* content_ = nullptr;
    Node* thumb_ = nullptr;
    float contentHeight_ = 0;
    bool ownPage_ = false;
    bool openedInBrowser_ = false;
    bool closing_ = false;
    std::string address_;
};

}  // namespace spades
