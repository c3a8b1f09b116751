/*
 * Shows the three gate registers as searchable card lists, each with a form for a new record and a
 * card button that marks the exit or return. A screen's constructor builds the list and then binds
 * it to a provider, whose records are turned into cards. The form makes a record stamped by the
 * container's clock; the button hands a copy of the card's record to gateMarkReturn. Both ways end
 * in a save on the provider's notifier, and its result decides the message shown. The gate pass
 * and staff forms first load the people to pick from, and open even if that fails.
 */
#include "app/features/visitors/presentation/visitor_register_screens.h"

#include "app/core/presentation/registers/register_entry_dialog.h"
#include "app/core/presentation/registers/register_list_screen.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/features/school_structure/presentation/structure_providers.h"
#include "app/features/staff/domain/every_staff.h"
#include "app/features/staff/presentation/staff_providers.h"
#include "app/features/students/domain/every_student.h"
#include "app/features/students/presentation/student_providers.h"
#include "app/features/visitors/presentation/visitors_providers.h"

#include <morvik/platform/clock.h>

namespace morvik {

namespace {

using Kind = RegisterFieldKind;

// The id and time stamps in these screens start from this call, so the clock held by the container
// decides them, not a direct call to the system time.
QDateTime gateNow(ProviderContainer& container) {
    return container.read(clockProvider)->now();
}

// The name of the student's class or section as the school's structure gives it; "-" when it is not known.
QString gateClassName(ProviderContainer& container, const Student& student) {
    // The repository can be null. That case is turned into a failure below, so that it ends in the
    // same "-" as a class that could not be read.
    const std::shared_ptr<ClassRepository> classes = container.read(classRepositoryProvider);
    const FailureOr<ClassEntity> found =
        classes ? classes->getClassById(student.classId) : FailureOr<ClassEntity>(documentDatabaseUnavailable());
    // A failed lookup does not stop the pass from being issued: it is saved with "-" as its class
    // name, and the reason for the failure is not reported.
    return found ? found->name : QStringLiteral("-");
}

// Works like gateClassName, with the student's sectionId and the section repository.
QString gateSectionName(ProviderContainer& container, const Student& student) {
    const std::shared_ptr<SectionRepository> sections = container.read(sectionRepositoryProvider);
    const FailureOr<Section> found =
        sections ? sections->getSectionById(student.sectionId) : FailureOr<Section>(documentDatabaseUnavailable());
    return found ? found->name : QStringLiteral("-");
}

// A field is required unless the caller passes false. The key is also the name under which the
// form's save function asks for the value, so the two must be spelled alike.
RegisterEntryField gateText(const QString& label, const QString& key, bool required = true) {
    return {.shape = {.label = label, .key = key, .required = required}};
}

// Sets the phone kind and leaves required at the shape's own default, where gateText always sets
// it.
RegisterEntryField gateMobile(const QString& label, const QString& key) {
    return {.shape = {.label = label, .key = key, .kind = Kind::phone}};
}

// A gate card with its trailing button, the record's times searchable beside its texts.
RecordCard gateCard(const QString& icon, const QString& title, const QString& subtitle, const QString& times,
                    const QString& button, std::function<void()> onButton) {
    // The times go into searchText and not into the subtitle, so a search can find a date the card
    // does not display.
    return {.icon = {.name = icon, .size = 28},
            .title = title,
            .subtitle = subtitle,
            .trailingButton = button,
            .onTrailing = std::move(onButton),
            .searchText = times};
}

// Sets the time and status of a return (or exit) on a record unless it was already set, and says so.
template <class Record, class Save>
void gateMarkReturn(QWidget& screen, ProviderContainer& container, Record record, std::optional<QString> Record::*time,
                    const QString& returnedStatus, const QString& who, const QString& done, const QString& already,
                    Save save) {
    // Either sign is enough: a record with status "Exited" but no exit time counts as done, and so
    // does one with a time and another status. Only the presence of the time is tested, so an
    // empty text would count as set. Returning here keeps the first time from being overwritten by
    // a second press.
    if (record.*time || record.status == returnedStatus) {
        showSnackBar(screen, already.arg(who));
        return;
    }
    // The record was passed by value, so the time and status are set on a copy. If the save fails,
    // the record held by the card's button is still unmarked and the button can be pressed again.
    record.*time = registerStampText(gateNow(container));
    record.status = returnedStatus;
    const FailureOr<void> saved = save(record);
    // The failure's own message is shown as it is; the name is put only into the success text.
    showSnackBar(screen, saved ? done.arg(who) : saved.failure().message);
}

// The entry form of a gate register: its fields, the message once saved and the save of a new record.
RegisterEntryForm gateForm(const QString& title, std::vector<RegisterEntryField> fields, const QString& savedMessage,
                           std::function<FailureOr<void>(const RegisterFieldValues&)> save) {
    return {.title = title, .fields = std::move(fields), .save = std::move(save), .savedMessage = savedMessage};
}

} // namespace

// The list is built first because the card builder in the body is attached through list_. The
// texts and the button for a new entry are fixed here, while the cards come from visitorsProvider.
VisitorRegisterScreen::VisitorRegisterScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container),
      list_(RegisterListScreen::fillWithCards(
          *this, container,
          {.emptyText = QStringLiteral("No visitors logged yet."),
           .failureDisplay = FailureDisplay::errorAndMessage,
           .cards = searchableRegisterCards(QStringLiteral("Search Visitors by Name, Date, Purpose"),
                                            QStringLiteral("New Visitor"), [this] { openEntryForm(); })})) {
    list_->showCardsOf<VisitorEntry>(visitorsProvider, [this](const VisitorEntry& entry) {
        // The title joins name and purpose, as in "Sam - Delivery". The three subtitle values go
        // into one arg() call, which fills all places in a single pass, so a "%1" typed into a
        // value is not taken for a place to fill.
        return gateCard(
            QStringLiteral("person_pin_circle"), entry.name + QStringLiteral(" - ") + entry.purpose,
            QStringLiteral("Mobile: %1 | To Meet: %2 | Status: %3").arg(entry.mobile, entry.personToMeet, entry.status),
            entry.entryTime + QLatin1Char(' ') + entry.exitTime.value_or(QString()), QStringLiteral("Mark Exit"),
            [this, entry] { markExit(entry); });
    });
}

