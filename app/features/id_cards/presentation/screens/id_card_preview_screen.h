#pragma once

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <vector>

class QAbstractButton;

namespace morvik {

class IdCardWidget;
class ProviderContainer;

// Four sample identity cards on a white A4 sheet of 595 by 842 logical pixels, each marked "SAMPLE",
// beside the "Layout Options": "Show Front Side" turns every card to its front or back, and the other
// options open the pages the feature navigation names for them. Pane and sheet sit side by side from
// 650 logical pixels of width, stacked below.
class IdCardPreviewScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int optionPaneWidth = 250;
    static constexpr int sheetWidth = 595;
    static constexpr int sheetHeight = 842;
    static constexpr int cardsOnSheet = 4;

    explicit IdCardPreviewScreen(ProviderContainer& container, QWidget* parent = nullptr);

    QAbstractButton* frontSwitch() const { return frontSwitch_; }
    std::vector<IdCardWidget*> cards() const;

private:
    QWidget* optionPane(ProviderContainer& container);
    void showCards(bool front);

    QAbstractButton* frontSwitch_ = nullptr;
    QWidget* sheet_ = nullptr;
};

// The card the preview shows: a sample student's values.
QMap<QString, QString> sampleIdCardData();

} // namespace morvik
