// Renders the fee screens to PNG files, for a person to look at.
// Usage: fee_screenshots <output folder>
//   fees_<screen>_<theme>_<width>.png for the fee home with its figures (and with the offline figures,
//   whose missing ones show a dash), the structure list and the report list, in the light and dark
//   themes at 1000 and 600 pixels wide; fees_workflow_<theme>_<width>.png for the collection workflow with
//   a year's ledgers loaded and one chosen.
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/router_page_stack.h"
#include "app/core/theme/animation_policy.h"
#include "app/core/theme/app_theme.h"
#include "app/core/theme/app_theme_applier.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/state/clock_provider.h"
#include "morvik/platform/clock.h"
#include "app/features/fees/presentation/fee_collection_workflow_screen.h"
#include "app/features/fees/presentation/fee_providers.h"
#include "app/features/fees/presentation/fee_routes.h"
#include "app/features/fees/presentation/fee_receipt_document.h"
#include "app/features/fees/presentation/fee_receipt_screen.h"
#include "app/core/session/core_collections.h"

#include "app/features/fees/fee_fake_repository.h"
#include "support/event_loop.h"
#include "support/screenshots.h"
#include "support/signed_in_container.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <array>
#include <cstdio>

using namespace morvik;
using morvik::testing::saveScreenshot;

namespace {

// The accountant's environment for the fee home, structure and report pictures, which also lends
// its container to the receipt pictures. Its fee repository is a fake that main fills directly, so
// the figures on screen come from this program.
class FeeScreenshotEnvironment : public morvik::testing::SignedInContainer {
public:
    FeeScreenshotEnvironment()
        : SignedInContainer(
              AppUser{.uid = QStringLiteral("acc-1"), .role = UserRole::accountant, .schoolId = QStringLiteral("A")}) {
        // Runs in the constructor's body, after the member fees has been initialised, so the
        // override gets a real repository and not a null pointer.
        start({feeRepositoryProvider.overrideWithValue(fees), appRouterProvider.overrideWith([](Ref& ref) {
                   ProviderContainer& container = ref.container();
                   // The start location is the fee home itself, with the other two pages as its
                   // children. The collection workflow has no route here; it has an environment of
                   // its own.
                   std::vector<Route> routes{
                       {.pattern = "/dashboard/financials",
                        .page = feeDashboardPage(container),
                        .children = {{.pattern = "structures", .page = feeStructureListPage(container)},
                                     {.pattern = "reports", .page = feeReportsPage(container)}}}};
                   return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                      QStringLiteral("/dashboard/financials"));
               })});
    }
    // The provider's repository and this pointer refer to the same object. That is why main can
    // change figures between two visits to a page without starting a new environment.
    std::shared_ptr<morvik::testing::FeeFakeRepository> fees = std::make_shared<morvik::testing::FeeFakeRepository>();
};

// The collection workflow on its own route, over the same kind of fixed ledgers.
class FeeWorkflowScreenshotEnvironment : public morvik::testing::SignedInContainer {
public:
    // Unlike the first environment, this one also replaces the clock, so that dates on the
    // workflow screen stay the same from one run to the next.
    FeeWorkflowScreenshotEnvironment()
        : SignedInContainer(
              AppUser{.uid = QStringLiteral("acc-1"), .role = UserRole::accountant, .schoolId = QStringLiteral("A")}) {
        // The due date starts 30 days before the standing clock's 1 June 2026.
        start({feeRepositoryProvider.overrideWithValue(fees), clockProvider.overrideWithValue(&clock()),
               appRouterProvider.overrideWith([](Ref& ref) {
                   // The single route is also the start location, so a new window shows the
                   // workflow without any call to go().
                   std::vector<Route> routes{{.pattern = "/dashboard/financials/collection-workflow",
                                              .page = feeCollectionWorkflowPage(ref.container())}};
                   return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                      QStringLiteral("/dashboard/financials/collection-workflow"));
               })});
    }
    // A separate fake from the one main fills: the structures set there are not in it, and
    // shootWorkflow adds just the ledgers.
    std::shared_ptr<morvik::testing::FeeFakeRepository> fees = std::make_shared<morvik::testing::FeeFakeRepository>();
};

// A structure of school A for 2026-2027 with its eight heads in rupees, in order.
FeeStructure feeScreenshotStructure(const char* id, const char* classId, const std::array<double, 8>& heads) {
    // Converts one head from rupees by its place in the array. A list with fewer than eight values
    // still compiles and leaves the rest at zero, so a forgotten head shows up as a zero amount,
    // not as an error.
    const auto at = [&heads](std::size_t head) { return Money::fromRupees(heads[head]); };
    return FeeStructure{id, "A", "2026-2027", classId, at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7)};
}

