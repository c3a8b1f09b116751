/*
 * Exercises the admission leads from the stored document to the text on the screen. Leads are
 * stored through the harness's service database or created through the dialog and repository, then
 * checked as list rows, as stored fields or as the provider's value. The screen tests cover filter
 * chips, the stage menu and the new lead dialog; the rest cover who may write, a stage change of
 * an absent lead, the list's limit and order, and a lead that cannot be read. The harness's clock
 * fixes the times that order the leads and appear in their notes.
 */
#include "app/features/hr/presentation/hr_crm_screen.h"
#include "app/features/hr/data/hr_collections.h"

#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/form_dialog.h"
#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/utils/date_time_text.h"
#include "app/features/hr/data/hr_repository.h"
#include "app/features/hr/presentation/hr_providers.h"
#include "app/features/hr/presentation/hr_screen_parts.h"

#include "hr_screens_harness.h"

#include <gtest/gtest.h>

#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

namespace morvik {
namespace {

using testing::HrScreensHarness;
using testing::hrScreensSchool;
using testing::hrScreensUser;

// A lead stored past the rules with `fields` over a plain one of the school, made `minutes` after the
// harness's clock.
void storeCrmLead(HrScreensHarness& env, const QString& id, DocumentMap fields, int minutes = 0) {
    // A complete lead comes first and the caller's fields are laid over it, so a test names just
    // what matters to it. A default can be replaced, also by an empty DocumentValue, but not left
    // out.
    DocumentMap lead{{"schoolId", hrScreensSchool},
                     {"parentName", "Meera Iyer"},
                     {"phone", "98450"},
                     {"source", "phone"},
                     {"status", "contacted"},
                     {"notes", DocumentList{DocumentValue("Lead created")}},
                     {"createdAt", Timestamp::fromDateTime(env.clock_.now().addSecs(60 * minutes))}};
    for (const auto& [key, value] : fields)
        lead.set(key, value);
    // A failed ASSERT returns from this helper and not from the calling test, which then goes on
    // and fails at its own checks.
    ASSERT_TRUE(env.service().collection(collections::hrCrmLeads).doc(id).set(lead));
}

// Flattens a row to "title | subtitle lines | stage", so that one string comparison covers all its
// text. It needs a QToolButton as the trailing widget of each ListTile on the screen, since the
// cast does not check it.
QStringList crmRows(const QWidget& screen) {
    QStringList rows;
    for (const ListTile* tile : screen.findChildren<ListTile*>())
        rows << tile->title() + " | " + tile->subtitle().replace('\n', " | ") + " | " +
                    static_cast<QToolButton*>(tile->trailing())->text();
    return rows;
}

// Gives null for a label no chip carries. The callers dereference the result directly, so they
// must pass a label the screen shows.
QPushButton* crmChip(const QWidget& screen, const QString& label) {
    for (QPushButton* chip : screen.findChildren<QPushButton*>("hrCrmChip"))
        if (chip->text() == label) return chip;
    return nullptr;
}

// Reads the document through the service database and not from the screen, so it shows what was
// really stored, in stored order. The lead must exist.
QStringList storedNotes(HrScreensHarness& env, const QString& id) {
    const DocumentDatabase service = env.service();
    const auto stored = service.collection(collections::hrCrmLeads).doc(id).get();
    const DocumentValue storedList = stored->get("notes");
    QStringList notes;
    for (const DocumentValue& note : storedList.toList())
        notes << note.toText();
    return notes;
}

TEST(HrCrmScreen, ReadsStoredStagesSourcesAndMissingNamesAsTheFunnelShowsThem) {
    HrScreensHarness env;
    // The minutes 4, 3, 2 and 1 give the rows a fixed order, newest first, which the expected list
    // below relies on.
    storeCrmLead(env, "l1", {{"status", "documentsPending"}, {"studentName", "Anu"}, {"classInterested", "Grade 3"}},
                 4);
    // The stage "enrolled" has no label of its own and appears as New.
    storeCrmLead(env, "l2", {{"status", "enrolled"}}, 3);
    // An empty name and an absent one differ on screen: the empty student name and class here
    // leave a blank, while l2, which lacks both fields, shows a dash. The empty source reads as
    // Other.
    storeCrmLead(env, "l3", {{"source", DocumentValue()}, {"studentName", ""}, {"classInterested", ""}}, 2);
    storeCrmLead(env, "l4",
                 {{"source", "whatsapp"},
                  {"nextFollowUp", Timestamp::fromDateTime(QDateTime(QDate(2025, 12, 15), QTime(11, 0)))}},
                 1);
    env.go("/dashboard/hr/crm");
    auto* screen = env.page<HrCrmScreen>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(crmRows(*screen), (QStringList{
                                    "Meera Iyer · Anu | Phone → Documents | 98450 · Class Grade 3 | Documents",
                                    "Meera Iyer · — | Phone → New | 98450 · Class — | New",
                                    "Meera Iyer ·  | Other → Contacted | 98450 · Class  | Contacted",
                                    "Meera Iyer · — | WhatsApp → Contacted | 98450 · Class — · Follow-up Dec 15 | "
                                    "Contacted",
                                }));
    EXPECT_TRUE(crmChip(*screen, "Pipeline")->isChecked());

    testing::hrClick(*crmChip(*screen, "Documents"));
    EXPECT_EQ(crmRows(*screen).size(), 1);
    EXPECT_FALSE(crmChip(*screen, "Pipeline")->isChecked());
    // No lead is in this stage, so the filtered list gives way to the empty state.
    testing::hrClick(*crmChip(*screen, "Converted"));
    ASSERT_TRUE(screen->findChild<ErpEmptyState*>());
    EXPECT_EQ(screen->findChild<ErpEmptyState*>()->title(), "No leads") << "though leads exist";
    // A second click on the chosen chip must not clear it, or no filter would be marked as active.
    // Going back to the full list takes a click on Pipeline.
    testing::hrClick(*crmChip(*screen, "Converted"));
    EXPECT_TRUE(crmChip(*screen, "Converted")->isChecked()) << "the chosen chip stays chosen";
    testing::hrClick(*crmChip(*screen, "Pipeline"));
    EXPECT_EQ(crmRows(*screen).size(), 4);
}

TEST(HrCrmScreen, TheStageMenuMovesTheLeadAndNotesEachMove) {
    HrScreensHarness env;
    storeCrmLead(env, "l1", {});
    env.go("/dashboard/hr/crm");
    auto* screen = env.page<HrCrmScreen>();
    ASSERT_TRUE(screen);
    const auto choose = [&](const QString& label) {
        // The button is looked up on each call, because a move may rebuild the rows and leave an
        // earlier pointer dangling.
        auto* stage = screen->findChild<QToolButton*>("hrCrmStage");
        ASSERT_TRUE(stage && stage->menu());
        QStringList labels;
        for (QAction* action : stage->menu()->actions())
            labels << action->text();
        // Checking the whole menu first also guards the next line: with a label outside this list,
        // indexOf would give -1 and the action lookup would be out of range.
        ASSERT_EQ(labels, (QStringList{"New", "Contacted", "Counselling", "Documents", "Offer", "Converted", "Lost"}));
        stage->menu()->actions()[labels.indexOf(label)]->trigger();
        testing::drainEvents();
    };
    choose("Offer");
    // The note's text contains the time to the millisecond, so 1500 ms turn 09:00:00.000 into
    // 09:00:01.500 and make the second move's note a different text.
    env.clock_.advanceMs(1500);
    choose("Offer");
    EXPECT_EQ(storedNotes(env, "l1"), (QStringList{"Lead created", "Moved to Offer at 2025-03-07T09:00:00.000",
                                                   "Moved to Offer at 2025-03-07T09:00:01.500"}))
        << "the same stage twice is two moves";
    EXPECT_EQ(crmRows(*screen), QStringList{"Meera Iyer · — | Phone → Offer | 98450 · Class — | Offer"});
    // The clock has not moved since the last choice, so the note's text is the same as before and
    // the list stays at three: the creation and two moves.
    choose("Offer");
    EXPECT_EQ(storedNotes(env, "l1").size(), 3) << "an identical note is not added again";
}

TEST(HrCrmScreen, TheNewLeadDialogStoresATrimmedLeadToFollowUpTwoDaysLater) {
    HrScreensHarness env;
    // The last day of January makes the two-day follow-up cross a month end: January 31 at 10:00
    // becomes February 2 at 10:00, with the time of day kept.
    env.clock_.set(QDateTime(QDate(2025, 1, 31), QTime(10, 0)));
    env.go("/dashboard/hr/crm");
    auto* screen = env.page<HrCrmScreen>();
    ASSERT_TRUE(screen);
    FormDialog* dialog = screen->newLead();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->title(), "New Admission Lead");
    EXPECT_EQ(dialog->findChild<MorvikTextField*>("hrCrmClass")->text(), "Grade 1");
    EXPECT_EQ(dialog->findChild<AppDropdownField<LeadSource>*>("hrCrmSource")->value(), LeadSource::walkIn);
    // The surrounding spaces are there to be trimmed. The student name is left untouched, to see
    // how an empty field is stored.
    dialog->findChild<MorvikTextField*>("hrCrmParent")->setText("  Ravi Kumar ");
    dialog->findChild<MorvikTextField*>("hrCrmPhone")->setText(" 99000 ");
    dialog->button("Create")->click();
    testing::drainEvents();

