/*
 * Specifies the error types the application passes around instead of throwing: Failure with its
 * kind and message, FailureOr holding a failure or a value, and the conversion from the platform's
 * PlatformError and PlatformResult. The first tests build and read these types directly; the later
 * ones carry platform errors across with failureOf and asFailureOr and check the resulting kind
 * and text.
 */
#include "app/core/errors/failure_or.h"

#include <gtest/gtest.h>

#include <vector>

namespace morvik {
namespace {

TEST(Failure, ReadsAsItsKindAndMessage) {
    EXPECT_EQ(ServerFailure(QStringLiteral("Tenant not found")).toString(), "ServerFailure: Tenant not found");
    EXPECT_EQ(NotFoundFailure(QStringLiteral("Queue item not found")).toString(),
              "NotFoundFailure: Queue item not found");
    EXPECT_EQ(UserDisabledFailure(QStringLiteral("x")).kindName(), "UserDisabledFailure");
    // The kind takes part in the comparison, so equal messages alone do not make two failures
    // equal.
    EXPECT_NE(ServerFailure(QStringLiteral("a")), GenericFailure(QStringLiteral("a")));
}

// Both returns convert implicitly to FailureOr<int>, so a function can return a plain value or a
// failure; 0 counts as not positive.
FailureOr<int> parsePositive(int value) {
    if (value <= 0) return GenericFailure(QStringLiteral("not positive"));
    return value;
}

TEST(FailureOr, HoldsExactlyOneOfAFailureOrAValue) {
    const auto good = parsePositive(3);
    ASSERT_TRUE(good);
    EXPECT_EQ(*good, 3);
    // fold calls just the branch that applies, here 3 * 2 = 6. Both branches return the same type,
    // which is why the unused one below returns an empty QString.
    EXPECT_EQ(good.fold([](const Failure&) { return -1; }, [](int v) { return v * 2; }), 6);

    const auto bad = parsePositive(0);
    ASSERT_TRUE(bad.isFailure());
    EXPECT_EQ(bad.failure().message, "not positive");
    EXPECT_EQ(bad.fold([](const Failure& f) { return f.message; }, [](int) { return QString(); }), "not positive");
    EXPECT_EQ(bad.valueOr(7), 7);
}

TEST(FailureOr, NothingToReturnIsAnEmptyValue) {
    // A default-made FailureOr<void> means success.
    const FailureOr<void> done;
    EXPECT_TRUE(done);
    const FailureOr<void> refused = ServerFailure(QStringLiteral("Permission denied: studentsManage"));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().toString(), "ServerFailure: Permission denied: studentsManage");
}

TEST(FailureOr, MovesItsValueOut) {
    FailureOr<std::vector<int>> list = std::vector<int>{1, 2, 3};
    // std::move allows the vector to be moved out instead of copied; list should not be read for
    // its value afterwards.
    const std::vector<int> taken = std::move(list).value();
    EXPECT_EQ(taken.size(), 3u);
}

TEST(FailureOr, APlatformErrorBecomesAFailureWithItsCodeAndDetail) {
    const PlatformError denied(errorCodes::permissionDenied, QStringLiteral("students/s1"));
    EXPECT_EQ(failureOf(denied), ServerFailure(QStringLiteral("permission-denied: students/s1")));
    EXPECT_EQ(failureOf(denied, Failure::Kind::generic).toString(), "GenericFailure: permission-denied: students/s1");
    // Without a detail the message is the bare code, with no trailing colon. The kind is server
    // unless the caller names another, as the two lines above show.
    EXPECT_EQ(failureOf(PlatformError(errorCodes::unavailable, QString())).message, "unavailable");
}

TEST(FailureOr, APlatformResultCarriesItsValueOrItsErrorAcross) {
    EXPECT_EQ(asFailureOr(PlatformResult<int>(7)), FailureOr<int>(7));
    EXPECT_TRUE(asFailureOr(PlatformResult<void>()));
    const PlatformError unwritten(errorCodes::internal, QStringLiteral("Could not write /data/x.json"));
    EXPECT_EQ(asFailureOr(PlatformResult<int>(unwritten)).failure(),
              ServerFailure(QStringLiteral("internal: Could not write /data/x.json")));
    // A local step's own sentence stands without the code.
    EXPECT_EQ(asFailureOr(PlatformResult<void>(unwritten), Failure::Kind::server, ErrorText::detail).failure(),
              ServerFailure(QStringLiteral("Could not write /data/x.json")));
    // The value type differs from the one above, but the error crosses in the same way and takes
    // the requested kind.
    EXPECT_EQ(asFailureOr(PlatformResult<bool>(unwritten), Failure::Kind::generic).failure().kind,
              Failure::Kind::generic);
}

TEST(FailureOr, PlatformResultsShareItsReadingAndComparison) {
    const PlatformResult<int> missing = PlatformError(errorCodes::notFound, QStringLiteral("x"));
    EXPECT_TRUE(missing.isFailure());
    EXPECT_EQ(missing.error().code(), errorCodes::notFound);
    EXPECT_EQ(missing.valueOr(4), 4);
    EXPECT_EQ(PlatformResult<int>(2), PlatformResult<int>(2));
    // A value never equals an error, whatever the two contain.
    EXPECT_NE(PlatformResult<int>(2), missing);
    const PlatformResult<void> done;
    // For void results the value branch of fold takes no argument.
    EXPECT_EQ(done.fold([](const PlatformError&) { return 0; }, [] { return 1; }), 1);
}

} // namespace
} // namespace morvik
