#pragma once

#include "app/features/communication/domain/communication_vocabulary.h"

#include <QtWidgets/QWidget>

#include <optional>
#include <vector>

class QPushButton;

namespace morvik {

template <class T> class AppDropdownField;
class MorvikPrimaryButton;
class MorvikTextField;
class ProviderContainer;

// Writes one message and publishes it as a notice, also putting it into the outbound queue once for each
// chosen channel (in the order the channels were chosen) and sending it at once. Every failure is collected
// and shown line by line; the screen stays with everything typed until all went through.
class ComposeMessageScreen final : public QWidget {
    Q_OBJECT

public:
    static const QStringList types;
    static const QStringList audiences;
    static const QStringList priorities;

    // `channel` preselects a channel (see `presetChannel`); `category`, when given (even empty), is the
    // category of every queued message in place of the selected type.
    ComposeMessageScreen(ProviderContainer& container, std::optional<QString> channel, std::optional<QString> category,
                         QWidget* parent = nullptr);

    // "whatsapp"/"wa", "sms"/"text", "email"/"mail", "fcm"/"push"/"notification", in any case and with
    // spaces around; none for anything else.
    static std::optional<CommunicationChannel> presetChannel(const std::optional<QString>& argument);

    const std::optional<QString>& channelArgument() const { return channelArgument_; }
    const std::optional<QString>& categoryArgument() const { return category_; }

    MorvikTextField* titleField() const { return title_; }
    MorvikTextField* messageField() const { return message_; }
    MorvikTextField* recipientField() const { return recipient_; }
    AppDropdownField<QString>* typeField() const { return type_; }
    AppDropdownField<QString>* audienceField() const { return audience_; }
    AppDropdownField<QString>* priorityField() const { return priority_; }
    QPushButton* channelChip(CommunicationChannel channel) const;
    const std::vector<CommunicationChannel>& selectedChannels() const { return selected_; }
    MorvikPrimaryButton* sendButton() const { return send_; }
    QPushButton* logsButton() const { return logs_; }

    // The send button's action.
    void send();

private:
    void toggleChannel(CommunicationChannel channel, bool on);
    void renderChannels();
    QStringList deliver(const QString& title, const QString& body, const QString& recipient);

    ProviderContainer& container_;
    const std::optional<QString> channelArgument_;
    const std::optional<QString> category_;
    MorvikTextField* title_;
    AppDropdownField<QString>* type_;
    AppDropdownField<QString>* audience_;
    AppDropdownField<QString>* priority_;
    std::vector<QPushButton*> chips_;
    MorvikTextField* recipient_;
    MorvikTextField* message_;
    MorvikPrimaryButton* send_;
    QPushButton* logs_;
    std::vector<CommunicationChannel> selected_;
};

} // namespace morvik
