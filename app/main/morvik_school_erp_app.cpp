/*
 * Hosts the application frame in a column and reaches the other services through the optional
 * functions in hooks_. The constructor runs initState, then adds the notice, then calls build.
 * renderFirstFrame comes after construction and runs the queued callbacks, which start the desktop
 * services and the master data. build may run again and replaces the frame, while the session
 * listeners and the theme binding are made once. Asynchronous starts report a failure as a line of
 * text, and the view goes on.
 */
#include "app/main/morvik_school_erp_app.h"

#include "app/core/utils/boot_line.h"
#include "app/core/utils/boot_trace.h"
#include "app/main/bounded_wait.h"
#include "app/main/local_store_notice.h"
#include "app/core/presentation/fallback_error_view.h"
#include "app/core/errors/runtime_error_logging.h"

#include "app/core/utils/console.h"
#include "app/core/utils/stack_trace.h"

#include <QtCore/QTimer>
#include <QtWidgets/QVBoxLayout>

#include <stdexcept>

namespace morvik {

namespace {

// A static, not a member, so that the trace is written once in the process even if the view is
// constructed again. It is returned by reference because the caller sets it.
bool& constructionTraced() {
    static bool traced = false;
    return traced;
}
bool& firstBuildTraced() {
    static bool traced = false;
    return traced;
}

} // namespace

MorvikSchoolErpApp::MorvikSchoolErpApp(ProviderContainer& container, RootViewHooks hooks,
                                       std::function<bool()> cloudReady, QWidget* parent)
    : QWidget(parent), container_(container), hooks_(std::move(hooks)), cloudReady_(std::move(cloudReady)),
      layout_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("morvikSchoolErpApp"));
    setWindowTitle(QStringLiteral("Morvik School ERP"));
    layout_->setContentsMargins(0, 0, 0, 0);
    if (!constructionTraced()) {
        constructionTraced() = true;
        bootTrace(QStringLiteral("MorvikSchoolErpApp constructed"));
    }
    initState();
    // The notice enters the column before build adds the frame, which puts it on top. A rebuilt
    // frame is appended at the end again and so stays below it.
    showLocalStoreNotice();
    build();
}

void MorvikSchoolErpApp::showLocalStoreNotice() {
    if (!hooks_.localStoreProblem) return;
    // Asked once, at construction: without a problem at that moment localStoreNotice_ stays null
    // for the life of the view.
    const std::optional<QString> problem = hooks_.localStoreProblem(container_);
    if (!problem) return;
    localStoreNotice_ = new LocalStoreNotice(*problem, this);
    layout_->addWidget(localStoreNotice_);
}

MorvikSchoolErpApp::~MorvikSchoolErpApp() = default;

void MorvikSchoolErpApp::initState() {
    bootTrace(QStringLiteral("MorvikSchoolErpApp.initState ENTER"));
    // Only queued here. renderFirstFrame runs it, so without that call neither the desktop
    // services nor the master data start.
    addPostFrameCallback([this] {
        bootTrace(QStringLiteral("first post-frame callback FIRED"));
        initDesktopAfterFirstFrame();
        startMasterData();
    });
    setupPush();
    if (hooks_.attachLifecycleObserver)
        hooks_.attachLifecycleObserver(container_);
    else
        bootTrace(QStringLiteral("MorvikSchoolErpApp.initState: ") +
                  notInThisBuild(QStringLiteral("HybridLifecycleObserver")));
    bootTrace(QStringLiteral("MorvikSchoolErpApp.initState EXIT"));
}

