#pragma once

#include "morvik/platform/subscription.h"

#include <QtCore/QFuture>
#include <QtCore/QString>

#include <functional>
#include <optional>

class QWidget;

namespace morvik {

class ProviderContainer;

// What the root view needs to know of a user who signed in.
struct SignedInUser {
    QString uid;
    QString roleName; // the role's name in lower case ("schooladmin", "teacher")
    QString schoolId;
};

// The services of later subsystems that the root view uses. An empty hook means the service is not
// part of this build; the root view traces that where the service would run.
struct RootViewHooks {
    // The application frame bound to the router (the router and the pages inside the dashboard frame).
    std::function<QWidget*(ProviderContainer&)> buildApplicationFrame;
    // Keeps the frame on the page it shows while the subscription lasts; a change of the sign-in state
    // meanwhile moves it once the subscription ends.
    std::function<Subscription(ProviderContainer&)> holdNavigation;
    // The theme mode's name ("light", "dark", "system"); applies the light or dark theme now and on
    // every change of the appearance until the subscription goes.
    std::function<QString(ProviderContainer&)> themeMode;
    std::function<Subscription(ProviderContainer&, QWidget& root)> bindThemes;
    // Listens to the effective school id and to sign-ins (changes only, never the present value).
    std::function<Subscription(ProviderContainer&, std::function<void(const QString& schoolId)>)>
        listenEffectiveSchoolId;
    std::function<Subscription(ProviderContainer&, std::function<void(const SignedInUser&)>)> listenSignedIn;
    // The effective school id right now (empty when there is none).
    std::function<QString(ProviderContainer&)> effectiveSchoolId;
    // Attaches the lifecycle observer to the window lifecycle; binds a school to the synchroniser and
    // starts a sync for it.
    std::function<void(ProviderContainer&)> attachLifecycleObserver;
    std::function<void(ProviderContainer&, const QString& schoolId)> bindSchoolToSync;
    // Why the local store keeps its changes in memory only; none when it writes its files.
    std::function<std::optional<QString>(ProviderContainer&)> localStoreProblem;
    // Push set-up at start, and the push binding of a user who signed in.
    std::function<QFuture<void>(ProviderContainer&)> setupPush;
    std::function<QFuture<void>(ProviderContainer&, const SignedInUser&)> bindPushToUser;
    // The dashboards' summaries refreshed as a user who signed in, now and then every 900 s while they stay
    // signed in; ending the subscription ends the refresh.
    std::function<Subscription(ProviderContainer&, const SignedInUser&)> refreshDashboardSummaries;
    // The outbound queue run by itself as a user who signed in: now, on reconnect and every 60 s while they
    // stay signed in; ending the subscription ends the runs.
    std::function<Subscription(ProviderContainer&, const SignedInUser&)> runOutboundQueue;
    // Started after the first frame, neither waiting for the other.
    std::function<QFuture<void>(ProviderContainer&)> initializeDesktop;
    std::function<QFuture<void>(ProviderContainer&)> loadMasterData;
};

} // namespace morvik
