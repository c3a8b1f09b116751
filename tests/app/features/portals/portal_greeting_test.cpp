/*
 * Checks the greeting at the top of the teacher and staff portal homes against who is signed in
 * and what their register holds. Each case of the table becomes one test: the account is signed
 * in, its record is stored if it has one, the app starts straight on the portal home, and the
 * heading is read back as text. The record must be in place before the app starts, because the
 * page is shown at once and the test never refreshes it.
 */
#include "app/features/portals/presentation/portals_routes.h"
#include "app/features/portals/presentation/shared/portal_home.h"
#include "app/features/staff/data/staff_collections.h"
#include "app/features/staff/data/staff_dto.h"
#include "app/features/teachers/data/teacher_collections.h"
#include "app/features/teachers/data/teacher_dto.h"

#include "support/routed_screens.h"
#include "support/ruled_signed_in_container.h"

#include <gtest/gtest.h>

#include <QtWidgets/QLabel>

namespace morvik {
namespace {

using testing::drainEvents;

const QString greetingSchool = QStringLiteral("school-a");

// The person's own record of the portal (staff or teacher register), stored under the account's uid.
struct GreetingRecord {
    // These are read as C strings and must not be null; a person without a middle name has ""
    // there.
    const char* first;
    const char* middle;
    const char* last;
};

// One row of the table. An empty `record` stores nothing in the register, and `heading` is the
// complete text expected.
struct PortalGreetingCase {
    const char* name;
    UserRole role;
    std::optional<GreetingRecord> record;
    const char* accountFirst;
    const char* accountLast;
    const char* heading;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// case type. Failures then print the case's name instead of its raw bytes.
void PrintTo(const PortalGreetingCase& c, std::ostream* out) {
    *out << c.name;
}

// Decides both the register that takes the record and the home page that opens, so the two cannot
// disagree.
bool greetsAsTeacher(UserRole role) {
    return role == UserRole::teacher || role == UserRole::classTeacher;
}

// The portal home of the case's role at its location, signed in as the case's account, over a database
// under the application's rules holding the account's own record when the case has one.
class PortalGreetingScreens : public testing::RuledDocuments, public testing::RoutedScreens {
public:
    // Both bases are built from an equal account before the body runs. The body then has to keep
    // its order of record, start, window.
    explicit PortalGreetingScreens(const PortalGreetingCase& c)
        : RuledDocuments(accountOf(c)), RoutedScreens(accountOf(c), asSignedInUser()) {
        if (c.record) storeRecord(c);
        const bool teacher = greetsAsTeacher(c.role);
        // The flag is captured by value, so the override holds no reference to the case whenever
        // the router is built.
        start({appRouterProvider.overrideWith([teacher](Ref& ref) {
            const QString location =
                teacher ? QStringLiteral("/dashboard/teacher") : QStringLiteral("/dashboard/staff");
            ProviderContainer& container = ref.container();
            // The sole route is also the router's starting location, so the home opens without any
            // navigation.
            return std::make_shared<AppRouter>(
                std::vector<Route>{Route{.pattern = location,
                                         .page = teacher ? teacherPortalDashboardPage(container)
                                                         : staffPortalDashboardPage(container)}},
                AppRouter::Redirect{}, location);
        })});
        showWindow();
        drainEvents();
    }

    // A missing home gives an empty text, so the test fails on the comparison instead of crashing.
    QString heading() {
        PortalHome* home = page<PortalHome>();
        return home ? home->heading()->text() : QString();
    }

private:
    // Static because it runs in the initializer list, before this object's base classes exist.
    static AppUser accountOf(const PortalGreetingCase& c) {
        return AppUser{.uid = QStringLiteral("u-1"),
                       .email = QStringLiteral("desk@school.test"),
                       .firstName = QString::fromUtf8(c.accountFirst),
                       .lastName = QString::fromUtf8(c.accountLast),
                       .role = c.role,
                       .schoolId = greetingSchool};
    }

    // A failed ASSERT leaves only this function; the constructor that called it goes on and starts
    // the app without the record.
    void storeRecord(const PortalGreetingCase& c) {
        const GreetingRecord& names = *c.record;
        // Tests the first character: "" becomes no middle name at all, while "K" is kept.
        const std::optional<QString> middle =
            *names.middle ? std::optional(QString::fromUtf8(names.middle)) : std::nullopt;
        DocumentMap data;
        QString collection;
        if (greetsAsTeacher(c.role)) {
            Teacher teacher;
            teacher.id = QStringLiteral("u-1");
            teacher.firstName = QString::fromUtf8(names.first);
            teacher.middleName = middle;
            teacher.lastName = QString::fromUtf8(names.last);
            data = teacherToDocument(teacher);
            collection = collections::teachers;
        } else {
            Staff staff;
            staff.id = QStringLiteral("u-1");
            staff.firstName = QString::fromUtf8(names.first);
            staff.middleName = middle;
            staff.lastName = QString::fromUtf8(names.last);
            // The same for every staff case, the transport manager's included; the role the
            // account signs in with comes from `accountOf`.
            staff.role = QStringLiteral("HR Manager");
            data = staffToDocument(staff);
            collection = collections::staff;
        }
        // Added to the finished document, with the same school id as the account has.
        data.set("schoolId", greetingSchool);
        ASSERT_TRUE(service().collection(collection).doc(QStringLiteral("u-1")).set(data));
    }
};

class PortalGreeting : public ::testing::TestWithParam<PortalGreetingCase> {};

// The record's name where the account may read its record, else the account's names, else the old words.
TEST_P(PortalGreeting, GreetsThePersonByName) {
    const PortalGreetingCase& c = GetParam();
    PortalGreetingScreens env(c);
    EXPECT_EQ(env.heading(), QString::fromUtf8(c.heading));
}

// Record and account names differ where both exist, so the heading tells which was used: "Sunil N"
// can only come from the account, as the record says Nair. A first name of " " counts as no name
// and gives "Staff Member". The lambda makes each case's name part of its test name, so names must
// be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PortalGreeting,
    ::testing::Values(PortalGreetingCase{"teacherByRecord", UserRole::teacher, GreetingRecord{"Asha", "", "Rao"}, "A",
                                         "R", "Welcome, Asha Rao"},
                      PortalGreetingCase{"classTeacherWithMiddleName", UserRole::classTeacher,
                                         GreetingRecord{"Asha", "K", "Rao"}, "", "", "Welcome, Asha K Rao"},
                      PortalGreetingCase{"teacherWithoutRecord", UserRole::teacher, std::nullopt, "Vikram", "Das",
                                         "Welcome, Vikram Das"},
                      PortalGreetingCase{"teacherNamedByNobody", UserRole::teacher, std::nullopt, "", "",
                                         "Welcome, Teacher"},
                      PortalGreetingCase{"hrManagerByRecord", UserRole::hrManager, GreetingRecord{"Meena", "", "Iyer"},
                                         "M", "I", "Welcome, Meena Iyer"},
                      // The rules keep the staff register from a transport manager: the account names the person.
                      PortalGreetingCase{"transportManagerRefusedItsRecord", UserRole::transportManager,
                                         GreetingRecord{"Sunil", "", "Nair"}, "Sunil", "N", "Welcome, Sunil N"},
                      PortalGreetingCase{"receptionistByAccount", UserRole::receptionist, std::nullopt, "Ravi", "Kumar",
                                         "Welcome, Ravi Kumar"},
                      PortalGreetingCase{"accountantWithBlankNames", UserRole::accountant, std::nullopt, " ", "",
                                         "Welcome, Staff Member"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
