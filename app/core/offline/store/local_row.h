#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvik {

// The kinds of JSON value a row's field holds; text with escapes is told apart because only it needs
// decoding before it is compared.
enum class LocalValueKind : std::uint8_t { text, escapedText, number, boolean, null, object, array };

// One field's value as it stands in its row's encoded text (valid while the row lives).
class LocalRowValue {
public:
    LocalRowValue(LocalValueKind kind, std::string_view raw) : kind_(kind), raw_(raw) {}

    LocalValueKind kind() const { return kind_; }
    bool isNull() const { return kind_ == LocalValueKind::null; }
    bool isText() const { return kind_ == LocalValueKind::text || kind_ == LocalValueKind::escapedText; }
    // The value's JSON text.
    std::string_view raw() const { return raw_; }
    // A text value without escapes, as it is (no copy); none for other values.
    std::optional<std::string_view> plainText() const;
    // A text value, its escapes decoded; empty for other values.
    std::string text() const;
    // The value as the store compares it: a text as it is, null as empty text, anything else in the
    // system's value text (see rowValueText).
    std::string valueText() const;
    Json json() const;

private:
    LocalValueKind kind_;
    std::string_view raw_;
};

// The names of the fields of rows stored alike, in their order: the row's own, then those of its
// `payload` object when it is one. The rows of a table nearly always share one shape, so it is kept
// once and the rows keep only where their values lie.
class LocalRowShape {
public:
    // Fields the store reads on every row, found without a search.
    enum class Known : std::uint8_t {
        schoolId, // the ten indexed fields first, in index order
        name,
        classId,
        sectionId,
        studentId,
        dateKey,
        key,
        status,
        admissionNo,
        employeeCode,
        deletedAt,
        updatedAt,
        payload,
    };
    static constexpr std::size_t knownCount = 13;

    LocalRowShape(std::vector<std::string> fields, std::vector<std::string> payloadFields);

    const std::vector<std::string>& fields() const { return fields_; }
    const std::vector<std::string>& payloadFields() const { return payloadFields_; }
    // The position of the field (the last one of that name, as the decoded row keeps it), or -1.
    int position(std::string_view field) const { return lastPosition(fields_, field); }
    int payloadPosition(std::string_view field) const { return lastPosition(payloadFields_, field); }
    int position(Known field) const { return known_[static_cast<std::size_t>(field)]; }

    bool holds(const std::vector<std::string_view>& fields, const std::vector<std::string_view>& payloadFields) const;

private:
    static int lastPosition(const std::vector<std::string>& names, std::string_view field);

    std::vector<std::string> fields_;
    std::vector<std::string> payloadFields_;
    std::array<int, knownCount> known_{};
};

// Where the fields of a row's value, and those of its `payload` object, lie in the value's compact JSON
// text, as the writer of the text notes them (offsets from the text's start): a row made with it reads
// nothing of the text again. A writer that meets what it cannot note as the reader would see it (a
// name that needs escaping) marks the layout unusable, and the text is read instead.
struct LocalRowLayout {
    struct Place {
        // The field's name, without its quotes, and its value.
        std::uint32_t name = 0;
        std::uint32_t nameLength = 0;
        std::uint32_t value = 0;
        std::uint32_t valueLength = 0;
    };
    std::vector<Place> fields;
    std::vector<Place> payloadFields;
    bool usable = true;

    // Notes the field written from `nameStart` (its opening quote) to the text's end, its value from
    // `valueStart`.
    void note(const std::string& text, std::size_t nameStart, std::size_t valueStart, bool inPayload);
};

// One stored row: its encoded form `"<id>":{...}` (what the table file holds for it) and where each
// of its fields, and each field of its `payload` object, lies in that text. Nothing else is kept: the
// value is decoded when asked for, and the store's own reads (filters, search, order, index) look at
// the fields in place. A row as loaded keeps a view of its text in the file content it came from; a
// row written since owns its text. A row never changes once made.
class LocalRow {
public:
    // A row written now, from its id and its value (an object) as compact JSON text. `alike`, a row
    // whose fields are likely the same (the row it replaces), lets the new row share its shape.
    static FailureOr<LocalRow> written(std::string id, std::string_view valueText, const LocalRow* alike = nullptr);
    // The same, the fields' places taken from the layout its writer noted (the row the text would read as).
    static FailureOr<LocalRow> written(std::string id, std::string_view valueText, const LocalRowLayout& layout);

    const std::string& id() const { return id_; }
    std::string_view encodedText() const { return ownText_.empty() ? loadedText_ : std::string_view(ownText_); }
    // The row's value, decoded.
    Json value() const;

    std::optional<LocalRowValue> field(std::string_view name) const { return at(shape_->position(name)); }
    std::optional<LocalRowValue> field(LocalRowShape::Known name) const { return at(shape_->position(name)); }
    // A field of the row's `payload` when it is an object.
    std::optional<LocalRowValue> payloadField(std::string_view name) const;

    const LocalRowShape& shape() const { return *shape_; }

private:
    friend class LocalRowReader;

    // Where a value lies in the encoded text: its offset, and its length with its kind in the top bits.
    struct Span {
        std::uint32_t offset;
        std::uint32_t lengthAndKind;
    };
    static constexpr int kindShift = 28;

    LocalRow() = default;
    std::optional<LocalRowValue> at(int position) const;

    std::string id_;
    // Written rows own their text (with room after it for the parser); loaded rows view their file's.
    std::string ownText_;
    std::string_view loadedText_;
    std::shared_ptr<const LocalRowShape> shape_;
    // The fields' spans, then the payload's fields'.
    std::unique_ptr<Span[]> spans_;
    // Where the value `{...}` begins, after the id and the colon.
    std::uint32_t valueOffset_ = 0;
};

} // namespace morvik
