/*
 * Defines the providers that carry structure data from the repositories to the screens. The
 * session's database, school and user flow into the repositories; these, together with a query per
 * register, feed the list providers, so a change in any of them loads the list again. The choice
 * providers read the same repositories with a query of their own, so a search in a list screen
 * does not narrow them, and most put the result in a fixed order. The label providers turn choices
 * into id-to-name maps.
 */
#include "app/features/school_structure/presentation/structure_providers.h"

#include "app/core/plugins/platform_providers.h"
#include "app/core/session/session_providers.h"
#include "app/features/school_structure/data/structure_repositories_impl.h"

#include <algorithm>

namespace morvik {

namespace {

// Gathers what a repository works with. Since the values are watched, a change of user, database
// or effective school rebuilds the repository that asked for them.
StructureAccess structureAccess(Ref& ref) {
    std::optional<AppUser> user = ref.watch(signedInUserProvider);
    // The user is moved into the function, which returns a copy on each call. It is the user of
    // the moment the repository was built; a new sign-in reaches it through the rebuild.
    return {ref.watch(documentDatabaseProvider), ref.watch(effectiveSchoolIdProvider),
            [user = std::move(user)] { return user; }};
}

// Readers see just the abstract repository type, while Impl is named once, at the definition. That
// keeps the implementation header out of the screens.
template <class Repository, class Impl> Provider<std::shared_ptr<Repository>> repositoryProvider(const char* name) {
    return Provider<std::shared_ptr<Repository>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<Repository> { return std::make_shared<Impl>(structureAccess(ref)); }, name);
}

// Builds a list provider from a repository, a query provider and the method that loads the
// records.
template <class Record, class Repository, class Params, class List>
FutureProvider<std::vector<Record>> listProvider(const Provider<std::shared_ptr<Repository>>& repository,
                                                 const Params& params, List list, const char* name) {
    // The two providers are captured by reference, so they must live as long as the result; pass
    // namespace-scope providers and no temporaries. The method pointer is copied.
    return FutureProvider<std::vector<Record>>::autoDispose(
        [&repository, &params, list](Ref& ref) -> FailureOr<std::vector<Record>> {
            // Watching the query is what makes search work: the list screen replaces the query,
            // and this function runs again with the new one.
            const StructureQueryParams query = ref.watch(params);
            const std::shared_ptr<Repository> repo = ref.watch(repository);
            const std::optional<QString> schoolId = ref.watch(effectiveSchoolIdProvider);
            // The method's result is returned as it is, so a failed load becomes the error state
            // of the list.
            return ((*repo).*list)(query, schoolId);
        },
        name);
}

} // namespace

// The repository and query providers are defined ahead of the lists that refer to them, and
// namespace-scope objects in one source file are initialized from top to bottom. Keep that order
// when adding a register.
const Provider<std::shared_ptr<SchoolRepository>> schoolRepositoryProvider =
    repositoryProvider<SchoolRepository, SchoolRepositoryImpl>("schoolRepositoryProvider");
const Provider<std::shared_ptr<AcademicYearRepository>> academicYearRepositoryProvider =
    repositoryProvider<AcademicYearRepository, AcademicYearRepositoryImpl>("academicYearRepositoryProvider");
const Provider<std::shared_ptr<ClassRepository>> classRepositoryProvider =
    repositoryProvider<ClassRepository, ClassRepositoryImpl>("classRepositoryProvider");
const Provider<std::shared_ptr<SectionRepository>> sectionRepositoryProvider =
    repositoryProvider<SectionRepository, SectionRepositoryImpl>("sectionRepositoryProvider");
const Provider<std::shared_ptr<SubjectRepository>> subjectRepositoryProvider =
    repositoryProvider<SubjectRepository, SubjectRepositoryImpl>("subjectRepositoryProvider");

// One query per register, so a search among classes leaves the query of the sections alone.
const NotifierProvider<SchoolQueryParamsNotifier> schoolQueryParamsProvider =
    NotifierProvider<SchoolQueryParamsNotifier>::autoDispose("schoolQueryParamsProvider");
