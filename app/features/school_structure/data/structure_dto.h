#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"
#include "app/features/school_structure/domain/structure_records.h"

#include "morvik/platform/document_value.h"

namespace morvik {

// The JSON and document forms of the five structure records. The JSON readers are strict: a required
// field that is absent or null, a field of another kind, or a date that does not parse fails the read;
// keys the record does not name are ignored. The JSON forms carry every field under its own name, `id`
// included, a missing logo as null and dates as ISO-8601 text.
//
// A document reads as its data with the document id under `id` and every timestamp as the ISO-8601 text
// of its local time; a document written carries no `id` and holds dates as timestamps.

FailureOr<School> schoolFromJson(const Json& json);
Json schoolToJson(const School& school);
FailureOr<School> schoolFromDocument(const QString& id, const DocumentMap& data);
DocumentMap schoolToDocument(const School& school);

FailureOr<AcademicYear> academicYearFromJson(const Json& json);
Json academicYearToJson(const AcademicYear& year);
FailureOr<AcademicYear> academicYearFromDocument(const QString& id, const DocumentMap& data);
DocumentMap academicYearToDocument(const AcademicYear& year);

FailureOr<ClassEntity> classFromJson(const Json& json);
Json classToJson(const ClassEntity& entity);
FailureOr<ClassEntity> classFromDocument(const QString& id, const DocumentMap& data);
DocumentMap classToDocument(const ClassEntity& entity);

FailureOr<Section> sectionFromJson(const Json& json);
Json sectionToJson(const Section& section);
FailureOr<Section> sectionFromDocument(const QString& id, const DocumentMap& data);
// The stored section also names the school of its class, so a school's sections are found by it.
DocumentMap sectionToDocument(const Section& section, const QString& schoolId);

FailureOr<Subject> subjectFromJson(const Json& json);
Json subjectToJson(const Subject& subject);
FailureOr<Subject> subjectFromDocument(const QString& id, const DocumentMap& data);
DocumentMap subjectToDocument(const Subject& subject);

} // namespace morvik
