// Renders the payment screens to PNG files, for a person to look at.
// Usage: payment_screenshots <output folder>
//   payments_<screen>_<theme>_<width>.png for the dashboard with its figures and recent rows, the history
//   filtered to paid payments, the collection form and the gateway settings, in the light and dark
//   themes at 1000 and 600 pixels wide.
#include "app/core/theme/animation_policy.h"
#include "app/core/theme/app_theme.h"
#include "app/core/theme/app_theme_applier.h"
#include "app/features/payments/presentation/payment_history_screen.h"

#include "app/features/payments/payment_screen_environment.h"
#include "support/screenshots.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <cstdio>

using namespace morvik;
using morvik::testing::saveScreenshot;

// Exits with 2 for a missing argument, 1 when a picture could not be saved and 0 otherwise. The
// payments are stored before the first page opens, and one environment is reused for all sizes and
// themes.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: payment_screenshots <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // mkpath() also creates missing parent folders, and a folder that already exists is fine.
    QDir().mkpath(out.path());
    // Turned off before the environment is built, so that no picture catches a screen halfway
    // through a transition.
    AnimationPolicy::setEnabled(false);

    morvik::testing::PaymentScreenEnvironment env(
        AppUser{.uid = QStringLiteral("admin-1"), .role = UserRole::schoolAdmin, .schoolId = QStringLiteral("A")});
    // Seven payments, each with a different status. Two are successes, 1500 and 800 rupees, so the
    // history filtered by success should come down to STU-1001 and STU-1003, and their sum is
    // 2300.
    const struct {
        PaymentTxnStatus status;
        PaymentProviderType provider;
        Money amount;
        const char* student;
    } payments[] = {{PaymentTxnStatus::success, PaymentProviderType::razorpay, rupees(1500), "STU-1001"},
                    {PaymentTxnStatus::pending, PaymentProviderType::upi, rupees(2750), "STU-1002"},
                    {PaymentTxnStatus::success, PaymentProviderType::cash, rupees(800), "STU-1003"},
                    {PaymentTxnStatus::refunded, PaymentProviderType::stripe, rupees(1200), "STU-1004"},
                    {PaymentTxnStatus::failed, PaymentProviderType::razorpay, rupees(950), "STU-1005"},
                    {PaymentTxnStatus::partial, PaymentProviderType::cheque, rupees(4000), "STU-1006"},
                    {PaymentTxnStatus::overdue, PaymentProviderType::other, rupees(600), "STU-1007"}};
    // Raised by 7 before each call, so the payments get 7, 14 and so on up to 49, and no two share
    // a time.
    int minutes = 0;
    for (const auto& p : payments)
        env.putPayment(p.status, p.provider, p.amount, QString::fromLatin1(p.student), QStringLiteral("A"),
                       minutes += 7);

    bool ok = true;
    // A page has to be open before the loop, because the window to resize is reached through
    // env.page().
    env.open(QStringLiteral("/dashboard/payments"));
    for (const int width : {1000, 600}) {
        env.page()->window()->resize(width, 800);
        for (const bool dark : {false, true}) {
            const QString suffix = QStringLiteral("%1_%2.png").arg(dark ? "dark" : "light").arg(width);
            AppThemeApplier::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
            // Asks for the page again at each shot, since go() may have put another one in place,
            // and saves the top-level window around it.
            const auto shoot = [&](const char* screen) {
                ok &= saveScreenshot(*env.page()->window(),
                                     out.filePath(QStringLiteral("payments_%1_").arg(screen) + suffix));
            };
            env.go(QStringLiteral("/dashboard/payments"));
            shoot("dashboard");
            env.go(QStringLiteral("/dashboard/payments/history"));
            // The filter is set by clicking its chip, as a user would. If another screen is shown,
            // the click is left out and the picture is taken anyway.
            if (auto* history = env.screen<PaymentHistoryScreen>()) history->chip(PaymentTxnStatus::success)->click();
            shoot("history");
            env.go(QStringLiteral("/dashboard/payments/collect"));
            shoot("collect");
            env.go(QStringLiteral("/dashboard/payments/settings"));
            shoot("settings");
        }
    }
    return ok ? 0 : 1;
}
