/*
 * Checks the values of form fields and returns the message to show, or nothing. The text rules
 * trim first, so blanks around a value are not faults. Narrow rules lean on general ones: the
 * numeric id rules on `numeric`, and the phone, PIN and Aadhaar rules on `exactDigits`. No rule
 * keeps anything between calls except the compiled e-mail pattern.
 */
#include "app/core/forms/validation_engine.h"

#include <QtCore/QRegularExpression>

#include <algorithm>

namespace morvik {

namespace {

// A local part of letters, digits and the listed signs, the at sign, and at least two dot-separated labels
// of letters, digits and inner hyphens, each at most 63 characters.
const QRegularExpression& emailPattern() {
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("[a-zA-Z0-9.!#$%&*+/=?^_`{|}~-]+@[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?"
                       "(?:\\.[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?)+")));
    return pattern;
}

QString requiredMessage(const QString& label) {
    return label + QStringLiteral(" is required");
}

QString digitsOnlyMessage(const QString& label) {
    return label + QStringLiteral(" must contain digits only (no letters or symbols)");
}

} // namespace

bool ValidationEngine::isDigits(const QString& text) {
    // `all_of` is true for an empty text, hence the separate test. The explicit range also refuses
    // digits of other scripts, which QChar::isDigit would accept.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

ValidationEngine::Message ValidationEngine::required(const QString& value, const QString& label) {
    if (value.trimmed().isEmpty()) return requiredMessage(label);
    return std::nullopt;
}

ValidationEngine::Message ValidationEngine::numeric(const QString& value, const QString& label, bool required) {
    const QString text = value.trimmed();
    // The explicit `Message` gives both arms of the conditional a common type.
    if (text.isEmpty()) return required ? Message(requiredMessage(label)) : std::nullopt;
    if (!isDigits(text)) return digitsOnlyMessage(label);
    return std::nullopt;
}

ValidationEngine::Message ValidationEngine::requiredNumericId(const QString& value, const QString& label) {
    return numeric(value, label, true);
}

ValidationEngine::Message ValidationEngine::optionalNumericId(const QString& value, const QString& label) {
    return numeric(value, label, false);
}

ValidationEngine::Message ValidationEngine::exactDigits(const QString& value, int n, const QString& label) {
    const QString text = value.trimmed();
    if (text.isEmpty()) return requiredMessage(label);
    if (!isDigits(text)) return digitsOnlyMessage(label);
    // Only digits are left by now, so the size is the digit count: " 12345 " with `n` 6 trims to 5
    // digits and gets this message.
    if (text.size() != n) return label + QStringLiteral(" must be exactly %1 digits").arg(n);
    return std::nullopt;
}

ValidationEngine::Message ValidationEngine::phone(const QString& value) {
    return exactDigits(value, 10, QStringLiteral("Mobile number"));
}

ValidationEngine::Message ValidationEngine::pin(const QString& value) {
    return exactDigits(value, 6, QStringLiteral("PIN code"));
}

ValidationEngine::Message ValidationEngine::aadhaar12(const QString& value) {
    const QString text = value.trimmed();
    // A blank text has to return here, because `exactDigits` would report it as required.
    if (text.isEmpty()) return std::nullopt;
    return exactDigits(text, 12, QStringLiteral("Aadhaar"));
}

ValidationEngine::Message ValidationEngine::email(const QString& value, bool required) {
    const QString text = value.trimmed();
    if (text.isEmpty()) return required ? Message(QStringLiteral("Email is required")) : std::nullopt;
    if (!emailPattern().match(text).hasMatch()) return QStringLiteral("Enter a valid email address");
    return std::nullopt;
}

ValidationEngine::Message ValidationEngine::duplicate(const QString& value, const QString& label) {
    if (value.trimmed().isEmpty()) return std::nullopt;
    return label + QStringLiteral(" already exists");
}

ValidationEngine::Message ValidationEngine::dateOfBirth(const QDate& born, const QDate& today) {
    // Tested before the comparison: an invalid date sorts before every valid one and would
    // otherwise pass as a day in the past.
    if (!born.isValid()) return QStringLiteral("Date of Birth is required");
    if (born >= today) return QStringLiteral("Date of Birth cannot be in the future");
    return std::nullopt;
}

} // namespace morvik
