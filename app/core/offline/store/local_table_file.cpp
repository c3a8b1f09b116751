#include "app/core/offline/store/local_table_file.h"

#include "app/core/offline/store/local_row_reader.h"

#include <QtConcurrent/QtConcurrentMap>
#include <QtCore/QFile>

#include <simdjson.h>

#include <iterator>
#include <optional>
#include <vector>

namespace morvik {

namespace {

Failure localTableFileFailure(simdjson::error_code error) {
    return GenericFailure(QString::fromUtf8(simdjson::error_message(error)));
}

// Where one row lies in the file: its text `"<id>":{...}` from `start` to `end`, its value from `value`.
struct LocatedLocalRow {
    std::string_view id;
    const char* start;
    const char* value;
    const char* end;
};

// The rows of one stretch of the file, made on one thread.
struct LocalRowBatch {
    std::size_t first = 0;
    std::size_t end = 0;
    std::vector<std::shared_ptr<const LocalRow>> rows;
    std::optional<Failure> failure;
};

constexpr std::size_t rowsPerBatch = 2048;

// Makes the batch's rows: each value is parsed on its own (it lies inside the padded content, so the
// parser may read past its end), every value checked and its fields noted.
void makeLocalRows(const std::vector<LocatedLocalRow>& located, LocalRowBatch& batch) {
    thread_local simdjson::ondemand::parser parser;
    LocalRowReader reader;
    batch.rows.reserve(batch.end - batch.first);
    for (std::size_t i = batch.first; i < batch.end; ++i) {
        const LocatedLocalRow& at = located[i];
        const auto length = static_cast<std::size_t>(at.end - at.value);
        simdjson::ondemand::document document;
        simdjson::ondemand::object object;
        auto error = parser.iterate(at.value, length, length + simdjson::SIMDJSON_PADDING).get(document);
        if (!error) error = document.get_object().get(object);
        if (!error) error = reader.readFields(document, object, at.start);
        if (error) {
            batch.failure = localTableFileFailure(error);
            return;
        }
        auto row = reader.loadedRow(std::string(at.id),
                                    std::string_view(at.start, static_cast<std::size_t>(at.end - at.start)),
                                    static_cast<std::uint32_t>(at.value - at.start));
        if (!row) {
            batch.failure = row.failure();
            return;
        }
        batch.rows.push_back(std::make_shared<const LocalRow>(std::move(*row)));
    }
}

} // namespace

FailureOr<LocalTable> readLocalTableFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return GenericFailure(file.errorString());
    // Read straight into the padded buffer the parser needs; it stays as the rows' encoded texts.
    auto content = std::make_shared<simdjson::padded_string>(static_cast<std::size_t>(file.size()));
    const qint64 read = file.read(content->data(), file.size());
    if (read != file.size() || file.error() != QFileDevice::NoError) return GenericFailure(file.errorString());

    // A first pass finds where each row lies; the rows are then made in batches side by side on the
    // thread pool (QtConcurrent), each value parsed and checked on its own.
    simdjson::ondemand::parser parser;
    simdjson::ondemand::document document;
    simdjson::ondemand::object entries;
    if (const auto error = parser.iterate(*content).get(document)) return localTableFileFailure(error);
    if (document.get_object().get(entries)) return GenericFailure(QStringLiteral("the content is not a JSON object"));

    std::vector<LocatedLocalRow> located;
    for (auto entry : entries) {
        simdjson::ondemand::field field;
        std::string_view id;
        simdjson::ondemand::json_type type;
        if (const auto error = std::move(entry).get(field)) return localTableFileFailure(error);
        // The key's text starts one byte before its raw content, at its opening quote.
        const char* start = reinterpret_cast<const char*>(field.key().raw()) - 1;
        if (const auto error = field.unescaped_key().get(id)) return localTableFileFailure(error);
        if (const auto error = field.value().type().get(type)) return localTableFileFailure(error);
        if (type != simdjson::ondemand::json_type::object) continue;
        simdjson::ondemand::object rowObject;
        std::string_view rowText;
        if (const auto error = field.value().get_object().get(rowObject)) return localTableFileFailure(error);
        if (const auto error = rowObject.raw_json().get(rowText)) return localTableFileFailure(error);
        while (!rowText.empty() &&
               (rowText.back() == ' ' || rowText.back() == '\t' || rowText.back() == '\n' || rowText.back() == '\r'))
            rowText.remove_suffix(1);
        located.push_back({id, start, rowText.data(), rowText.data() + rowText.size()});
    }
    // At the end of the document there is no current location; anything else is content after the table.
    const char* rest = nullptr;
    if (!document.current_location().get(rest))
        return GenericFailure(QStringLiteral("unexpected content after the table"));

    std::vector<LocalRowBatch> batches;
    for (std::size_t first = 0; first < located.size(); first += rowsPerBatch)
        batches.push_back({first, std::min(located.size(), first + rowsPerBatch), {}, {}});
    QtConcurrent::blockingMap(batches, [&located](LocalRowBatch& batch) { makeLocalRows(located, batch); });

    std::vector<std::shared_ptr<const LocalRow>> rows;
    rows.reserve(located.size());
    for (auto& batch : batches) {
        if (batch.failure) return *batch.failure;
        std::move(batch.rows.begin(), batch.rows.end(), std::back_inserter(rows));
    }
    LocalTable table;
    table.keepLoadedContent(std::move(content));
    table.takeLoadedRows(std::move(rows));
    return table;
}

} // namespace morvik
