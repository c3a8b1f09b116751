/*
 * Opens the details page of a personnel register inside a harness and compares its labels, rows,
 * buttons and failure messages with the stored record. Every test runs once per entry of
 * registerTwins, so one body covers the teacher register and its twin, branching where their
 * fields differ. A test prepares the store, navigates to the details path and then reads the page;
 * navigation comes last because the page shows what the store holds or refuses at that point.
 */
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/photo_avatar.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme.h"
#include "app/core/theme/app_theme_data.h"

#include "register_screens_harness.h"

#include <QtWidgets/QAbstractButton>

#include <gtest/gtest.h>

namespace morvik::testing {
namespace {

class RegisterDetailsScreens : public ::testing::TestWithParam<RegisterTwin> {
protected:
    const PersonnelRegister& table() const { return GetParam().table(); }
    // The twin is recognised by the shape of its profession fields: department and designation
    // here, a single role otherwise.
    bool teachers() const { return table().profession == PersonnelProfession::departmentAndDesignation; }

    // An id that differs from the record's own makes the route ask for someone the store lacks.
    // Each call replaces the harness, so widget pointers taken from an earlier page are no longer
    // valid.
    void open(const PersonnelRecord& record, const QString& id = {}) {
        env = std::make_unique<RegisterScreensHarness>();
        env->store(GetParam()).records = {record};
        env->go(table().detailsPath(id.isEmpty() ? record.id : id));
        ASSERT_NE(details(), nullptr);
    }
    RegisterDetailsScreen* details() { return env->page<RegisterDetailsScreen>(); }
    // Gives an empty string when the slot has no content or the content has no such label, as when
    // a profile is shown.
    QString centredText() {
        QWidget* shown = details()->contentSlot()->content();
        auto* label = shown ? shown->findChild<QLabel*>(QStringLiteral("centredMessage")) : nullptr;
        return label ? label->text() : QString();
    }
    // No value means the section has no such row; an empty string means the row is there but
    // blank. The tests rely on that difference.
    std::optional<QString> value(const char* section, const char* label) {
        return details()->detailValue(QString::fromLatin1(section), QString::fromLatin1(label));
    }

