/*
 * Drives the document list and the documents dashboard through the harness's router. A test stores
 * its documents, goes to a route, and then reads the labels or presses the buttons of the window
 * that results. The route's query decides what the list shows, so the filter cases are plain pairs
 * of a location and the titles expected there. The dashboard test covers the other end, checking
 * that the tiles lead to those same locations.
 */
#include "app/features/documents/presentation/screens/document_list_screen.h"

#include "app/features/documents/presentation/screens/document_preview_screen.h"
#include "app/features/documents/presentation/screens/documents_dashboard_screen.h"
#include "app/core/presentation/hub_dashboard_card.h"

#include "documents_harness.h"

#include <gtest/gtest.h>

#include <QtWidgets/QToolButton>

namespace morvik::testing {
namespace {

// School A's documents: a favourite policy, a policy, and a favourite certificate.
void storeListedDocuments(DocumentsHarness& env) {
    // The upload days fall from 3 to 1 May in the order of storing, so the newest-first list has
    // one possible order. The size is one and a half times 1024 * 1024, which the card test reads
    // as 1.50 MB.
    env.store("fav-policy", {{"title", "Leave policy"},
                             {"category", "Policy"},
                             {"isFavorite", true},
                             {"sizeBytes", 1572864},
                             {"uploadedAt", Timestamp::fromDateTime(QDateTime(QDate(2026, 5, 3), QTime(10, 0)))}});
    // Has no isFavorite field: the favourites cases rely on a missing mark counting as not marked.
    env.store("policy", {{"title", "Fee policy"},
                         {"category", "Policy"},
                         {"uploadedAt", Timestamp::fromDateTime(QDateTime(QDate(2026, 5, 2), QTime(10, 0)))}});
    env.store("fav-certificate", {{"title", "Sports certificate"},
                                  {"category", "Certificate"},
                                  {"isFavorite", true},
                                  {"uploadedAt", Timestamp::fromDateTime(QDateTime(QDate(2026, 5, 1), QTime(10, 0)))}});
}

QStringList listedTitles(DocumentsHarness& env) {
    QStringList titles;
    // The search goes through the whole window, so labels on hidden pages are left out.
    // isVisibleTo asks whether a label would show if the window did, which works without the
    // window being on screen. Titles come in the order of the object tree, and the tests compare
    // that order too.
    for (const QLabel* label : env.window->findChildren<QLabel*>(QStringLiteral("documentTitle")))
        if (label->isVisibleTo(env.window.get())) titles << label->text();
    return titles;
}

struct DocumentListCase {
    const char* location;
    QStringList titles;
};

class DocumentListFilter : public ::testing::TestWithParam<DocumentListCase> {};

TEST_P(DocumentListFilter, ShowsTheDocumentsTheRouteAsksFor) {
    DocumentsHarness env;
    storeListedDocuments(env);
    env.go(QString::fromLatin1(GetParam().location));
    ASSERT_TRUE(env.page<DocumentListScreen>());
    EXPECT_EQ(listedTitles(env), GetParam().titles);
    // An empty list of titles could also mean a page that drew nothing, so the message for an
    // empty list is looked for as well.
    if (GetParam().titles.isEmpty()) EXPECT_TRUE(documentsLabelTexts(*env.window).contains("No documents found."));
}

// The query is matched exactly. "favorites=TRUE" does not filter and lists all three documents,
// and "category=policy" finds none because the stored category is "Policy". With both parameters
// given, a document has to meet both.
INSTANTIATE_TEST_SUITE_P(Cases, DocumentListFilter,
                         ::testing::Values(DocumentListCase{"/dashboard/documents/list",
                                                            {"Leave policy", "Fee policy", "Sports certificate"}},
                                           DocumentListCase{"/dashboard/documents/list?favorites=TRUE",
                                                            {"Leave policy", "Fee policy", "Sports certificate"}},
                                           DocumentListCase{"/dashboard/documents/list?favorites=true",
                                                            {"Leave policy", "Sports certificate"}},
                                           DocumentListCase{"/dashboard/documents/list?favorites=true&category=Policy",
                                                            {"Leave policy"}},
                                           DocumentListCase{"/dashboard/documents/list?category=policy", {}}));

TEST(DocumentListScreen, ACardShowsCategorySizeAndUploadDay) {
    DocumentsHarness env;
    storeListedDocuments(env);
    // Both filters together leave one card, so the texts below can only come from the leave
    // policy.
    env.go("/dashboard/documents/list?category=Policy&favorites=true");
    const QStringList texts = documentsLabelTexts(*env.window);
    EXPECT_TRUE(texts.contains("Policy | 1.50 MB")) << texts.join(" / ").toStdString();
    EXPECT_TRUE(texts.contains("Uploaded: 2026-05-03")) << texts.join(" / ").toStdString();
}

// The star is written first and the list read again: a favourite taken off leaves the favourites.
TEST(DocumentListScreen, StarWritesTheMarkAndReadsTheListAgain) {
    DocumentsHarness env;
    storeListedDocuments(env);
    env.go("/dashboard/documents/list?favorites=true");
    // findChild gives the first match, which is the star of the newest favourite, the leave
    // policy. The pointer is not used after the click, since the list is built again from the new
    // reading.
    QToolButton* star = env.window->findChild<QToolButton*>(QStringLiteral("favoriteButton"));
    ASSERT_TRUE(star);
    documentsClick(*star);
    EXPECT_EQ(env.stored("fav-policy")->value("isFavorite"), DocumentValue(false));
    EXPECT_EQ(listedTitles(env), QStringList{"Sports certificate"});
}

TEST(DocumentListScreen, ViewOpensThePreview) {
    DocumentsHarness env;
    storeListedDocuments(env);
    env.go("/dashboard/documents/list?category=Certificate");
    // The certificate filter leaves a single card, so there is only one view button to find.
    documentsClick(*env.window->findChild<QToolButton*>(QStringLiteral("viewButton")));
    ASSERT_TRUE(env.page<DocumentPreviewScreen>());
    EXPECT_EQ(env.page<DocumentPreviewScreen>()->documentId(), "fav-certificate");
}

TEST(DocumentListScreen, AFailedReadShowsItsError) {
    DocumentsHarness env;
    // A number in place of the title makes the document unreadable, and the screen shows the
    // failure instead of a list.
    env.store("bad", {{"title", 7}});
    env.go("/dashboard/documents/list");
    const QStringList texts = documentsLabelTexts(*env.window);
    ASSERT_FALSE(texts.filter(QRegularExpression("^Error: ServerFailure: ")).isEmpty())
        << texts.join(" / ").toStdString();
}

TEST(DocumentsDashboardScreen, TilesGoToTheirLists) {
    const std::vector<std::pair<QString, QString>> tiles{
        {"Upload Document", "/dashboard/documents/upload"},
        {"All Documents", "/dashboard/documents/list"},
        {"Certificates", "/dashboard/documents/list?category=Certificate"},
        {"Policies", "/dashboard/documents/list?category=Policy"},
        {"Joining Docs", "/dashboard/documents/list?category=Joining"},
        {"Favorites", "/dashboard/documents/list?favorites=true"},
    };
    DocumentsHarness env;
    for (const auto& [title, location] : tiles) {
        SCOPED_TRACE(title.toStdString());
        // The click at the end of each round leaves the dashboard, so each round goes back to it
        // and looks its tile up afresh.
        env.go("/dashboard/documents");
        ASSERT_TRUE(env.page<DocumentsDashboardScreen>());
        HubDashboardCard* tile = nullptr;
        for (HubDashboardCard* card : env.window->findChildren<HubDashboardCard*>())
            if (card->options().title == title) tile = card;
        ASSERT_TRUE(tile);
        documentsClick(*tile);
        // The whole address is compared, query included, because four of the tiles share one path
        // and differ only in the query.
        EXPECT_EQ(env.router().current().state.uri.toString(), location);
    }
    // The button labelled "Upload" is separate from the "Upload Document" tile, but leads to the
    // same page.
    env.go("/dashboard/documents");
    QPushButton* upload = nullptr;
    for (QPushButton* button : env.window->findChildren<QPushButton*>())
        if (button->text() == "Upload") upload = button;
    ASSERT_TRUE(upload);
    documentsClick(*upload);
    EXPECT_EQ(env.location(), "/dashboard/documents/upload");
}

} // namespace
} // namespace morvik::testing
