/*
 * Shows three sections in one scrolling column, each a slot whose content is rebuilt as a whole
 * whenever the provider behind it changes. A watch callback ignores the value it is handed and
 * calls a render method, which reads the provider again, so the first drawing and the later ones
 * take the same path. The volume and queue sections tell loading, failure and data apart, while
 * the campaign section folds loading, failure and an empty list into one line of text. The school
 * is taken once, in the constructor, and keys both the log filter and the campaign list.
 */
#include "app/features/communication/presentation/screens/communication_analytics_screen.h"

#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/material_icons.h"
#include "app/features/communication/domain/communication_analytics.h"
#include "app/features/communication/presentation/campaign_providers.h"
#include "app/features/communication/presentation/communication_log_providers.h"
#include "app/features/communication/presentation/communication_queue_providers.h"
#include "app/features/communication/presentation/communication_screen_school.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace morvik {

namespace {

// A chip that only shows a figure: it takes neither clicks nor focus.
QPushButton* analyticsFigureChip(const LabelCount& count) {
    // A label "SMS" with a count of 12 reads "SMS: 12".
    auto* chip = new QPushButton(count.label + QStringLiteral(": ") + QString::number(count.count));
    chip->setObjectName(QStringLiteral("volumeChip"));
    chip->setProperty("buttonStyle", QStringLiteral("chip"));
    chip->setFocusPolicy(Qt::NoFocus);
    // Mouse events pass through to whatever lies beneath, so the chip looks like the clickable
    // ones but never presses.
    chip->setAttribute(Qt::WA_TransparentForMouseEvents);
    return chip;
}

// No counts give an empty row that still carries its name, so it can be looked up either way.
QWidget* analyticsChipRow(const std::vector<LabelCount>& counts, const QString& name) {
    auto* row = new QWidget;
    row->setObjectName(name);
    auto* flow = new FlowLayout(8, row);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const LabelCount& count : counts)
        flow->addWidget(analyticsFigureChip(count));
    return row;
}

// The name becomes the label's object name, by which it can be found among the section's children.
QLabel* analyticsText(const QString& text, const QString& name, bool muted = false) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setWordWrap(true);
    if (muted) {
        // Starts from the label's own palette and changes one role, so every other colour stays as
        // the label had it.
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, ActiveTheme::data().mutedText());
        label->setPalette(palette);
    }
    return label;
}

QLabel* analyticsIcon(const QString& name, const QColor& color) {
    auto* icon = new QLabel;
    // The label's pixel ratio goes along so that the icon is drawn for the density of the screen
    // and not scaled up afterwards.
    icon->setPixmap(MaterialIcons::pixmap(name, 28, color, icon->devicePixelRatioF()));
    return icon;
}

// A row of an icon, a column of texts and a button at the end.
QWidget* analyticsQueueRow(QLabel* icon, const std::vector<QLabel*>& texts, QPushButton* action) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(icon);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    // The texts join a column that has no parent widget yet; adding the column to the row's layout
    // below makes them children of the row.
    for (QLabel* text : texts)
        column->addWidget(text);
    // The stretch of 1 gives the spare width to the texts, which keeps the icon at the left and
    // the button at the right edge.
    layout->addLayout(column, 1);
    layout->addWidget(action);
    return row;
}

// Labels follow the order of the campaign's own channel list; one channel has no comma and no
// channels give an empty text.
QString campaignChannelsText(const CommunicationCampaign& campaign) {
    QStringList labels;
    for (const CommunicationChannel channel : campaign.channels)
        labels << communicationChannelLabel(channel);
    return labels.join(QStringLiteral(", "));
}

// The detail line is the status label, a middle dot and the channels, in the muted colour.
QWidget* analyticsCampaignRow(const CommunicationCampaign& campaign) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("campaignRow"));
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(2);
    QLabel* title = analyticsText(campaign.title, QStringLiteral("campaignTitle"));
    title->setFont(ActiveTheme::data().font(TextRole::titleSmall));
    column->addWidget(title);
    column->addWidget(analyticsText(campaignStatusLabel(campaign.status) + QStringLiteral(" \u00B7 ") +
                                        campaignChannelsText(campaign),
                                    QStringLiteral("campaignDetail"), true));
    return row;
}

} // namespace

// The filter has to be initialised before the campaign school, which reads it; the header declares
// them in that order. The log filter keeps a missing school as an empty optional, while the
// campaign provider takes a plain string, so there it turns into an empty one.
CommunicationAnalyticsScreen::CommunicationAnalyticsScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      container_(container), volumeFilter_{.schoolId = communicationScreenSchool(container), .limit = volumeEntries},
      campaignSchool_(volumeFilter_.schoolId.value_or(QString())), volume_(new ContentSlot), queue_(new ContentSlot),
      campaigns_(new ContentSlot), scope_(container) {
    setObjectName(QStringLiteral("communicationAnalyticsScreen"));
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    scaffold->column()->addWidget(volume_);
    scaffold->column()->addSpacing(24);
    scaffold->column()->addWidget(queue_);
    scaffold->column()->addSpacing(24);
    scaffold->column()->addWidget(sectionHeading(QStringLiteral("Campaigns")));
    scaffold->column()->addSpacing(8);
    scaffold->column()->addWidget(campaigns_);
    scaffold->column()->addStretch();

    // These watches only trigger redrawing. They live in the scope, which is the last member
    // declared and therefore the first destroyed, so the subscriptions end before the other
    // members go.
    scope_.watch(communicationLogsProvider(volumeFilter_), [this](const auto&) { renderVolume(); });
    scope_.watch(communicationQueueProvider, [this](const auto&) { renderQueue(); });
    scope_.watch(campaignsProvider(campaignSchool_), [this](const auto&) { renderCampaigns(); });
    // Fills the slots at once, so no section has to wait for a first change to have content.
    renderVolume();
    renderQueue();
    renderCampaigns();
}

