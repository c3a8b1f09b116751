#include "app/core/offline/store/local_table_file.h"

#include <QtCore/QFile>

#include <simdjson.h>

#include <cctype>

namespace morvik {

namespace {

namespace dom = simdjson::dom;

// Builds `out` in place: reserving each object and list up front matters for a hundred thousand rows.
void convert(dom::element element, Json& out) {
    switch (element.type()) {
    case dom::element_type::OBJECT: {
        const dom::object source(element);
        out = Json::object();
        auto& fields = out.get_ref<Json::object_t&>();
        fields.reserve(source.size());
        for (const auto field : source)
            convert(field.value, fields.emplace(std::string(field.key), Json()).first->second);
        return;
    }
    case dom::element_type::ARRAY: {
        const dom::array source(element);
        out = Json::array();
        auto& items = out.get_ref<Json::array_t&>();
        items.reserve(source.size());
        for (const auto item : source)
            convert(item, items.emplace_back());
        return;
    }
    case dom::element_type::STRING:
        out = std::string(std::string_view(element));
        return;
    case dom::element_type::INT64:
        out = std::int64_t(element);
        return;
    case dom::element_type::UINT64:
        out = std::uint64_t(element);
        return;
    case dom::element_type::DOUBLE:
        out = double(element);
        return;
    case dom::element_type::BOOL:
        out = bool(element);
        return;
    case dom::element_type::NULL_VALUE:
        out = nullptr;
        return;
    }
}

} // namespace

FailureOr<LoadedLocalTable> readLocalTableFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return GenericFailure(file.errorString());
    // Read straight into the padded buffer the parser needs; it stays as the rows' encoded texts.
    auto content = std::make_shared<simdjson::padded_string>(static_cast<std::size_t>(file.size()));
    const qint64 read = file.read(content->data(), file.size());
    if (read != file.size() || file.error() != QFileDevice::NoError) return GenericFailure(file.errorString());

    // A first pass finds each row's text; each row is then parsed on its own, so the parser's working
    // memory stays the size of one row instead of several times the file's.
    simdjson::ondemand::parser scanner;
    simdjson::ondemand::document document;
    simdjson::ondemand::object table;
    if (const auto error = scanner.iterate(*content).get(document))
        return GenericFailure(QString::fromUtf8(simdjson::error_message(error)));
    if (document.get_object().get(table)) return GenericFailure(QStringLiteral("the content is not a JSON object"));

    LoadedLocalTable loaded;
    dom::parser rowParser;
    for (auto entry : table) {
        simdjson::ondemand::field field;
        std::string_view id;
        simdjson::ondemand::json_type type;
        if (const auto error = std::move(entry).get(field))
            return GenericFailure(QString::fromUtf8(simdjson::error_message(error)));
        // The key's text starts one byte before its raw content, at its opening quote.
        const char* start = reinterpret_cast<const char*>(field.key().raw()) - 1;
        if (const auto error = field.unescaped_key().get(id))
            return GenericFailure(QString::fromUtf8(simdjson::error_message(error)));
        if (const auto error = field.value().type().get(type))
            return GenericFailure(QString::fromUtf8(simdjson::error_message(error)));
        if (type != simdjson::ondemand::json_type::object) continue;

        simdjson::ondemand::object rowObject;
        std::string_view rowText;
        if (const auto error = field.value().get_object().get(rowObject))
            return GenericFailure(QString::fromUtf8(simdjson::error_message(error)));
        if (const auto error = rowObject.raw_json().get(rowText))
            return GenericFailure(QString::fromUtf8(simdjson::error_message(error)));
        while (!rowText.empty() && std::isspace(static_cast<unsigned char>(rowText.back())))
            rowText.remove_suffix(1);

        // The row's text lies inside the padded content, so the parser may read past its end.
        dom::element row;
        if (const auto error = rowParser.parse(rowText.data(), rowText.size(), false).get(row))
            return GenericFailure(QString::fromUtf8(simdjson::error_message(error)));
        auto& stored = loaded.rows.emplace_back(LocalRow{std::string(id), Json(), {}, {}});
        stored.loadedText = std::string_view(start, static_cast<std::size_t>(rowText.data() + rowText.size() - start));
        convert(row, stored.value);
    }
    // At the end of the document there is no current location; anything else is content after the table.
    const char* rest = nullptr;
    if (!document.current_location().get(rest))
        return GenericFailure(QStringLiteral("unexpected content after the table"));
    loaded.content = std::move(content);
    return loaded;
}

} // namespace morvik
