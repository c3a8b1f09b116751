#include "app/features/reports/data/report_summary_dto.h"

#include "app/core/utils/date_time_text.h"
#include "app/core/utils/field_reader.h"

#include "morvik/platform/document_database.h"

namespace morvik {

FailureOr<ReportSummaryDto> ReportSummaryDto::fromJson(const Json& json) {
    // The reads below hand back plain values without a check after each; whether any of them
    // failed is learned only from read.result at the end, so dto must not be used before that.
    JsonFieldReader read(json, FieldReadMode::strict);
    ReportSummaryDto dto;
    dto.id = read.requiredText("id");
    dto.title = read.requiredText("title");
    dto.category = read.requiredText("category");
    dto.description = read.requiredText("description");
    // Only the date-time part of the precise time is kept in the DTO.
    dto.generatedAt = read.requiredPreciseTime("generatedAt").dateTime;
    dto.generatedBy = read.requiredText("generatedBy");
    dto.hasCharts = read.requiredFlag("hasCharts");
    return read.result(dto, serverWrongFieldFailure);
}

Json ReportSummaryDto::toJson() const {
    Json json = Json::object();
    json["id"] = id.toStdString();
    json["title"] = title.toStdString();
    json["category"] = category.toStdString();
    json["description"] = description.toStdString();
    json["generatedAt"] = isoDateTimeText(generatedAt).toStdString();
    json["generatedBy"] = generatedBy.toStdString();
    json["hasCharts"] = hasCharts;
    return json;
}

ReportSummary ReportSummaryDto::toDomain() const {
    return ReportSummary{.id = id,
                         .title = title,
                         .category = category,
                         .description = description,
                         .generatedAt = generatedAt,
                         .generatedBy = generatedBy,
                         .hasCharts = hasCharts};
}

FailureOr<ReportSummary> reportSummaryFromDocument(const DocumentSnapshot& document) {
    DocumentJson json = documentMapToJson(document.data(), [](const Timestamp& stamp) -> DocumentJson {
        return isoDateTimeText(stamp.toDateTime().toLocalTime(), stamp.extraMicroseconds()).toStdString();
    });
    // Set after the conversion so that the document's own id replaces a stored "id" key; set
    // earlier, it would be lost.
    json["id"] = document.id().toStdString();
    auto dto = ReportSummaryDto::fromJson(json);
    if (!dto) return dto.failure();
    return dto->toDomain();
}

} // namespace morvik
