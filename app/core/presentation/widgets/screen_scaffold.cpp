#include "app/core/presentation/widgets/screen_scaffold.h"

#include "app/core/presentation/plain_scroll_area.h"

#include <QtCore/QEvent>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <functional>

namespace morvik {

namespace {
// Room under the last entry so the floating buttons never cover it.
constexpr int floatingClearance = 64;

// Runs `place` whenever the watched stack asks for a new layout: a floating button shown or hidden
// after it was added takes its place at once, not at the next resize.
class FloatingButtonsRelayout final : public QObject {
public:
    FloatingButtonsRelayout(QObject* parent, std::function<void()> place) : QObject(parent), place_(std::move(place)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::LayoutRequest) place_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> place_;
};
} // namespace

ScreenScaffold::ScreenScaffold(QWidget* parent)
    : QWidget(parent), scroll_(nullptr), column_(nullptr), floating_(nullptr) {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("screenColumn"));
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(padding, padding, padding, padding);
    column_->setSpacing(0);
    scroll_ = makePlainScrollArea(content, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll_);

    // Made after the scroll area so that it stays above it.
    floating_ = new QWidget(this);

    auto* stack = new QVBoxLayout(floating_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(floatingGap);
    floating_->hide();
    floating_->installEventFilter(new FloatingButtonsRelayout(floating_, [this] { placeFloatingButtons(); }));
}

ScreenScaffold* ScreenScaffold::fill(QWidget& screen) {
    auto* scaffold = new ScreenScaffold(&screen);
    auto* layout = new QVBoxLayout(&screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);
    return scaffold;
}

void ScreenScaffold::addFloatingButton(QPushButton* button) {
    button->setProperty("buttonStyle", QStringLiteral("filled"));
    static_cast<QVBoxLayout*>(floating_->layout())->addWidget(button, 0, Qt::AlignRight);
    floating_->show();
    column_->setContentsMargins(padding, padding, padding, padding + floatingClearance * floating_->layout()->count());
    placeFloatingButtons();
}

void ScreenScaffold::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeFloatingButtons();
}

void ScreenScaffold::placeFloatingButtons() {
    floating_->adjustSize();
    const QSize size = floating_->sizeHint();
    floating_->setGeometry(width() - padding - size.width(), height() - padding - size.height(), size.width(),
                           size.height());
    floating_->raise();
}

} // namespace morvik
