#include "app/core/presentation/widgets/register_change.h"

#include "app/core/errors/failure.h"

#include "support/routed_screens.h"

#include <gtest/gtest.h>

#include <QtWidgets/QWidget>

#include <optional>

namespace morvik {
namespace {

// A register change's outcome as the list shows it: a failure's message, else the hooks' notice (the
// change waits on this desk for the server), else nothing; the list is read again either way.
struct RegisterChangeCase {
    const char* name;
    bool succeeds;
    std::optional<QString> notice;
    QString shown;
};

class RegisterChangeOutcome : public ::testing::TestWithParam<RegisterChangeCase> {};

TEST_P(RegisterChangeOutcome, ShowsTheFailureOrTheNoticeAndReloads) {
    const RegisterChangeCase& c = GetParam();
    QWidget screen;
    screen.resize(480, 320);
    int reloads = 0;
    runRegisterChange(screen,
                      [&]() -> FailureOr<void> {
                          if (c.succeeds) return {};
                          return ServerFailure(QStringLiteral("Permission denied: manage"));
                      },
                      {.reload = [&] { ++reloads; }, .notice = [&] { return c.notice; }});
    EXPECT_EQ(testing::shownSnackMessage(screen), c.shown);
    EXPECT_EQ(reloads, 1);
}

const QString keptNotice = QStringLiteral("Saved on this desk; it will be sent when the server is back");

INSTANTIATE_TEST_SUITE_P(Outcomes, RegisterChangeOutcome,
                         ::testing::Values(RegisterChangeCase{"KeptOnTheDesk", true, keptNotice, keptNotice},
                                           RegisterChangeCase{"SentToTheCloud", true, std::nullopt, QString()},
                                           RegisterChangeCase{"Refused", false, keptNotice,
                                                              QStringLiteral("Permission denied: manage")}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
