/*
 * Covers the parent with a scrim and a panel that the drawer paints itself, while the content
 * stays a sibling widget that is moved along with the panel. The panel's left edge is the shared
 * state: the slide and parent resizes set it through placePanel(), and painting and hit testing
 * read it through panelGeometry(). Opening slides the panel in, closing hides drawer and content
 * at once.
 */
#include "app/shell/dashboard/navigation_drawer.h"

#include "app/core/theme/active_theme.h"
#include "app/core/theme/animation_policy.h"
#include "app/core/theme/theme_palette.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

namespace morvik {

namespace {
constexpr double scrimOpacity = 0.54;
} // namespace

NavigationDrawer::NavigationDrawer(int panelWidth, QWidget* parent)
    : QWidget(parent), panelWidth_(panelWidth), slide_(new QVariantAnimation(this)) {
    setFocusPolicy(Qt::StrongFocus);
    slide_->setEasingCurve(QEasingCurve::OutCubic);
    connect(slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& left) { placePanel(left.toInt()); });
    // The parent must not be null. The drawer takes its size from the parent by hand, so it
    // watches the parent for resizes.
    parent->installEventFilter(this);
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, qOverload<>(&QWidget::update));
    hide();
}

void NavigationDrawer::setContent(QWidget* content) {
    content_ = content;
    if (content_) content_->setVisible(isOpen());
}

void NavigationDrawer::open() {
    setGeometry(parentWidget()->rect());
    show();
    raise();
    // The content is raised after the drawer, otherwise the scrim and panel would cover it.
    if (content_) {
        content_->show();
        content_->raise();
    }
    // Without the focus, Escape would not reach keyPressEvent().
    setFocus(Qt::OtherFocusReason);
    const int duration = AnimationPolicy::duration(slideMs);
    slide_->stop();
    if (duration == 0) {
        placePanel(0);
        return;
    }
    slide_->setDuration(duration);
    slide_->setStartValue(-panelWidth_);
    slide_->setEndValue(0);
    // Places the panel outside before the slide starts, so it does not flash at an old position. A
    // 280 wide panel runs from -280 to 0.
    placePanel(-panelWidth_);
    slide_->start();
}

void NavigationDrawer::close() {
    slide_->stop();
    hide();
    if (content_) content_->hide();
}

void NavigationDrawer::placePanel(int left) {
    panelLeft_ = left;
    // The content keeps its own width and takes only the drawer's height.
    if (content_) content_->setGeometry(left, 0, content_->width(), height());
    update();
}

bool NavigationDrawer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && isOpen()) {
        setGeometry(parentWidget()->rect());
        // Placing it again at the current left edge passes the new height on to the content, even
        // in the middle of a slide.
        placePanel(panelLeft_);
    }
    return QWidget::eventFilter(watched, event);
}

void NavigationDrawer::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    // The panel's bare part beside a narrower content belongs to the drawer too; only the scrim closes.
    if (!panelGeometry().contains(event->position().toPoint())) close();
}

void NavigationDrawer::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void NavigationDrawer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), withOpacity(Qt::black, scrimOpacity));
    painter.fillRect(panelGeometry(), ActiveTheme::data().navigationRail.background);
}

} // namespace morvik
