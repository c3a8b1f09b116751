/*
 * Turns the records of the school structure into register rows and wires the five list screens
 * that show them. Each screen hands StructureListScreen a bundle of texts and callbacks; the
 * callbacks write the search text into a query provider, invalidate a list provider or delete
 * through a repository. Data comes back the other way: a changed query or an invalidated list
 * loads again, and the new state is mapped to cards. Schools, years and subjects map one record to
 * one card, while classes and sections also join in other lists for names, so they rebuild their
 * rows whenever one of those lists changes.
 */
#include "app/features/school_structure/presentation/structure_list_screens.h"

#include "app/core/presentation/widgets/list_refresh.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/utils/date_time_text.h"
#include "app/features/school_structure/presentation/structure_paths.h"
#include "app/features/school_structure/presentation/structure_providers.h"
#include "app/features/school_structure/presentation/widgets/delete_dialog.h"

#include <algorithm>

namespace morvik {

namespace {

// A search that replaces the whole query: the text, the first page of the defaults.
template <class P> std::function<void(const QString&)> searching(ProviderContainer& container, const P& provider) {
    // Both references are kept inside the returned function, so the container and the provider
    // must outlive the screen that holds it. The providers passed here are namespace-scope
    // constants.
    return [&container, &provider](const QString& text) {
        container.notifier(provider).replace(StructureQueryParams{.searchQuery = text});
    };
}

// Turns a repository's delete method into the remove callback of StructureListContent. The method
// comes in as a member pointer, so one template serves the five repositories.
template <class Repository, class Remove>
std::function<FailureOr<void>(const QString&)>
removing(ProviderContainer& container, const Provider<std::shared_ptr<Repository>>& provider, Remove remove) {
    return [&container, &provider, remove](const QString& id) -> FailureOr<void> {
        // The repository is read at the moment of the delete and not when the screen is built, so
        // the call uses the one that belongs to the current user and school.
        return ((*container.read(provider)).*remove)(id);
    };
}

// A card whose tap, like its edit button, opens the record's form.
RegisterRow structureRow(const QString& id, const QString& title, const QString& subtitle, const QString& form) {
    return {id, title, subtitle, form, form};
}

// The form opens under the platform operator's area and not under StructurePaths::schools: id "s1"
// leads to "/dashboard/schools/s1".
RegisterRow schoolCard(const School& school) {
    return structureRow(school.id, school.schoolName, school.schoolCode,
                        StructurePaths::child(StructurePaths::schoolsArea, school.id));
}

RegisterRow academicYearCard(const AcademicYear& year) {
    return structureRow(year.id, year.name,
                        structureDateText(year.startDate) + QStringLiteral(" to ") + structureDateText(year.endDate),
                        StructurePaths::child(StructurePaths::academicYears, year.id));
}

// The records of a choice list once loaded, none before or after a failure.
template <class Record> std::vector<Record> loadedOrNone(const AsyncValue<std::vector<Record>>& list) {
    // Returns a copy, so callers can go on using it whatever the provider does next. An empty
    // result makes the name lookups below fall back to "unknown".
    return list.hasValue() ? list.value() : std::vector<Record>{};
}

// Gives "unknown" both while the years are still missing and when no year has this id, so a class
// card can be shown before the years have loaded.
QString nameOfYear(const std::vector<AcademicYear>& years, const QString& id) {
    const auto year =
        std::find_if(years.begin(), years.end(), [&id](const AcademicYear& each) { return each.id == id; });
    return year == years.end() ? QStringLiteral("unknown") : year->name;
}

// A class of the year "Current" with display order 3 gets the subtitle "Academic Year: Current |
// Display Order: 3".
RegisterRow classCard(const ClassEntity& entity, const std::vector<AcademicYear>& years) {
    return structureRow(entity.id, entity.name,
                        QStringLiteral("Academic Year: ") + nameOfYear(years, entity.academicYearId) +
                            QStringLiteral(" | Display Order: ") + QString::number(entity.displayOrder),
                        StructurePaths::child(StructurePaths::classes, entity.id));
}

// Finds the section's class by id and shows its display name, which is worked out from the full
// lists of classes and years. A section whose class is not among them still gets a card, with
// "Class: unknown".
RegisterRow sectionCard(const Section& section, const std::vector<ClassEntity>& classes,
                        const std::vector<AcademicYear>& years) {
    const auto owner = std::find_if(classes.begin(), classes.end(),
                                    [&section](const ClassEntity& each) { return each.id == section.classId; });
    const QString className =
        owner == classes.end() ? QStringLiteral("unknown") : classDisplayName(*owner, classes, years);
    RegisterRow row = structureRow(section.id, section.name, QStringLiteral("Class: ") + className,
                                   StructurePaths::child(StructurePaths::sections, section.id));
    // Sections of different classes may share a name, so the record name puts the class in front:
    // class "Grade 5" and section "A" give "Grade 5 - A". With no class found, the record name
    // stays as structureRow left it.
    if (owner != classes.end()) row.recordName = owner->name + QStringLiteral(" - ") + section.name;
    return row;
}

// Puts "new" where a record's id would stand, as in "/dashboard/structure/classes/new".
RegisterListAdd addingAt(const QString& label, const QString& list) {
    return {label, list + QStringLiteral("/new")};
}

// A compulsory subject with the code "MA" reads "Code: MA | Optional: No".
RegisterRow subjectCard(const Subject& subject) {
    return structureRow(subject.id, subject.name,
                        QStringLiteral("Code: ") + subject.code + QStringLiteral(" | Optional: ") +
                            (subject.optional ? QStringLiteral("Yes") : QStringLiteral("No")),
                        StructurePaths::child(StructurePaths::subjects, subject.id));
}

} // namespace

// The change to local time has to come before the day is taken: 20:00 UTC is already 01:30 of the
// next day at an offset of +5:30.
QString structureDateText(const QDateTime& value) {
    return calendarDateText(value.toLocalTime());
}

// The base is built before the members, so it gets copies of what the members need afterwards:
// reload goes to both, and moving it into the base would leave reload_ empty. The delete callback
// uses dialogTitle_ and remove_, so it must not run before this constructor has finished.
StructureListScreen::StructureListScreen(ProviderContainer& container, StructureListContent content, QWidget* parent)
    : RegisterListScreen(container,
                         {.emptyText = content.emptyText,
                          .reload = content.reload,
                          .search = content.search,
                          .searchHint = content.searchHint,
                          .add = std::move(content.add),
                          .onDelete = [this](const RegisterRow& row) { confirmDelete(row); }},
                         parent),
      dialogTitle_(std::move(content.dialogTitle)), remove_(std::move(content.remove)),
      reload_(std::move(content.reload)) {}

// Only a confirmed delete deletes; whatever its outcome the list loads again, and a failure says why.
void StructureListScreen::confirmDelete(const RegisterRow& row) {
    // The answer arrives through a callback, so the id is copied into it; the row is a reference
    // and may be gone by then.
    DeleteDialog::ask(*this, dialogTitle_, row.confirmationName(), [this, id = row.id](std::optional<bool> confirmed) {
        // An empty answer, from a dialog that gave neither yes nor no, counts as no.
        if (!confirmed.value_or(false)) return;
        const FailureOr<void> outcome = remove_(id);
        if (!outcome) showSnackBar(*this, outcome.failure().message);
        reload_();
    });
}

// The braces fill StructureListContent in the order of its fields. The hint, the empty text and
// the dialog title are all strings, so swapping them would still compile and show the wrong text.
SchoolListScreen::SchoolListScreen(ProviderContainer& container, QWidget* parent)
    : StructureListScreen(container,
                          {addingAt(QStringLiteral("Add School"), StructurePaths::schoolsArea),
                           QStringLiteral("Search schools..."), QStringLiteral("No schools found."),
                           QStringLiteral("Delete School"), searching(container, schoolQueryParamsProvider),
                           invalidating(container, schoolListProvider),
                           removing(container, schoolRepositoryProvider, &SchoolRepository::deleteSchool)},
                          parent) {
    // A school's card needs nothing from other lists, so one provider and one card function are
    // enough.
    bindRows<School>(schoolListProvider, &schoolCard);
}

AcademicYearListScreen::AcademicYearListScreen(ProviderContainer& container, QWidget* parent)
    : StructureListScreen(
          container,
          {addingAt(QStringLiteral("Add Academic Year"), StructurePaths::academicYears),
           QStringLiteral("Search years..."), QStringLiteral("No academic years found."), QStringLiteral("Delete"),
           searching(container, academicYearQueryParamsProvider), invalidating(container, academicYearListProvider),
           removing(container, academicYearRepositoryProvider, &AcademicYearRepository::deleteAcademicYear)},
          parent) {
    bindRows<AcademicYear>(academicYearListProvider, &academicYearCard);
}

ClassListScreen::ClassListScreen(ProviderContainer& container, QWidget* parent)
    : StructureListScreen(container,
                          {addingAt(QStringLiteral("Add Class"), StructurePaths::classes),
                           QStringLiteral("Search classes..."), QStringLiteral("No classes found."),
                           QStringLiteral("Delete"), searching(container, classQueryParamsProvider),
                           invalidating(container, classListProvider),
                           removing(container, classRepositoryProvider, &ClassRepository::deleteClass)},
                          parent) {
    // The parameter is generic because the two watched providers carry different value types; the
    // value itself is ignored, as showClasses reads both again.
    const auto shown = [this](const auto&) { showClasses(); };
    scope_.watch(classListProvider, shown);
    scope_.watch(academicYearChoicesProvider, shown);
    // Fills the list from what the providers hold now, without waiting for the next change.
    showClasses();
}

// Rebuilds every row from the current classes and years. The state of the class list decides what
// is shown, since whenData passes loading and failure on to setRows; missing years merely turn the
// year names into "unknown".
void ClassListScreen::showClasses() {
    const std::vector<AcademicYear> years = loadedOrNone(container_.read(academicYearChoicesProvider));
    setRows(container_.read(classListProvider).whenData([&years](std::vector<ClassEntity> classes) {
        // The classes are taken by value, so the sort works on a copy and leaves the provider's
        // list as it is.
        sortClasses(classes);
        std::vector<RegisterRow> rows;
        for (const ClassEntity& entity : classes)
            rows.push_back(classCard(entity, years));
        return rows;
    }));
}

SectionListScreen::SectionListScreen(ProviderContainer& container, QWidget* parent)
    : StructureListScreen(container,
                          {addingAt(QStringLiteral("Add Section"), StructurePaths::sections),
                           QStringLiteral("Search sections..."), QStringLiteral("No sections found."),
                           QStringLiteral("Delete"), searching(container, sectionQueryParamsProvider),
                           invalidating(container, sectionListProvider),
                           removing(container, sectionRepositoryProvider, &SectionRepository::deleteSection)},
                          parent) {
    const auto shown = [this](const auto&) { showSections(); };
    scope_.watch(sectionListProvider, shown);
    // The empty key asks for the classes of all years, which is needed because the sections listed
    // can belong to any of them. showSections must read with the same key to see the list watched
    // here.
    scope_.watch(classChoicesProvider(QString()), shown);
    scope_.watch(academicYearChoicesProvider, shown);
    showSections();
}

// Joins sections with classes and years in the manner of showClasses: the section list alone
// decides between loading, failure and rows.
void SectionListScreen::showSections() {
    const std::vector<ClassEntity> classes = loadedOrNone(container_.read(classChoicesProvider(QString())));
    const std::vector<AcademicYear> years = loadedOrNone(container_.read(academicYearChoicesProvider));
    setRows(container_.read(sectionListProvider).whenData([&](std::vector<Section> sections) {
        // The order depends on the classes too. If they arrive after the sections, the watch on
        // them runs this again and the rows are sorted anew.
        sortSectionsByClass(sections, classes);
        std::vector<RegisterRow> rows;
        for (const Section& section : sections)
            rows.push_back(sectionCard(section, classes, years));
        return rows;
    }));
}

SubjectListScreen::SubjectListScreen(ProviderContainer& container, QWidget* parent)
    : StructureListScreen(container,
                          {addingAt(QStringLiteral("Add Subject"), StructurePaths::subjects),
                           QStringLiteral("Search subjects..."), QStringLiteral("No subjects found."),
                           QStringLiteral("Delete"), searching(container, subjectQueryParamsProvider),
                           invalidating(container, subjectListProvider),
                           removing(container, subjectRepositoryProvider, &SubjectRepository::deleteSubject)},
                          parent) {
    // The optional flag and the code are the subject's own fields, so no second list has to be
    // watched.
    bindRows<Subject>(subjectListProvider, &subjectCard);
}

} // namespace morvik
