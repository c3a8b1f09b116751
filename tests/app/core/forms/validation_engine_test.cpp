/*
 * Checks the exact messages ValidationEngine gives for form fields: required texts, digit-only
 * numbers, fixed lengths, email addresses and duplicates. Each case holds a call wrapped in a
 * function and the message it must return, and the single test runs the call and compares. The
 * helpers valid and invalid build the cases, so the table reads as a list of verdicts. Wording is
 * compared in full, so a changed message in the engine needs a change here too.
 */
#include "app/core/forms/validation_engine.h"

#include <gtest/gtest.h>

#include <functional>

namespace morvik {
namespace {

using Rule = std::function<ValidationEngine::Message()>;

struct ValidationCase {
    const char* name;
    // The call is stored and runs only inside the test, so rules with different parameters fit in
    // one table and a failure belongs to its own case.
    Rule rule;
    // No value means that the input passes. An empty string would be a different result and would
    // not match.
    std::optional<QString> message;
    friend void PrintTo(const ValidationCase& c, std::ostream* os) { *os << c.name; }
};

class ValidationMessages : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(ValidationMessages, AreExactlyTheFormsWording) {
    // Compares two optionals, so it covers both directions: a message where none is due fails just
    // as a missing one does.
    EXPECT_EQ(GetParam().rule(), GetParam().message);
}

// These stand at namespace level so that the lambdas in the table can use them without a capture;
// as local variables they would not compile there. The second begins with a blank because it is
// joined directly to a field's label.
const QString roll = QStringLiteral("Roll number");
const QString digitsOnly = QStringLiteral(" must contain digits only (no letters or symbols)");

// For input the rule must accept, where it returns no message.
ValidationCase valid(const char* name, Rule rule) {
    return {name, std::move(rule), std::nullopt};
}
// For input the rule must refuse, with the full text shown to the user, label included.
ValidationCase invalid(const char* name, Rule rule, const QString& message) {
    return {name, std::move(rule), message};
}

// Blanks around a text are ignored, but one inside counts as a wrong character: " 42 " passes,
// while "98765 43210" gets the digits message. That check comes before the length, so "1234 5678
// 9012" is not told about twelve digits. Blank input is refused with "is required" by exactDigits
// and pin but passes aadhaar12, and for numeric and email a flag decides. The email cases sit on
// both sides of the label limit, 63 characters passing and 64 failing. The duplicate rule gets
// only a value and a label and reports any value that is not blank.
INSTANTIATE_TEST_SUITE_P(
    Rules, ValidationMessages,
    ::testing::Values(
        invalid(
            "required: blanks only", [] { return ValidationEngine::required("   ", "Name"); }, "Name is required"),
        invalid(
            "required: no text at all", [] { return ValidationEngine::required(QString(), "Name"); },
            "Name is required"),
        valid("required: any text", [] { return ValidationEngine::required(" Asha ", "Name"); }),

        invalid(
            "numeric: a letter", [] { return ValidationEngine::numeric("12a", roll, false); }, roll + digitsOnly),
        invalid(
            "numeric: blanks, required", [] { return ValidationEngine::numeric("  ", roll, true); },
            "Roll number is required"),
        valid("numeric: blanks, optional", [] { return ValidationEngine::numeric("  ", roll, false); }),
        valid("numeric: digits inside blanks", [] { return ValidationEngine::numeric(" 42 ", roll, true); }),
        invalid(
            "numeric: a sign", [] { return ValidationEngine::optionalNumericId("-5", roll); }, roll + digitsOnly),
        invalid(
            "numeric: digits of another script", [] { return ValidationEngine::numeric("१२३", roll, false); },
            roll + digitsOnly),
        invalid(
            "requiredNumericId: empty", [] { return ValidationEngine::requiredNumericId("", "Admission number"); },
            "Admission number is required"),
        valid("optionalNumericId: empty", [] { return ValidationEngine::optionalNumericId("", "Admission number"); }),

        invalid(
            "exactDigits: empty", [] { return ValidationEngine::exactDigits(" ", 4, "OTP"); }, "OTP is required"),
        invalid(
            "phone: a blank in the middle", [] { return ValidationEngine::phone("98765 43210"); },
            "Mobile number" + digitsOnly),
        invalid(
            "phone: nine digits", [] { return ValidationEngine::phone("987654321"); },
            "Mobile number must be exactly 10 digits"),
        invalid(
            "mobile10: eleven digits", [] { return ValidationEngine::mobile10("98765432101"); },
            "Mobile number must be exactly 10 digits"),
        valid("phone: ten digits inside blanks", [] { return ValidationEngine::mobile10(" 9876543210 "); }),
        invalid(
            "pin: empty", [] { return ValidationEngine::pin(""); }, "PIN code is required"),
        invalid(
            "pin: five digits", [] { return ValidationEngine::pincode6("11000"); },
            "PIN code must be exactly 6 digits"),
        valid("pin: six digits", [] { return ValidationEngine::pincode6("110001"); }),

        valid("aadhaar12: empty, the number is optional", [] { return ValidationEngine::aadhaar12(""); }),
        valid("aadhaar12: blanks only", [] { return ValidationEngine::aadhaar12("   "); }),
        invalid(
            "aadhaar12: eleven digits", [] { return ValidationEngine::aadhaar12("12345678901"); },
            "Aadhaar must be exactly 12 digits"),
        invalid(
            "aadhaar12: grouped with blanks", [] { return ValidationEngine::aadhaar12("1234 5678 9012"); },
            "Aadhaar" + digitsOnly),
        valid("aadhaar12: twelve digits", [] { return ValidationEngine::aadhaar12(" 123456789012 "); }),

        invalid(
            "email: one label after the at sign", [] { return ValidationEngine::email("admin@school"); },
            "Enter a valid email address"),
        valid("email: two labels", [] { return ValidationEngine::email("admin@school.in"); }),
        valid("email: signs in the local part, blanks around",
              [] { return ValidationEngine::email(" first.last+tag@mail.example.org "); }),
        invalid(
            "email: a label starting with a hyphen", [] { return ValidationEngine::email("a@-school.in"); },
            "Enter a valid email address"),
        invalid(
            "email: a label of 64 characters", [] { return ValidationEngine::email("a@" + QString(64, u'x') + ".in"); },
            "Enter a valid email address"),
        valid("email: a label of 63 characters",
              [] { return ValidationEngine::email("a@" + QString(63, u'x') + ".in"); }),
        invalid(
            "email: a blank inside", [] { return ValidationEngine::email("ad min@school.in"); },
            "Enter a valid email address"),
        invalid(
            "email: a line break after it", [] { return ValidationEngine::email("admin@school.in\nx"); },
            "Enter a valid email address"),
        valid("email: empty, optional", [] { return ValidationEngine::email(""); }),
        invalid(
            "email: empty, required", [] { return ValidationEngine::email("  ", true); }, "Email is required"),

        valid("duplicate: blank", [] { return ValidationEngine::duplicate("  ", "Admission number"); }),
        invalid(
            "duplicate: a value", [] { return ValidationEngine::duplicate("ADM-1", "Admission number"); },
            "Admission number already exists")));

} // namespace
} // namespace morvik
