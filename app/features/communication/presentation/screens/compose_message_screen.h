#pragma once

#include "app/features/communication/domain/communication_vocabulary.h"
#include "app/features/communication/domain/delivery_outcome.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <optional>
#include <vector>

class QLabel;
class QPushButton;

namespace morvik {

struct OutboundMessage;
template <class T> class AppDropdownField;
class MorvikPrimaryButton;
class MorvikTextField;
class ProviderContainer;

// Writes one message and publishes it as a notice, also putting it into the outbound queue once for each
// chosen channel (in the order the channels were chosen) and sending it at once. It closes with "Sent via
// Notice + ..." only when every chosen channel sent; otherwise it stays with everything typed, shows each
// channel's outcome (sent, simulated, failed, waiting to retry) and keeps the send: pressing again sends
// only what did not go (no second notice, no second push).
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
    // Each channel's outcome of the last press, "<channel>: <outcome>", one a line; hidden before a send.
    QLabel* outcomesLabel() const { return outcomes_; }

    // The send button's action.
    void send();

private:
    // One chosen channel of the kept send: where it went and how it ended.
    struct ChannelSend {
        CommunicationChannel channel;
        QString address;
        std::optional<QString> itemId;
        DeliveryOutcome outcome;
    };
    // What one press tells: the problems (a notice not written, a recipient missing, a queue refusal) and
    // each channel's outcome, in the order they arose.
    struct DeliveryReport {
        QStringList problems;
        std::vector<ChannelSend> outcomes;
        bool allSent() const;
    };

    void toggleChannel(CommunicationChannel channel, bool on);
    void renderChannels();
    void renderOutcomes(const std::vector<ChannelSend>& outcomes);
    DeliveryReport deliver(const QString& title, const QString& body, const QString& recipient);
    ChannelSend sendOver(CommunicationChannel channel, const QString& address, OutboundMessage message,
                         QStringList& problems);

    ProviderContainer& container_;
    const std::optional<QString> channelArgument_;
    const std::optional<QString> category_;
    MorvikTextField* title_;
    AppDropdownField<QString>* type_;
    AppDropdownField<QString>* audience_;
    AppDropdownField<QString>* priority_;
    std::vector<QPushButton*> chips_;
    // The text field last typed in, which keeps the keyboard when a chip is clicked.
    QPointer<QWidget> typing_;
    MorvikTextField* recipient_;
    MorvikTextField* message_;
    MorvikPrimaryButton* send_;
    QPushButton* logs_;
    QLabel* outcomes_;
    std::vector<CommunicationChannel> selected_;
    // The send kept between presses, for the message it names (its title, text, type, audience, priority).
    QString sendingKey_;
    bool noticeCreated_ = false;
    std::vector<ChannelSend> sent_;
};

} // namespace morvik
