#include "app/core/files/backup_digest.h"

#include <gtest/gtest.h>

#include <ostream>

namespace morvik {
namespace {

struct DigestCase {
    const char* name;
    QByteArray bytes;
    const char* digest;

    friend void PrintTo(const DigestCase& c, std::ostream* out) { *out << c.name; }
};

QByteArray cyclingBytes() {
    QByteArray bytes;
    for (int i = 0; i < 600; ++i)
        bytes.append(static_cast<char>((i * 37 + 11) % 256));
    return bytes;
}

class BackupDigestTest : public ::testing::TestWithParam<DigestCase> {};

// The longer inputs were hashed by a separate implementation; they cover every byte value, positions
// past 255 (where the second hash's position wraps) and UTF-8 text of several bytes per character.
TEST_P(BackupDigestTest, GivesBothHashesAsSixteenHexDigits) {
    EXPECT_EQ(backupDigest(GetParam().bytes), QString::fromLatin1(GetParam().digest));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, BackupDigestTest,
    ::testing::Values(DigestCase{"empty", QByteArray(), "811c9dc5811c9dc5"},
                      DigestCase{"abc", QByteArray("abc"), "1a47e90b3c4a5d28"},
                      DigestCase{"600 cycling bytes", cyclingBytes(), "a6f87e15adacbbf5"},
                      DigestCase{"UTF-8 text",
                                 QString::fromUtf8("Ananya Iyer, ₹ 12,500.00 — Class 7-B; ").repeated(12).toUtf8(),
                                 "e0627cdde126d79d"}));

} // namespace
} // namespace morvik
