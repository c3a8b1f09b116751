/*
 * Shows platform figures, a school filter, the chosen school's summary and a list of usage events,
 * each in a slot of its own so that one can be redrawn without the others. The figures and the
 * tenants are watched through scope_. The summary and the events depend on the chosen school, so
 * selectSchool exchanges their subscriptions, summary_ and events_, whenever the filter is used.
 * Each watch is paired with a read that draws the current value. The sample button writes through
 * the repository and reports in a snack bar.
 */
#include "app/features/tenant_console/presentation/saas_usage_screen.h"

#include "app/core/presentation/filled_icon_button.h"
#include "app/features/tenant_console/data/saas_repository.h"
#include "app/features/tenant_console/presentation/saas_console_services.h"
#include "app/features/tenant_console/presentation/saas_dashboard_view_model.h"
#include "app/features/tenant_console/presentation/saas_providers.h"
#include "app/features/tenant_console/presentation/saas_usage_view_model.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/labelled_choice.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// The style rule finds the label by its object name, so the two must change together or the chip
// loses this border.
QLabel* infoChip(const QString& text) {
    auto* chip = new QLabel(text);
    chip->setObjectName(QStringLiteral("infoChip"));
    chip->setProperty("buttonStyle", QStringLiteral("chip"));
    chip->setStyleSheet(QStringLiteral("QLabel#infoChip { border: 1px solid palette(mid); border-radius: 16px; "
                                       "padding: 6px 12px; }"));
    return chip;
}

} // namespace

SaasUsageScreen::SaasUsageScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), figuresSlot_(new ContentSlot), filterSlot_(new ContentSlot),
      summarySlot_(new ContentSlot), eventsSlot_(new ContentSlot) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    QVBoxLayout* column = scaffold->column();
    column->setSpacing(16);
    column->addWidget(figuresSlot_);
    column->addWidget(filterSlot_);
    column->addWidget(summarySlot_);
    column->addWidget(sectionHeading(QStringLiteral("Recent usage events")));
    column->addWidget(eventsSlot_);
    column->addStretch();
    scaffold->addFloatingButton(new FilledIconButton(QStringLiteral("insert_chart"), QStringLiteral("Sample usage"),
                                                     [this] { recordSampleUsage(); }));

    // These two watches do not depend on the chosen school, so they are set up once here and
    // selectSchool leaves them alone.
    scope_.watch(saasPlatformAnalyticsProvider, [this](const AsyncValue<Json>& figures) { renderFigures(figures); });
    scope_.watch(saasTenantsProvider,
                 [this](const AsyncValue<std::vector<SaasTenant>>& tenants) { renderFilter(tenants); });
    renderFigures(container.read(saasPlatformAnalyticsProvider));
    renderFilter(container.read(saasTenantsProvider));
    // Starts the screen on all schools. Without this call the events slot would stay empty until
    // someone used the filter, as nothing else subscribes to the events.
    selectSchool(std::nullopt);
}

// Each state replaces the whole content of the slot, so a progress bar or an error message does
// not linger beside the chips.
void SaasUsageScreen::renderFigures(const AsyncValue<Json>& value) {
    value.when([this] { figuresSlot_->setContent(thinProgressBar()); },
               [this](const Failure& failure) { figuresSlot_->setContent(centredMessage(failureText(failure))); },
               [this](const Json& json) {
                   const PlatformFigures figures = platformFiguresFromJson(json);
                   auto* chips = new QWidget;
                   chips->setObjectName(QStringLiteral("figureChips"));
                   auto* row = new QHBoxLayout(chips);
                   row->setContentsMargins(0, 0, 0, 0);
                   row->setSpacing(chipSpacing);
                   row->addWidget(infoChip(QStringLiteral("Active tenants: %1").arg(figures.activeTenants)));
                   row->addWidget(infoChip(QStringLiteral("Storage: ") + storageMegabytesText(figures.storageUsedMb)));
                   // The stretch takes the spare width, which keeps the chips together at the
                   // start of the row.
                   row->addStretch();
                   figuresSlot_->setContent(chips);
               });
}

// Builds a new combo box for each change of the tenants and puts the earlier choice back into it.
// selectedSchoolId_ is left as it is even while the filter is hidden, so the summary and events go
// on showing that school and the choice returns with the tenants.
void SaasUsageScreen::renderFilter(const AsyncValue<std::vector<SaasTenant>>& tenants) {
    if (tenants.isLoading() || tenants.hasError()) {
        // Cleared before the slot is emptied, so that schoolFilter() does not hand out a box that
        // is no longer on the screen.
        filter_ = nullptr;
        filterSlot_->setContent(nullptr);
        return;
    }
    tenants_ = tenants.value();
    auto* choice = new LabelledChoice(QStringLiteral("Filter by school (optional)"));
    filter_ = choice->comboBox();
    // Added without item data, which is how the handler below recognises it: itemData(0) is an
    // invalid QVariant and becomes nullopt, while the entries of the schools carry their schoolId.
    filter_->addItem(QStringLiteral("All schools"));
    for (const SaasTenant& tenant : tenants_) {
        filter_->addItem(tenant.displayName, tenant.schoolId);
        // The entry just added is the last one, so its index is count() - 1. For the first school
        // the box holds two entries and the index is 1.
        if (selectedSchoolId_ && tenant.schoolId == *selectedSchoolId_) filter_->setCurrentIndex(filter_->count() - 1);
    }
    // QComboBox emits activated for a choice made by the user, not for setCurrentIndex. Restoring
    // the selection above therefore does not subscribe anew.
    connect(filter_, &QComboBox::activated, this, [this](int index) {
        const QVariant schoolId = filter_->itemData(index);
        selectSchool(schoolId.isValid() ? std::optional<QString>(schoolId.toString()) : std::nullopt);
    });
    filterSlot_->setContent(choice);
}

