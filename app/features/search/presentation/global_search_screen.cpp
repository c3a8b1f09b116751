/*
 * Runs the search page: text typed into the field goes to `setQuery`, which drops the previous
 * live read and either shows the hints or watches the results provider for the new text. Each
 * state of that provider passes through `render`, which swaps the widget in the body slot for a
 * busy indicator, a message or a list. The header is built once, while the body is replaced again
 * and again. Tapping a row or the communications button hands a location to the router.
 */
#include "app/features/search/presentation/global_search_screen.h"

#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/plain_scroll_area.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/redirect_gate.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/material_icons.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/icon_push_button.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/features/search/presentation/global_search_providers.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {
constexpr int pagePadding = 16;
constexpr int clearIconSize = 20;
constexpr int promptIconSize = 64;
constexpr int chipSpacing = 8;
constexpr int rowSpacing = 8;
} // namespace

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const QStringList& GlobalSearchScreen::hintChipLabels() {
    static const QStringList labels{QStringLiteral("Student ID"),   QStringLiteral("Vehicle Number"),
                                    QStringLiteral("Book Title"),   QStringLiteral("Teacher Name"),
                                    QStringLiteral("Complaint #"),  QStringLiteral("Notices"),
                                    QStringLiteral("Delivery Logs")};
    return labels;
}

QString GlobalSearchScreen::studentLocation(const QString& studentId) {
    return QStringLiteral("/dashboard/students/") + studentId;
}

// The order matters: `buildHeader` creates `clear_` and `field_`, and both `paintClearIcon` and
// `setQuery` use `clear_` without a null check. `body_` starts without a parent and gets one when
// it joins the layout.
GlobalSearchScreen::GlobalSearchScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), results_(container), body_(new ContentSlot) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(pagePadding, pagePadding, pagePadding, pagePadding);
    column->setSpacing(pagePadding);
    column->addWidget(buildHeader());
    column->addWidget(body_, 1);
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, &GlobalSearchScreen::paintClearIcon);
    paintClearIcon();
    // Starts the page in its empty state: the hints are shown and the clear button is hidden.
    setQuery(QString());
}

QWidget* GlobalSearchScreen::buildHeader() {
    // Made before the field, which takes it as its suffix button. The click handler looks up
    // `field_` only when it runs, by which time the field exists.
    clear_ = new QToolButton;
    clear_->setObjectName(QStringLiteral("clearSearchButton"));
    clear_->setToolTip(QStringLiteral("Clear"));
    clear_->setAutoRaise(true);
    clear_->setCursor(Qt::PointingHandCursor);
    clear_->setIconSize(QSize(clearIconSize, clearIconSize));
    // Emptying the field empties the query through the field's own change.
    connect(clear_, &QToolButton::clicked, this, [this] { field_->setText(QString()); });
    field_ = new MorvikTextField({.hint = searchHint,
                                  .prefixIcon = QStringLiteral("search"),
                                  .suffixButton = clear_,
                                  .onChanged = [this](const QString& text) { setQuery(text); }});
    field_->setObjectName(QStringLiteral("globalSearchField"));

    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(field_, 1);
    // The way to the communications' own search shows only to those the route gate lets in there.
    if (signedInUserMayOpen(container_, communicationSearchLocation)) {
        // Decided once, while the header is built; a later change of the user's rights does not
        // add or remove the button on this page. Where it is not made, the pointer stays null.
        communicationSearch_ =
            new IconPushButton(ButtonKind::outlined, QStringLiteral("forum"), communicationSearchLabel,
                               [this] { container_.read(appRouterProvider)->push(communicationSearchLocation); });
        communicationSearch_->setObjectName(QStringLiteral("communicationSearchButton"));
        row->addWidget(communicationSearch_, 0, Qt::AlignVCenter);
    }
    return header;
}

QWidget* GlobalSearchScreen::content() const {
    return body_->content();
}

void GlobalSearchScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt sends a show event each time the widget is shown again. The flag gives the field the
    // focus on the first one alone, so coming back to the page does not pull the focus away from
    // another widget.
    if (focusedOnce_) return;
    focusedOnce_ = true;
    field_->lineEdit()->setFocus(Qt::OtherFocusReason);
}

