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

// The digests are those of sha256sum over the same bytes; the inputs cover every byte value and UTF-8
// text of several bytes per character.
TEST_P(BackupDigestTest, IsTheSha256AsSixtyFourHexDigits) {
    EXPECT_EQ(backupDigest(GetParam().bytes), QString::fromLatin1(GetParam().digest));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, BackupDigestTest,
    ::testing::Values(
        DigestCase{"empty", QByteArray(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        DigestCase{"abc", QByteArray("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        DigestCase{"600 cycling bytes", cyclingBytes(),
                   "9e1c936f1a61671484eed46c09637ce38afa0097dfee58c55926819db01a7d0a"},
        DigestCase{"UTF-8 text", QString::fromUtf8("Ananya Iyer, ₹ 12,500.00 — Class 7-B; ").repeated(12).toUtf8(),
                   "31d733367913effabf8b3960d1d55d73bbc894c2faca7ba2383234431b715aa5"}));

} // namespace
} // namespace morvik