const NotifierProvider<AcademicYearQueryParamsNotifier> academicYearQueryParamsProvider =
    NotifierProvider<AcademicYearQueryParamsNotifier>::autoDispose("academicYearQueryParamsProvider");
const NotifierProvider<ClassQueryParamsNotifier> classQueryParamsProvider =
    NotifierProvider<ClassQueryParamsNotifier>::autoDispose("classQueryParamsProvider");
const NotifierProvider<SectionQueryParamsNotifier> sectionQueryParamsProvider =
    NotifierProvider<SectionQueryParamsNotifier>::autoDispose("sectionQueryParamsProvider");
const NotifierProvider<SubjectQueryParamsNotifier> subjectQueryParamsProvider =
    NotifierProvider<SubjectQueryParamsNotifier>::autoDispose("subjectQueryParamsProvider");

// Each list ties together the repository, the query and the load method of one register. The query
// must be that register's own, because its screen writes the search text there.
const FutureProvider<std::vector<School>> schoolListProvider = listProvider<School>(
    schoolRepositoryProvider, schoolQueryParamsProvider, &SchoolRepository::getSchools, "schoolListProvider");
const FutureProvider<std::vector<AcademicYear>> academicYearListProvider =
    listProvider<AcademicYear>(academicYearRepositoryProvider, academicYearQueryParamsProvider,
                               &AcademicYearRepository::getAcademicYears, "academicYearListProvider");
const FutureProvider<std::vector<ClassEntity>> classListProvider = listProvider<ClassEntity>(
    classRepositoryProvider, classQueryParamsProvider, &ClassRepository::getClasses, "classListProvider");
const FutureProvider<std::vector<Section>> sectionListProvider = listProvider<Section>(
    sectionRepositoryProvider, sectionQueryParamsProvider, &SectionRepository::getSections, "sectionListProvider");
const FutureProvider<std::vector<Subject>> subjectListProvider = listProvider<Subject>(
    subjectRepositoryProvider, subjectQueryParamsProvider, &SubjectRepository::getSubjects, "subjectListProvider");

// Loads with a default query, independent of what the schools screen is searching for.
const FutureProvider<std::vector<School>> schoolChoicesProvider = FutureProvider<std::vector<School>>::autoDispose(
    [](Ref& ref) -> FailureOr<std::vector<School>> {
        return ref.watch(schoolRepositoryProvider)->getSchools({}, ref.watch(effectiveSchoolIdProvider));
    },
    "schoolChoicesProvider");

// The academic years with the latest start first. Class and section cards also use this list to
// look up year names.
const FutureProvider<std::vector<AcademicYear>> academicYearChoicesProvider =
    FutureProvider<std::vector<AcademicYear>>::autoDispose(
        [](Ref& ref) -> FailureOr<std::vector<AcademicYear>> {
            FailureOr<std::vector<AcademicYear>> years =
                ref.watch(academicYearRepositoryProvider)->getAcademicYears({}, ref.watch(effectiveSchoolIdProvider));
            // A failure has no list to sort, so it has to leave before the iterators are taken.
            if (!years) return years;
            // The sort is stable: years that start at the same moment keep the order the
            // repository gave them.
            std::stable_sort(years->begin(), years->end(),
                             [](const AcademicYear& a, const AcademicYear& b) { return a.startDate > b.startDate; });
            return years;
        },
        "academicYearChoicesProvider");

// The classes of one academic year, or of every year when the key is empty. The family keeps a
// separate provider per key, so a reader has to use the same key to share a result.
const FutureProviderFamily<std::vector<ClassEntity>, QString> classChoicesProvider =
    FutureProvider<std::vector<ClassEntity>>::autoDisposeFamily<QString>(
        [](Ref& ref, const QString& academicYearId) -> FailureOr<std::vector<ClassEntity>> {
            StructureQueryParams params;
            // For an empty key the parent stays unset, which is different from asking for classes
            // whose parent is an empty id.
            if (!academicYearId.isEmpty()) params.parentId = academicYearId;
            FailureOr<std::vector<ClassEntity>> classes =
                ref.watch(classRepositoryProvider)->getClasses(params, ref.watch(effectiveSchoolIdProvider));
            // Sorts in place, and just on success; a failure is returned untouched.
            if (classes) sortClasses(*classes);
            return classes;
        },
        "classChoicesProvider");

