#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/communication/domain/communication_vocabulary.h"

#include <QtWidgets/QWidget>

#include <array>
#include <optional>
#include <vector>

class QPushButton;
class QTabBar;
class QVBoxLayout;

namespace morvik {

class MorvikPrimaryButton;
class MorvikTextField;
class ToggleSwitch;
struct CommunicationConfig;

// The text fields of the gateway settings, in the order of their tabs.
enum class GatewaySettingsField {
    phoneNumberId,
    businessAccountId,
    whatsAppAccessTokenPlaceholder,
    emailProvider,
    fromEmail,
    emailApiKeyPlaceholder,
    smsProvider,
    senderId,
    smsApiKeyPlaceholder,
    maxPerMinute,
    maxRetries,
};
inline constexpr int gatewaySettingsFieldCount = 11;

// Where an administrator switches the four channels on or off, edits their provider settings and the
// queue's limits, seeds the default templates, runs the queue and sends a test message over each channel.
// The form fills once from the first configuration it is given; Save stays off until the configuration
// has loaded, so a save never writes built-in defaults over fields the form does not show.
class CommunicationGatewaySettingsScreen final : public QWidget {
    Q_OBJECT

public:
    explicit CommunicationGatewaySettingsScreen(ProviderContainer& container, QWidget* parent = nullptr);

    QTabBar* tabs() const { return tabs_; }
    // The page of each tab, in the tabs' order.
    const std::vector<QWidget*>& pages() const { return pages_; }
    ToggleSwitch* channelSwitch(CommunicationChannel channel) const;
    MorvikTextField* field(GatewaySettingsField field) const;
    QPushButton* saveButton() const { return save_; }
    MorvikPrimaryButton* seedButton() const { return seed_; }
    MorvikPrimaryButton* processQueueButton() const { return processQueue_; }
    QPushButton* testButton(CommunicationChannel channel) const;
    // The template section: a busy indicator, "Error: ..." or one row per template.
    QWidget* templateList() const { return templateList_; }
    bool isSaving() const { return saving_; }

    void save();
    void seedTemplates();
    void runQueue();
    void runTestSend(CommunicationChannel channel);

private:
    QWidget* pushPage();
    QWidget* whatsAppPage();
    QWidget* emailPage();
    QWidget* smsPage();
    QWidget* templatesPage();
    void addField(QVBoxLayout* column, GatewaySettingsField field, const QString& label, const QString& initial,
                  const QString& hint = {});
    void addSwitch(QVBoxLayout* column, CommunicationChannel channel, const QString& title, const QString& subtitle,
                   bool on);
    void showPage(int index);
    void hydrate(const CommunicationConfig& config);
    void renderSave();
    void renderTemplates();
    std::optional<CommunicationConfig> editedConfig(const CommunicationConfig& start) const;
    QString fieldText(GatewaySettingsField field) const;

    ProviderContainer& container_;
    QTabBar* tabs_;
    std::vector<QWidget*> pages_;
    std::array<ToggleSwitch*, 4> switches_{};
    std::array<MorvikTextField*, gatewaySettingsFieldCount> fields_{};
    std::array<QPushButton*, 4> testButtons_{};
    MorvikPrimaryButton* seed_ = nullptr;
    MorvikPrimaryButton* processQueue_ = nullptr;
    QWidget* templateList_ = nullptr;
    QVBoxLayout* templateRows_ = nullptr;
    QPushButton* save_;
    bool saving_ = false;
    bool hydrated_ = false;
    ConsumerScope scope_;
};

} // namespace morvik