void MorvikSchoolErpApp::build() {
    if (!firstBuildTraced()) {
        firstBuildTraced() = true;
        bootTrace(QStringLiteral("MorvikSchoolErpApp.build FIRST EXECUTION"));
    }
    bootTrace(QStringLiteral("MorvikSchoolErpApp.build: BEFORE appRouterProvider"));
    // The missing hook is thrown inside the guarded function, so that it takes the same path as a
    // frame whose building fails.
    QWidget* frame = buildGuarded(QStringLiteral("application frame"), [this]() -> QWidget* {
        if (!hooks_.buildApplicationFrame) throw std::runtime_error("the router is not part of this build");
        return hooks_.buildApplicationFrame(container_);
    });
    bootTrace(QStringLiteral("MorvikSchoolErpApp.build: AFTER appRouterProvider"));

    if (hooks_.themeMode) {
        bootTrace(QStringLiteral("MorvikSchoolErpApp.build: AFTER themeModeProvider mode=") +
                  hooks_.themeMode(container_));
    } else {
        bootTrace(QStringLiteral("MorvikSchoolErpApp.build: ") + notInThisBuild(QStringLiteral("themeModeProvider")) +
                  QStringLiteral("; the system palette stays"));
    }
    // The themes are bound to this root widget, not to the frame, so the binding outlasts a
    // rebuild and is not made a second time.
    if (hooks_.bindThemes && !themesBound_) {
        themesBound_ = true;
        bootTrace(QStringLiteral("MorvikSchoolErpApp.build: BEFORE AppTheme.light / AppTheme.dark"));
        themeBinding_ = hooks_.bindThemes(container_, *this);
        bootTrace(QStringLiteral("MorvikSchoolErpApp.build: AFTER AppTheme.light / AppTheme.dark"));
    }

    // deleteLater leaves the deletion to the event loop, so a rebuild that starts from inside the
    // old frame does not destroy a widget whose code is still running.
    if (frame_) {
        layout_->removeWidget(frame_);
        frame_->deleteLater();
    }
    frame_ = frame;
    layout_->addWidget(frame_);
    listenToSession();
}

void MorvikSchoolErpApp::listenToSession() {
    // build calls this each time; the flag keeps a rebuild from adding a second set of listeners,
    // which would repeat the binding on each change.
    if (listening_) return;
    listening_ = true;
    if (hooks_.listenEffectiveSchoolId) {
        listeners_.push_back(hooks_.listenEffectiveSchoolId(container_, [this](const QString& schoolId) {
            // An empty id means that no school is in effect; this listener then leaves the
            // synchroniser as it was last bound.
            if (schoolId.isEmpty() || !hooks_.bindSchoolToSync) return;
            hooks_.bindSchoolToSync(container_, schoolId);
        }));
    }
    if (hooks_.listenSignedIn) {
        listeners_.push_back(
            hooks_.listenSignedIn(container_, [this](const SignedInUser& user) { bindSignedInUser(user); }));
    }
}

void MorvikSchoolErpApp::bindSignedInUser(const SignedInUser& user) {
    const QString effective = hooks_.effectiveSchoolId ? hooks_.effectiveSchoolId(container_) : QString();
    // The school in effect goes before the user's own: with "B" in effect and "A" on the user, "B"
    // is bound; with none in effect, "A" is.
    const QString schoolId = effective.isEmpty() ? user.schoolId : effective;
    if (hooks_.bindSchoolToSync) hooks_.bindSchoolToSync(container_, schoolId);
    // One handle is kept for the summaries and one for the queue, so the next sign-in replaces
    // those of the user before.
    if (hooks_.refreshDashboardSummaries) summaryRefresh_ = hooks_.refreshDashboardSummaries(container_, user);
    if (hooks_.runOutboundQueue) outboundQueue_ = hooks_.runOutboundQueue(container_, user);
    if (!hooks_.bindPushToUser) return;
    // The hook can throw while it is called, or its future can end with an error later; both are
    // written as the same line.
    try {
        whenFinished(hooks_.bindPushToUser(container_, user), this, [](const QString& error) {
            if (!error.isEmpty()) Console::writeLine(QStringLiteral("FCM auth bind failed: ") + error);
        });
    } catch (...) {
        Console::writeLine(QStringLiteral("FCM auth bind failed: ") + exceptionText(std::current_exception()));
    }
}

