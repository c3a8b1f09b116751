#include "app/features/id_cards/presentation/screens/id_card_preview_screen.h"

#include "app/core/presentation/responsive_form_row.h"
#include "app/core/presentation/sample_mark.h"
#include "app/features/id_cards/presentation/widgets/id_card_widget.h"

#include "id_cards_harness.h"
#include "support/symbol_reading.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QPushButton>

namespace morvik::testing {
namespace {

IdCardPreviewScreen* openIdCardPreview(IdCardsHarness& env) {
    env.go("/dashboard/id-cards/preview");
    return env.page<IdCardPreviewScreen>();
}

// The card as it shows, four times as large, on white paper.
QImage renderedIdCard(QWidget& card) {
    constexpr int scale = 4;
    QImage image(card.size() * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    card.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    return image;
}

TEST(IdCardPreviewScreen, ShowsFourSampleCardsOnTheSwitchedSide) {
    IdCardsHarness env;
    IdCardPreviewScreen* screen = openIdCardPreview(env);
    ASSERT_TRUE(screen);
    const auto sides = [screen] {
        QList<bool> fronts;
        for (const IdCardWidget* card : screen->cards())
            fronts << card->showsFront();
        return fronts;
    };
    EXPECT_EQ(sides(), QList<bool>({true, true, true, true}));
    for (IdCardWidget* card : screen->cards()) {
        EXPECT_EQ(card->size(), QSize(250, 380));
        const auto* mark = card->findChild<SampleMark*>();
        ASSERT_TRUE(mark);
        EXPECT_TRUE(mark->isVisibleTo(env.window.get()));
    }
    EXPECT_TRUE(idCardLabelTexts(*screen->cards().front()).contains("Aarav Sharma"));

    screen->frontSwitch()->click();
    drainEvents();
    EXPECT_EQ(sides(), QList<bool>({false, false, false, false}));
    const QStringList back = idCardLabelTexts(*screen->cards().front());
    for (const char* text : {"Terms & Conditions", "1. This card is property of the school.",
                             "Parent Name:", "Rajesh Sharma", "School Address: 123 Main St, City, State - 000000"})
        EXPECT_TRUE(back.contains(QString::fromUtf8(text))) << text;
    EXPECT_TRUE(screen->cards().front()->findChild<SampleMark*>());
}

// The card's QR code holds its id, admission number, name, class and section, and a reader finds it.
TEST(IdCardPreviewScreen, TheCardsQrCodeReadsBack) {
    IdCardsHarness env;
    IdCardPreviewScreen* screen = openIdCardPreview(env);
    ASSERT_TRUE(screen);
    IdCardWidget* card = screen->cards().front();
    EXPECT_EQ(card->qrText(), "123|ADM-1001|Aarav Sharma|10|A");
    const DecodedSymbols symbols = decodeSymbols(renderedIdCard(*card));
    ASSERT_TRUE(symbols.read) << symbols.error.toStdString();
    EXPECT_EQ(symbols.symbols, QStringList{"QR-Code:123|ADM-1001|Aarav Sharma|10|A"});
}

TEST(IdCardWidget, ShowsWhatAMissingValueStandsFor) {
    IdCardWidget card({}, true);
    const QStringList texts = idCardLabelTexts(card);
    EXPECT_TRUE(texts.contains("Unknown"));
    EXPECT_TRUE(texts.contains("Student"));
    EXPECT_TRUE(texts.contains(" - "));
    EXPECT_EQ(card.qrText(), "||||");
}

struct IdCardPreviewWidthCase {
    int width;
    bool stacked;
};

class IdCardPreviewWidth : public ::testing::TestWithParam<IdCardPreviewWidthCase> {};

TEST_P(IdCardPreviewWidth, PutsTheOptionsBesideTheSheetWhenThereIsRoom) {
    IdCardsHarness env(idCardsUser(), {GetParam().width, 760});
    IdCardPreviewScreen* screen = openIdCardPreview(env);
    ASSERT_TRUE(screen);
    drainEvents();
    const auto* row = screen->findChild<ResponsiveFormRow*>();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->isStacked(), GetParam().stacked);
}

INSTANTIATE_TEST_SUITE_P(Widths, IdCardPreviewWidth,
                         ::testing::Values(IdCardPreviewWidthCase{1000, false}, IdCardPreviewWidthCase{650, false},
                                           IdCardPreviewWidthCase{600, true}));

// None of the options has a page in this program: each stays on the preview and says so.
TEST(IdCardPreviewScreen, OptionsWithoutAPageSaySo) {
    IdCardsHarness env;
    for (const char* text :
         {"Bulk PDF Export", "Plastic Card Layout", "Barcode Printing", "School Logo Upload", "Digital Signature"}) {
        SCOPED_TRACE(text);
        IdCardPreviewScreen* screen = openIdCardPreview(env);
        ASSERT_TRUE(screen);
        QPushButton* button = nullptr;
        for (QPushButton* candidate : screen->findChildren<QPushButton*>())
            if (candidate->text() == QString::fromLatin1(text)) button = candidate;
        ASSERT_TRUE(button);
        const QString before = env.location();
        button->click();
        drainEvents();
        EXPECT_EQ(env.location(), before);
        EXPECT_EQ(env.snackMessage(), "Not available in this program");
    }
}

} // namespace
} // namespace morvik::testing
