#pragma once

#include "app/core/state/notifier.h"
#include "app/core/state/provider_container.h"
#include "app/core/utils/record_labels.h"
#include "app/features/school_structure/domain/structure_repositories.h"

#include <memory>
#include <vector>

namespace morvik {

// The repositories of the five structure registers on the cloud app's document database, made again when
// the school in effect or the signed-in user changes (each write checks that user's permissions).
extern const Provider<std::shared_ptr<SchoolRepository>> schoolRepositoryProvider;
extern const Provider<std::shared_ptr<AcademicYearRepository>> academicYearRepositoryProvider;
extern const Provider<std::shared_ptr<ClassRepository>> classRepositoryProvider;
extern const Provider<std::shared_ptr<SectionRepository>> sectionRepositoryProvider;
extern const Provider<std::shared_ptr<SubjectRepository>> subjectRepositoryProvider;

// The query of one structure list: it starts from the default (every record of the school), and a list
// screen replaces the whole value (its search text).
class StructureQueryParamsNotifier : public Notifier<StructureQueryParams> {
public:
    void replace(StructureQueryParams params) { setState(std::move(params)); }

protected:
    StructureQueryParams build(Ref&) override { return {}; }
};

class SchoolQueryParamsNotifier final : public StructureQueryParamsNotifier {};
class AcademicYearQueryParamsNotifier final : public StructureQueryParamsNotifier {};
class ClassQueryParamsNotifier final : public StructureQueryParamsNotifier {};
class SectionQueryParamsNotifier final : public StructureQueryParamsNotifier {};
class SubjectQueryParamsNotifier final : public StructureQueryParamsNotifier {};

extern const NotifierProvider<SchoolQueryParamsNotifier> schoolQueryParamsProvider;
extern const NotifierProvider<AcademicYearQueryParamsNotifier> academicYearQueryParamsProvider;
extern const NotifierProvider<ClassQueryParamsNotifier> classQueryParamsProvider;
extern const NotifierProvider<SectionQueryParamsNotifier> sectionQueryParamsProvider;
extern const NotifierProvider<SubjectQueryParamsNotifier> subjectQueryParamsProvider;

// The lists of the school in effect (every school without one) for their query, every record of it
// unless the query narrows it; the error is the Failure itself. All of them are discarded when nothing
// watches them.
extern const FutureProvider<std::vector<School>> schoolListProvider;
extern const FutureProvider<std::vector<AcademicYear>> academicYearListProvider;
extern const FutureProvider<std::vector<ClassEntity>> classListProvider;
extern const FutureProvider<std::vector<Section>> sectionListProvider;
extern const FutureProvider<std::vector<Subject>> subjectListProvider;

// What choice lists offer, whatever a list screen searches: every record of the school in effect, in
// the order people pick from. The school in effect (every school without one, newest first); academic
// years newest first; classes by display order and name (of one
// academic year, or every class of the school for an empty key); sections of one class by name (every
// section of the school for an empty key). Name a class with `classDisplayName` over
// `classChoicesProvider("")` and `academicYearChoicesProvider`.
extern const FutureProvider<std::vector<School>> schoolChoicesProvider;
extern const FutureProvider<std::vector<AcademicYear>> academicYearChoicesProvider;
extern const FutureProviderFamily<std::vector<ClassEntity>, QString> classChoicesProvider;
extern const FutureProviderFamily<std::vector<Section>, QString> sectionChoicesProvider;
// The school's subjects (the school in effect), by display order and name.
extern const FutureProvider<std::vector<Subject>> subjectChoicesProvider;
// The names of the school's subjects by id (those of `subjectChoicesProvider`), for the rows that name a
// subject; its failure is the choices'.
extern const Provider<AsyncValue<RecordLabels>> subjectLabelsProvider;
// The names of the school's classes by id, as `classDisplayName` tells them apart, and of its sections;
// their failures are the choices'.
extern const Provider<AsyncValue<RecordLabels>> classLabelsProvider;
extern const Provider<AsyncValue<RecordLabels>> sectionLabelsProvider;

} // namespace morvik
