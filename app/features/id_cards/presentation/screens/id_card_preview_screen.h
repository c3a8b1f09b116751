#pragma once

#include "app/features/id_cards/domain/id_card_person.h"
#include "app/features/id_cards/presentation/widgets/id_card_widget.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <vector>

class QAbstractButton;

namespace morvik {

class ProviderContainer;

// The identity cards of the chosen people, four to a white A4 sheet of 595 by 842 logical pixels, each
// with the school's name and the person's class and section by name, beside the "Layout Options": "Show
// Front Side" turns every card to its front or back, "Print Sheet" hands the sheets to the print dialog,
// "Bulk PDF Export" saves them, a page per sheet, to the file the user picks, and the other options open
// the pages the feature navigation names for them. Without anybody chosen it says so. Pane and sheets
// sit side by side from 650 logical pixels of width, stacked below.
class IdCardPreviewScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int optionPaneWidth = 250;
    static constexpr int sheetWidth = 595;
    static constexpr int sheetHeight = 842;
    static constexpr int cardsOnSheet = 4;

    IdCardPreviewScreen(ProviderContainer& container, std::vector<IdCardPerson> people, QWidget* parent = nullptr);

    QAbstractButton* frontSwitch() const { return frontSwitch_; }
    std::vector<IdCardWidget*> cards() const;
    const std::vector<QWidget*>& sheets() const { return sheets_; }

private:
    QWidget* optionPane();
    void showCards(bool front);
    void printSheets();
    void exportPdf();

    ProviderContainer& container_;
    std::vector<IdCardWidget::Data> cardData_;
    std::vector<QWidget*> sheets_;
    QAbstractButton* frontSwitch_ = nullptr;
};

} // namespace morvik