// Opens the form and returns its dialog. Name, mobile, purpose and person to meet are asked for
// without the optional flag; the other five pass false and end up as optionals in the entry. Entry
// time and status are not asked for, as the save function and the struct's default supply them.
RegisterEntryDialog* VisitorRegisterScreen::openEntryForm() {
    return RegisterEntryDialog::open(
        *this, gateForm(QStringLiteral("New Visitor"),
                        {gateText(QStringLiteral("Name"), QStringLiteral("name")),
                         gateMobile(QStringLiteral("Mobile"), QStringLiteral("mobile")),
                         gateText(QStringLiteral("Purpose"), QStringLiteral("purpose")),
                         gateText(QStringLiteral("Person to Meet"), QStringLiteral("personToMeet")),
                         gateText(QStringLiteral("Address"), QStringLiteral("address"), false),
                         gateText(QStringLiteral("Relation"), QStringLiteral("relation"), false),
                         gateText(QStringLiteral("ID Proof Type"), QStringLiteral("idProofType"), false),
                         gateText(QStringLiteral("ID Proof Number"), QStringLiteral("idProofNumber"), false),
                         gateText(QStringLiteral("Remarks"), QStringLiteral("remarks"), false)},
                        QStringLiteral("Visitor entry saved"), [this](const RegisterFieldValues& values) {
                            // Read when the form is saved, not when it is opened, so time spent
                            // typing does not make the entry early. The id and the entry time both
                            // come from this one value and so describe the same instant.
                            const QDateTime now = gateNow(container_);
                            VisitorEntry entry;
                            entry.id = registerStampId(now);
                            entry.name = registerEntryValue(values, QStringLiteral("name"));
                            entry.mobile = registerEntryValue(values, QStringLiteral("mobile"));
                            entry.purpose = registerEntryValue(values, QStringLiteral("purpose"));
                            entry.personToMeet = registerEntryValue(values, QStringLiteral("personToMeet"));
                            // The fields marked as not required go through registerEntryOptional,
                            // matching the std::optional members they fill.
                            entry.address = registerEntryOptional(values, QStringLiteral("address"));
                            entry.relation = registerEntryOptional(values, QStringLiteral("relation"));
                            entry.idProofType = registerEntryOptional(values, QStringLiteral("idProofType"));
                            entry.idProofNumber = registerEntryOptional(values, QStringLiteral("idProofNumber"));
                            entry.remarks = registerEntryOptional(values, QStringLiteral("remarks"));
                            entry.entryTime = registerStampText(now);
                            // Status stays "In Campus" and exitTime stays unset, which is the
                            // state markExit later looks for. The result is returned to the form,
                            // which holds the message for a successful save.
                            return container_.notifier(visitorsProvider).saveVisitor(entry);
                        }));
}

// Moves an entry from "In Campus" to "Exited". The member pointer tells gateMarkReturn which time
// to fill, because a visitor has an exitTime where the other two records have a returnTime.
void VisitorRegisterScreen::markExit(const VisitorEntry& entry) {
    gateMarkReturn(
        *this, container_, entry, &VisitorEntry::exitTime, QStringLiteral("Exited"), entry.name,
        QStringLiteral("Exit marked for %1"), QStringLiteral("%1 has already exited; nothing was changed."),
        [this](const VisitorEntry& marked) { return container_.notifier(visitorsProvider).saveVisitor(marked); });
}

