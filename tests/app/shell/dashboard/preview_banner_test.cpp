/*
 * Checks the banner a super administrator sees while previewing a school. The first test runs the
 * real dashboard frame in a page stack: it opens a preview through the tenant notifier, moves
 * between pages, then clicks the exit button and follows the session and the location back to the
 * overview. The parameterised test puts a banner alone on a container and checks its texts for
 * different sets of school details. Both start from PreviewEnvironment, whose tenant session is
 * settled before a preview is opened.
 */
#include "app/shell/dashboard/preview_banner.h"

#include "app/shell/dashboard/dashboard_shell.h"
#include "app/core/router/router_page_stack.h"
#include "app/core/session/tenant_session.h"
#include "app/core/theme/theme_test_support.h"
#include "app/features/auth/presentation/tenant_context_notifier.h"
#include "shell_test_support.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <optional>
#include <ostream>

namespace morvik {
namespace {

using testing::ShellEnvironment;
using testing::userWithRole;

// A super administrator whose tenant session has settled after sign-in (no school, no preview).
class PreviewEnvironment : public ShellEnvironment {
public:
    // Reading the provider once brings it into being, and draining the events lets its pending
    // work finish. Otherwise that work could still arrive after a test has opened its preview and
    // overwrite it.
    explicit PreviewEnvironment(const QString& location)
        : ShellEnvironment(userWithRole(UserRole::superAdmin), location) {
        (void)container().read(tenantContextProvider);
        testing::drainEvents();
    }

    TenantContextNotifier& tenant() { return container().notifier(tenantContextProvider); }
    TenantSession session() { return container().read(tenantContextProvider); }
};

// Null when the stack shows no page, or one that stands outside the dashboard frame.
DashboardShell* frameOf(RouterPageStack& stack) {
    return qobject_cast<DashboardShell*>(stack.currentPage());
}

// The test routes name each page widget after its location, so the object name tells which page
// the frame holds. Empty when there is no frame or no page in it.
QString pageOf(RouterPageStack& stack) {
    DashboardShell* shell = frameOf(stack);
    return shell && shell->page() ? shell->page()->objectName() : QString();
}

TEST(PreviewBanner, StandsOnEveryPageWhileAPreviewIsInEffectAndItsExitReturnsToTheOverview) {
    testing::ScopedAnimations off(false);
    PreviewEnvironment env(QStringLiteral("/dashboard/school-admin"));
    RouterPageStack stack(env.container().read(appRouterProvider));
    stack.resize(1280, 800);
    // isVisible() is true only when the parents are shown too, so the stack has to be on screen
    // before the banner's visibility means anything.
    stack.show();
    DashboardShell* shell = frameOf(stack);
    ASSERT_NE(shell, nullptr);
    // The reference stays good only as long as this frame lives; the loop below asserts that
    // navigation keeps the same frame before it uses the banner.
    PreviewBanner& banner = *shell->previewBanner();
    EXPECT_FALSE(banner.isVisible()) << "no preview yet";

    env.tenant().openSchoolPreview(QStringLiteral("Alpha Public School"), QStringLiteral("APS"),
                                   QStringLiteral("school-a"), QStringLiteral("tenant-a"));
    for (const QString& page : {QStringLiteral("/dashboard/school-admin"), QStringLiteral("/dashboard/students")}) {
        env.router().go(page);
        testing::drainEvents();
        ASSERT_EQ(frameOf(stack), shell);
        ASSERT_EQ(pageOf(stack), page);
        EXPECT_TRUE(banner.isVisible()) << page.toStdString();
        EXPECT_EQ(banner.title(), QStringLiteral("SuperAdmin preview: Alpha Public School"));
        // No branch was passed to openSchoolPreview(), so the subtitle falls back to "HQ".
        EXPECT_EQ(banner.subtitle(), QStringLiteral("schoolId=school-a \u00B7 branch=HQ"));
        // Both rectangles are relative to their parent widget. A banner ending at or before the
        // page's top row does not cover the page.
        EXPECT_LE(banner.geometry().bottom(), shell->page()->geometry().top()) << "above the page";
    }

    ASSERT_EQ(banner.exitButton()->text(), QStringLiteral("Exit preview"));
    QTest::mouseClick(banner.exitButton(), Qt::LeftButton);
    testing::drainEvents();
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/super-admin"));
    EXPECT_EQ(pageOf(stack), QStringLiteral("/dashboard/super-admin"));
    const TenantSession ended = env.session();
    EXPECT_FALSE(ended.isPreview);
    EXPECT_FALSE(ended.schoolId.has_value()) << "the overview opens without the previewed school";
    // The frame is looked up afresh, so the check does not depend on the first frame surviving the
    // exit.
    EXPECT_FALSE(frameOf(stack)->previewBanner()->isVisible());

    env.router().go(QStringLiteral("/dashboard/students"));
    testing::drainEvents();
    EXPECT_FALSE(frameOf(stack)->previewBanner()->isVisible()) << "nor on the next page";
}

// One set of preview details with the banner expected for it. The two texts are not compared when
// `shown` is false.
struct BannerCase {
    const char* name;
    QString displayName;
    QString schoolCode;
    QString schoolId;
    // The cases try both a missing branch and an empty one; each must read as "HQ".
    std::optional<QString> branchId;
    bool shown;
    QString title;
    QString subtitle;
    // Makes a failing case print its name instead of the raw bytes of the struct.
    friend void PrintTo(const BannerCase& c, std::ostream* out) { *out << c.name; }
};

class PreviewBannerTexts : public ::testing::TestWithParam<BannerCase> {};

TEST_P(PreviewBannerTexts, NameTheSchoolByItsBestKnownName) {
    const BannerCase& c = GetParam();
    PreviewEnvironment env(QStringLiteral("/dashboard/school-admin"));
    PreviewBanner banner(env.container());
    // Shown before a preview exists, so what isVisible() reports afterwards is the banner's own
    // decision. With an empty school id it must stay hidden despite this call.
    banner.show();
    env.tenant().openSchoolPreview(c.displayName, c.schoolCode, c.schoolId, QStringLiteral("tenant-a"), c.branchId);
    // No events are drained after opening the preview, so the banner has to follow the session
    // within the call itself.
    EXPECT_EQ(banner.isVisible(), c.shown);
    if (!c.shown) return;
    EXPECT_EQ(banner.title(), c.title);
    EXPECT_EQ(banner.subtitle(), c.subtitle);
}

// The title takes the first of display name, school code and school id that is not empty: "" with
// "APS" gives "APS", and two empty texts give "school-a".
INSTANTIATE_TEST_SUITE_P(
    Cases, PreviewBannerTexts,
    ::testing::Values(
        BannerCase{"display name and branch", "Alpha Public School", "APS", "school-a", QStringLiteral("north"), true,
                   "SuperAdmin preview: Alpha Public School", "schoolId=school-a \u00B7 branch=north"},
        BannerCase{"no display name: the school code", "", "APS", "school-a", std::nullopt, true,
                   "SuperAdmin preview: APS", "schoolId=school-a \u00B7 branch=HQ"},
        BannerCase{"neither name nor code: the school id", "", "", "school-a", QString(), true,
                   "SuperAdmin preview: school-a", "schoolId=school-a \u00B7 branch=HQ"},
        BannerCase{"an empty school id: no banner", "Alpha Public School", "APS", "", std::nullopt, false, "", ""}));

} // namespace
} // namespace morvik
