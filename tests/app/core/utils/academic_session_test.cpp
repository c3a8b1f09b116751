/*
 * Checks how names of academic years are matched when one is written short and the other long. A
 * name that covers two consecutive years yields both spellings, and another text yields itself
 * alone. `sameAcademicYear` is then tested on pairs of such names.
 */
#include "app/core/utils/academic_session.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// `forms` is compared in order: the short spelling comes first, whichever of the two was given.
struct AcademicYearFormsCase {
    const char* name;
    QStringList forms;
};

class AcademicYearFormsTest : public ::testing::TestWithParam<AcademicYearFormsCase> {};

TEST_P(AcademicYearFormsTest, GivesBothNamesOfAYearAndAnyOtherNameAlone) {
    EXPECT_EQ(academicYearNameForms(QString::fromLatin1(GetParam().name)), GetParam().forms) << GetParam().name;
}

// The second year must follow the first: 2099 + 1 = 2100 ends in 00, so "2099-00" is a year, while
// "2026-28" is not. Spaces around a name are dropped, and "+7" does not pass for two digits.
INSTANTIATE_TEST_SUITE_P(Cases, AcademicYearFormsTest,
                         ::testing::Values(AcademicYearFormsCase{"2026-27", {"2026-27", "2026-2027"}},
                                           AcademicYearFormsCase{"2026-2027", {"2026-27", "2026-2027"}},
                                           AcademicYearFormsCase{" 2026-27 ", {"2026-27", "2026-2027"}},
                                           AcademicYearFormsCase{"2099-00", {"2099-00", "2099-2100"}},
                                           AcademicYearFormsCase{"2026-28", {"2026-28"}},
                                           AcademicYearFormsCase{"2026-2028", {"2026-2028"}},
                                           AcademicYearFormsCase{"Session A", {"Session A"}},
                                           AcademicYearFormsCase{"2026-+7", {"2026-+7"}}));

TEST(AcademicYearFormsTest, SameYearInEitherForm) {
    EXPECT_TRUE(sameAcademicYear(QStringLiteral("2026-27"), QStringLiteral("2026-2027")));
    EXPECT_TRUE(sameAcademicYear(QStringLiteral("2026-2027"), QStringLiteral("2026-27")));
    EXPECT_FALSE(sameAcademicYear(QStringLiteral("2026-27"), QStringLiteral("2025-2026")));
    // A name that is no year still equals itself.
    EXPECT_TRUE(sameAcademicYear(QStringLiteral("Session A"), QStringLiteral("Session A")));
}

} // namespace
} // namespace morvik