    std::unique_ptr<RegisterScreensHarness> env;
};

TEST_P(RegisterDetailsScreens, TheProfileShowsEverySectionAsStored) {
    PersonnelRecord record = registerScreensRecord("e1", "Anita", "Rao");
    record.experienceYears = 1;
    record.dateOfBirth = PreciseDateTime(QDateTime(QDate(1990, 1, 1), QTime(0, 0)));
    open(record);
    auto* name = details()->findChild<QLabel*>(QStringLiteral("profileName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("Anita Rao"));
    EXPECT_EQ(details()->findChild<QLabel*>(QStringLiteral("profileCode"))->text(), QStringLiteral("E-e1"));
    // The other twin's row must be absent altogether, not merely blank.
    if (teachers()) {
        EXPECT_EQ(value("Professional Info", "Department"), QStringLiteral("Science"));
        EXPECT_EQ(value("Professional Info", "Designation"), QStringLiteral("PGT"));
        EXPECT_FALSE(value("Professional Info", "Role"));
    } else {
        EXPECT_EQ(value("Professional Info", "Role"), QStringLiteral("Accountant"));
        EXPECT_FALSE(value("Professional Info", "Department"));
    }
    EXPECT_EQ(value("Professional Info", "Qualification"), QStringLiteral("M.Sc"));
    EXPECT_EQ(value("Professional Info", "Experience"), QStringLiteral("1 Years")) << "the unit stays plural";
    EXPECT_EQ(value("Professional Info", "Joining Date"), QStringLiteral("2015-06-01"));
    EXPECT_EQ(value("Professional Info", "Status"), QStringLiteral("Full-Time"));
    EXPECT_EQ(value("Personal Info", "Gender"), QStringLiteral("Female"));
    EXPECT_EQ(value("Personal Info", "Date of Birth"), QStringLiteral("1990-01-01"));
    EXPECT_EQ(value("Personal Info", "Mobile"), QStringLiteral("9000000001"));
    EXPECT_EQ(value("Personal Info", "Email"), QStringLiteral("e1@school.in"));
    EXPECT_EQ(value("Personal Info", "Address"), QStringLiteral("12 Park Road, Pune, Maharashtra - 411001"));
    EXPECT_EQ(value("Emergency Contact", "Name"), QStringLiteral("Ravi"));
    EXPECT_EQ(value("Emergency Contact", "Relation"), QStringLiteral("Brother"));
    EXPECT_EQ(value("Emergency Contact", "Number"), QStringLiteral("9000000002"));
    auto* avatar = details()->findChild<PhotoAvatar*>(QStringLiteral("profileAvatar"));
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->shown(), PhotoAvatar::Shown::icon) << "no photo address: the person icon";
    // Compared as booleans so both directions are checked: the buttons must exist for the
    // non-teacher twin and must be missing for teachers.
    EXPECT_EQ(details()->photoButton() != nullptr, !teachers());
    EXPECT_EQ(details()->documentButton(QStringLiteral("Resume")) != nullptr, !teachers());
}

TEST_P(RegisterDetailsScreens, ARecordWithoutADateOfBirthShowsNone) {
    PersonnelRecord record = registerScreensRecord("e1", "Anita", "Rao");
    record.dateOfBirth.reset();
    open(record);
    // The row stays, with blank text; a missing row would compare unequal to the empty string and
    // fail.
    EXPECT_EQ(value("Personal Info", "Date of Birth"), QString());
    EXPECT_EQ(value("Personal Info", "Gender"), QStringLiteral("Female"));
}

TEST_P(RegisterDetailsScreens, TheAddressKeepsItsSeparatorsAndAnArchivedRecordShowsAlike) {
    PersonnelRecord record = registerScreensRecord("e1", "Anita", "Rao", true);
    record.address.clear();
    record.city.clear();
    record.pincode.clear();
    record.state = QStringLiteral("Kerala");
    open(record);
    // The separators are fixed: address, ", ", city, ", ", state, " - ", pincode. With just the
    // state filled in as Kerala, the others leave ", , Kerala - ".
    EXPECT_EQ(value("Personal Info", "Address"), QStringLiteral(", , Kerala - "));
    EXPECT_EQ(value("Professional Info", "Status"), QStringLiteral("Full-Time"));
}

TEST_P(RegisterDetailsScreens, AFailedLookupShowsItsMessageInPlaceOfTheProfile) {
    // The store holds e1 while the route asks for "nobody", so the lookup itself works but finds
    // no record.
    open(registerScreensRecord("e1", "Anita", "Rao"), QStringLiteral("nobody"));
    EXPECT_EQ(centredText(), QString::fromLatin1(GetParam().notFound));
    EXPECT_FALSE(value("Personal Info", "Gender"));

    // A new harness keeps the earlier record and page out of this case. The failure's own message
    // is expected on the page unchanged.
    env = std::make_unique<RegisterScreensHarness>();
    env->store(GetParam()).failLoads = ServerFailure(QStringLiteral("unavailable"));
    env->go(table().detailsPath("e1"));
    EXPECT_EQ(centredText(), QStringLiteral("unavailable"));

    env = std::make_unique<RegisterScreensHarness>();
    env->teachersAvailable = false;
    env->staffAvailable = false;
    // Invalidated after the flags change so that a repository created earlier is not reused. Both
    // are switched off because the same body serves either twin. The text now comes from the
    // register's table, not from a failure.
    env->container().invalidate(teacherRepositoryProvider);
    env->container().invalidate(staffRepositoryProvider);
    env->go(table().detailsPath("e1"));
    EXPECT_EQ(centredText(), table().texts.loadError);
}

TEST_P(RegisterDetailsScreens, TheGreyTextsFollowTheTheme) {
    // The active theme is shared beyond this test, so it is kept here and put back at the end.
    const AppThemeData before = ActiveTheme::data();
    const AppThemeData light = AppTheme::lightTheme();
    const AppThemeData dark = AppTheme::darkTheme();
    // If both greys were equal, the last check would pass even when the label ignored the theme
    // change.
    ASSERT_NE(light.mutedText(), dark.mutedText()) << "the themes tell the grey apart";
    ActiveTheme::instance().setTheme(light);
    open(registerScreensRecord("e1", "Anita", "Rao"));
    auto* code = details()->findChild<QLabel*>(QStringLiteral("profileCode"));
    ASSERT_NE(code, nullptr);
    // HexArgb writes the colour as #AARRGGBB, so the alpha must match the style sheet too.
    EXPECT_TRUE(code->styleSheet().contains(light.mutedText().name(QColor::HexArgb)));

    // The page is not reopened: the same label must restyle itself while it is on show.
    ActiveTheme::instance().setTheme(dark);
    EXPECT_TRUE(code->styleSheet().contains(dark.mutedText().name(QColor::HexArgb)));
    ActiveTheme::instance().setTheme(before);
}

// Makes one run of each test per twin, with registerTwinName supplying the suffix of the test's
// name.
INSTANTIATE_TEST_SUITE_P(Twins, RegisterDetailsScreens, ::testing::ValuesIn(registerTwins), registerTwinName);

} // namespace
} // namespace morvik::testing
