/*
 * Runs the application's start-up as one fixed sequence on the calling thread and traces each
 * step. Steps that return a future are held by waitAtMost, which keeps the event loop turning, and
 * their failures and time-outs are traced before the sequence moves on. A missing plugin or hook
 * is mostly turned into an already failed future, so it takes the same path as a real failure.
 * Later steps do not look at the outcome of the cloud step; they ask cloudReady, which can change
 * while the sequence runs.
 */
#include "app/main/boot_sequence.h"

#include "app/core/utils/boot_line.h"
#include "app/core/utils/boot_trace.h"
#include "app/core/presentation/fallback_error_view.h"
#include "app/core/errors/runtime_error_logging.h"

#include "app/core/config/app_environment.h"
#include "app/core/plugins/preferences_providers.h"
#include "app/core/logging/app_log.h"
#include "app/shell/collection_specs.h"
#include "app/shell/tenant_access_rule_table.h"
#include "app/core/utils/date_time_text.h"
#include "app/core/utils/stack_trace.h"

#include "morvik/platform/async_failure.h"
#include "morvik/platform/cloud_core_plugin.h"
#include "morvik/platform/plugin_names.h"
#include "morvik/platform/plugin_registry.h"

#include <QtCore/QCoreApplication>

namespace morvik {

namespace {

QString timeoutText(std::chrono::milliseconds bound) {
    return durationText(bound);
}

// waitAtMost leaves the error text empty on a time-out, so callers that print a reason build it
// here from the bound they passed.
QString timedOutError(std::chrono::milliseconds bound) {
    return QStringLiteral("timed out after ") + timeoutText(bound);
}

// The future is finished from the start, so waitAtMost skips its event loop and reports the
// failure at once.
QFuture<void> failedFuture(const QString& error) {
    return QtFuture::makeExceptionalFuture(AsyncFailure(error));
}

} // namespace

// The plugins and the scheduler are kept by reference and must outlive this object; the hooks and
// bounds are its own.
BootSequence::BootSequence(PluginRegistry& plugins, BootHooks hooks, TimeoutScheduler& timeouts, BootTimeouts bounds)
    : plugins_(plugins), hooks_(std::move(hooks)), timeouts_(timeouts), bounds_(bounds) {
    // Only this hook gets a default, which is why checkRememberedSignIn calls it untested while
    // the other hooks are tested before use. The default future is ready at once, so its wait
    // takes no time.
    if (!hooks_.openPreferences)
        hooks_.openPreferences = [] {
            return QtFuture::makeReadyFuture<PreferencesStore*>(applicationPreferencesStore());
        };
}

// Counts afresh on each call and keeps no flag, so an initialisation that finishes after its
// time-out turns this true from then on. Without the plugin it is false.
bool BootSequence::cloudReady() const {
    const auto core = plugins_.get<CloudCorePlugin>(plugins::cloudCore);
    return core && core->initializedAppCount() > 0;
}

void BootSequence::run(EngineContext* context, const std::function<void()>& startUserInterface) {
    bootTrace(QStringLiteral("main() ENTER"));
    // The UI binding is the Qt application the host created.
    bootTrace(QStringLiteral("UI binding initialized (Qt %1, application %2)")
                  .arg(QString::fromLatin1(qVersion()),
                       QCoreApplication::instance() ? QStringLiteral("present") : QStringLiteral("missing")));
    installRuntimeErrorLogging(context);
    bootTrace(QStringLiteral("runtime error logging installed"));
    AppLog::info(QStringLiteral("Starting Morvik School ERP"), {{"env", toStd(AppEnvironmentConfig::label())}},
                 QStringLiteral("bootstrap"));

    // Comes before the steps that ask cloudReady, which would otherwise find no initialised
    // application and be skipped.
    initializeCloud();

    // Crash reporting is not supported on this platform: its hook does nothing, so the runtime error
    // logging is installed once more in its place.
    installRuntimeErrorLogging(context);
    bootTrace(QStringLiteral("Crashlytics install path done supports=false"));

    if (cloudReady()) enableAnalytics();
    checkRememberedSignIn();
    installFallbackErrorView();
    // Asked again, since the answer may differ from the one before analytics: with the 5000 ms
    // bound, an initialisation that takes 6 seconds misses the analytics step but can be ready by
    // now if the steps between lasted long enough.
    if (cloudReady()) registerPushHandler();
    initializeOfflineStack();

    bootTrace(QStringLiteral("BEFORE runApp(MorvikSchoolErpApp)"));
    startUserInterface();
    bootTrace(QStringLiteral("AFTER runApp(MorvikSchoolErpApp)"));
}

void BootSequence::initializeCloud() {
    bootTrace(QStringLiteral("BEFORE await Firebase.initializeApp"));
    // The store holds every caller to the application's rules from its opening on.
    installTenantAccessRules(plugins_);
    installCollectionSpecs();
    const auto core = plugins_.get<CloudCorePlugin>(plugins::cloudCore);
    const QFuture<void> started = core ? core->initializeApp(CloudProjectOptions::fromBuild())
                                       : failedFuture(plugins_.unavailableReason(plugins::cloudCore));
    // The callback runs only if the wait timed out first. It uses this object, which therefore has
    // to live until the late initialisation is done.
    const auto outcome = waitAtMost(started, bounds_.cloud, timeouts_, [this](const WaitOutcome& late) {
        // A timed-out initialisation is not cancelled; when it finishes, the cloud is there from then on.
        bootTrace(
            late.completed()
                ? QStringLiteral("Firebase.initializeApp finished after its time-out apps=%1")
                      .arg(cloudReady() ? plugins_.get<CloudCorePlugin>(plugins::cloudCore)->initializedAppCount() : 0)
                : QStringLiteral("Firebase.initializeApp failed after its time-out: ") + late.error);
    });
    // All three outcomes only write a trace; none of them stops the start-up.
    switch (outcome.status) {
    case WaitStatus::completed:
        bootTrace(QStringLiteral("AFTER await Firebase.initializeApp ok apps=%1")
                      .arg(core ? core->initializedAppCount() : 0));
        break;
    case WaitStatus::timedOut:
        bootTrace(QStringLiteral("Firebase.initializeApp TIMED OUT after ") + timeoutText(bounds_.cloud));
        break;
    case WaitStatus::failed:
        // The stack trace is taken here, after the wait, so it shows where the failure was noticed
        // and not where it arose.
        bootTrace(QStringLiteral("Firebase.initializeApp FAILED: ") + outcome.error + u'\n' + currentStackTrace());
        break;
    }
}

void BootSequence::enableAnalytics() {
    bootTrace(QStringLiteral("BEFORE await Analytics.setAnalyticsCollectionEnabled"));
    const auto analytics = plugins_.get<AnalyticsPlugin>(plugins::analytics);
    const QFuture<void> enabled = analytics ? analytics->setAnalyticsCollectionEnabled(true)
                                            : failedFuture(plugins_.unavailableReason(plugins::analytics));
    // No late callback is given, so a result that arrives after the time-out leaves no trace.
    const auto outcome = waitAtMost(enabled, bounds_.analytics, timeouts_);
    if (outcome.completed()) {
        bootTrace(QStringLiteral("AFTER await Analytics.setAnalyticsCollectionEnabled"));
        return;
    }
    bootTrace(QStringLiteral("Analytics setup skipped: ") +
              (outcome.status == WaitStatus::timedOut ? timedOutError(bounds_.analytics) : outcome.error));
}

// Signs out a user who chose not to be remembered, before the user interface starts. Each
// condition that does not hold ends the check early and leaves the session as it is.
void BootSequence::checkRememberedSignIn() {
    const auto skipped = [](const QString& error) {
        bootTrace(QStringLiteral("Remember-me / auth session check skipped: ") + error);
    };
    bootTrace(QStringLiteral("BEFORE await PreferencesStore.open"));
    // The future is kept in a variable because waitAtMost returns only the outcome; the store
    // itself is read from it afterwards.
    QFuture<PreferencesStore*> opening = hooks_.openPreferences();
    const auto opened = waitAtMost(opening, bounds_.preferences, timeouts_);
    bootTrace(QStringLiteral("AFTER await PreferencesStore.open"));
    if (!opened.completed()) {
        skipped(opened.status == WaitStatus::timedOut ? timedOutError(bounds_.preferences) : opened.error);
        return;
    }
    // Read only after a completed wait: result() would block on an unfinished future and rethrow
    // the error of a failed one. The store is kept even when the cloud is not ready, since
    // preferences() hands it out.
    preferences_ = opening.result();
    if (!cloudReady() || !preferences_) return;

    // Only a stored boolean false signs the remembered user out; a missing key, true or another type
    // leaves them signed in.
    const auto rememberMe = preferences_->getBool(QStringLiteral("remember_me"));
    // With a stored false, the key exists, the value is present and it is false, so no part of the
    // test holds and the sign-out goes on. The has_value test has to stand before the dereference.
    if (!preferences_->containsKey(QStringLiteral("remember_me")) || !rememberMe.has_value() || *rememberMe) return;
    // Both hooks are required together, as one tells whether there is a session and the other ends
    // it.
    if (!hooks_.cloudUserSignedIn || !hooks_.signOutCloudUser) {
        skipped(notInThisBuild(QStringLiteral("the sign-in service")));
        return;
    }
    if (!hooks_.cloudUserSignedIn()) return;
    bootTrace(QStringLiteral("BEFORE await FirebaseAuth.signOut (remember_me=false)"));
    // On a time-out the sign-out is not cancelled, so it may still finish after the user interface
    // has started.
    const auto signedOut = waitAtMost(hooks_.signOutCloudUser(), bounds_.signOut, timeouts_);
    if (!signedOut.completed()) {
        skipped(signedOut.status == WaitStatus::timedOut ? timedOutError(bounds_.signOut) : signedOut.error);
        return;
    }
    bootTrace(QStringLiteral("AFTER await FirebaseAuth.signOut"));
}

void BootSequence::registerPushHandler() {
    bootTrace(QStringLiteral("BEFORE FirebaseMessaging.onBackgroundMessage register"));
    if (!hooks_.registerPushBackgroundHandler) {
        bootTrace(QStringLiteral("FCM background handler registration skipped: ") +
                  notInThisBuild(QStringLiteral("push messaging")));
        return;
    }
    // This hook is a plain call with no future to carry its error, so an exception is caught here;
    // otherwise it would leave run before the user interface starts.
    try {
        hooks_.registerPushBackgroundHandler();
    } catch (...) {
        bootTrace(QStringLiteral("FCM background handler registration skipped: ") +
                  exceptionText(std::current_exception()));
        return;
    }
    bootTrace(QStringLiteral("AFTER FirebaseMessaging.onBackgroundMessage register"));
}

void BootSequence::initializeOfflineStack() {
    bootTrace(QStringLiteral("BEFORE await HybridOfflineBootstrap.ensureInitialized"));
    const QFuture<void> building = hooks_.initializeOfflineStack
                                       ? hooks_.initializeOfflineStack()
                                       : failedFuture(notInThisBuild(QStringLiteral("the offline stack")));
    // Unlike the callback in initializeCloud, this one captures nothing and does not depend on
    // this object's lifetime.
    const auto outcome = waitAtMost(building, bounds_.offlineStack, timeouts_, [](const WaitOutcome& late) {
        bootTrace(late.completed() ? QStringLiteral("HybridOfflineBootstrap finished after its time-out")
                                   : QStringLiteral("HybridOfflineBootstrap failed after its time-out: ") + late.error);
    });
    switch (outcome.status) {
    case WaitStatus::completed:
        bootTrace(QStringLiteral("AFTER await HybridOfflineBootstrap.ensureInitialized ok"));
        break;
    case WaitStatus::timedOut:
        bootTrace(QStringLiteral("HybridOfflineBootstrap TIMED OUT after ") + timeoutText(bounds_.offlineStack) +
                  QStringLiteral("; start-up continues and the offline stack finishes in the background"));
        break;
    case WaitStatus::failed:
        bootTrace(QStringLiteral("HybridOfflineBootstrap skipped: ") + outcome.error + u'\n' + currentStackTrace());
        break;
    }
}

} // namespace morvik
