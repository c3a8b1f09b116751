/*
 * Holds the texts of the communication enums and converts between values and texts. Each enum has
 * one table, and the public functions are thin lookups in it: names go both ways, labels only from
 * value to text. Debug texts are put together from the type's name and the value's name. A new
 * enumerator needs an entry in its table, including the label list where there is one.
 */
#include "app/features/communication/domain/communication_vocabulary.h"

#include "app/core/utils/enum_names.h"

#include <utility>
#include <vector>

namespace morvik {

namespace {

// A value's name and display label.
template <class E> struct VocabularyTexts {
    EnumNames<E> names;
    std::vector<std::pair<E, const char*>> labels;

    // A value without an entry gives a null QString and no error, so a forgotten label shows up as
    // blank text.
    QString label(E value) const {
        for (const auto& [each, text] : labels)
            if (each == value) return QString::fromUtf8(text);
        return {};
    }
};

// The table is a local static, built on first use, so it is ready even when called during the
// initialisation of other static objects. The same pattern serves the other tables.
const VocabularyTexts<CommunicationChannel>& channelTexts() {
    using C = CommunicationChannel;
    // The first list fills the names and the second the labels. They differ beyond capitals, as
    // with "fcm" and "Push (FCM)", so a label cannot be derived from its name.
    static const VocabularyTexts<C> texts{
        {{C::fcm, "fcm"}, {C::whatsapp, "whatsapp"}, {C::email, "email"}, {C::sms, "sms"}},
        {{C::fcm, "Push (FCM)"}, {C::whatsapp, "WhatsApp"}, {C::email, "Email"}, {C::sms, "SMS"}}};
    return texts;
}

// Audiences have names but no labels, hence the plain name table.
const EnumNames<CommunicationAudience>& audienceNames() {
    using A = CommunicationAudience;
    static const EnumNames<A> names{{A::student, "student"}, {A::parent, "parent"}, {A::teacher, "teacher"},
                                    {A::staff, "staff"},     {A::admin, "admin"},   {A::superAdmin, "superAdmin"},
                                    {A::all, "all"}};
    return names;
}

const VocabularyTexts<DeliveryStatus>& deliveryTexts() {
    using D = DeliveryStatus;
    // The two lists are independent, so their order need not agree; a status is found by value in
    // each.
    static const VocabularyTexts<D> texts{{{D::queued, "queued"},
                                           {D::processing, "processing"},
                                           {D::sent, "sent"},
                                           {D::delivered, "delivered"},
                                           {D::failed, "failed"},
                                           {D::retrying, "retrying"},
                                           {D::cancelled, "cancelled"}},
                                          {{D::queued, "Queued"},
                                           {D::processing, "Processing"},
                                           {D::sent, "Sent"},
                                           {D::delivered, "Delivered"},
                                           {D::failed, "Failed"},
                                           {D::retrying, "Retrying"},
                                           {D::cancelled, "Cancelled"}}};
    return texts;
}

// Some names, such as "sent" and "failed", also occur among the delivery statuses. The tables are
// separate, so the caller has to know which kind of status a text stands for.
const VocabularyTexts<CampaignStatus>& campaignTexts() {
    using S = CampaignStatus;
    static const VocabularyTexts<S> texts{{{S::draft, "draft"},
                                           {S::scheduled, "scheduled"},
                                           {S::sending, "sending"},
                                           {S::sent, "sent"},
                                           {S::failed, "failed"},
                                           {S::cancelled, "cancelled"}},
                                          {{S::draft, "Draft"},
                                           {S::scheduled, "Scheduled"},
                                           {S::sending, "Sending"},
                                           {S::sent, "Sent"},
                                           {S::failed, "Failed"},
                                           {S::cancelled, "Cancelled"}}};
    return texts;
}

// For example, "DeliveryStatus" and "sent" give "DeliveryStatus.sent".
QString debugText(const char* typeName, const QString& valueName) {
    return QString::fromLatin1(typeName) + u'.' + valueName;
}

} // namespace

QString communicationChannelName(CommunicationChannel channel) {
    return channelTexts().names.name(channel);
}

QString communicationChannelLabel(CommunicationChannel channel) {
    return channelTexts().label(channel);
}

QString communicationChannelDebugText(CommunicationChannel channel) {
    return debugText("CommunicationChannel", communicationChannelName(channel));
}

// Searches the names and not the display labels, and leaves an unknown text to the caller as an
// empty optional.
std::optional<CommunicationChannel> findCommunicationChannel(const QString& name) {
    return channelTexts().names.find(name);
}

QString communicationAudienceName(CommunicationAudience audience) {
    return audienceNames().name(audience);
}

QString communicationAudienceDebugText(CommunicationAudience audience) {
    return debugText("CommunicationAudience", communicationAudienceName(audience));
}

// Never fails: a text that matches no name becomes `all`, the widest audience. A caller that must
// tell unknown text from a real "all" has to check before calling.
CommunicationAudience communicationAudienceFromString(const QString& text) {
    QString normalized = text.toLower();
    // Dropping underscores lets snake case match: "SUPER_ADMIN" becomes "superadmin".
    normalized.remove(u'_');
    // The search ignores case because the text is now lower case while the stored name
    // "superAdmin" has a capital.
    return audienceNames().find(normalized, Qt::CaseInsensitive).value_or(CommunicationAudience::all);
}

QString deliveryStatusName(DeliveryStatus status) {
    return deliveryTexts().names.name(status);
}

QString deliveryStatusLabel(DeliveryStatus status) {
    return deliveryTexts().label(status);
}

QString deliveryStatusDebugText(DeliveryStatus status) {
    return debugText("DeliveryStatus", deliveryStatusName(status));
}

// Unlike the audience lookup, this applies no normalisation and no fallback, so the caller decides
// what an unknown status means.
std::optional<DeliveryStatus> findDeliveryStatus(const QString& name) {
    return deliveryTexts().names.find(name);
}

QString campaignStatusName(CampaignStatus status) {
    return campaignTexts().names.name(status);
}

QString campaignStatusLabel(CampaignStatus status) {
    return campaignTexts().label(status);
}

QString campaignStatusDebugText(CampaignStatus status) {
    return debugText("CampaignStatus", campaignStatusName(status));
}

// Reverses campaignStatusName: "draft" gives the draft status, and an unlisted name gives none.
std::optional<CampaignStatus> findCampaignStatus(const QString& name) {
    return campaignTexts().names.find(name);
}

} // namespace morvik
