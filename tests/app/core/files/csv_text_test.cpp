/*
 * Checks how CsvText turns a text into a CSV field, with and without forced quotes, and how fields
 * become a record and then the bytes of a file. Each table case runs one text through both field
 * functions, and a separate test covers joining and encoding.
 */
#include "app/core/files/csv_text.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

struct CsvFieldCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    QString text;
    QString field;       // CsvText::field
    QString quotedField; // CsvText::quotedField
};

class CsvTextFields : public ::testing::TestWithParam<CsvFieldCase> {};

TEST_P(CsvTextFields, AreInertAndQuotedOnlyWhenTheyMustBe) {
    const CsvFieldCase& c = GetParam();
    EXPECT_EQ(CsvText::field(c.text), c.field);
    EXPECT_EQ(CsvText::quotedField(c.text), c.quotedField);
}

// A first character that could start a formula gets an apostrophe, unless the text is a number
// such as -250.75 or a lone dash. The apostrophe goes inside the quotes, and inner quotes are
// doubled.
INSTANTIATE_TEST_SUITE_P(
    Cases, CsvTextFields,
    ::testing::Values(
        CsvFieldCase{"Plain", "Asha Rao", "Asha Rao", "\"Asha Rao\""}, CsvFieldCase{"Empty", "", "", "\"\""},
        CsvFieldCase{"Formula", "=HYPERLINK(\"http://evil.example\",\"click\")",
                     "\"'=HYPERLINK(\"\"http://evil.example\"\",\"\"click\"\")\"",
                     "\"'=HYPERLINK(\"\"http://evil.example\"\",\"\"click\"\")\""},
        CsvFieldCase{"Plus", "+91 98450 12345", "'+91 98450 12345", "\"'+91 98450 12345\""},
        CsvFieldCase{"Minus", "-2+3", "'-2+3", "\"'-2+3\""},
        CsvFieldCase{"At", "@SUM(A1)", "'@SUM(A1)", "\"'@SUM(A1)\""},
        CsvFieldCase{"Tab", "\tcmd", "'\tcmd", "\"'\tcmd\""},
        CsvFieldCase{"CarriageReturn", "\rcmd", "\"'\rcmd\"", "\"'\rcmd\""},
        CsvFieldCase{"NegativeNumber", "-250.75", "-250.75", "\"-250.75\""},
        CsvFieldCase{"SignedNumber", "+5", "+5", "\"+5\""}, CsvFieldCase{"Exponent", "-1e5", "-1e5", "\"-1e5\""},
        CsvFieldCase{"LoneDash", "-", "-", "\"-\""}, CsvFieldCase{"LoneTab", "\t", "'\t", "\"'\t\""},
        CsvFieldCase{"LeadingZero", "007", "007", "\"007\""}, CsvFieldCase{"EqualsInside", "a=b", "a=b", "\"a=b\""},
        CsvFieldCase{"Comma", "Rao, Ananya", "\"Rao, Ananya\"", "\"Rao, Ananya\""},
        CsvFieldCase{"OuterSpace", " x", "\" x\"", "\" x\""},
        CsvFieldCase{"Devanagari", "आरव शर्मा", "आरव शर्मा", "\"आरव शर्मा\""}),
    [](const ::testing::TestParamInfo<CsvFieldCase>& info) { return std::string(info.param.name); });

TEST(CsvTextRecords, JoinInertFieldsAndTheFileBeginsWithTheByteOrderMark) {
    EXPECT_EQ(CsvText::record({"Zoë", "=1+1", "12"}), "Zoë,'=1+1,12");
    const QByteArray bytes = CsvText::fileBytes(QStringLiteral("Zoë"));
    // The two dots of the ë take two bytes, C3 AB, after the three bytes of the mark.
    EXPECT_EQ(bytes, QByteArray("\xEF\xBB\xBFZo\xC3\xAB"));
}

} // namespace
} // namespace morvik
