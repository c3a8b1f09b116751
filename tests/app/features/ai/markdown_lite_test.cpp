/*
 * Checks the light Markdown reader at two levels: the function that splits a text into styled
 * runs, and the widget that shows them. The table cases compare the style and text of the runs
 * from a single call. The view test gives the same reply to one widget whole and to another in
 * small pieces, then compares their documents block by block, because the styling must not depend
 * on where the pieces were cut.
 */
#include "app/features/ai/presentation/widgets/markdown_lite.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>

namespace morvik {
namespace {

using MarkdownStyle = MarkdownLiteRun::Style;

// A run as a case writes it: its style and shown text.
struct ShownRun {
    MarkdownStyle style;
    QString text;
    bool operator==(const ShownRun&) const = default;
};

// Copies just the style and the text of each run, so that a case can be compared with ==.
std::vector<ShownRun> shownRuns(const QString& text) {
    std::vector<ShownRun> runs;
    for (const MarkdownLiteRun& run : markdownLiteRuns(text).runs)
        runs.push_back({run.style, run.text});
    return runs;
}

struct MarkdownLiteCase {
    const char* name;
    QString text;
    std::vector<ShownRun> runs;
};

class MarkdownLiteText : public ::testing::TestWithParam<MarkdownLiteCase> {};

TEST_P(MarkdownLiteText, StylesTheMarkedRunsWithoutTheirMarkers) {
    EXPECT_EQ(shownRuns(GetParam().text), GetParam().runs) << GetParam().name;
}

// In "3 * 4" the star is dropped and leaves two plain runs, "3 " and " 4", not one joined run. A
// line feed is a run of its own, and an empty text gives no run.
INSTANTIATE_TEST_SUITE_P(
    Texts, MarkdownLiteText,
    ::testing::Values(
        MarkdownLiteCase{"bold, italic and code",
                         "Use **care** and *speed* with `grep` now",
                         {{MarkdownStyle::plain, "Use "},
                          {MarkdownStyle::bold, "care"},
                          {MarkdownStyle::plain, " and "},
                          {MarkdownStyle::italic, "speed"},
                          {MarkdownStyle::plain, " with "},
                          {MarkdownStyle::code, "grep"},
                          {MarkdownStyle::plain, " now"}}},
        MarkdownLiteCase{
            "a lone star between numbers", "3 * 4", {{MarkdownStyle::plain, "3 "}, {MarkdownStyle::plain, " 4"}}},
        MarkdownLiteCase{"line feeds kept",
                         "a\nb",
                         {{MarkdownStyle::plain, "a"}, {MarkdownStyle::plain, "\n"}, {MarkdownStyle::plain, "b"}}},
        MarkdownLiteCase{"an empty text", "", {}},
        MarkdownLiteCase{"markup is text", "<b>hi</b>", {{MarkdownStyle::plain, "<b>hi</b>"}}}),
    [](const ::testing::TestParamInfo<MarkdownLiteCase>& info) {
        // A gtest name may hold only letters, digits and underscores, and must be unique in the
        // suite: "bold, italic and code" becomes "bold__italic_and_code".
        return QString::fromUtf8(info.param.name).replace(QRegularExpression("[^A-Za-z]"), "_").toStdString();
    });

TEST(MarkdownLiteView, AStreamedReplyEndsAsTheWholeReplyShownAtOnce) {
    const QString reply = "Plan:\n**Step one** is *short*; 3 * 4 = 12 and `x` follows\n<i>not markup</i>\n* item";
    MarkdownLiteView whole(Qt::black);
    whole.setText(reply);
    MarkdownLiteView streamed(Qt::black);
    // Pieces of three split the bold text: "**S" opens it and "e**" closes it three pieces later.
    for (qsizetype at = 0; at < reply.size(); at += 3)
        streamed.append(reply.mid(at, 3));
    streamed.flush();
    EXPECT_EQ(streamed.text(), reply);
    EXPECT_EQ(streamed.document()->toPlainText(), whole.document()->toPlainText());
    EXPECT_TRUE(streamed.document()->toPlainText().contains("<i>not markup</i>"));
    // Stops at the shorter document; the equal plain text above already rules out a missing block.
    for (QTextBlock a = whole.document()->begin(), b = streamed.document()->begin(); a.isValid() && b.isValid();
         a = a.next(), b = b.next()) {
        std::vector<std::pair<QString, QTextCharFormat>> wholeRuns, streamedRuns;
        for (auto it = a.begin(); !it.atEnd(); ++it)
            wholeRuns.emplace_back(it.fragment().text(), it.fragment().charFormat());
        for (auto it = b.begin(); !it.atEnd(); ++it)
            streamedRuns.emplace_back(it.fragment().text(), it.fragment().charFormat());
        EXPECT_EQ(wholeRuns.size(), streamedRuns.size()) << a.text().toStdString();
        // The size check above does not stop the test, so the index must stay within both lists.
        for (std::size_t i = 0; i < std::min(wholeRuns.size(), streamedRuns.size()); ++i) {
            EXPECT_EQ(wholeRuns[i].first, streamedRuns[i].first);
            EXPECT_EQ(wholeRuns[i].second.fontWeight(), streamedRuns[i].second.fontWeight());
            EXPECT_EQ(wholeRuns[i].second.fontItalic(), streamedRuns[i].second.fontItalic());
        }
    }
    const QString markersOnly = "**";
    whole.setText(markersOnly);
    EXPECT_EQ(whole.document()->toPlainText(), markersOnly) << "a text of no run shows as it is";
}

} // namespace
} // namespace morvik