    const auto stored = env.service().collection(collections::hrCrmLeads).get();
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 1);
    const DocumentSnapshot& lead = stored->documents().front();
    EXPECT_EQ(lead.get("parentName").toText(), "Ravi Kumar");
    EXPECT_EQ(lead.get("phone").toText(), "99000");
    EXPECT_EQ(lead.get("studentName").toText(), "") << "an empty name stays empty";
    EXPECT_EQ(lead.get("classInterested").toText(), "Grade 1");
    // The document holds the codes "walkIn" and "newLead", while the row checked at the end shows
    // them as "Walk-in" and "New".
    EXPECT_EQ(lead.get("source").toText(), "walkIn");
    EXPECT_EQ(lead.get("status").toText(), "newLead");
    EXPECT_EQ(lead.get("assignedTo").toText(), "hr-1");
    EXPECT_EQ(lead.get("schoolId").toText(), hrScreensSchool);
    EXPECT_EQ(lead.get("nextFollowUp").toTimestamp().toDateTime(), QDateTime(QDate(2025, 2, 2), QTime(10, 0)));
    EXPECT_EQ(lead.get("notes").toList(), DocumentList{DocumentValue("Lead created")});
    // No email field is stored at all, unlike the student name, which is stored as empty text.
    EXPECT_FALSE(lead.contains("email"));
    EXPECT_EQ(crmRows(*screen),
              QStringList{"Ravi Kumar ·  | Walk-in → New | 99000 · Class Grade 1 · Follow-up Feb 2 | New"});
}

