#include "morvik/platform/local_time_zone.h"

#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include <ctime>
#include <optional>

namespace morvik {
namespace {

// Puts TZ back as the test found it.
class SavedTimeZoneVariable {
public:
    SavedTimeZoneVariable() {
        if (qEnvironmentVariableIsSet("TZ")) saved_ = qgetenv("TZ");
    }
    ~SavedTimeZoneVariable() {
        if (saved_)
            qputenv("TZ", *saved_);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    std::optional<QByteArray> saved_;
};

int localOffsetOf(const QDateTime& utc) {
    return utc.toLocalTime().offsetFromUtc();
}

TEST(PinLocalTimeZone, NamesTheMachinesZoneFileOnlyWhileTzIsUnset) {
    if (!QFileInfo::exists(QStringLiteral("/etc/localtime"))) GTEST_SKIP() << "no /etc/localtime on this machine";
    const SavedTimeZoneVariable saved;
    const QDateTime winter(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC);
    const QDateTime summer(QDate(2026, 7, 15), QTime(12, 0), Qt::UTC);

    qunsetenv("TZ");
    tzset();
    const int winterOffset = localOffsetOf(winter);
    const int summerOffset = localOffsetOf(summer);
    pinLocalTimeZone();
    EXPECT_EQ(qgetenv("TZ"), ":/etc/localtime");
    EXPECT_EQ(localOffsetOf(winter), winterOffset) << "the same zone, its rules included";
    EXPECT_EQ(localOffsetOf(summer), summerOffset);

    qputenv("TZ", "Asia/Kolkata");
    pinLocalTimeZone();
    EXPECT_EQ(qgetenv("TZ"), "Asia/Kolkata") << "a zone the user set is kept";
}

} // namespace
} // namespace morvik
