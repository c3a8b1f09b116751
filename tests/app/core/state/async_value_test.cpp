/*
 * Checks the three states of AsyncValue, loading, error and data, and the mixed ones in which a
 * reload or a failure still carries earlier data. A table of values is folded to text through
 * when(); mapping and the accessors follow, including those that throw or fall back when the part
 * asked for is absent.
 */
#include "app/core/state/async_value.h"

#include <gtest/gtest.h>

#include <QtCore/QString>

#include <stdexcept>
#include <vector>

namespace morvik {
namespace {

// Turns the branch that when() picks into one string that shows both the state and its content.
QString shown(const AsyncValue<int>& value) {
    return value.when([]() -> QString { return QStringLiteral("spinner"); },
                      [](const Failure& failure) -> QString { return QStringLiteral("error: ") + failure.message; },
                      [](int data) -> QString { return QStringLiteral("data: ") + QString::number(data); });
}

TEST(AsyncValue, FoldsLoadingFirstThenErrorThenData) {
    // Starts from data 1 so that the failure has something to keep: this value reports an error
    // and still returns 1 from value().
    const auto failed = AsyncValue<int>::data(1).withResult(NetworkFailure(QStringLiteral("offline")));
    struct Case {
        const char* name;
        AsyncValue<int> value;
        QString shown;
        bool hasValue;
    };
    const std::vector<Case> cases = {
        {"loading", AsyncValue<int>::loading(), "spinner", false},
        {"data", AsyncValue<int>::data(7), "data: 7", true},
        {"error", AsyncValue<int>::error(ServerFailure(QStringLiteral("x"))), "error: x", false},
        {"reloading keeps data", AsyncValue<int>::data(7).asLoading(), "spinner", true},
        {"failed reload keeps data", failed, "error: offline", true},
        {"reload after an error drops it", failed.asLoading(), "spinner", true},
        {"an answer replaces the error", failed.withResult(2), "data: 2", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shown(c.value), c.shown) << c.name;
        EXPECT_EQ(c.value.hasValue(), c.hasValue) << c.name;
    }
    // Loading again clears the error but not the data, so the table's row for this value shows the
    // spinner and still has a value.
    EXPECT_FALSE(failed.asLoading().hasError());
    EXPECT_EQ(failed.value(), 1);
}

TEST(AsyncValue, MapsDataAndPassesLoadingAndErrorThrough) {
    const auto twice = [](int value) { return value * 2; };
    EXPECT_EQ(AsyncValue<int>::data(4).whenData(twice), AsyncValue<int>::data(8));
    EXPECT_TRUE(AsyncValue<int>::loading().whenData(twice).isLoading());
    const auto failure = ServerFailure(QStringLiteral("x"));
    // The mapping changes the type from int to QString, and the failure passes over unchanged.
    EXPECT_EQ(AsyncValue<int>::error(failure).whenData([](int) { return QString(); }),
              AsyncValue<QString>::error(failure));
}

TEST(AsyncValue, ReadingWhatIsNotThereFails) {
    EXPECT_THROW((void)AsyncValue<int>::loading().value(), std::logic_error);
    EXPECT_THROW((void)AsyncValue<int>::data(1).failure(), std::logic_error);
    EXPECT_EQ(AsyncValue<int>::loading().valueOrNull(), nullptr);
    EXPECT_EQ(AsyncValue<int>::loading().valueOr(3), 3);
    EXPECT_EQ(AsyncValue<int>::fromResult(GenericFailure(QStringLiteral("g"))).failure().message, "g");
}

} // namespace
} // namespace morvik