void MorvikSchoolErpApp::setupPush() {
    // The cloud is asked once, from the constructor. Without the function, or when it answers
    // false, push is left out and nothing is logged.
    if (!cloudReady_ || !cloudReady_()) return;
    if (!hooks_.setupPush) {
        Console::writeLine(QStringLiteral("FCM setup failed (likely in test environment): ") +
                           notInThisBuild(QStringLiteral("FcmService")));
        return;
    }
    try {
        whenFinished(hooks_.setupPush(container_), this, [](const QString& error) {
            if (!error.isEmpty())
                Console::writeLine(QStringLiteral("FCM setup failed (likely in test environment): ") + error);
        });
    } catch (...) {
        Console::writeLine(QStringLiteral("FCM setup failed (likely in test environment): ") +
                           exceptionText(std::current_exception()));
    }
}

void MorvikSchoolErpApp::addPostFrameCallback(std::function<void()> callback) {
    postFrameCallbacks_.push_back(std::move(callback));
}

void MorvikSchoolErpApp::renderFirstFrame(std::function<void()> onFirstFrame) {
    // The first frame shows the page the root view was built with: an answer of the sign-in state that
    // comes first moves the router on the next turn, so that the frame and the new page's build do not
    // share one turn of the event loop.
    if (hooks_.holdNavigation) navigationHold_ = hooks_.holdNavigation(container_);
    // Each zero timer lets the event loop take a turn between drawing, releasing the router and
    // running the callbacks. With `this` as its context, a timer still pending is dropped when the
    // view is destroyed.
    QTimer::singleShot(0, this, [this, onFirstFrame = std::move(onFirstFrame)] {
        grab(); // lays out and paints the whole view once, off screen
        if (onFirstFrame) onFirstFrame();
        QTimer::singleShot(0, this, [this] {
            navigationHold_.cancel();
            QTimer::singleShot(0, this, [this] {
                // The list is moved out before it runs, so a callback that adds another does not
                // disturb the loop; the added one waits for the next renderFirstFrame.
                auto callbacks = std::move(postFrameCallbacks_);
                postFrameCallbacks_.clear();
                for (auto& callback : callbacks)
                    callback();
            });
        });
    });
}

void MorvikSchoolErpApp::initDesktopAfterFirstFrame() {
    bootTrace(QStringLiteral("post-frame: BEFORE DesktopBootstrap.ensureInitialized"));
    const auto failed = [](const QString& error) {
        bootTrace(QStringLiteral("post-frame: DesktopBootstrap FAILED: ") + error + u'\n' + currentStackTrace());
    };
    if (!hooks_.initializeDesktop) {
        failed(notInThisBuild(QStringLiteral("DesktopBootstrap")));
        return;
    }
    try {
        // `failed` is copied into the callback, which can run after this function has returned.
        whenFinished(hooks_.initializeDesktop(container_), this, [failed](const QString& error) {
            if (error.isEmpty())
                bootTrace(QStringLiteral("post-frame: AFTER DesktopBootstrap.ensureInitialized ok"));
            else
                failed(error);
        });
    } catch (...) {
        failed(exceptionText(std::current_exception()));
    }
}

void MorvikSchoolErpApp::startMasterData() {
    const auto failed = [](const QString& error) {
        bootTrace(QStringLiteral("post-frame: MasterDataService.ensureLoaded FAILED: ") + error);
    };
    if (!hooks_.loadMasterData) {
        failed(notInThisBuild(QStringLiteral("MasterDataService")));
        return;
    }
    try {
        // Only a failure is traced; unlike the desktop's start, a successful load leaves no line
        // here.
        whenFinished(hooks_.loadMasterData(container_), this, [failed](const QString& error) {
            if (!error.isEmpty()) failed(error);
        });
    } catch (...) {
        failed(exceptionText(std::current_exception()));
    }
}

} // namespace morvik
