/*
 * Describes the student form as data: sections of fields, each joining a label, key and check to a
 * binding that reads and writes one member of `Student`, handed as one plan to the generic
 * register form. The placement lists come from providers and narrow each other, the session
 * narrowing the classes and the class the sections. The refusal looks for a missing placement
 * first and then searches the repository for numbers already taken. The screen class itself mostly
 * finds the generic form's widgets and values by key, so a key must be spelled alike in the
 * fields, the choice lists and the accessors.
 */
#include "app/features/students/presentation/screens/student_form_screen.h"

#include "app/core/forms/validation_engine.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/registers/register_records_binding.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/core/utils/uuid.h"
#include "app/features/school_structure/presentation/structure_providers.h"
#include "app/features/students/presentation/student_paths.h"
#include "app/features/students/presentation/student_providers.h"
#include "morvik/platform/clock.h"

#include <algorithm>
#include <array>
#include <type_traits>

namespace morvik {

namespace {

using StudentField = RegisterFormField<Student>;
using Kind = RegisterFieldKind;

constexpr int studentFormWidth = 800;
constexpr int identifierDigits = 20;
constexpr int aadhaarDigits = 12;

// The field keys, in the order of `StudentFormText`.
const std::array<const char*, 18> studentFormKeys{"admissionNumber",
                                                  "rollNumber",
                                                  "firstName",
                                                  "lastName",
                                                  "fatherName",
                                                  "motherName",
                                                  "mobile",
                                                  "email",
                                                  "address",
                                                  "city",
                                                  "state",
                                                  "district",
                                                  "country",
                                                  "pincode",
                                                  "aadhaarNumber",
                                                  "penNumber",
                                                  "schoolRegisterNumber",
                                                  "nicNumber"};

// The enumerator's value is the index, so `StudentFormText` and `studentFormKeys` must change
// together. An enumerator added without a key would read past the end of the array, and two
// entries swapped in one place alone would bind fields to the wrong keys.
QString studentFormKey(StudentFormText text) {
    return QString::fromLatin1(studentFormKeys[static_cast<std::size_t>(text)]);
}

// A text kept trimmed; an optional one empty is none.
RegisterFieldBinding<Student> studentText(QString Student::*member) {
    // Trimming happens on the way into the record, not on the way out, so a stored value is shown
    // as it is and loses outer blanks once it is written back.
    return {[member](const Student& student) { return student.*member; },
            [member](Student& student, const QString& text) { student.*member = text.trimmed(); }};
}

// Overload resolution picks this one for the optional members, so callers pass either kind of
// member the same way. None is shown as an empty text, and " 12 " is stored as "12" while a text
// of blanks is stored as none.
RegisterFieldBinding<Student> studentText(std::optional<QString> Student::*member) {
    return {[member](const Student& student) { return (student.*member).value_or(QString()); },
            [member](Student& student, const QString& text) {
                const QString trimmed = text.trimmed();
                student.*member = trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
            }};
}

template <class Member>
StudentField studentField(const char* label, StudentFormText text, Member member, RegisterFieldCheck check,
                          Kind kind = Kind::text, std::optional<int> maxLength = std::nullopt) {
    // `checksEmpty` is set for each field made here, because the "is required" checks have to see
    // an empty text; a check for an optional field must therefore accept an empty one itself.
    return {.shape = {.label = QString::fromLatin1(label),
                      .key = studentFormKey(text),
                      .check = std::move(check),
                      .kind = kind,
                      .checksEmpty = true,
                      .maxLength = maxLength},
            .bind = studentText(member)};
}

// "<name> is required" for an empty or blank text.
template <class Member> StudentField requiredStudentField(const char* label, StudentFormText text, Member member) {
    // The label becomes part of the message and is held by value in the check, which runs long
    // after this call has returned.
    const QString name = QString::fromLatin1(label);
    return studentField(label, text, member,
                        [name](const QString& typed) { return ValidationEngine::required(typed, name); });
}

// Digits only; empty is allowed.
template <class Member>
StudentField studentNumber(const char* label, StudentFormText text, Member member,
                           std::optional<int> maxLength = std::nullopt) {
    const QString name = QString::fromLatin1(label);
    return studentField(
        label, text, member, [name](const QString& typed) { return ValidationEngine::optionalNumericId(typed, name); },
        Kind::numeric, maxLength);
}

// A field of the address offered from master data, labelled by its kind; `required` ones say so when empty.
StudentField studentAddressField(StudentFormText text, Kind kind, QString Student::*member, bool required = true,
                                 QString start = {}) {
    // Has no check of its own: an address part relies on `kind` and `required` instead, and
    // carries no label. `start` is the text the field begins with, empty unless the caller gives
    // one, as the country field does.
    return {.shape = {.key = studentFormKey(text), .required = required, .start = std::move(start), .kind = kind},
            .bind = studentText(member)};
}

const QString& studentFormChosen(const RegisterFieldValues& chosen, const char* key) {
    // Gives the function something to return by reference when the key is absent. Otherwise the
    // reference points into `chosen` and is valid only as long as that is. An absent key and an
    // empty value look the same to the callers: nothing chosen.
    static const QString none;
    for (const auto& [name, value] : chosen)
        if (name == QLatin1String(key)) return value;
    return none;
}

// The active records of a loaded list, sorted by `sort`, whose `parentOf` is the chosen `parent` (all of
// them while none is chosen or the list has no parent), named as `label` names each among those offered.
template <class Record, class Sort, class Label>
AsyncValue<std::vector<NamedChoice>> studentFormChoices(const AsyncValue<std::vector<Record>>& list, Sort sort,
                                                        const QString& parent,
                                                        std::type_identity_t<QString Record::*> parentOf, Label label) {
    // The records arrive by value, so sorting reorders this copy and not the list the caller
    // holds.
    return list.whenData([&](std::vector<Record> records) {
        sort(records);
        std::vector<Record> offered;
        // `parentOf` is tested before it is used, since reading through a null member pointer is
        // undefined; the sessions pass null. With "c5" as the chosen parent, an active record
        // whose parent is "c5" passes, an inactive one or one under "c6" does not, and with an
        // empty parent both active ones would pass.
        for (const Record& record : records)
            if (record.active && (!parentOf || parent.isEmpty() || record.*parentOf == parent))
                offered.push_back(record);
        // Labelling needs a second pass: `label` compares a record with all those offered, and in
        // the first loop it would miss a namesake that comes later in the list.
        std::vector<NamedChoice> choices;
        for (const Record& record : offered)
            choices.push_back({record.id, label(record, offered)});
        return choices;
    });
}

// A section's name, followed by its class's where another section offered has the same name ("A (Class 5)").
QString studentFormSectionLabel(const Section& section, const std::vector<Section>& offered,
                                const AsyncValue<std::vector<ClassEntity>>& classes) {
    // The ids are compared so that a section does not count as its own namesake. Only the offered
    // sections matter: with no class chosen, "A" of Class 5 and "A" of Class 6 become "A (Class
    // 5)" and "A (Class 6)", while with Class 5 chosen the other "A" is filtered out and the label
    // stays "A".
    const bool shared = std::any_of(offered.begin(), offered.end(), [&section](const Section& other) {
        return other.id != section.id && other.name == section.name;
    });
    if (!shared) return section.name;
    // The class list may not be loaded, or may lack the section's class; the plain name is then
    // used, so the sections can be offered without waiting for the classes.
    if (const std::vector<ClassEntity>* list = classes.valueOrNull())
        for (const ClassEntity& entity : *list)
            if (entity.id == section.classId)
                return section.name + QStringLiteral(" (") + entity.name + QLatin1Char(')');
    return section.name;
}

AsyncValue<std::vector<NamedChoice>> studentFormYearChoices(ProviderContainer& container, const RegisterFieldValues&) {
    // The session heads the chain, so it has no parent to filter by and ignores the values chosen
    // so far. The empty sort keeps the order the provider gives.
    return studentFormChoices(
        container.read(academicYearListProvider), [](std::vector<AcademicYear>&) {}, QString(), nullptr,
        [](const AcademicYear& year, const std::vector<AcademicYear>&) { return year.name; });
}

// The classes of the chosen academic session only (every class of the school while none is chosen,
// told apart by their session).
AsyncValue<std::vector<NamedChoice>> studentFormClassChoices(ProviderContainer& container,
                                                             const RegisterFieldValues& chosen) {
    // An unloaded session list counts as empty here, so the classes do not wait for it; the
    // session names serve only the labels, not the filter.
    const std::vector<AcademicYear> named = container.read(academicYearListProvider).valueOr({});
    return studentFormChoices(container.read(classListProvider), sortClasses,
                              studentFormChosen(chosen, "academicYearId"), &ClassEntity::academicYearId,
                              [&named](const ClassEntity& entity, const std::vector<ClassEntity>& offered) {
                                  return classDisplayName(entity, offered, named);
                              });
}

// The sections of the chosen class (every section while none is, told apart by their class).
AsyncValue<std::vector<NamedChoice>> studentFormSectionChoices(ProviderContainer& container,
                                                               const RegisterFieldValues& chosen) {
    // The classes are handed on as they stand, loaded or not, since only the label looks into
    // them. The filter goes by the chosen class alone: while a session is chosen but no class,
    // sections of other sessions are offered too.
    const auto classes = container.read(classListProvider);
    return studentFormChoices(container.read(sectionListProvider), sortSections, studentFormChosen(chosen, "classId"),
                              &Section::classId,
                              [&classes](const Section& section, const std::vector<Section>& offered) {
                                  return studentFormSectionLabel(section, offered, classes);
                              });
}

StudentField studentPlacement(const char* label, const char* key, QString Student::*member,
                              RegisterLinkedChoice linked) {
    // The member receives the chosen record's id, as the choices pair each id with a name. The key
    // is also the one `studentFormChosen` looks for, so renaming "academicYearId" or "classId"
    // here alone would leave the dependent list unfiltered.
    return {.shape = {.label = QString::fromLatin1(label),
                      .key = QString::fromLatin1(key),
                      .kind = Kind::linkedChoice,
                      .linked = std::move(linked)},
            .bind = boundText(member)};
}

void watchStudentFormStructure(ConsumerScope& scope, std::function<void()> changed) {
    // Takes its argument as `const auto&` because the three lists have different types. All three
    // are watched since a change reaches further than its own dropdown: class labels use session
    // names, and section labels use class names.
    const auto again = [changed = std::move(changed)](const auto&) { changed(); };
    scope.watch(academicYearListProvider, again);
    scope.watch(classListProvider, again);
    scope.watch(sectionListProvider, again);
}

// Entered by the user: there is no date of birth to assume. One left as it was keeps the instant the
// record holds, to the microsecond.
StudentField studentBirth(ProviderContainer& container) {
    return {.shape = {.label = QStringLiteral("Date of Birth *"),
                      .key = QStringLiteral("dateOfBirth"),
                      .check =
                          [&container](const QString& text) {
                              // The clock is read at each check and not when the form is built, so
                              // a form left open past midnight is judged by the new day. The check
                              // holds the container by reference, which must outlive the form.
                              return ValidationEngine::dateOfBirth(registerDateOf(text).date(),
                                                                   container.read(clockProvider)->now().date());
                          },
                      .kind = Kind::date,
                      .checksEmpty = true,
                      .birthDate = true},
            .bind = {[](const Student& student) { return registerDateText(student.dateOfBirth.dateTime); },
                     [](Student& student, const QString& text) {
                         // The comparison is between `QDateTime` values, which hold milliseconds.
                         // Assigning an equal one anyway would rebuild the date without the finer
                         // digits the record may carry, and so alter a date the user never
                         // touched.
                         const QDateTime born = registerDateOf(text);
                         if (student.dateOfBirth.dateTime != born) student.dateOfBirth = PreciseDateTime(born);
                     }}};
}

// Every student the search finds among the school's, not archived: a page that comes back full may have
// left some out, so the search is asked again for twice as many until a page comes back short.
FailureOr<std::vector<Student>> everyStudentMatch(StudentRepository& repository, const std::optional<QString>& schoolId,
                                                  const QString& value) {
    // Each round starts again from the first match with a larger limit, so the last page alone is
    // the whole answer and nothing is joined. With 120 matches the limits are 50, 100 and 200: the
    // first two pages come back full, the third brings 120 and ends the loop.
    for (qint64 limit = StudentFormScreen::duplicateSearchPage;; limit *= 2) {
        StudentQueryParams params;
        params.schoolId = schoolId;
        params.searchQuery = value;
        params.limit = limit;
        auto page = repository.getStudents(params);
        if (!page) return page.failure();
        // A page exactly as long as the limit cannot be told from one cut short, so 50 matches
        // cost a second search with limit 100.
        if (static_cast<qint64>(page->size()) < limit) return page;
    }
}

// Pairs the name used in the duplicate message with the member to compare, so that one loop serves
// the three optional numbers.
struct StudentIdentifierCheck {
    QString label;
    std::optional<QString> Student::*field;
};

// A failure of a search, a duplicate's message, or nothing when the student's numbers are free.
std::optional<QString> studentDuplicate(ProviderContainer& container, const Student& student) {
    const std::shared_ptr<StudentRepository> repository = container.read(studentRepositoryProvider);
    // Without a repository nothing can be compared, so the student is refused instead of being
    // passed as having free numbers.
    if (!repository) return QStringLiteral("No student register");
    const std::optional<QString> school = container.read(effectiveSchoolIdProvider);
    if (!student.admissionNumber.isEmpty()) {
        // The search merely gathers candidates: looking for "12" may also bring a student numbered
        // "312" or one matched by another member. The comparison of the whole number below
        // decides.
        const auto matches = everyStudentMatch(*repository, school, student.admissionNumber);
        if (!matches) return matches.failure().message;
        // Admission numbers may hold letters, so case is ignored: "gps-2026-001" clashes with
        // "GPS-2026-001". The other student's number is trimmed as well, for records stored with
        // outer blanks; this one was trimmed when the field was written.
        const QString wanted = student.admissionNumber.toLower();
        // Skipping the student's own id lets an edited record keep its number, since the search
        // can find the stored version of the same student.
        for (const Student& other : *matches)
            if (other.id != student.id && other.admissionNumber.trimmed().toLower() == wanted)
                return QStringLiteral("Admission Number already exists for another student");
    }
    const std::array<StudentIdentifierCheck, 3> identifiers{{
        {QStringLiteral("PEN Number"), &Student::penNumber},
        {QStringLiteral("School Register Number"), &Student::schoolRegisterNumber},
        {QStringLiteral("NIC Number"), &Student::nicNumber},
    }};
    // The numbers are tried in the order of the array and the first one taken ends the check, so a
    // student with several clashes is told of one at a time. Unlike admission numbers, these are
    // compared with case, as their fields check for digits only.
    for (const StudentIdentifierCheck& check : identifiers) {
        const QString value = (student.*check.field).value_or(QString());
        // These numbers are optional, so two students without one do not clash, and no search is
        // spent on it.
        if (value.isEmpty()) continue;
        const auto matches = everyStudentMatch(*repository, school, value);
        // A failed search refuses the save with its own message: going on would treat a number
        // that was not compared as free.
        if (!matches) return matches.failure().message;
        for (const Student& other : *matches)
            if (other.id != student.id && (other.*check.field).value_or(QString()).trimmed() == value)
                return ValidationEngine::duplicate(value, check.label);
    }
    return std::nullopt;
}

std::optional<QString> studentFormRefusal(ProviderContainer& container, const Student& student, bool) {
    // The placement is tested before the duplicates because it needs no search; the repository is
    // asked only once all three ids are there. The last argument is ignored, so the same tests
    // hold whatever its value.
    if (student.classId.isEmpty()) return QStringLiteral("Select a class from Class Master");
    if (student.academicYearId.isEmpty()) return QStringLiteral("Select an academic session");
    if (student.sectionId.isEmpty()) return QStringLiteral("Select a section");
    return studentDuplicate(container, student);
}

std::vector<RegisterFormSection<Student>> studentFormSections(ProviderContainer& container) {
    using T = StudentFormText;
    using S = Student;
    // The student register keeps no district: the field is there for the PIN code to fill.
    const StudentField district{
        .shape = {.key = studentFormKey(T::district), .required = false, .kind = Kind::district},
        .bind = {[](const Student&) { return QString(); }, [](Student&, const QString&) {}}};
    // Each section is a title and its rows, and each row a list of one or two fields. The academic
    // section also carries a watcher, as its choices come from lists that can change while the
    // form is open.
    return {
        {QStringLiteral("Academic"),
         {{studentPlacement("Academic Session", "academicYearId", &S::academicYearId,
                            {studentFormYearChoices, QStringLiteral("Academic session error: "),
                             QStringLiteral("Add academic sessions in Class Master"),
                             QStringLiteral("Select session")})},
          {studentPlacement("Class", "classId", &S::classId,
                            {studentFormClassChoices, QStringLiteral("Class Master error: "),
                             QStringLiteral("No classes in Class Master \u2014 add classes first"),
                             QStringLiteral("Select a class")})},
          {studentPlacement("Section", "sectionId", &S::sectionId,
                            {studentFormSectionChoices, QStringLiteral("Section error: "),
                             QStringLiteral("No sections for selected class"), QStringLiteral("Select section")})}},
         watchStudentFormStructure},
        {QStringLiteral("Personal Info"),
         // A school's admission numbers take letters and signs too ("GPS-2026-001"): kept as typed.
         {{studentField("Admission Number *", T::admissionNumber, &S::admissionNumber,
                        [](const QString& typed) {
                            // Written out here because `requiredStudentField` would take the label
                            // whole, and its message would then carry the star.
                            return ValidationEngine::required(typed, QStringLiteral("Admission Number"));
                        }),
           studentNumber("Roll Number", T::rollNumber, &S::rollNumber)},
          {requiredStudentField("First Name", T::firstName, &S::firstName),
           requiredStudentField("Last Name", T::lastName, &S::lastName)},
          {{.shape = {.label = QStringLiteral("Gender"),
                      .key = QStringLiteral("gender"),
                      .choices = {QStringLiteral("Male"), QStringLiteral("Female"), QStringLiteral("Other")}},
            .bind = boundText(&S::gender)},
           studentBirth(container)}}},
        {QStringLiteral("Government / School IDs"),
         {{studentNumber("PEN Number", T::penNumber, &S::penNumber, identifierDigits),
           studentNumber("School Register Number (SR)", T::schoolRegisterNumber, &S::schoolRegisterNumber,
                         identifierDigits)},
          {studentNumber("NIC Number", T::nicNumber, &S::nicNumber, identifierDigits),
           studentField(
               "Aadhaar", T::aadhaarNumber, &S::aadhaarNumber,
               [](const QString& typed) { return ValidationEngine::aadhaar12(typed); }, Kind::numeric,
               aadhaarDigits)}}},
        {QStringLiteral("Parents / Contact"),
         {{requiredStudentField("Father Name", T::fatherName, &S::fatherName),
           requiredStudentField("Mother Name", T::motherName, &S::motherName)},
          {studentField("Mobile", T::mobile, &S::mobile, {}, Kind::phone)},
          {studentField(
              "Email", T::email, &S::email, [](const QString& typed) { return ValidationEngine::email(typed); },
              Kind::email)}}},
        {QStringLiteral("Address (offline master data)"),
         {{requiredStudentField("Address", T::address, &S::address)},
          {studentAddressField(T::pincode, Kind::pinCode, &S::pincode)},
          {studentAddressField(T::city, Kind::city, &S::city), studentAddressField(T::state, Kind::state, &S::state)},
          {district, studentAddressField(T::country, Kind::country, &S::country, true, QStringLiteral("India"))}}},
    };
}

RegisterFormPlan studentFormPlan(ProviderContainer& container) {
    // The description is filled in first and then handed over by `registerFormPlan`, which gives
    // the screen a plan that no longer depends on a local of this function.
    auto form = std::make_shared<RegisterFormDescription<Student>>();
    form->look = {
        .saveLabel = QStringLiteral("Save Student"),
        .createTitle = QStringLiteral("Create Student"),
        .editTitle = QStringLiteral("Edit Student"),
        .headingSize = 16,
        .maxWidth = studentFormWidth,
        .pairs = RegisterFormPairs::stackWhenNarrow,
        .documents = {{QStringLiteral("Profile Photo"), QStringLiteral("photo_camera"), QStringLiteral("ProfilePhoto")},
                      {QStringLiteral("Aadhaar Card"), QStringLiteral("badge"), QStringLiteral("AadhaarCard")},
                      {QStringLiteral("Birth Certificate"), QStringLiteral("child_care"),
                       QStringLiteral("BirthCertificate")}},
        .documentsUpload = true,
        .closedTo = [](const std::optional<QString>&) { return StudentPaths::hub; }};
    form->sections = studentFormSections(container);
    // A new student of the school in effect, admitted the moment the form opened, with its own id.
    form->fresh = [](ProviderContainer& from) {
        // The id is made here, before anything is saved, so that the uploads and the record can
        // share it. With no school in effect, `schoolId` is left empty.
        Student student;
        student.id = newUuidV4();
        student.schoolId = from.read(effectiveSchoolIdProvider).value_or(QString());
        student.admissionDate = PreciseDateTime(from.read(clockProvider)->now());
        return student;
    };
    // Reads the clock when it is called, not when the plan is built, so the stamp does not show
    // the moment the form opened. It keeps the container by reference, whereas `fresh` is handed
    // one.
    form->settle = [&container](Student& student) {
        student.updatedAt = PreciseDateTime(container.read(clockProvider)->now());
    };
    // The member pointers tell the generic binding which repository calls load, create and update
    // a student. The message is the same text `studentDuplicate` gives, so a missing repository
    // reads alike wherever it is met.
    form->records = bindRegisterRecords<Student, StudentRepository>(studentRepositoryProvider, studentListProvider,
                                                                    {.byId = &StudentRepository::getStudentById,
                                                                     .create = &StudentRepository::createStudent,
                                                                     .update = &StudentRepository::updateStudent},
                                                                    QStringLiteral("No student register"));
    form->refusal = studentFormRefusal;
    // Returns the id that `fresh` gave the student, so what is filed under it before the save
    // still belongs to the record afterwards.
    form->newRecordId = [](const Student& student) { return student.id; };
    return registerFormPlan<Student>(std::move(form));
}

} // namespace

// The plan is built before the base class exists, so nothing in it may use this screen. Its
// closures keep `container` by reference, which must therefore outlive the screen.
StudentFormScreen::StudentFormScreen(ProviderContainer& container, std::optional<QString> id, QWidget* parent)
    : RegisterFormScreen(container, studentFormPlan(container), std::move(id), parent) {
    setObjectName(QStringLiteral("studentFormScreen"));
    // The repository and the list the form feeds stay while it is open, as if the list lay beneath it.
    scope_.watch(studentRepositoryProvider, [](const auto&) {});
}

TextController& StudentFormScreen::controller(StudentFormText text) const {
    // The look-up's result is dereferenced untested, so each `StudentFormText` needs a field in
    // `studentFormSections`. Taking a field out of the form means taking out its enumerator and
    // key as well.
    return *RegisterFormScreen::controller(studentFormKey(text));
}

QString StudentFormScreen::errorText(StudentFormText text) const {
    // The field can be null, and the result is then empty, the same as for a field without an
    // error; a caller that must tell them apart asks `textField`.
    const MorvikTextField* field = textField(text);
    return field ? field->errorText() : QString();
}

MorvikTextField* StudentFormScreen::textField(StudentFormText text) const {
    return textFieldOf(studentFormKey(text));
}

AppDropdownField<QString>* StudentFormScreen::academicYearField() const {
    // The key must match the one given to `studentPlacement`; the same holds for the class and
    // section below.
    return choiceField(QStringLiteral("academicYearId"));
}

AppDropdownField<QString>* StudentFormScreen::classField() const {
    return choiceField(QStringLiteral("classId"));
}

AppDropdownField<QString>* StudentFormScreen::sectionField() const {
    return choiceField(QStringLiteral("sectionId"));
}

AppDropdownField<QString>* StudentFormScreen::genderField() const {
    // Its values are the words offered, such as "Male", and not record ids as in the three
    // placement dropdowns.
    return choiceField(QStringLiteral("gender"));
}

QWidget* StudentFormScreen::academicPart() const {
    // The part is found by its section's title, so "Academic" is a key as well as a heading:
    // renaming it in `studentFormSections` means renaming it here.
    return sectionPart(QStringLiteral("Academic"));
}

DateRow* StudentFormScreen::dateOfBirthRow() const {
    // Uses the key set in `studentBirth`, as `dateOfBirthError` does; the date is not a
    // `StudentFormText`, so `textField` and `errorText` cannot reach it.
    return dateRow(QStringLiteral("dateOfBirth"));
}

QString StudentFormScreen::dateOfBirthError() const {
    return dateError(QStringLiteral("dateOfBirth"));
}

std::optional<QString> StudentFormScreen::classId() const {
    // Gives the record's id and not the name shown in the dropdown, as do the section and session
    // below.
    return chosen(QStringLiteral("classId"));
}

std::optional<QString> StudentFormScreen::sectionId() const {
    return chosen(QStringLiteral("sectionId"));
}

std::optional<QString> StudentFormScreen::academicYearId() const {
    return chosen(QStringLiteral("academicYearId"));
}

} // namespace morvik
