#pragma once
// The platform's own screens, drawn with the kit on the persistent layer so they outlive
// scene switches: the information dialogs, the game services' name question and board,
// the toast above them (as a phone's toast shows over its dialogs), the store's cards.
#include "app/engine/Node.h"
#include "app/platform/GameServices.h"
#include "app/platform/Store.h"
#include "ui/PlatformUI.h"

namespace spades {

class NodeGameServicesScreens final : public GameServicesScreens {
public:
    // Its screens go into a container made now under `layer`.
    explicit NodeGameServicesScreens(Node& layer);
    ~NodeGameServicesScreens() override;
    NodeGameServicesScreens(const NodeGameServicesScreens&) = delete;
    NodeGameServicesScreens& operator=(const NodeGameServicesScreens&) = delete;

    Node& ShowSignIn(std::function<void()> confirm, std::function<void()> cancel) override;
    void ShowTypedName(Node& signIn, const std::string& typed) override;
    Node& ShowLeaderboard(const std::string& summary, const std::vector<BoardRow>& rows,
                          std::function<void()> close) override;

private:
    NodeRef<Node> layer_;
};

class NodeStoreScreens final : public StoreScreens {
public:
    static constexpr double kCardOpen = 0.25;

    explicit NodeStoreScreens(Node& layer);
    ~NodeStoreScreens() override;
    NodeStoreScreens(const NodeStoreScreens&) = delete;
    NodeStoreScreens& operator=(const NodeStoreScreens&) = delete;

    Node& ShowReviewCard(int stars, std::function<void(int stars)> onStars,
                         std::function<void(bool submitted)> finish) override;
    Node& ShowUpdateCard(const std::string& version, std::function<void(bool update)> finish) override;

private:
    Node& MakeCard(const std::string& name, const std::string& title, const std::string& message);
    NodeRef<Node> layer_;
    NodeRef<Node> card_;
};

// All of them over one layer, in drawing order.
struct PlatformScreens {
    explicit PlatformScreens(Node& layer) : dialog(layer), gameServices(layer), toast(layer), store(layer) {}
    NodeInfoDialog dialog;
    NodeGameServicesScreens gameServices;
    NodeToast toast;
    NodeStoreScreens store;
};

}  // namespace spades