// Makes `schoolId` the current choice and points the summary and the events at it; nullopt stands
// for all schools. The constructor calls it once and the filter on each use.
void SaasUsageScreen::selectSchool(std::optional<QString> schoolId) {
    selectedSchoolId_ = std::move(schoolId);
    ProviderContainer& container = scope_.container();
    // Must happen even when no new summary follows. For "All schools" nothing replaces the
    // subscription, and a late value for the former school would fill the slot again.
    summary_.cancel();
    summarySlot_->setContent(nullptr);
    if (selectedSchoolId_) {
        // The provider is made for this one school and used for both the watch and the read, so
        // the two refer to the same value.
        const auto summary = saasSchoolUsageProvider(*selectedSchoolId_);
        summary_ = container.watch(summary, [this](const AsyncValue<Json>& value) { renderSummary(value); });
        renderSummary(container.read(summary));
    }
    // Unlike the summary, the events also have a provider for nullopt, so this part runs for every
    // choice. The new subscription takes the old one's place in events_.
    const auto events = saasUsageProvider(selectedSchoolId_);
    events_ =
        container.watch(events, [this](const AsyncValue<std::vector<SaasUsageEvent>>& value) { renderEvents(value); });
    renderEvents(container.read(events));
}

void SaasUsageScreen::renderSummary(const AsyncValue<Json>& value) {
    value.when([this] { summarySlot_->setContent(thinProgressBar()); },
               [this](const Failure& failure) { summarySlot_->setContent(centredMessage(failureText(failure))); },
               [this](const Json& summary) {
                   auto* section = new QWidget;
                   section->setObjectName(QStringLiteral("schoolSummary"));
                   auto* column = new QVBoxLayout(section);
                   column->setContentsMargins(0, 0, 0, 0);
                   column->setSpacing(4);
                   column->addWidget(sectionHeading(usageSummaryHeading(summary)));
                   for (const auto& [metric, total] : usageSummaryRows(summary)) {
                       // The row and its labels have no parent when created; addLayout hands the
                       // row to the column and the labels become children of `section`. The
                       // stretch pushes the total to the far edge.
                       auto* row = new QHBoxLayout;
                       row->addWidget(new QLabel(metric));
                       row->addStretch();
                       row->addWidget(new QLabel(total));
                       column->addLayout(row);
                   }
                   summarySlot_->setContent(section);
               });
}

void SaasUsageScreen::renderEvents(const AsyncValue<std::vector<SaasUsageEvent>>& value) {
    value.when([this] { eventsSlot_->setContent(thinProgressBar()); },
               [this](const Failure& failure) { eventsSlot_->setContent(centredMessage(failureText(failure))); },
               [this](const std::vector<SaasUsageEvent>& events) {
                   // An empty list is a loaded result, not a failure, so it gets a sentence of its
                   // own in place of a blank area.
                   if (events.empty()) {
                       eventsSlot_->setContent(new QLabel(QStringLiteral("No usage events recorded yet.")));
                       return;
                   }
                   auto* list = new QWidget;
                   list->setObjectName(QStringLiteral("usageEvents"));
                   auto* column = new QVBoxLayout(list);
                   column->setContentsMargins(0, 0, 0, 0);
                   column->setSpacing(0);
                   // Caps the number of rows at 25: of 40 events the first 25 are shown, of 7 all
                   // 7. Nothing is sorted here, so the order of the provider decides which ones
                   // appear.
                   const std::size_t shown = std::min(events.size(), shownUsageEvents);
                   for (std::size_t index = 0; index < shown; ++index) {
                       column->addWidget(new ListTile({.leading = iconLabel(QStringLiteral("bar_chart"), 24),
                                                       .title = usageEventTitle(events[index]),
                                                       .subtitle = usageEventSubtitle(events[index]),
                                                       .dense = true}));
                   }
                   eventsSlot_->setContent(list);
               });
}

// Records the sample events for the first tenant of the loaded list, whichever school the filter
// shows.
void SaasUsageScreen::recordSampleUsage() {
    const auto tenants = scope_.container().read(saasTenantsProvider);
    // The order matters: value() is asked for after hasValue() has held, and front() below needs a
    // list that is not empty.
    if (!tenants.hasValue() || tenants.hasError() || tenants.value().empty()) {
        showSnackBar(*this, QStringLiteral("No tenants to attribute usage"));
        return;
    }
    auto repository = consoleRepository(scope_.container());
    QStringList failures;
    // A failure does not end the loop, so the remaining events are still tried. With no repository
    // each event adds the same failure, and the snack bar shows its message once because it takes
    // the first.
    for (const SaasUsageEvent& event : sampleUsageEventsOf(tenants.value().front())) {
        const FailureOr<void> recorded =
            repository ? (*repository)->recordUsage(event) : FailureOr<void>(repository.failure());
        if (!recorded) failures.append(recorded.failure().message);
    }
    // Written one after the other; a refused write must not pass for a recorded one.
    showSnackBar(*this, failures.isEmpty() ? QStringLiteral("Sample usage recorded") : failures.front());
}

} // namespace morvik
