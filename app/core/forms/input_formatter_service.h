#pragma once

#include <QtCore/QString>

#include <optional>
#include <vector>

namespace morvik {

// One input filter of a text field: what the field keeps of an edit the user types or pastes.
struct InputFilter {
    enum class Kind {
        digitsOnly,  // drops every character but 0 to 9
        lengthLimit, // at most `maxLength` characters
    };

    Kind kind = Kind::digitsOnly;
    int maxLength = 0;

    // The text to keep when an edit turns `before` into `edited`. Over the limit, a field that was already
    // full keeps its text (the typed character is refused); otherwise the text is cut at the limit.
    QString apply(const QString& before, const QString& edited) const;

    bool operator==(const InputFilter&) const = default;
};

using InputFilters = std::vector<InputFilter>;

// The filters in order, each on what the one before kept.
QString applyInputFilters(const InputFilters& filters, const QString& before, const QString& edited);

// The input filters of the forms' recurring fields.
class InputFormatterService {
public:
    // Digits only and, with a maximum length, at most that many characters.
    static InputFilters numeric(std::optional<int> maxLength = std::nullopt);
    // A mobile number: digits only, at most 10.
    static InputFilters phone();
};

} // namespace morvik
