#include "app/core/reporting/pdf_report_layout.h"

#include <gtest/gtest.h>

#include <numeric>

namespace morvik {
namespace {

class FixedHeightBlock final : public PdfBlock {
public:
    explicit FixedHeightBlock(double height) : height_(height) {}
    double height() const override { return height_; }
    void paint(QPainter&, const QRectF&) const override {}

private:
    double height_;
};

// Each page as the tops of its blocks, a block named by its index in `blocks` ("H" for the heading).
using PlacedNames = std::vector<std::vector<std::pair<std::string, double>>>;

PlacedNames placedNames(const std::vector<PdfPagePlacements>& pages, const FixedHeightBlock& heading,
                        const std::vector<FixedHeightBlock>& blocks) {
    PlacedNames names;
    for (const PdfPagePlacements& page : pages) {
        names.emplace_back();
        for (const PdfPlacement& placed : page) {
            const std::string name =
                placed.block == &heading
                    ? "H"
                    : std::to_string(static_cast<const FixedHeightBlock*>(placed.block) - blocks.data());
            names.back().emplace_back(name, placed.top);
        }
    }
    return names;
}

TEST(PdfFlowPagination, RepeatsTheHeadingKeepsItWithARowAndDropsSpaceAtAPageTop) {
    const FixedHeightBlock heading(10);
    // Rows 0 to 2 of 30, a block of 40 with 10 above it, a block higher than a page.
    const std::vector<FixedHeightBlock> blocks{FixedHeightBlock(30), FixedHeightBlock(30), FixedHeightBlock(30),
                                               FixedHeightBlock(40), FixedHeightBlock(150)};
    std::vector<PdfFlowItem> flow{{&heading, 0, nullptr, 30}};
    for (int row = 0; row < 3; ++row)
        flow.push_back({&blocks[static_cast<std::size_t>(row)], 0, &heading, 0});
    flow.push_back({&blocks[3], 10, nullptr, 0});
    flow.push_back({&blocks[4], 5, nullptr, 0});

    // A page holds 100 from 20 to 120.
    EXPECT_EQ(placedNames(paginatePdfFlow(flow, 20, 120), heading, blocks),
              (PlacedNames{{{"H", 20}, {"0", 30}, {"1", 60}, {"2", 90}}, {{"3", 20}}, {{"4", 20}}}));
    // With less room the heading opens the next page before row 2.
    EXPECT_EQ(placedNames(paginatePdfFlow(flow, 0, 75), heading, blocks),
              (PlacedNames{{{"H", 0}, {"0", 10}, {"1", 40}}, {{"H", 0}, {"2", 10}}, {{"3", 0}}, {{"4", 0}}}));
    // The heading never stands alone at the foot of a page.
    const std::vector<PdfFlowItem> late{
        {&blocks[0], 0, nullptr, 0}, {&heading, 0, nullptr, 30}, {&blocks[1], 0, &heading, 0}};
    EXPECT_EQ(placedNames(paginatePdfFlow(late, 0, 60), heading, blocks),
              (PlacedNames{{{"0", 0}}, {{"H", 0}, {"1", 10}}}));
    EXPECT_EQ(paginatePdfFlow({}, 0, 10).size(), 1u) << "always one page";
}

struct ColumnWidthCase {
    const char* name;
    std::vector<double> needed;
    std::vector<double> widths;
};

class PdfTableColumnWidths : public ::testing::TestWithParam<ColumnWidthCase> {};

TEST_P(PdfTableColumnWidths, ShareTheTableWidthByNeed) {
    const ColumnWidthCase& c = GetParam();
    const std::vector<double> widths = pdfColumnWidths(c.needed, 100);
    ASSERT_EQ(widths.size(), c.widths.size());
    for (std::size_t column = 0; column < widths.size(); ++column)
        EXPECT_NEAR(widths[column], c.widths[column], 1e-9) << column;
    if (!widths.empty()) EXPECT_NEAR(std::accumulate(widths.begin(), widths.end(), 0.0), 100, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PdfTableColumnWidths,
    ::testing::Values(ColumnWidthCase{"all fit: grown by need", {10, 30}, {25, 75}},
                      // Shares of 25: the narrow columns keep their need, the wide ones split the rest by what they
                      // still need (75 and 25 beyond their share).
                      ColumnWidthCase{"too wide: narrow columns keep their need", {10, 20, 100, 50}, {10, 20, 40, 30}},
                      ColumnWidthCase{"nothing measured: equal", {0, 0}, {50, 50}},
                      ColumnWidthCase{"no columns", {}, {}}),
    [](const auto& info) {
        QString name = QString::fromLatin1(info.param.name);
        name.replace(u' ', u'_').remove(u':').remove(u',');
        return name.toStdString();
    });

} // namespace
} // namespace morvik
