#pragma once

#include "app/core/offline/store/local_row.h"

#include <simdjson.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace morvik {

// Makes rows out of simdjson's on-demand parse of their text: every value of a row is checked as the
// parser reads it, and where each field of the row and of its `payload` object lies is noted. A reader
// keeps its working lists and the shape of the last row it made, so it serves one thread.
class LocalRowReader {
public:
    // Reads the fields of the row object `row` of `document`; offsets count from `base`, where the
    // row's encoded text begins.
    simdjson::error_code readFields(simdjson::ondemand::document& document, simdjson::ondemand::object row,
                                    const char* base);
    // Takes the fields of a row from the layout its writer noted: offsets count from `base`, where the
    // row's encoded text begins, and the noted ones from `valueOffset` on.
    void takeFields(const LocalRowLayout& layout, const char* base, std::uint32_t valueOffset);
    // Where the container value just read ends: the parser stands on the next token.
    static simdjson::error_code endOfContainer(simdjson::ondemand::document& document, const char*& end);

    // The row of the fields read last, viewing `loadedText` (which must outlive it).
    FailureOr<LocalRow> loadedRow(std::string id, std::string_view loadedText, std::uint32_t valueOffset);
    // The row of the fields read last, owning `ownText`.
    FailureOr<LocalRow> writtenRow(std::string id, std::string ownText, std::uint32_t valueOffset,
                                   const LocalRow* alike);

private:
    simdjson::error_code readValue(simdjson::ondemand::document& document, simdjson::ondemand::value value,
                                   const char* base, LocalRow::Span& span, bool payload);
    static simdjson::error_code checkValue(simdjson::ondemand::value value);
    // The span of a value of `length` bytes from `offset`, too large ones noted.
    LocalRow::Span spanOf(std::size_t offset, std::size_t length, LocalValueKind kind);
    static simdjson::error_code keyOf(simdjson::ondemand::field& field, std::string_view& key);
    FailureOr<LocalRow> made(LocalRow row, const LocalRow* alike);

    std::vector<std::string_view> fields_;
    std::vector<LocalRow::Span> spans_;
    std::vector<std::string_view> payloadFields_;
    std::vector<LocalRow::Span> payloadSpans_;
    bool tooLarge_ = false;
    std::shared_ptr<const LocalRowShape> lastShape_;
};

} // namespace morvik
