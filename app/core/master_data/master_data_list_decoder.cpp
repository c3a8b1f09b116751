#include "app/core/master_data/master_data_list_decoder.h"

#include "app/core/utils/number_text.h"

#include <simdjson.h>

#include <limits>
#include <string_view>
#include <vector>

namespace morvik {

namespace {

namespace dom = simdjson::dom;

// The PIN file repeats state, district and city names and the same keys from one record to the next:
// a text equal to the one at the same place in the previous record shares its QString instead of
// decoding it again.
class RepeatedTexts {
public:
    QString text(std::size_t slot, std::string_view utf8) {
        if (slot >= slots_.size()) slots_.resize(slot + 1);
        Slot& last = slots_[slot];
        if (last.utf8 != utf8 || last.text.isNull()) {
            last.utf8 = utf8; // points into the parser's buffers, which outlive this
            last.text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
        }
        return last.text;
    }

private:
    struct Slot {
        std::string_view utf8;
        QString text;
    };
    std::vector<Slot> slots_;
};

// A field's text form: strings as they are, numbers as the system writes them, nested values as JSON.
// Null reads as absent.
std::optional<QString> fieldText(dom::element value, RepeatedTexts& repeated, std::size_t slot) {
    switch (value.type()) {
    case dom::element_type::STRING:
        return repeated.text(slot, std::string_view(value));
    case dom::element_type::INT64:
        return QString::number(std::int64_t(value));
    case dom::element_type::UINT64:
        return QString::number(std::uint64_t(value));
    case dom::element_type::DOUBLE:
        return numberText(double(value));
    case dom::element_type::BOOL:
        return bool(value) ? QStringLiteral("true") : QStringLiteral("false");
    case dom::element_type::NULL_VALUE:
        return std::nullopt;
    case dom::element_type::ARRAY:
    case dom::element_type::OBJECT:
        return QString::fromStdString(simdjson::minify(value));
    }
    return std::nullopt;
}

} // namespace

struct MasterDataListReader::State {
    dom::parser parser;
    dom::array elements;
    dom::array::iterator next;
    bool hasElements = false;
    RepeatedTexts repeated;
};

MasterDataListReader::MasterDataListReader() : state_(std::make_unique<State>()) {}

MasterDataListReader::~MasterDataListReader() = default;

FailureOr<void> MasterDataListReader::open(const QByteArray& content) {
    state_ = std::make_unique<State>();
    dom::element document;
    if (const auto error =
            state_->parser.parse(content.constData(), static_cast<std::size_t>(content.size())).get(document))
        return GenericFailure(QString::fromUtf8(simdjson::error_message(error)));
    if (document.get_array().get(state_->elements)) return {};
    state_->next = state_->elements.begin();
    state_->hasElements = true;
    return {};
}

bool MasterDataListReader::atEnd() const {
    return !state_->hasElements || state_->next == state_->elements.end();
}

MasterDataRows MasterDataListReader::read(std::size_t count) {
    MasterDataRows rows;
    for (; rows.size() < count && !atEnd(); ++state_->next) {
        dom::object fields;
        if ((*state_->next).get_object().get(fields)) continue;
        MasterDataRow& row = rows.emplace_back();
        row.reserve(fields.size());
        std::size_t position = 0;
        for (const auto field : fields) {
            // Keys and values take alternate slots, by their place in the record.
            const std::size_t slot = 2 * position++;
            if (auto text = fieldText(field.value, state_->repeated, slot + 1))
                row.add(state_->repeated.text(slot, field.key), std::move(*text));
        }
    }
    return rows;
}

FailureOr<MasterDataRows> decodeMasterDataList(const QByteArray& content) {
    MasterDataListReader reader;
    if (const auto opened = reader.open(content); !opened) return opened.failure();
    return reader.read(std::numeric_limits<std::size_t>::max());
}

} // namespace morvik
