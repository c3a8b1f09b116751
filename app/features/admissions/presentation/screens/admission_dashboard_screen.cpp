/*
 * Builds the dashboard: tiles that navigate and, below them, a slot with three count cards filled
 * from the admissions provider. The tiles are made once in the constructor, after asking the route
 * gate about each. The slot is filled at once and again when the provider reports a change.
 */
#include "app/features/admissions/presentation/screens/admission_dashboard_screen.h"

#include "app/core/presentation/primary_container_tile.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/redirect_gate.h"
#include "app/features/admissions/presentation/admission_paths.h"
#include "app/features/admissions/presentation/admission_providers.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace morvik {

namespace {

// Names the dynamic property that ties a figure to its card's label. The card writes it and
// `countOf` looks it up, so both use this constant.
const char* const admissionCountLabelKey = "countLabel";

// A rounded tile in the primary container colour with a large icon over its bold, centred title.
// An entry of the dashboard: a primary container tile named for the dashboard's tests and styles.
PrimaryContainerTile* admissionActionTile(const QString& title, const QString& icon, std::function<void()> onTap) {
    auto* tile = new PrimaryContainerTile(
        title, icon, std::move(onTap),
        {.width = AdmissionDashboardScreen::tileWidth, .height = AdmissionDashboardScreen::tileHeight, .icon = 40});
    tile->setObjectName(QStringLiteral("admissionActionTile"));
    return tile;
}

// The count in large bold figures over its label, both in `color`, on a pale tint of it with a thin border.
QWidget* admissionCountCard(const QString& label, int count, const QColor& color) {
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("admissionCountCard"));
    QColor tint = color;
    tint.setAlphaF(0.1);
    QColor border = color;
    border.setAlphaF(0.4);
    // The selector includes the object name because QLabel is itself a QFrame: a plain QFrame rule
    // would also draw the box around both labels inside. The colours are written with their alpha,
    // which the plain colour name would drop.
    card->setStyleSheet(QStringLiteral("QFrame#admissionCountCard { background: %1; border: 1px solid %2; "
                                       "border-radius: 12px; }")
                            .arg(tint.name(QColor::HexArgb), border.name(QColor::HexArgb)));
    card->setMinimumWidth(140);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(4);
    // The labels have no background of their own, so the card's tint shows through behind the
    // text.
    const QString style = QStringLiteral("color: %1; background: transparent; border: none;").arg(color.name());
    auto* figure = new QLabel(QString::number(count));
    figure->setObjectName(QStringLiteral("count"));
    figure->setProperty(admissionCountLabelKey, label);
    QFont large = figure->font();
    large.setPixelSize(32);
    large.setBold(true);
    figure->setFont(large);
    figure->setStyleSheet(style);
    figure->setAlignment(Qt::AlignCenter);
    auto* name = new QLabel(label);
    name->setStyleSheet(style);
    name->setAlignment(Qt::AlignCenter);
    column->addWidget(figure);
    column->addWidget(name);
    return card;
}

QWidget* admissionCounts(const std::vector<Admission>& admissions) {
    // Each call goes through the whole list once for its status. An empty list gives three cards
    // that read 0.
    const auto count = [&admissions](AdmissionStatus status) {
        return int(std::count_if(admissions.begin(), admissions.end(),
                                 [status](const Admission& a) { return a.status == status; }));
    };
    auto* row = new QWidget;
    auto* flow = new FlowLayout(AdmissionDashboardScreen::tileSpacing, row);
    flow->setContentsMargins(0, 0, 0, 0);
    // A colour made from a plain number is opaque, so these values need no alpha part.
    flow->addWidget(admissionCountCard(QStringLiteral("Enquiries"), count(AdmissionStatus::enquiry), QColor(0x1E88E5)));
    flow->addWidget(admissionCountCard(QStringLiteral("Pending"), count(AdmissionStatus::pending), QColor(0xFB8C00)));
    flow->addWidget(admissionCountCard(QStringLiteral("Approved"), count(AdmissionStatus::approved), QColor(0x43A047)));
    return row;
}

} // namespace

AdmissionDashboardScreen::AdmissionDashboardScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), overview_(new ContentSlot) {
    setObjectName(QStringLiteral("admissionDashboardScreen"));
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    auto* actions = new QWidget;
    auto* flow = new FlowLayout(tileSpacing, actions);
    flow->setContentsMargins(0, 0, 0, 0);
    const auto goTo = [&container](const QString& route) {
        // The route is copied into the handler because the table it comes from ends with the
        // constructor. The container is held by reference and must outlive the tiles.
        return [&container, route] { container.read(appRouterProvider)->go(route); };
    };
    // A tile shows only to those the route gate lets into its page.
    const struct {
        const char* title;
        const char* icon;
        QString route;
    } entries[] = {{"New Admission / Enquiry", "person_add", AdmissionPaths::create},
                   {"View Admissions List", "list", AdmissionPaths::list}};
    for (const auto& entry : entries) {
        if (!signedInUserMayOpen(container, entry.route)) continue;
        flow->addWidget(
            admissionActionTile(QString::fromLatin1(entry.title), QString::fromLatin1(entry.icon), goTo(entry.route)));
    }
    scaffold->column()->addWidget(actions);
    scaffold->column()->addSpacing(24);
    scaffold->column()->addWidget(sectionHeading(QStringLiteral("Overview"), 20));
    // The slot was created without a parent; adding it to the column puts it in the widget tree,
    // which then owns it.
    scaffold->column()->addWidget(overview_);
    scaffold->column()->addStretch();

    // One function serves both the first display and later changes, so loading, failure and counts
    // are drawn the same way each time.
    const auto show = [this](const AsyncValue<std::vector<Admission>>& admissions) {
        showAsyncContent(*overview_, admissions, admissionCounts, FailureDisplay::kindAndMessage);
    };
    scope_.watch(admissionsProvider, show);
    // Shows the present state without waiting for the next change.
    show(container.read(admissionsProvider));
}

QString AdmissionDashboardScreen::countOf(const QString& label) const {
    // Searches the slot's widgets at any depth on each call, so no pointer to a figure has to be
    // kept when the content is replaced.
    for (const QLabel* figure : overview_->findChildren<QLabel*>(QStringLiteral("count")))
        if (figure->property(admissionCountLabelKey).toString() == label) return figure->text();
    return {};
}

} // namespace morvik