TEST(HrCrmLeads, OnlyHrManagersAndAdmissionsKeepersWriteLeads) {
    struct Case {
        const char* name;
        UserRole role;
        bool allowed;
    };
    // Each role gets a harness of its own, with a stored lead for the stage change to work on. A
    // refusal of that change therefore cannot come from a missing document.
    for (const Case& c :
         {Case{"an HR manager", UserRole::hrManager, true}, Case{"a school administrator", UserRole::schoolAdmin, true},
          Case{"an accountant, who reads them", UserRole::accountant, false},
          Case{"a teacher", UserRole::teacher, false}}) {
        SCOPED_TRACE(c.name);
        HrScreensHarness env(hrScreensUser(c.role, "u-1"));
        storeCrmLead(env, "l1", {});
        const std::shared_ptr<HrRepository> repository = hrRepositoryOf(env.container());
        CrmLead lead;
        lead.parentName = "Ravi";
        // Creating a lead and moving one are separate writes, and both must follow the same
        // permission.
        const auto saved = repository->saveLead(lead);
        const auto moved = repository->updateLeadStatus("l1", LeadStatus::lost, "Moved");
        EXPECT_EQ(bool(saved), c.allowed);
        EXPECT_EQ(bool(moved), c.allowed);
        if (!c.allowed) EXPECT_EQ(saved.failure().message, "Permission denied: hrManage");
    }
}