// Takes the four workflow pictures, filling in the form by hand each time. A failed save is
// remembered and the loop goes on, while a wrong page ends it at once with false.
bool shootWorkflow(const QDir& out) {
    FeeWorkflowScreenshotEnvironment env;
    // Works out the amount still owed as total plus fine less paid: for st-1002, 29500 + 280 -
    // 12000 = 17780. The status is passed in and not derived, so each row has to keep it in step
    // with its amounts.
    const auto ledger = [](const char* student, double total, double paid, double fine, const char* status) {
        return FeeLedger{QStringLiteral("l-") + QLatin1String(student),
                         "A",
                         QLatin1String(student),
                         "2026-27",
                         "fs1",
                         Money::fromRupees(total),
                         Money::fromRupees(paid),
                         Money::fromRupees(total + fine - paid),
                         Money(),
                         Money::fromRupees(fine),
                         QLatin1String(status)};
    };
    // One ledger unpaid, one partly paid with a fine, and one paid in full. The 29500 of the first
    // two equals the sum of the eight heads main gives structure fs1.
    env.fees->ledgers = {ledger("st-1001", 29500, 0, 0, "Pending"),
                         ledger("st-1002", 29500, 12000, 280, "Partial Payment"),
                         ledger("st-1003", 31000, 31000, 0, "Paid")};
    bool ok = true;
    for (const int width : {1000, 600}) {
        for (const bool dark : {false, true}) {
            AppThemeApplier::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
            // A new window for each picture, built after the theme is applied. The year, the
            // ledger and the amount are therefore entered again in every round.
            RouterPageStack window(env.container().read(appRouterProvider));
            window.resize(width, 900);
            window.show();
            // Lets queued work run before the current page is asked for.
            morvik::testing::drainEvents();
            auto* screen = qobject_cast<FeeCollectionWorkflowScreen*>(window.currentPage());
            if (!screen) return false;
            // The same spelling of the year as in the ledgers above, "2026-27", not the
            // "2026-2027" of the structures.
            screen->yearField()->setText(QStringLiteral("2026-27"));
            // No events are drained between this click and the choice below, so the ledgers have
            // to be in the box by the time click() returns.
            screen->loadButton()->click();
            QComboBox* choice = screen->ledgerField()->comboBox();
            choice->setCurrentIndex(1);
            // QComboBox emits activated for a choice made by the user, not for setCurrentIndex, so
            // the signal is sent by hand to make the screen react as it would to a person. Index 1
            // is the second entry.
            Q_EMIT choice->activated(1);
            // Typed but not submitted: the picture shows the form ready for a payment, and the
            // ledgers stay as they were for the next round.
            screen->amountField()->setText(QStringLiteral("5000"));
            const QString name = QStringLiteral("fees_workflow_%1_%2.png").arg(dark ? "dark" : "light").arg(width);
            ok &= saveScreenshot(window, out.filePath(name));
        }
    }
    return ok;
}

} // namespace

namespace {

// fees_receipt_<theme>_<width>.png: the receipt view of one collection, headed by the school's name, in the
// light and dark themes at 1000 and 600 pixels wide; fees_receipt.pdf: the receipt as "Print" hands it to the
// print dialog.
bool shootReceipt(FeeScreenshotEnvironment& env, const QDir& out) {
    (void)env.documents()
        .collection(collections::schools)
        .doc(QStringLiteral("A"))
        .set({{"schoolCode", "SPS"},
              {"schoolName", "Sunrise Public School"},
              {"board", "CBSE"},
              {"address", "12 Hill Road"},
              {"city", "Pune"},
              {"state", "MH"},
              {"country", "India"},
              {"pincode", "411001"},
              {"phone", "020 5550 1234"},
              {"email", "office@sunrise.in"},
              {"principalName", "R. Iyer"},
              {"active", true}});
    // The receipt is complete in itself and does not depend on a ledger in the fake repository.
    // Its number repeats the date, 20260601 for 2026-06-01, so change both together.
    const FeeReceiptExtra receipt{.receiptNumber = QStringLiteral("FEE-20260601-0007"),
                                  .studentName = QStringLiteral("Asha Rao"),
                                  .admissionNumber = QStringLiteral("ADM-2024-104"),
                                  .className = QStringLiteral("Class 5"),
                                  .date = QStringLiteral("2026-06-01"),
                                  .paymentMode = QStringLiteral("UPI"),
                                  .amount = Money::fromRupees(12500),
                                  .installment = QStringLiteral("Term 1"),
                                  .collectedBy = QStringLiteral("Priya Nair")};
    QFile pdf(out.filePath(QStringLiteral("fees_receipt.pdf")));
    // The && skips the write when the file cannot be opened. The write returns the number of bytes
    // or -1, so an empty document counts as a failure as well. The PDF is handed the school's name
    // here, while the screen below gets just the container and the receipt.
    bool ok = pdf.open(QIODevice::WriteOnly) &&
              pdf.write(feeReceiptPdf(receipt, QStringLiteral("Sunrise Public School"))) > 0;
    pdf.close();
    // The PDF does not go through saveScreenshot, so its result is reported here.
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(pdf.fileName()));
    for (const int width : {1000, 600}) {
        for (const bool dark : {false, true}) {
            AppThemeApplier::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
            // The receipt screen is a window of its own, without a route, and is built anew after
            // each change of theme.
            FeeReceiptScreen screen(env.container(), receipt);
            screen.resize(width, 820);
            screen.show();
            ok &= saveScreenshot(
                screen, out.filePath(QStringLiteral("fees_receipt_%1_%2.png").arg(dark ? "dark" : "light").arg(width)));
        }
    }
    return ok;
}

} // namespace