// Each query has its own live read; the previous one ends here, before the next begins.
void GlobalSearchScreen::setQuery(const QString& query) {
    query_ = query;
    // Ends the old watch before the body changes, so a late result for the previous text cannot
    // replace what the new text shows.
    results_.clear();
    clear_->setVisible(!query_.isEmpty());
    // An empty query never reaches the provider; its range would match nearly any first name.
    if (query_.isEmpty()) {
        body_->setContent(buildHints());
        return;
    }
    const auto results = globalSearchResultsProvider(query_);
    // Watching comes before reading because the provider is dropped when nothing watches it. The
    // read then shows the present state at once, without counting on the watch to report it.
    results_.watch(results, [this](const AsyncValue<std::vector<StudentSearchHit>>& value) { render(value); });
    render(container_.read(results));
}

void GlobalSearchScreen::render(const AsyncValue<std::vector<StudentSearchHit>>& results) {
    results.when([this] { body_->setContent(centredBusyIndicator()); },
                 [this](const Failure& failure) {
                     body_->setContent(centredMessage(QStringLiteral("Error: ") + failure.message));
                 },
                 [this](const std::vector<StudentSearchHit>& hits) {
                     // An empty list is an answer, not a failure. A user who reaches nobody gets
                     // this same message.
                     body_->setContent(hits.empty() ? centredMessage(noResultsText) : buildResults(hits));
                 });
}

QWidget* GlobalSearchScreen::buildHints() const {
    auto* hints = new QWidget;
    hints->setObjectName(QStringLiteral("searchHints"));
    auto* column = new QVBoxLayout(hints);
    column->setSpacing(16);
    // This stretch and the one after the chips share the spare height, which keeps the block in
    // the vertical middle.
    column->addStretch();
    column->addWidget(iconLabel(QStringLiteral("search"), promptIconSize), 0, Qt::AlignHCenter);
    auto* prompt = new QLabel(emptyQueryText);
    prompt->setObjectName(QStringLiteral("searchPrompt"));
    prompt->setAlignment(Qt::AlignCenter);
    prompt->setWordWrap(true);
    column->addWidget(prompt);

    auto* chips = new QWidget;
    chips->setObjectName(QStringLiteral("searchHintChips"));
    auto* flow = new FlowLayout(chipSpacing, chips);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const QString& label : hintChipLabels()) {
        // Labels of what the search will cover; a tap does nothing.
        auto* chip = new QPushButton(label);
        chip->setProperty("buttonStyle", QStringLiteral("chip"));
        // A click on a chip leaves the focus where it is, so the user can go on typing in the
        // field, and the Tab key passes the chips by.
        chip->setFocusPolicy(Qt::NoFocus);
        flow->addWidget(chip);
    }
    column->addWidget(chips);
    column->addStretch();
    return hints;
}

// Builds a whole new list for each delivery, so no row has to be matched with an earlier one. The
// service's limit of 10 hits keeps this cheap.
QWidget* GlobalSearchScreen::buildResults(const std::vector<StudentSearchHit>& hits) {
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("searchResults"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(rowSpacing);
    column->addWidget(sectionHeading(resultsHeading));
    for (const StudentSearchHit& hit : hits) {
        // The tap handler captures the location by value: `hit` refers into the delivered list,
        // which need not outlive this call, while the row does.
        column->addWidget(new ListTile({.leading = iconLabel(QStringLiteral("person"), 24),
                                        .title = hit.title(),
                                        .subtitle = hit.subtitle(),
                                        .trailing = iconLabel(QStringLiteral("chevron_right"), 24),
                                        .onTap = [this, location = studentLocation(hit.id)] {
                                            container_.read(appRouterProvider)->go(location);
                                        }}));
    }
    // Takes up the spare height, so that a few rows stay together at the top instead of spreading
    // out.
    column->addStretch();
    return makePlainScrollArea(list);
}

// The icon is drawn in the theme's colours and would keep the old ones after a switch, so the
// theme's change signal runs this again.
void GlobalSearchScreen::paintClearIcon() {
    const AppThemeData& theme = ActiveTheme::data();
    clear_->setIcon(MaterialIcons::icon(QStringLiteral("close"), clearIconSize, theme.input.label, theme.mutedText()));
}

} // namespace morvik