// Works for sections as classChoicesProvider does for classes: the key is a class id, and an empty
// one sets no parent.
const FutureProviderFamily<std::vector<Section>, QString> sectionChoicesProvider =
    FutureProvider<std::vector<Section>>::autoDisposeFamily<QString>(
        [](Ref& ref, const QString& classId) -> FailureOr<std::vector<Section>> {
            StructureQueryParams params;
            if (!classId.isEmpty()) params.parentId = classId;
            FailureOr<std::vector<Section>> sections =
                ref.watch(sectionRepositoryProvider)->getSections(params, ref.watch(effectiveSchoolIdProvider));
            // Orders the sections without knowing their classes; the list screen, which has the
            // classes at hand, uses sortSectionsByClass instead.
            if (sections) sortSections(*sections);
            return sections;
        },
        "sectionChoicesProvider");

const FutureProvider<std::vector<Subject>> subjectChoicesProvider = FutureProvider<std::vector<Subject>>::autoDispose(
    [](Ref& ref) -> FailureOr<std::vector<Subject>> {
        FailureOr<std::vector<Subject>> subjects =
            ref.watch(subjectRepositoryProvider)->getSubjects({}, ref.watch(effectiveSchoolIdProvider));
        if (!subjects) return subjects;
        std::stable_sort(subjects->begin(), subjects->end(), [](const Subject& a, const Subject& b) {
            // The name decides only between equal display orders: Art 2, Music 1 and Biology 1
            // come out as Biology, Music, Art. The comparison follows the user's locale.
            if (a.displayOrder != b.displayOrder) return a.displayOrder < b.displayOrder;
            return a.name.localeAwareCompare(b.name) < 0;
        });
        return subjects;
    },
    "subjectChoicesProvider");

// Maps subject ids to names. whenData touches a loaded list alone, so readers still see loading
// and failure of the choices.
const Provider<AsyncValue<RecordLabels>> subjectLabelsProvider = Provider<AsyncValue<RecordLabels>>::autoDispose(
    [](Ref& ref) {
        return ref.watch(subjectChoicesProvider).whenData([](const std::vector<Subject>& subjects) {
            RecordLabels labels;
            for (const Subject& subject : subjects)
                labels.insert(subject.id, subject.name);
            return labels;
        });
    },
    "subjectLabelsProvider");

// Maps class ids to display names, for which it needs both the classes and the years.
const Provider<AsyncValue<RecordLabels>> classLabelsProvider = Provider<AsyncValue<RecordLabels>>::autoDispose(
    [](Ref& ref) -> AsyncValue<RecordLabels> {
        const AsyncValue<std::vector<ClassEntity>> classes = ref.watch(classChoicesProvider(QString()));
        const AsyncValue<std::vector<AcademicYear>> years = ref.watch(academicYearChoicesProvider);
        // A failure of the years fails the labels as well, even if the classes have loaded.
        // Without this line the next one would turn that failure into an empty list of years.
        if (years.hasError()) return AsyncValue<RecordLabels>::error(years.failure());
        // While the years are loading, the names are built without them; the watch above builds
        // the labels again when the years arrive.
        const std::vector<AcademicYear> knownYears = years.valueOr({});
        return classes.whenData([&knownYears](const std::vector<ClassEntity>& list) {
            RecordLabels labels;
            // The whole list goes along with each class because classDisplayName takes the other
            // classes into account as an argument.
            for (const ClassEntity& entity : list)
                labels.insert(entity.id, classDisplayName(entity, list, knownYears));
            return labels;
        });
    },
    "classLabelsProvider");

// Maps the ids of the sections of every class to the plain section name; the class is not part of
// the label.
const Provider<AsyncValue<RecordLabels>> sectionLabelsProvider = Provider<AsyncValue<RecordLabels>>::autoDispose(
    [](Ref& ref) {
        return ref.watch(sectionChoicesProvider(QString())).whenData([](const std::vector<Section>& sections) {
            RecordLabels labels;
            for (const Section& section : sections)
                labels.insert(section.id, section.name);
            return labels;
        });
    },
    "sectionLabelsProvider");

} // namespace morvik
