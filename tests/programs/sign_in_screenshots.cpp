// Renders the sign-in pages to PNG files, for a person to look at.
// Usage: sign_in_screenshots <output folder>
//   login_<theme>_1280.png, login_<theme>_600.png (both layouts), login_errors_<theme>.png (field messages
//   and an answer in the error snack bar) and unauthorized_<theme>.png for the light and dark themes, and
//   splash.png.
#include "app/core/async/delay_scheduler.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/plugins/preferences_store.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/theme/app_theme.h"
#include "app/core/theme/app_theme_applier.h"
#include "app/features/auth/presentation/auth_notifier.h"
#include "app/features/auth/presentation/login_form.h"
#include "app/features/auth/presentation/login_screen.h"
#include "app/features/auth/presentation/splash_screen.h"
#include "app/features/auth/presentation/unauthorized_screen.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/features/auth/fake_authentication_backend.h"

#include "document_database/memory_document_database.h"
#include "morvik/platform/document_database.h"
#include "support/screenshots.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

using namespace morvik;

// Shows the sign-in pages over a fake authentication backend, an in-memory document database and a
// clock moved by hand, and saves a picture of each. main wires these into a container, starts the
// authentication state and lets its immediate work run before it builds a page. Pages then go
// through save, which resizes, shows and grabs them, so the same page can be passed again at
// another size. A failed save is printed and carried into the exit code, while the remaining
// pictures are still made.
bool save(QWidget& page, const QSize& size, const QString& path) {
    page.resize(size);
    page.show();
    QApplication::processEvents();
    const bool saved = page.grab().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
    return saved;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<QDir> outputFolder = morvik::testing::screenshotFolder(argc, argv);
    if (!outputFolder) return 2;
    const QDir& out = *outputFolder;

    // Holds the preferences and the session for this run and is removed at the end, so the user's
    // own files are not used. Declared first, it outlives everything that refers to it.
    QTemporaryDir folder;
    // A fixed time that does not follow the system clock, so pictures taken on different days do
    // not differ by it.
    ManualClock clock(QDateTime(QDate(2026, 6, 1), QTime(9, 0)));
    ManualDelayScheduler scheduler(&clock);
    JsonFilePreferencesStore preferences(folder.filePath(QStringLiteral("preferences.json")));
    Authentication authentication(QStringLiteral("[DEFAULT]"), std::make_shared<FakeAuthenticationBackend>());
    AuthNotifierServices services;
    // These are plain addresses of local variables. The clock, scheduler, preferences and
    // authentication must stay declared before the container, which is then destroyed first.
    services.clock = &clock;
    services.scheduler = &scheduler;
    services.preferences = &preferences;
    services.sessionFolder = folder.path();
    ProviderContainer container({authenticationProvider.overrideWithValue(&authentication),
                                 documentDatabaseProvider.overrideWithValue(
                                     std::make_shared<DocumentDatabase>(std::make_shared<MemoryDocumentDatabase>())),
                                 authNotifierServicesProvider.overrideWithValue(services),
                                 appRouterProvider.overrideWith([](Ref&) {
                                     // The router has no routes and no redirect; the pages are
                                     // built directly below and are not reached by navigation.
                                     return std::make_shared<AppRouter>(std::vector<Route>{}, AppRouter::Redirect{},
                                                                        QStringLiteral("/unauthorized"));
                                 })});
    (void)container.read(authProvider);
    // Delayed work runs only when this scheduler is advanced, so a step of zero gives work that is
    // due at once its turn.
    scheduler.advance(std::chrono::milliseconds(0));

    bool ok = true;
    // Taken before the first theme is applied, and therefore once and not for each theme.
    SplashScreen splash;
    ok &= save(splash, QSize(1280, 800), out.filePath(QStringLiteral("splash.png")));
    for (const bool dark : {false, true}) {
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        AppThemeApplier::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
        {
            LoginScreen login(container);
            ok &= save(login, QSize(1280, 800), out.filePath(QStringLiteral("login_%1_1280.png").arg(theme)));
            ok &= save(login, QSize(600, 800), out.filePath(QStringLiteral("login_%1_600.png").arg(theme)));
        }
        {
            // A new screen, so the pictures of the plain form above stay free of entered text and
            // messages.
            LoginScreen login(container);
            // The address has no dot after the @ and the password is left empty, which gives the
            // form something to complain about.
            login.form()->emailField()->setText(QStringLiteral("asha@alpha"));
            login.resize(1280, 800);
            login.show();
            // Both buttons are found by object name, so the names here must match the login
            // screen's; findChild returns null for an unknown one. The first click brings up the
            // field messages and the second the answer in the snack bar, and both have to be on
            // show for the one picture.
            login.findChild<MorvikPrimaryButton*>(QStringLiteral("signInButton"))->click();
            login.findChild<QPushButton*>(QStringLiteral("googleSignInButton"))->click();
            ok &= save(login, QSize(1280, 800), out.filePath(QStringLiteral("login_errors_%1.png").arg(theme)));
        }
        UnauthorizedScreen denied(container);
        ok &= save(denied, QSize(1280, 800), out.filePath(QStringLiteral("unauthorized_%1.png").arg(theme)));
    }
    return ok ? 0 : 1;
}
