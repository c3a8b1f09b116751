#pragma once

#include <QtCore/QDate>
#include <QtCore/QString>

#include <optional>

namespace morvik {

// The validation rules of every form, with their fixed wording. Each rule takes the field's text (a null
// QString when there is none) and gives nothing when it is valid, otherwise the message to show under
// the field.
class ValidationEngine {
public:
    using Message = std::optional<QString>;

    // "<label> is required" for a text that is absent or blank.
    static Message required(const QString& value, const QString& label);
    // On the trimmed text: "<label> must contain digits only (no letters or symbols)" when it holds
    // anything but digits; "<label> is required" when it is empty and required.
    static Message numeric(const QString& value, const QString& label, bool required);
    static Message requiredNumericId(const QString& value, const QString& label);
    static Message optionalNumericId(const QString& value, const QString& label);
    // On the trimmed text: required, then digits only, then "<label> must be exactly <n> digits".
    static Message exactDigits(const QString& value, int n, const QString& label);
    // A 10-digit mobile number.
    static Message phone(const QString& value);
    static Message mobile10(const QString& value) { return phone(value); }
    // A 6-digit PIN code.
    static Message pin(const QString& value);
    static Message pincode6(const QString& value) { return pin(value); }
    // An optional 12-digit Aadhaar number.
    static Message aadhaar12(const QString& value);
    // "Enter a valid email address" for a text that is not an e-mail address; "Email is required" for an
    // empty one when required.
    static Message email(const QString& value, bool required = false);
    // "<label> already exists" for a text that is not blank: the form calls it once it has found the
    // value on another record.
    static Message duplicate(const QString& value, const QString& label);
    // "Date of Birth is required" for no date, "Date of Birth cannot be in the future" for `today` or a
    // day after it: a child is born before the day it is registered.
    static Message dateOfBirth(const QDate& born, const QDate& today);

    // One or more of the characters 0 to 9 and nothing else.
    static bool isDigits(const QString& text);
};

} // namespace morvik
