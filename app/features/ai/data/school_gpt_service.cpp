/*
 * Keeps users' chat conversations in the database and has new messages answered by the selected AI
 * provider. Pinning, deleting and exporting first pass through ownConversation, which compares the
 * stored owner with the caller. Sending makes its own check because it may also create the
 * document: it loads settings and prompt, checks the owner, reserves quota, stores the question
 * and only then asks for the reply. When the reply is complete, a callback stores the answer and
 * logs the usage.
 */
#include "app/features/ai/data/school_gpt_service.h"

#include "app/core/session/user_role.h"
#include "app/core/utils/uuid.h"
#include "app/features/ai/data/ai_prompt_repository.h"
#include "app/features/ai/data/ai_provider_registry.h"
#include "app/features/ai/data/ai_quota_service.h"
#include "app/features/ai/data/ai_reply_stream.h"
#include "app/features/ai/data/ai_settings_repository.h"
#include "app/features/ai/data/ai_usage_analytics_service.h"
#include "app/features/ai/data/school_gpt_conversation_document.h"
#include "morvik/platform/clock.h"
#include "app/features/ai/data/ai_collections.h"

namespace morvik {

namespace {

// How many of the latest stored messages a send passes on as the conversation so far.
constexpr std::size_t schoolGptHistoryLength = 20;

// Creation, sending, the list query and the owner check share this name; if they differed, a new
// conversation would be neither listed nor recognised as its owner's.
const QString schoolGptUserField = QStringLiteral("userId");

// A document whose owner field is missing or not text belongs to nobody and is refused to every
// caller.
bool schoolGptOwnedBy(const DocumentSnapshot& snapshot, const AppUser& user) {
    const DocumentValue owner = snapshot.get(schoolGptUserField);
    return owner.isText() && owner.toText() == user.uid;
}

// Without a school the field is still written, holding null.
DocumentValue schoolGptSchoolValue(const std::optional<QString>& school) {
    return school ? DocumentValue(*school) : DocumentValue(nullptr);
}

// The latest stored messages in stored order, then the new one.
std::vector<AiChatTurn> schoolGptTurns(const DocumentSnapshot& snapshot, const QString& message,
                                       const QDateTime& readTime) {
    std::vector<AiChatTurn> turns;
    if (snapshot.exists()) {
        const SchoolGptConversation stored = schoolGptConversationFromDocument(snapshot, readTime);
        // With 25 stored messages this gives 5, so entries 5 to 24 are passed on. The size is
        // compared before subtracting because the type is unsigned: 3 - 20 would wrap to a huge
        // index.
        const std::size_t first =
            stored.messages.size() > schoolGptHistoryLength ? stored.messages.size() - schoolGptHistoryLength : 0;
        for (std::size_t i = first; i < stored.messages.size(); ++i)
            turns.push_back({stored.messages[i].role, stored.messages[i].content});
    }
    // The new message comes on top of the stored ones, so a request carries at most 21 turns.
    turns.push_back({QStringLiteral("user"), message});
    return turns;
}

// The fresh id keeps two messages with the same text distinct, so arrayUnion, which skips an
// element already in the array, stores both.
SchoolGptMessage schoolGptMessageNow(const QString& role, const QString& content, const Clock& clock) {
    return SchoolGptMessage{.id = newUuidV4(), .role = role, .content = content, .timestamp = clock.now()};
}

} // namespace

// Missing conversations and those of other users share this failure, so a caller cannot tell from
// it whether an id exists.
Failure schoolGptConversationNotFound() {
    return NotFoundFailure(QStringLiteral("Conversation not found"));
}

SchoolGptService::SchoolGptService(DocumentDatabase documents, SchoolGptDependencies dependencies,
                                   RegisterAccessSources access)
    : documents_(std::move(documents)), dependencies_(std::move(dependencies)), access_(std::move(access)) {}

CollectionReference SchoolGptService::conversations() const {
    return documents_.collection(collections::schoolGptConversations);
}

FailureOr<QString> SchoolGptService::createConversation(const AppUser& user) const {
    const std::optional<QString> school = aiSettingsSchoolFor(access_.school());
    const auto added = conversations().add({{QStringLiteral("title"), QStringLiteral("New chat")},
                                            {schoolGptUserField, user.uid},
                                            {QStringLiteral("schoolId"), schoolGptSchoolValue(school)},
                                            {QStringLiteral("rolePersona"), userRoleString(user.role)},
                                            {QStringLiteral("messages"), DocumentList{}},
                                            {QStringLiteral("pinned"), false},
                                            {QStringLiteral("deleted"), false},
                                            {QStringLiteral("createdAt"), FieldValue::serverTimestamp()},
                                            {QStringLiteral("updatedAt"), FieldValue::serverTimestamp()}});
    if (!added) return failureOf(added.error());
    return added->id();
}

Subscription SchoolGptService::watchConversations(const std::optional<QString>& search, const QString& userId,
                                                  Listener listener) const {
    // The snapshot listener keeps a reference to this clock, so the clock must outlive the
    // subscription.
    const Clock& clock = *dependencies_.clock;
    // The query narrows by owner only. Deleted conversations therefore arrive here too, and the
    // search is applied after reading, in listSchoolGptConversations.
    return conversations()
        .whereEqualTo(schoolGptUserField, userId)
        .addSnapshotListener([listener = std::move(listener), search = search.value_or(QString()),
                              &clock](const PlatformResult<QuerySnapshot>& snapshot) {
            if (!snapshot) {
                listener(failureOf(snapshot.error()));
                return;
            }
            // Taken once per snapshot, so conversations without a readable time get the same one.
            const QDateTime readTime = clock.now();
            std::vector<SchoolGptConversation> read;
            read.reserve(static_cast<std::size_t>(snapshot->size()));
            for (const DocumentSnapshot& document : snapshot.value())
                read.push_back(schoolGptConversationFromDocument(document, readTime));
            listener(listSchoolGptConversations(std::move(read), search));
        });
}

// A snapshot returned from here exists and names the user as its owner, so callers need not check
// again.
FailureOr<DocumentSnapshot> SchoolGptService::ownConversation(const QString& conversationId,
                                                              const AppUser& user) const {
    const auto read = conversations().doc(conversationId).get();
    // Another user's conversation is refused by the rules as well: it is not there for this caller.
    if (!read && read.error().code() == errorCodes::permissionDenied) return schoolGptConversationNotFound();
    if (!read) return failureOf(read.error());
    if (!read->exists() || !schoolGptOwnedBy(*read, user)) return schoolGptConversationNotFound();
    return read.value();
}

// The ownership read comes first, so a conversation of another user is never written to. Only the
// given fields are sent: pin and softDelete leave updatedAt as it was.
FailureOr<void> SchoolGptService::updateOwn(const QString& conversationId, const AppUser& user,
                                            const DocumentMap& fields) const {
    const auto own = ownConversation(conversationId, user);
    if (!own) return own.failure();
    return asFailureOr(own->reference().update(fields));
}

FailureOr<void> SchoolGptService::pin(const QString& conversationId, const AppUser& user, bool pinned) const {
    return updateOwn(conversationId, user, {{QStringLiteral("pinned"), pinned}});
}

FailureOr<void> SchoolGptService::softDelete(const QString& conversationId, const AppUser& user) const {
    // Only the flag changes and the messages stay stored. A later message sent to the same id sets
    // the flag back to false.
    return updateOwn(conversationId, user, {{QStringLiteral("deleted"), true}});
}

FailureOr<QString> SchoolGptService::exportMarkdown(const QString& conversationId, const AppUser& user) const {
    const auto own = ownConversation(conversationId, user);
    if (!own) return own.failure();
    return schoolGptMarkdown(schoolGptConversationFromDocument(*own, dependencies_.clock->now()));
}

Subscription SchoolGptService::sendMessageStreaming(const QString& conversationId, const AppUser& user,
                                                    const QString& message, AiTextStreamListener listener) const {
    // Fixed once and captured, so the settings, prompt, quota, stored field and usage entry agree
    // on one school.
    const std::optional<QString> school = aiSettingsSchoolFor(access_.school());
    // The work captures a copy of the service instead of this, so it does not depend on the
    // calling object staying alive.
    return AiReplyStream::open(std::move(listener), [service = *this, conversationId, user, message,
                                                     school](AiReplyStream& stream) {
        const SchoolGptDependencies& use = service.dependencies_;
        const Clock& clock = *use.clock;
        const auto stored = use.settings->get(school);
        // Settings that cannot be read do not stop the chat; the defaults are used instead.
        const AiSettings settings = stored ? stored.value() : AiSettings::defaults();
        AiLlmProvider& provider = use.registry->select(settings);
        const QString persona = userRoleString(user.role);
        const QString systemPrompt = use.prompts->resolveSystemPrompt(persona, school);

        // A missing document is the caller's to create; another user's is not there for them. The rules
        // refuse to read both alike, and then the write below tells them apart: only a missing one may be
        // created.
        const DocumentReference document = service.conversations().doc(conversationId);
        const auto read = document.get();
        const bool unreadable = !read && read.error().code() == errorCodes::permissionDenied;
        if (!read && !unreadable) {
            stream.end(failureOf(read.error()));
            return;
        }
        // The refusal is given as reply text followed by a normal end, not as a failure, so the
        // listener shows it like an answer. A quota refusal below does the same.
        const auto notFound = [&stream] {
            stream.give(schoolGptConversationNotFound().message);
            stream.end();
        };
        if (read && read->exists() && !schoolGptOwnedBy(*read, user)) return notFound();
        // Reserved after the owner check, so a readable conversation of another user costs no
        // quota, and before the write, so a message refused for quota is not stored.
        const AiQuotaCheck quota = use.quota->reserve(QStringLiteral("ai_chat"), user, school, settings);
        if (!quota.allowed) {
            stream.give(quota.message.value_or(QStringLiteral("AI quota exceeded")));
            stream.end();
            return;
        }
        // Built from the snapshot read before the write below; reading again afterwards would put
        // the new message into the turns twice. The time passed in has no effect on them, since a
        // turn holds only role and content.
        std::vector<AiChatTurn> turns = schoolGptTurns(read ? read.value() : DocumentSnapshot(), message, clock.now());

        const SchoolGptMessage asked = schoolGptMessageNow(QStringLiteral("user"), message, clock);
        // The merged write creates a missing document and otherwise touches only the listed
        // fields, so pinned and createdAt survive. The title is replaced on each send, and a
        // deleted conversation comes back.
        const auto written =
            document.set({{QStringLiteral("messages"), FieldValue::arrayUnion({schoolGptMessageToDocument(asked)})},
                          {QStringLiteral("updatedAt"), FieldValue::serverTimestamp()},
                          {QStringLiteral("title"), schoolGptTitleFor(message)},
                          {schoolGptUserField, user.uid},
                          {QStringLiteral("schoolId"), schoolGptSchoolValue(school)},
                          {QStringLiteral("rolePersona"), persona},
                          {QStringLiteral("deleted"), false}},
                         SetOptions::merged());
        if (!written && written.error().code() == errorCodes::permissionDenied) return notFound();
        if (!written) {
            stream.end(failureOf(written.error()));
            return;
        }

        AiCompletionRequest request{.turns = std::move(turns),
                                    .systemPrompt = systemPrompt,
                                    .model = settings.model,
                                    .temperature = settings.temperature,
                                    .maxTokens = settings.maxTokens,
                                    .metadata = {{QStringLiteral("persona"), userRoleLabel(user.role)},
                                                 {QStringLiteral("schoolId"), school.value_or(QString())}}};
        // Both conditions are needed: the mock provider reports itself as configured, so
        // isConfigured alone would count its replies as real and give them a cost.
        const bool simulated = !(provider.isConfigured() && settings.providerId != AiProviderId::mock);
        const QString providerName = aiProviderIdName(provider.id());
        // The callback runs once the reply is there, so it captures copies; use names a member of
        // the captured service, and capturing it by value copies the dependencies themselves.
        stream.reply(
            AiReplyCall{use.registry, &provider, std::move(request), settings.streaming, QStringLiteral("Error: ")},
            clock,
            [use, document, settings, simulated, providerName, user,
             school](const AiReplyTally& reply) -> std::optional<Failure> {
                // The text is stored without looking at reply.failed, so a failed reply also
                // becomes an assistant message; only the usage entry records the failure.
                const SchoolGptMessage answer =
                    schoolGptMessageNow(QStringLiteral("assistant"), reply.text, *use.clock);
                // A plain update is enough because the write above made sure the document exists,
                // and it leaves the title and owner alone.
                const auto added = document.update(
                    {{QStringLiteral("messages"), FieldValue::arrayUnion({schoolGptMessageToDocument(answer)})},
                     {QStringLiteral("updatedAt"), FieldValue::serverTimestamp()}});
                if (!added) return failureOf(added.error());
                // The switch governs the usage entry only; by now the answer is already stored.
                if (!settings.loggingEnabled) return std::nullopt;
                // An error can also arrive as ordinary text, so success needs both an unset failed
                // flag and a text without the prefix: "Error: timeout" counts as a failure either
                // way. A simulated reply is logged with its token counts but at the default cost.
                use.usage->log(AiUsageEvent{
                    .providerId = providerName,
                    .model = settings.model,
                    .userId = user.uid,
                    .schoolId = school,
                    .latencyMs = reply.latencyMs,
                    .promptTokens = reply.promptTokens,
                    .completionTokens = reply.completionTokens,
                    .success = !reply.failed && !reply.text.startsWith(QStringLiteral("Error:")),
                    .feature = QStringLiteral("school_gpt"),
                    .createdAt = use.clock->now(),
                    .estimatedCostUsd =
                        simulated ? UsdCost()
                                  : estimateAiCostUsd(reply.promptTokens, reply.completionTokens, providerName),
                    .simulated = simulated});
                return std::nullopt;
            });
    });
}

} // namespace morvik
