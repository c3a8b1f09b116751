#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <vector>

class QBoxLayout;

namespace morvik {

// Form fields side by side with a 16-pixel gap, aligned to the top; in a mobile window (below 650
// logical pixels) stacked in a full-width column with the same gap. It follows the window as it resizes.
class ResponsiveFormRow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int gap = 16;

    struct Field {
        QWidget* widget = nullptr;
        // Its share of the row's width; 0 keeps its natural width. A stacked field always spans the column.
        int flex = 1;
    };

    explicit ResponsiveFormRow(std::vector<Field> fields, QWidget* parent = nullptr);

    bool isStacked() const { return stacked_; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchWindow();
    void arrange();

    std::vector<Field> fields_;
    QBoxLayout* layout_;
    QPointer<QWidget> window_;
    bool stacked_ = false;
};

} // namespace morvik