// Runs the receipt, then the home, report and structure pictures, then the workflow: 24 PNG files
// and one PDF. Exits with 2 without an output folder argument, 1 when a file failed, and 0
// otherwise.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: fee_screenshots <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // Creates missing parent folders too, and succeeds when the folder is already there. If it
    // cannot be made, opening the files in it fails and the exit code becomes 1.
    QDir().mkpath(out.path());
    // Set before the first screen is built, so that no picture catches a screen halfway through an
    // animation.
    AnimationPolicy::setEnabled(false);

    FeeScreenshotEnvironment env;
    // The heads are given by position. They add up to 29500 for fs1 and 34250 for fs2, and each
    // structure has one head at zero, so the list is also seen with an empty amount.
    env.fees->structures = {
        feeScreenshotStructure("fs1", "5", {5000, 20000, 1000, 0, 500, 750, 2000, 250}),
        feeScreenshotStructure("fs2", "6", {5000, 22000, 1000, 3000, 500, 750, 2000, 0}),
    };
    const Json online = {{"todayCollection", 12500.0},
                         {"monthlyCollection", 186250.5},
                         {"totalPending", 432000.0},
                         {"totalCollected", 1250000.0},
                         {"defaultersCount", 37}};
    // Leaves out todayCollection, monthlyCollection and defaultersCount, which are the figures
    // that show a dash. The two totals are present as zero, which is a different case from
    // missing.
    const Json offline = {
        {"feesAcademicYear", "2026-2027"}, {"offline", true}, {"totalCollected", 0}, {"totalPending", 0}};
    RouterPageStack window(env.container().read(appRouterProvider));
    window.show();
    AppRouter& router = *env.container().read(appRouterProvider);
    // Draining the events after navigating lets the page finish its queued loading before the next
    // picture.
    const auto go = [&](const QString& to) {
        router.go(to);
        morvik::testing::drainEvents();
    };

    // Also stores the record of school A in env, where it stays for the pictures that follow.
    bool ok = shootReceipt(env, out);
    for (const int width : {1000, 600}) {
        window.resize(width, 820);
        for (const bool dark : {false, true}) {
            const QString suffix = QStringLiteral("%1_%2.png").arg(dark ? "dark" : "light").arg(width);
            AppThemeApplier::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
            const auto shoot = [&](const char* screen) {
                ok &= saveScreenshot(window, out.filePath(QStringLiteral("fees_%1_").arg(screen) + suffix));
            };
            // The figures are changed first and the home is then entered from the report list. In
            // the first round the window already stands on the home, so going straight there would
            // not leave and re-enter it.
            env.fees->figures = online;
            go(QStringLiteral("/dashboard/financials/reports"));
            go(QStringLiteral("/dashboard/financials"));
            shoot("home");
            // From here to the end of the round the offline figures are in force, so the report
            // and structure pictures are taken with them too.
            env.fees->figures = offline;
            go(QStringLiteral("/dashboard/financials/reports"));
            shoot("reports");
            go(QStringLiteral("/dashboard/financials"));
            shoot("home_offline");
            go(QStringLiteral("/dashboard/financials/structures"));
            shoot("structures");
        }
    }
    // Uses its own environment, fake repository and windows, so nothing set above reaches it. It
    // runs even when an earlier picture failed.
    ok &= shootWorkflow(out);
    return ok ? 0 : 1;
}
