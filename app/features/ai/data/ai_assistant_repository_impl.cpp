/*
 * Keeps the assistant chat's conversations in the document database and answers each question with
 * a simulated reply built on the spot. Listing queries the signed-in user's documents, turns each
 * into JSON and passes it through the strict readers; sending checks whose document it is, then
 * appends question and reply in one update. Times are ISO-8601 text in the JSON form but message
 * times are stored as database timestamps, so both directions convert them. School and user are
 * read anew on each call.
 */
#include "app/features/ai/data/ai_assistant_repository_impl.h"

#include "app/core/utils/date_time_text.h"
#include "app/core/utils/field_reader.h"
#include "app/core/utils/uuid.h"
#include "app/features/ai/data/ai_settings_repository.h"
#include "morvik/platform/clock.h"
#include "app/features/ai/data/ai_collections.h"

namespace morvik {

namespace {

const QString aiAssistantAuthorField = QStringLiteral("userId");
const QString aiAssistantReplyPrefix = QStringLiteral("[AI Simulated Response] I have received your query about: ");

// Fails in two ways: with the reader's own failure when the key is missing or not text, and with a
// message quoting key and text when the text does not parse.
FailureOr<QDateTime> aiAssistantTime(JsonFieldReader& read, const char* key) {
    const QString text = read.requiredText(key);
    if (read.wrongField()) return wrongFieldFailure(*read.wrongField());
    const std::optional<QDateTime> time = parseIsoDateTime(text);
    if (!time)
        return GenericFailure(QStringLiteral("\"%1\" is not an ISO-8601 time: %2").arg(QString::fromLatin1(key), text));
    return *time;
}

// A missing document, a refused read and a conversation of another user or school share this one
// answer, so a caller cannot tell them apart.
Failure aiAssistantConversationNotFound() {
    return GenericFailure(QStringLiteral("Conversation not found"));
}

// The JSON form carries the time as text; setting the key again replaces it with a database
// timestamp, which getConversations turns back into text before parsing.
DocumentMap aiAssistantMessageDocument(const AiMessage& message) {
    DocumentMap map = documentMapFromJson(aiMessageToJson(message));
    map.set(QStringLiteral("timestamp"), Timestamp::fromDateTime(message.timestamp));
    return map;
}

} // namespace

FailureOr<AiMessage> aiMessageFromJson(const Json& json) {
    if (!json.is_object()) return GenericFailure(QStringLiteral("A message is not an object"));
    JsonFieldReader read(json, FieldReadMode::strict);
    AiMessage message{
        .id = read.requiredText("id"), .role = read.requiredText("role"), .content = read.requiredText("content")};
    // One check after the three reads covers them all, and it comes before the time is parsed.
    if (read.wrongField()) return wrongFieldFailure(*read.wrongField());
    const auto timestamp = aiAssistantTime(read, "timestamp");
    if (!timestamp) return timestamp.failure();
    message.timestamp = *timestamp;
    return message;
}

Json aiMessageToJson(const AiMessage& message) {
    return Json{{"id", toStd(message.id)},
                {"role", toStd(message.role)},
                {"content", toStd(message.content)},
                {"timestamp", toStd(isoDateTimeText(message.timestamp))}};
}

FailureOr<AiConversation> aiConversationFromJson(const Json& json) {
    if (!json.is_object()) return GenericFailure(QStringLiteral("A conversation is not an object"));
    JsonFieldReader read(json, FieldReadMode::strict);
    AiConversation conversation{.id = read.requiredText("id"), .title = read.requiredText("title")};
    if (read.wrongField()) return wrongFieldFailure(*read.wrongField());
    const auto lastUpdated = aiAssistantTime(read, "lastUpdated");
    if (!lastUpdated) return lastUpdated.failure();
    conversation.lastUpdated = *lastUpdated;
    const auto messages = json.find("messages");
    if (messages == json.end() || messages->is_null()) return conversation;
    if (!messages->is_array()) return GenericFailure(QStringLiteral("\"messages\" is not a list"));
    // A single bad message fails the whole conversation; it is not dropped, so no history is shown
    // with a silent gap.
    for (const Json& element : *messages) {
        auto message = aiMessageFromJson(element);
        if (!message) return message.failure();
        conversation.messages.push_back(std::move(*message));
    }
    return conversation;
}

Json aiConversationToJson(const AiConversation& conversation) {
    Json messages = Json::array();
    for (const AiMessage& message : conversation.messages)
        messages.push_back(aiMessageToJson(message));
    return Json{{"id", toStd(conversation.id)},
                {"title", toStd(conversation.title)},
                {"lastUpdated", toStd(isoDateTimeText(conversation.lastUpdated))},
                {"messages", std::move(messages)}};
}

AiAssistantRepositoryImpl::AiAssistantRepositoryImpl(DocumentDatabase documents, RegisterAccessSources access,
                                                     const Clock& clock)
    : documents_(std::move(documents)), access_(std::move(access)), clock_(clock) {}

FailureOr<std::vector<AiConversation>> AiAssistantRepositoryImpl::getConversations() const {
    const std::optional<QString> school = aiSettingsSchoolFor(access_.school());
    const std::optional<AppUser> user = access_.signedInUser();
    // Without a school or a user there is nothing to query, and the caller gets an empty list;
    // sendMessage answers the same case with a failure.
    if (!school || !user) return std::vector<AiConversation>{};
    // A conversation is its author's alone: the list is the signed-in user's own of the school in effect.
    const auto read = documents_.collection(collections::aiConversations)
                          .whereEqualTo(aiAssistantAuthorField, user->uid)
                          .whereEqualTo(QStringLiteral("schoolId"), *school)
                          .get();
    if (!read) return failureOf(read.error());
    // QDateTime holds whole milliseconds, so the microseconds beyond them are passed to the text
    // separately.
    const TimestampToJson isoText = [](const Timestamp& stamp) {
        return DocumentJson(toStd(isoDateTimeText(stamp.toDateTime(), stamp.extraMicroseconds())));
    };
    std::vector<AiConversation> conversations;
    for (const DocumentSnapshot& document : read.value()) {
        Json json = documentMapToJson(document.data(), isoText);
        // The strict reader requires an id, so the document's own id is written in, replacing any
        // id field stored inside it.
        json["id"] = toStd(document.id());
        auto conversation = aiConversationFromJson(json);
        // One unreadable document fails the entire list; its message is kept but handed on as a
        // ServerFailure.
        if (!conversation) return ServerFailure(conversation.failure().message);
        conversations.push_back(std::move(*conversation));
    }
    return conversations;
}

FailureOr<AiMessage> AiAssistantRepositoryImpl::sendMessage(const QString& conversationId,
                                                            const QString& content) const {
    const std::optional<QString> school = aiSettingsSchoolFor(access_.school());
    const std::optional<AppUser> user = access_.signedInUser();
    if (!school || !user) return aiAssistantConversationNotFound();
    const DocumentReference document = documents_.collection(collections::aiConversations).doc(conversationId);
    const auto read = document.get();
    // A read refused for lack of permission must look like a missing document; other errors are
    // passed on as they are.
    if (!read && read.error().code() == errorCodes::permissionDenied) return aiAssistantConversationNotFound();
    if (!read) return failureOf(read.error());
    // Only the user's own conversation of the school in effect: another's is not there for this user.
    if (!read->exists() || read->get(QStringLiteral("schoolId")) != DocumentValue(*school) ||
        read->get(aiAssistantAuthorField) != DocumentValue(user->uid))
        return aiAssistantConversationNotFound();
    const QDateTime now = clock_.now();
    const AiMessage asked{.id = newUuidV4(), .role = QStringLiteral("user"), .content = content, .timestamp = now};
    // The reply is dated one second after the question, 10:00:01 after 10:00:00 for example, so
    // sorting by time keeps the pair in order.
    const AiMessage reply{.id = newUuidV4(),
                          .role = QStringLiteral("assistant"),
                          .content = aiAssistantReplyPrefix + content,
                          .timestamp = now.addSecs(1)};
    // arrayUnion adds to the stored list without rewriting the earlier messages, so one appended
    // meanwhile from elsewhere is not lost. It skips elements equal to stored ones, but the fresh
    // ids keep both entries distinct even when the same question is sent twice. A single update
    // carries both, so a question is not stored without its reply.
    const auto written = document.update(
        {{QStringLiteral("messages"),
          FieldValue::arrayUnion({aiAssistantMessageDocument(asked), aiAssistantMessageDocument(reply)})},
         {QStringLiteral("lastUpdated"), FieldValue::serverTimestamp()}});
    if (!written) return failureOf(written.error());
    return reply;
}

} // namespace morvik