// Built in the same order as the visitor screen: the list first, then the cards bound to
// gatePassProvider.
GatePassScreen::GatePassScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container),
      list_(RegisterListScreen::fillWithCards(
          *this, container,
          {.emptyText = QStringLiteral("No gate passes issued."),
           .failureDisplay = FailureDisplay::errorAndMessage,
           .cards = searchableRegisterCards(QStringLiteral("Search Gate Passes"), QStringLiteral("Issue Gate Pass"),
                                            [this] { openEntryForm(); })})) {
    list_->showCardsOf<GatePass>(gatePassProvider, [this](const GatePass& pass) {
        // Student Sam of class 5, section B, is titled "Sam (5-B)"; when neither name could be
        // found, the same pattern gives "Sam (---)". The button's lambda holds its own copy of the
        // pass, since the reference is only given for building the card.
        return gateCard(QStringLiteral("school"),
                        QStringLiteral("%1 (%2-%3)").arg(pass.studentName, pass.className, pass.section),
                        QStringLiteral("Reason: %1 | Approved By: %2").arg(pass.reason, pass.approvedBy),
                        pass.exitTime + QLatin1Char(' ') + pass.returnTime.value_or(QString()),
                        QStringLiteral("Mark Return"), [this, pass] { markReturn(pass); });
    });
}

// Loads the students before the dialog opens, so the picks are those of that moment. A missing
// repository or a failed read still opens the form, with the reason in picksFailure in place of
// the picks.
RegisterEntryDialog* GatePassScreen::openEntryForm() {
    // The student is picked, not typed: the value that comes back under "student" is the id of the
    // chosen pick.
    RegisterEntryField student{.shape = {.label = QStringLiteral("Student"), .key = QStringLiteral("student")}};
    std::vector<Student> students;
    const std::shared_ptr<StudentRepository> repository = container_.read(studentRepositoryProvider);
    StudentQueryParams params;
    // Limits the picks to active students of the school in effect, ordered by name.
    params.schoolId = container_.read(effectiveSchoolIdProvider);
    params.active = true;
    params.sortBy = QStringLiteral("name");
    FailureOr<std::vector<Student>> read =
        repository ? everyStudent(*repository, params) : FailureOr<std::vector<Student>>(documentDatabaseUnavailable());
    if (read)
        students = std::move(*read);
    else
        student.picksFailure = read.failure().message;
    // Testing read as well keeps the two cases apart. After a failed read the vector is empty too,
    // and without the test "No students found." would replace the real reason.
    if (read && students.empty()) student.picksFailure = QStringLiteral("No students found.");
    for (const Student& each : students)
        student.picks.push_back({each.id, each.label()});
    // The save function outlives this call, so it captures the students by value; a reference to
    // the local vector would dangle once the dialog is returned.
    return RegisterEntryDialog::open(
        *this, gateForm(QStringLiteral("Issue Gate Pass"),
                        {student, gateText(QStringLiteral("Reason"), QStringLiteral("reason")),
                         gateText(QStringLiteral("Approved By"), QStringLiteral("approvedBy")),
                         gateText(QStringLiteral("Guardian Name"), QStringLiteral("guardianName")),
                         gateMobile(QStringLiteral("Guardian Mobile"), QStringLiteral("guardianMobile"))},
                        QStringLiteral("Gate pass issued"),
                        [this, students](const RegisterFieldValues& values) -> FailureOr<void> {
                            const QString id = registerEntryValue(values, QStringLiteral("student"));
                            const auto picked = std::find_if(students.begin(), students.end(),
                                                             [&id](const Student& each) { return each.id == id; });
                            // One reading of the clock gives both the pass id and the exit time,
                            // as in the visitor form.
                            const QDateTime now = gateNow(container_);
                            GatePass pass;
                            pass.id = registerStampId(now);
                            pass.studentName = picked->fullName();
                            // Class and section are looked up only now, for the one student
                            // picked, instead of for every student when the form opens. The pass
                            // stores the names as text, not the ids.
                            pass.className = gateClassName(container_, *picked);
                            pass.section = gateSectionName(container_, *picked);
                            pass.reason = registerEntryValue(values, QStringLiteral("reason"));
                            pass.approvedBy = registerEntryValue(values, QStringLiteral("approvedBy"));
                            pass.guardianName = registerEntryValue(values, QStringLiteral("guardianName"));
                            pass.guardianMobile = registerEntryValue(values, QStringLiteral("guardianMobile"));
                            pass.exitTime = registerStampText(now);
                            // The return time is left unset and the status at "Active", so the new
                            // pass can still be marked as returned.
                            return container_.notifier(gatePassProvider).saveGatePass(pass);
                        }));
}

