/*
 * Checks the usage page: the platform's figures, the list of recent events, the filter by school
 * with its summary, and the button that records sample events. Events and tenants are written to
 * the store directly, and filterBy plays the part of a user choosing an entry. The list is capped
 * while the summary isn't, so the two are checked separately.
 */
#include "app/features/tenant_console/presentation/saas_usage_screen.h"

#include "app/core/presentation/widgets/list_tile.h"

#include "console_screen_test.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

namespace morvik::testing {
namespace {

class SaasUsage : public ConsoleScreenTest {
protected:
    SaasUsageScreen* open() { return show(new SaasUsageScreen(container())); }

    static std::vector<ListTile*> events(const QWidget& screen) {
        std::vector<ListTile*> found;
        for (auto* tile : screen.findChildren<ListTile*>())
            if (tile->isVisibleTo(&screen)) found.push_back(tile);
        return found;
    }
    void filterBy(SaasUsageScreen& screen, int index) {
        QComboBox* filter = screen.schoolFilter();
        ASSERT_NE(filter, nullptr);
        filter->setCurrentIndex(index);
        // Qt emits activated only when the user picks an entry, not on setCurrentIndex, so the
        // signal is sent by hand after the index is set.
        Q_EMIT filter->activated(index);
        settle();
    }
    void putEvent(const QString& id, const QString& schoolId, const QString& metric, double value,
                  DocumentMap more = {}) {
        DocumentMap data{{"tenantId", "t"}, {"schoolId", schoolId}, {"metric", metric}, {"value", value}};
        // Set after the basic fields, so an extra field of the same name would replace the basic
        // one.
        for (const auto& field : more)
            data.set(field.name, field.value);
        put("saas_usage_events", id, data);
    }
};

TEST_F(SaasUsage, ShowsThePlatformFiguresAndEveryEventUntilASchoolIsChosen) {
    putTenant("a", "Alpha", "active", {{"storageUsedMb", 1.5}});
    putTenant("b", "Beta");
    putEvent("e1", "school-a", "aiTokens", 2.5, {{"branchId", "b1"}, {"userId", "u1"}});
    putEvent("e2", "school-b", "smsCount", 40);
    SaasUsageScreen* screen = open();

    EXPECT_TRUE(texts(*screen).contains("Active tenants: 2"));
    // Alpha's 1.5 MB is shown as a whole number, rounded to 2.
    EXPECT_TRUE(texts(*screen).contains("Storage: 2 MB"));
    EXPECT_TRUE(texts(*screen).contains("Recent usage events"));
    EXPECT_EQ(screen->schoolFilter()->itemText(0), "All schools");
    // Entry 0 stands for all schools, and the tenants follow by name, so Alpha is 1 and Beta is 2.
    EXPECT_EQ(screen->schoolFilter()->itemText(2), "Beta");
    EXPECT_FALSE(texts(*screen).join("|").contains("School summary"));
    const auto all = events(*screen);
    ASSERT_EQ(all.size(), 2u);
    QStringList titles;
    for (const ListTile* each : all)
        titles.append(each->title() + " / " + each->subtitle());
    // 2.5 becomes 3, so halves are rounded up and not to the nearest even number. Branch and user
    // appear only on events that have them, as the second row shows.
    EXPECT_TRUE(titles.contains("AI Tokens: 3 / school school-a · branch b1 · user u1"))
        << titles.join(", ").toStdString();
    EXPECT_TRUE(titles.contains("SMS: 40 / school school-b"));
}

TEST_F(SaasUsage, ChoosingASchoolShowsItsSummaryAndOnlyItsEventsUntilAllSchoolsAgain) {
    putTenant("a", "Alpha");
    putTenant("b", "Beta");
    putEvent("e1", "school-a", "storageBytes", 100);
    putEvent("e2", "school-a", "storageBytes", 50.5);
    putEvent("e3", "school-b", "smsCount", 40);
    SaasUsageScreen* screen = open();

    filterBy(*screen, 1);
    EXPECT_EQ(screen->selectedSchoolId(), "school-a");
    const QStringList shown = texts(*screen);
    EXPECT_TRUE(shown.contains("School summary (2 events)")) << shown.join("|").toStdString();
    EXPECT_TRUE(shown.contains("storageBytes"));
    // The summary adds up the values of each metric: 100 + 50.5 gives 150.5, with the decimal
    // kept, unlike in the rows above.
    EXPECT_TRUE(shown.contains("150.5"));
    EXPECT_EQ(events(*screen).size(), 2u);

    filterBy(*screen, 0);
    // No selection is an empty optional, not an empty id.
    EXPECT_EQ(screen->selectedSchoolId(), std::nullopt);
    EXPECT_FALSE(texts(*screen).join("|").contains("School summary")) << "all schools: no summary";
    EXPECT_EQ(events(*screen).size(), 3u);
}

TEST_F(SaasUsage, ShowsTheFirst25EventsButTheSummaryCountsThemAll) {
    putTenant("a", "Alpha");
    // Thirty events, five above the limit of the list, with ids padded to two digits from e00 to
    // e29.
    for (int index = 0; index < 30; ++index)
        putEvent(QStringLiteral("e%1").arg(index, 2, 10, QLatin1Char('0')), "school-a", "firebaseReads", 1);
    SaasUsageScreen* screen = open();
    EXPECT_EQ(events(*screen).size(), 25u);
    filterBy(*screen, 1);
    EXPECT_EQ(events(*screen).size(), 25u);
    EXPECT_TRUE(texts(*screen).contains("School summary (30 events)"));
    // Thirty values of 1 add up to 30.0, so the total covers the five events that the list leaves
    // out.
    EXPECT_TRUE(texts(*screen).contains("30.0"));
}

TEST_F(SaasUsage, SampleUsageRecordsFourEventsForTheFirstTenantEachPress) {
    // Beta is written first, so that "first tenant" must mean first by name and not first written.
    putTenant("b", "Beta");
    putTenant("a", "Alpha");
    SaasUsageScreen* screen = open();
    EXPECT_TRUE(texts(*screen).contains("No usage events recorded yet."));
    click(buttonLabelled(*screen, "Sample usage"));
    EXPECT_EQ(snackBarText(*screen), "Sample usage recorded");
    auto recorded = all("saas_usage_events");
    ASSERT_EQ(recorded.size(), 4u);
    for (const DocumentMap& event : recorded) {
        EXPECT_EQ(event.value("schoolId"), DocumentValue("school-a")) << "the first tenant by name";
        EXPECT_EQ(event.value("userId"), DocumentValue("superadmin"));
        EXPECT_FALSE(event.contains("branchId"));
    }
    EXPECT_EQ(events(*screen).size(), 4u);
    click(buttonLabelled(*screen, "Sample usage"));
    // A second press adds four new events instead of overwriting the earlier ones.
    EXPECT_EQ(all("saas_usage_events").size(), 8u);
}

TEST_F(SaasUsage, SampleUsageNeedsATenantAndAFailedWriteIsNotReportedAsRecorded) {
    SaasUsageScreen* screen = open();
    click(buttonLabelled(*screen, "Sample usage"));
    EXPECT_EQ(snackBarText(*screen), "No tenants to attribute usage");
    EXPECT_TRUE(all("saas_usage_events").empty());

    putTenant("a", "Alpha");
    // Lets the open screen take in the new tenant before the button is pressed again.
    settle();
    // Armed only now, so that the single failure falls on one of the four writes. The other three
    // go through, and the snack bar must show the error, not the success text.
    backend_->failNextOperations(1, QStringLiteral("unavailable"), QStringLiteral("write lost"));
    click(buttonLabelled(*screen, "Sample usage"));
    EXPECT_TRUE(snackBarText(*screen).contains("write lost"));
    EXPECT_EQ(all("saas_usage_events").size(), 3u) << "the other three are still recorded";
}

} // namespace
} // namespace morvik::testing