// A stage change must work on an existing document alone. Were it to create one, the school would
// gain a lead holding little more than a stage and a note, so the second check looks for the
// document itself.
TEST(HrCrmLeads, AStageChangeOfALeadNotStoredFailsAndStoresNothing) {
    HrScreensHarness env;
    const auto moved = hrRepositoryOf(env.container())->updateLeadStatus("missing", LeadStatus::offer, "Moved");
    EXPECT_FALSE(moved);
    EXPECT_FALSE(env.service().collection(collections::hrCrmLeads).doc("missing").get()->exists());
}

TEST(HrCrmLeads, TheListHoldsTheNewest150OfTheSchool) {
    HrScreensHarness env;
    const DocumentDatabase service = env.service();
    WriteBatch batch = service.batch();
    // Lead i is made i seconds after the clock, so P159 is the newest. The newest 150 of 160 run
    // from P159 down to P10 and leave out P0 to P9.
    for (int i = 0; i < 160; ++i)
        batch.set(service.collection(collections::hrCrmLeads).doc(QStringLiteral("l%1").arg(i)),
                  {{"schoolId", hrScreensSchool},
                   {"parentName", QStringLiteral("P%1").arg(i)},
                   {"createdAt", Timestamp::fromDateTime(env.clock_.now().addSecs(i))}});
    // This lead of another school is a day newer than the rest. If the list were not confined to
    // the school, it would come first and push P10 out.
    batch.set(service.collection(collections::hrCrmLeads).doc("other"),
              {{"schoolId", "school-b"}, {"createdAt", Timestamp::fromDateTime(env.clock_.now().addDays(1))}});
    ASSERT_TRUE(batch.commit());
    // The subscription is held until the test ends, so the provider stays in use while the events
    // are drained and its value is read.
    const Subscription watching = env.container().watch(hrLeadsProvider, [](const auto&) {});
    testing::drainEvents();
    const AsyncValue<std::vector<CrmLead>> leads = env.container().read(hrLeadsProvider);
    ASSERT_TRUE(leads.valueOrNull()) << (leads.hasError() ? leads.failure().message.toStdString() : "loading");
    ASSERT_EQ(leads.valueOrNull()->size(), 150u);
    EXPECT_EQ(leads.valueOrNull()->front().parentName, "P159");
    EXPECT_EQ(leads.valueOrNull()->back().parentName, "P10");
}

// One lead with the number 3 among its notes fails the list as a whole: no row is shown, and the
// error on the screen names the field "notes".
TEST(HrCrmLeads, ANoteThatIsNoTextFailsTheListWhichTheScreenShows) {
    HrScreensHarness env;
    storeCrmLead(env, "l1", {{"notes", DocumentList{DocumentValue(3)}}});
    env.go("/dashboard/hr/crm");
    auto* screen = env.page<HrCrmScreen>();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(crmRows(*screen).isEmpty());
    EXPECT_TRUE(testing::hrShownTexts(*screen).join(' ').contains("notes"))
        << testing::hrShownTexts(*screen).join('|').toStdString();
}

} // namespace
} // namespace morvik