// Fills returnTime and turns the status into "Returned"; a pass that already has either one is
// reported and not saved again.
void GatePassScreen::markReturn(const GatePass& pass) {
    gateMarkReturn(
        *this, container_, pass, &GatePass::returnTime, QStringLiteral("Returned"), pass.studentName,
        QStringLiteral("Return marked for %1"), QStringLiteral("%1 was already returned; nothing was changed."),
        [this](const GatePass& marked) { return container_.notifier(gatePassProvider).saveGatePass(marked); });
}

// Same construction as the other two screens, with the cards bound to staffExitProvider.
StaffExitScreen::StaffExitScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container),
      list_(RegisterListScreen::fillWithCards(
          *this, container,
          {.emptyText = QStringLiteral("No staff exits logged."),
           .failureDisplay = FailureDisplay::errorAndMessage,
           .cards = searchableRegisterCards(QStringLiteral("Search Staff Exits"), QStringLiteral("Log Staff Exit"),
                                            [this] { openEntryForm(); })})) {
    list_->showCardsOf<StaffExit>(staffExitProvider, [this](const StaffExit& exit) {
        // The brackets show the department text, which openEntryForm fills with the staff member's
        // role, so a card reads for example "Sam (Teacher)".
        return gateCard(QStringLiteral("badge"), QStringLiteral("%1 (%2)").arg(exit.staffName, exit.department),
                        QStringLiteral("Purpose: %1 | Approved By: %2").arg(exit.purpose, exit.approvedBy),
                        exit.exitTime + QLatin1Char(' ') + exit.returnTime.value_or(QString()),
                        QStringLiteral("Mark Return"), [this, exit] { markReturn(exit); });
    });
}

// Follows the gate pass form: the staff are read once on opening, offered as picks by id, and
// copied into the save function.
RegisterEntryDialog* StaffExitScreen::openEntryForm() {
    RegisterEntryField member{.shape = {.label = QStringLiteral("Staff Member"), .key = QStringLiteral("staff")}};
    std::vector<Staff> staff;
    const std::shared_ptr<StaffRepository> repository = container_.read(staffRepositoryProvider);
    // The query is left at its defaults, so no filter or order is set here.
    FailureOr<std::vector<Staff>> read =
        repository ? everyStaff(*repository, {}) : FailureOr<std::vector<Staff>>(documentDatabaseUnavailable());
    if (read)
        staff = std::move(*read);
    else
        member.picksFailure = read.failure().message;
    // As with the students, an empty list is reported only after a successful read, so that a
    // failure keeps its own message.
    if (read && staff.empty()) member.picksFailure = QStringLiteral("No staff found.");
    // The role is part of the label, which helps to tell apart two people of the same name; the id
    // is what identifies the pick.
    for (const Staff& each : staff)
        member.picks.push_back({each.id, each.fullName() + QStringLiteral(" (") + each.role + QLatin1Char(')')});
    return RegisterEntryDialog::open(
        *this, gateForm(QStringLiteral("Log Staff Exit"),
                        {member, gateText(QStringLiteral("Purpose"), QStringLiteral("purpose")),
                         gateText(QStringLiteral("Approved By"), QStringLiteral("approvedBy"))},
                        QStringLiteral("Staff exit logged"),
                        [this, staff](const RegisterFieldValues& values) -> FailureOr<void> {
                            const QString id = registerEntryValue(values, QStringLiteral("staff"));
                            const auto picked = std::find_if(staff.begin(), staff.end(),
                                                             [&id](const Staff& each) { return each.id == id; });
                            const QDateTime now = gateNow(container_);
                            StaffExit exit;
                            exit.id = registerStampId(now);
                            exit.staffName = picked->fullName();
                            // The name and role are copied into the record as text, and the staff
                            // id is not kept in it.
                            exit.department = picked->role;
                            exit.purpose = registerEntryValue(values, QStringLiteral("purpose"));
                            exit.approvedBy = registerEntryValue(values, QStringLiteral("approvedBy"));
                            exit.exitTime = registerStampText(now);
                            return container_.notifier(staffExitProvider).saveStaffExit(exit);
                        }));
}

// Uses the same texts and the same "Returned" status as the gate pass, on the returnTime of a
// staff exit.
void StaffExitScreen::markReturn(const StaffExit& exit) {
    gateMarkReturn(
        *this, container_, exit, &StaffExit::returnTime, QStringLiteral("Returned"), exit.staffName,
        QStringLiteral("Return marked for %1"), QStringLiteral("%1 was already returned; nothing was changed."),
        [this](const StaffExit& marked) { return container_.notifier(staffExitProvider).saveStaffExit(marked); });
}

} // namespace morvik
