#pragma once

#include "app/shell/root_view_hooks.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <vector>

class QVBoxLayout;

namespace morvik {

class LocalStoreNotice;

// The root view: hosts the application frame bound to the router with the themes, binds the school
// of the signed-in user to the synchroniser and to push messaging, and starts the desktop services
// and the master data after the first frame.
class MorvikSchoolErpApp final : public QWidget {
    Q_OBJECT

public:
    MorvikSchoolErpApp(ProviderContainer& container, RootViewHooks hooks, std::function<bool()> cloudReady,
                       QWidget* parent = nullptr);
    ~MorvikSchoolErpApp() override;

    ProviderContainer& container() const { return container_; }

    // Builds the view again from the router and theme (on their changes).
    void build();

    // Draws the first frame (before the window is visible) and tells `onFirstFrame`; the router moves on a
    // sign-in state that changed meanwhile on the next turn, and the post-frame callbacks run on the one after.
    void renderFirstFrame(std::function<void()> onFirstFrame);
    void addPostFrameCallback(std::function<void()> callback);

    QWidget* applicationFrame() const { return frame_; }
    // Shown above the frame while the local store keeps its changes in memory only; else null.
    LocalStoreNotice* localStoreNotice() const { return localStoreNotice_; }

private:
    void initState();
    void showLocalStoreNotice();
    void initDesktopAfterFirstFrame();
    void startMasterData();
    void setupPush();
    void listenToSession();
    void bindSignedInUser(const SignedInUser& user);

    ProviderContainer& container_;
    RootViewHooks hooks_;
    std::function<bool()> cloudReady_;
    QVBoxLayout* layout_;
    QWidget* frame_ = nullptr;
    LocalStoreNotice* localStoreNotice_ = nullptr;
    std::vector<std::function<void()>> postFrameCallbacks_;
    std::vector<Subscription> listeners_;
    Subscription themeBinding_;
    // The router kept on the page of the first frame until that frame is drawn.
    Subscription navigationHold_;
    // The dashboards' summaries of the user who signed in last.
    Subscription summaryRefresh_;
    Subscription outboundQueue_;
    bool listening_ = false;
    bool themesBound_ = false;
};

} // namespace morvik
