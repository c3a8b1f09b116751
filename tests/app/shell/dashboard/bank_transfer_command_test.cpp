#include "app/shell/dashboard/desktop_frame_binding.h"

#include "app/core/desktop/desktop_command_palette.h"
#include "app/core/plugins/platform_providers.h"
#include "app/features/hr/data/hr_collections.h"
#include "app/features/hr/data/payroll_documents.h"
#include "morvik/platform/plugin_names.h"
#include "morvik/platform/plugin_registry.h"

#include "app/core/desktop/desktop_bootstrap_fixture.h"
#include "app/shell/routes/ruled_route_environment.h"

#include "support/memory_file_selector_plugin.h"
#include "support/money_testing.h"
#include "support/routed_screens.h"

#include <gtest/gtest.h>

#include <QtCore/QFileInfo>
#include <QtWidgets/QWidget>

namespace morvik::testing {
namespace {

const QString bankCommand = QStringLiteral("action.hr.bank_export");

// The desktop bound to the dashboard frame of a signed-in user of school "s1", whose documents are under
// the application's rules, with a save dialog in memory.
class BankTransferCommandTest : public DesktopBootstrapFixture {
protected:
    void SetUp() override { plugins.registerPlugin(plugins::fileSelector, selector); }

    void signIn(UserRole role) {
        env.emplace(AppUser{.uid = QStringLiteral("u-1"), .role = role, .schoolId = QStringLiteral("s1")});
    }
    void storePayslip(const char* employee, int month, const char* status) {
        Payslip p;
        p.schoolId = QStringLiteral("s1");
        p.employeeId = QString::fromLatin1(employee);
        p.employeeName = QStringLiteral("Staff ") + QString::fromLatin1(employee);
        p.month = month;
        p.year = 2025;
        p.net = rupees(43300);
        p.status = QString::fromLatin1(status);
        p.bankAccount = QStringLiteral("1234");
        p.ifsc = QStringLiteral("SBIN0001");
        p.employeeCode = QString::fromLatin1(employee);
        ASSERT_TRUE(env->service()
                        .collection(collections::hrPayslips)
                        .doc(p.employeeId + QString::number(month))
                        .set(payslipToDocument(p)));
    }
    // Starts the program and the desktop and binds them to a frame.
    void startDesk() {
        env->startProgram({pluginRegistryProvider.overrideWith([this](Ref&) { return &plugins; })});
        ASSERT_TRUE(start());
        frame = std::make_unique<QWidget>();
        frame->resize(900, 700);
        frame->show();
        new DesktopFrameBinding(env->container(), *bootstrap, *frame);
    }
    bool runCommand() {
        bootstrap->commandPalette().open();
        const bool ran = bootstrap->commandPalette().execute(bankCommand);
        drainEvents();
        return ran;
    }
    QString shown() { return shownSnackMessage(*frame); }

    PluginRegistry plugins;
    std::shared_ptr<MemoryFileSelectorPlugin> selector = std::make_shared<MemoryFileSelectorPlugin>();
    std::optional<RuledRouteEnvironment> env;
    std::unique_ptr<QWidget> frame;
};

// The latest processed month's rows, its void ones left out, go to the picked file; an earlier month and
// a dismissed dialog write nothing.
TEST_F(BankTransferCommandTest, WritesTheLatestProcessedMonthToThePickedFile) {
    signIn(UserRole::hrManager);
    storePayslip("e1", 2, "completed");
    storePayslip("e1", 3, "completed");
    storePayslip("e2", 3, "completed");
    storePayslip("e3", 3, "void");
    storePayslip("e4", 4, "void");
    startDesk();

    const QString path = folder.filePath(QStringLiteral("bank.csv"));
    selector->savePaths = {std::nullopt, path};
    ASSERT_TRUE(runCommand());
    EXPECT_EQ(selector->suggestedNames, QStringList{"Bank Transfer 2025-03.csv"});
    EXPECT_FALSE(QFileInfo::exists(path)) << "the dialog was dismissed";
    EXPECT_EQ(shown(), "Bank CSV copied (2 valid rows)");

    ASSERT_TRUE(runCommand());
    EXPECT_EQ(shown(), "Bank CSV copied (2 valid rows); saved to " + QDir::toNativeSeparators(path));
    EXPECT_EQ(folder.read(QStringLiteral("bank.csv")),
              "\xEF\xBB\xBF"
              "Employee,Account,IFSC,Amount,Reference,Month,Year\n"
              "\"Staff e1\",\"1234\",\"SBIN0001\",43300.00,\"PAY-202503-e1\",3,2025\n"
              "\"Staff e2\",\"1234\",\"SBIN0001\",43300.00,\"PAY-202503-e2\",3,2025\n");
}

TEST_F(BankTransferCommandTest, WithoutAProcessedMonthSaysSoAndWritesNothing) {
    signIn(UserRole::hrManager);
    storePayslip("e1", 3, "void");
    startDesk();
    selector->savePaths = {folder.filePath(QStringLiteral("bank.csv"))};
    ASSERT_TRUE(runCommand());
    EXPECT_EQ(shown(), "No processed payroll month to export");
    EXPECT_TRUE(selector->suggestedNames.isEmpty()) << "no dialog";
}

// Not offered to a teacher; run around the palette, it is refused and offers no dialog.
TEST_F(BankTransferCommandTest, IsRefusedToARoleWithoutPayrollManage) {
    signIn(UserRole::teacher);
    storePayslip("e1", 3, "completed");
    startDesk();
    selector->savePaths = {folder.filePath(QStringLiteral("bank.csv"))};
    EXPECT_FALSE(runCommand());
    const DesktopCommand* command = bootstrap->commandPalette().find(bankCommand);
    ASSERT_NE(command, nullptr);
    command->action();
    drainEvents();
    EXPECT_EQ(shown(), "Permission denied: payrollManage");
    EXPECT_TRUE(selector->suggestedNames.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("bank.csv"))));
}

} // namespace
} // namespace morvik::testing
