/*
 * Checks that nameBasedUuid derives a repeatable id from a list of parts, in lower case and
 * without braces, and that both the borders and the order of the parts count.
 */
#include "app/core/utils/uuid.h"

#include <QtCore/QUuid>

#include <gtest/gtest.h>

namespace morvik {
namespace {

TEST(NameBasedUuid, IsAStableVersionFiveIdOfItsParts) {
    const QString id = nameBasedUuid({QStringLiteral("exam-1"), QStringLiteral("student-7"), QStringLiteral("maths")});
    EXPECT_EQ(id, nameBasedUuid({QStringLiteral("exam-1"), QStringLiteral("student-7"), QStringLiteral("maths")}));
    const QUuid parsed(id);
    EXPECT_FALSE(parsed.isNull());
    // Sha1 is Qt's name for version 5, the name-based kind.
    EXPECT_EQ(parsed.version(), QUuid::Sha1);
    EXPECT_EQ(id, id.toLower());
    EXPECT_FALSE(id.startsWith(QLatin1Char('{')));
}

// Plain joining would turn both lists of the first pair into "abc" and give them one id.
TEST(NameBasedUuid, PartsAreKeptApart) {
    EXPECT_NE(nameBasedUuid({QStringLiteral("ab"), QStringLiteral("c")}),
              nameBasedUuid({QStringLiteral("a"), QStringLiteral("bc")}));
    EXPECT_NE(nameBasedUuid({QStringLiteral("exam-1"), QStringLiteral("student-7")}),
              nameBasedUuid({QStringLiteral("student-7"), QStringLiteral("exam-1")}));
}

} // namespace
} // namespace morvik