CommunicationAnalyticsScreen::~CommunicationAnalyticsScreen() = default;

QWidget* CommunicationAnalyticsScreen::volumeContent() const {
    return volume_->content();
}

QWidget* CommunicationAnalyticsScreen::queueContent() const {
    return queue_->content();
}

QWidget* CommunicationAnalyticsScreen::campaignContent() const {
    return campaigns_->content();
}

// Each of the three outcomes replaces the slot's whole content, so nothing of the former state is
// left beside the new one.
void CommunicationAnalyticsScreen::renderVolume() {
    container_.read(communicationLogsProvider(volumeFilter_))
        .when([this] { volume_->setContent(thinProgressBar()); },
              [this](const Failure& failure) {
                  volume_->setContent(analyticsText(failure.toString(), QStringLiteral("volumeError")));
              },
              [this](const std::vector<CommunicationLog>& entries) {
                  const DeliveryVolume volume = deliveryVolumeOf(entries);
                  auto* section = new QWidget;
                  auto* column = new QVBoxLayout(section);
                  column->setContentsMargins(0, 0, 0, 0);
                  column->setSpacing(12);
                  // The number is the count that comes with the computed volume, not the limit the
                  // filter asks for.
                  QLabel* heading = sectionHeading(QStringLiteral("Delivery volume (last %1)").arg(volume.entries));
                  heading->setObjectName(QStringLiteral("volumeHeading"));
                  column->addWidget(heading);
                  column->addWidget(analyticsChipRow(volume.channels, QStringLiteral("volumeChannels")));
                  column->addWidget(analyticsChipRow(volume.statuses, QStringLiteral("volumeStatuses")));
                  volume_->setContent(section);
              });
}

// Failure and data use the same row shape and the same object names for title and detail; only the
// icon, the texts and the button differ.
void CommunicationAnalyticsScreen::renderQueue() {
    const AppThemeData& theme = ActiveTheme::data();
    container_.read(communicationQueueProvider)
        .when([this] { queue_->setContent(thinProgressBar()); },
              [this, &theme](const Failure& failure) {
                  auto* retry = new QPushButton(QStringLiteral("Retry"));
                  retry->setObjectName(QStringLiteral("queueRetry"));
                  connect(retry, &QPushButton::clicked, this, [this] { retryQueue(); });
                  QLabel* title = analyticsText(QStringLiteral("Queue unavailable"), QStringLiteral("queueTitle"));
                  title->setFont(theme.font(TextRole::titleSmall));
                  queue_->setContent(analyticsQueueRow(
                      analyticsIcon(QStringLiteral("error"), theme.colors.error),
                      {title, analyticsText(failure.toString(), QStringLiteral("queueDetail"), true)}, retry));
              },
              [this, &theme](const std::vector<QueuedMessage>& items) {
                  const QueueFigures figures = queueFiguresOf(items);
                  auto* open = new QPushButton(QStringLiteral("Open queue"));
                  open->setObjectName(QStringLiteral("openQueue"));
                  // The click comes long after this method has returned, so the handler captures
                  // the screen alone and not the theme reference used for drawing.
                  connect(open, &QPushButton::clicked, this, [this] {
                      container_.read(appRouterProvider)->push(QStringLiteral("/dashboard/communications/delivery"));
                  });
                  QLabel* title =
                      analyticsText(QStringLiteral("Queue depth: %1").arg(figures.depth), QStringLiteral("queueTitle"));
                  title->setFont(theme.font(TextRole::titleSmall));
                  queue_->setContent(analyticsQueueRow(
                      analyticsIcon(QStringLiteral("queue"), theme.colors.primary),
                      {title,
                       analyticsText(
                           QStringLiteral("Retrying: %1 \u00B7 Failed: %2").arg(figures.retrying).arg(figures.failed),
                           QStringLiteral("queueDetail"), true)},
                      open));
              });
}

// Invalidating comes first, so that the render right after it reads the renewed provider and not
// the failure being retried.
void CommunicationAnalyticsScreen::retryQueue() {
    container_.invalidate(communicationQueueProvider);
    renderQueue();
}

void CommunicationAnalyticsScreen::renderCampaigns() {
    // The result is kept in a named local because the pointer taken from it below is used until
    // the rows are built.
    const AsyncValue<std::vector<CommunicationCampaign>> listed = container_.read(campaignsProvider(campaignSchool_));
    const std::vector<CommunicationCampaign>* campaigns = listed.valueOrNull();
    // Still loading, failed or empty: one row.
    if (listed.isLoading() || listed.hasError() || !campaigns || campaigns->empty()) {
        campaigns_->setContent(analyticsText(QStringLiteral("No campaigns yet"), QStringLiteral("noCampaigns")));
        return;
    }
    auto* rows = new QWidget;
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // Caps the rows at five: 12 campaigns show the first 5 in the provider's order, 3 campaigns
    // show all 3.
    const std::size_t shown = std::min(campaigns->size(), std::size_t(listedCampaigns));
    for (std::size_t at = 0; at < shown; ++at)
        column->addWidget(analyticsCampaignRow((*campaigns)[at]));
    campaigns_->setContent(rows);
}

} // namespace morvik
