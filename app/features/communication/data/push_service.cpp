/*
 * Connects the device's push client with the signed-in user's records. `initialize` runs the
 * start-up steps in order: configuration, permission, token, listeners, then the message that
 * opened the program. After that, the client's signals reuse the same token-saving and
 * record-writing methods. Sending does not go through the push client: `sendToUser` and
 * `enqueueBroadcast` write to the document database and report a `SendResult`. The database and
 * the sign-in are asked for anew in each operation, so either may become available after
 * construction.
 */
#include "app/features/communication/data/push_service.h"

#include "app/core/session/core_collections.h"
#include "app/features/communication/data/communication_collections.h"
#include "morvik/platform/collection_names.h"

#include "app/core/async/delay_scheduler.h"
#include "app/core/enterprise/enterprise_platform_bootstrap.h"
#include "app/core/utils/console.h"
#include "app/core/utils/date_time_text.h"
#include "app/core/utils/stack_trace.h"
#include "app/core/push/communication_category.h"
#include "app/core/session/user_role.h"
#include "app/features/communication/data/communication_config_repository.h"
#include "app/features/communication/data/communication_log_repository.h"
#include "app/features/communication/data/outbound_message_dto.h"

#include "morvik/platform/authentication.h"
#include "morvik/platform/document_database.h"
#include "morvik/platform/push_messaging.h"

#include <QtCore/QStringList>

#include <chrono>
#include <stdexcept>

namespace morvik {

namespace {

constexpr auto initialMessageDelay = std::chrono::milliseconds(600);

QString authorizationName(PushAuthorizationStatus status) {
    switch (status) {
    case PushAuthorizationStatus::notDetermined:
        return QStringLiteral("notDetermined");
    case PushAuthorizationStatus::denied:
        return QStringLiteral("denied");
    case PushAuthorizationStatus::authorized:
        return QStringLiteral("authorized");
    case PushAuthorizationStatus::provisional:
        return QStringLiteral("provisional");
    }
    // Reached only by a value outside the enumerators; the switch has no default.
    return QString();
}

// A missing key gives an empty text, so callers can chain fallbacks with `isEmpty` and treat
// absent and empty alike.
QString dataValue(const PushMessage& message, const char* key) {
    const auto found = message.data.find(QString::fromLatin1(key));
    return found == message.data.end() ? QString() : found->second;
}

// An unset text becomes a default `DocumentValue`, so the key is still written; `putOptionalText`
// for queue documents leaves the key out instead.
DocumentValue optionalText(const std::optional<QString>& text) {
    return text ? DocumentValue(*text) : DocumentValue();
}

// Turns a platform failure into an exception, so a run of steps stops at the first one that fails.
// Call it only beneath a try block: `initialize` holds the one for `runInitialization`, while
// token saving and message storing have their own.
template <class T> T valueOrThrow(PlatformResult<T> result) {
    if (!result) throw std::runtime_error(result.error().message().toStdString());
    return std::move(result).value();
}
// Chosen over the template for `PlatformResult<void>`, since a plain function wins an equal match;
// there is no value to hand back.
void valueOrThrow(PlatformResult<void> result) {
    if (!result) throw std::runtime_error(result.error().message().toStdString());
}

} // namespace

PushService::PushService(PushServiceClients clients, QObject* parent) : QObject(parent), clients_(std::move(clients)) {
    // `ownDelays_` keeps the fallback timer alive, while `clients_.delays` is the pointer used
    // everywhere else. After construction that pointer is not null.
    if (!clients_.delays) {
        ownDelays_ = std::make_unique<QtDelayScheduler>();
        clients_.delays = ownDelays_.get();
    }
}

// Defined here because the header only declares `DelayScheduler`, and the `unique_ptr` to it needs
// the complete type to delete it.
PushService::~PushService() = default;

void PushService::initialize(MessageCallback onOpen, MessageCallback onForeground) {
    // Once initialisation has finished, the callbacks of a later call are dropped along with it.
    if (initialized_) return;
    // An empty foreground callback leaves the one already held, whereas `onOpen` replaces its
    // predecessor even when empty.
    if (onForeground) onForeground_ = std::move(onForeground);
    onOpen_ = std::move(onOpen);
    // A throw leaves `initialized_` false, so the next call goes through the steps again.
    try {
        runInitialization();
    } catch (const std::exception& error) {
        Console::writeLine(QStringLiteral("[FCM] initialize failed: ") + QString::fromUtf8(error.what()) + u'\n' +
                           currentStackTrace());
    }
}

void PushService::runInitialization() {
    // Returns without marking the service initialised, so a call made once the cloud app exists
    // can still do the work.
    if (!clients_.cloudAppExists || !clients_.cloudAppExists()) return;
    if (!clients_.push) throw std::runtime_error("no push client is registered");
    // Read before permission is requested, so a user is not prompted for a push that is switched
    // off. A missing database skips the check and leaves push on as well.
    if (const auto database = clients_.database ? clients_.database() : nullptr) {
        // An unreadable configuration leaves push on.
        if (const auto config = CommunicationConfigRepository(*database).getConfig(std::nullopt);
            config && !config->push.enabled) {
            Console::writeLine(QStringLiteral("[FCM] disabled via communication_config"));
            // Switched off counts as finished: later calls return at once, and no token is fetched
            // and no listener attached in this run.
            initialized_ = true;
            return;
        }
    }
    // Only a failed request stops the start-up. An answer of denied is logged and the steps go on,
    // so the token and listeners do not depend on it.
    const PushAuthorizationStatus permission = valueOrThrow(clients_.push->requestPermission());
    Console::writeLine(QStringLiteral("[FCM] permission=") + authorizationName(permission));
    valueOrThrow(clients_.push->setForegroundPresentationOptions(true, true, true));
    // A missing token is logged by `safeGetToken` and does not end the start-up; one that arrives
    // later comes through `tokenRefreshed`.
    if (const auto token = safeGetToken()) {
        currentToken_ = token;
        saveTokenToDatabase(*token);
    }
    attachListeners();
    if (const auto opened = clients_.push->initialMessage()) {
        Console::writeLine(QStringLiteral("[FCM:terminated-open] ") + opened->messageId);
        // The message is copied into the callback because `opened` is gone when the delay ends.
        // `onOpen_` is looked up at that moment, not captured.
        clients_.delays->schedule(initialMessageDelay, [this, message = *opened] {
            if (onOpen_) onOpen_(message);
        });
    }
    // Set last, so an exception in a step above leaves the service open to another try.
    initialized_ = true;
}

// Listeners are attached once, however often an unfinished initialisation is retried, so no
// message is stored twice.
void PushService::attachListeners() {
    // Kept apart from `initialized_`, which is still false while a start-up is being retried.
    if (listening_) return;
    listening_ = true;
    PushMessagingPlugin* push = clients_.push.get();
    // `this` is the context object of these connections, so Qt drops them when the service is
    // destroyed. The token is held in `currentToken_` even if nobody is signed in and the saving
    // returns early.
    connect(push, &PushMessagingPlugin::tokenRefreshed, this, [this](const QString& token) {
        currentToken_ = token;
        saveTokenToDatabase(token);
    });
    // Storing comes before the callback, so a listener that reloads notifications runs after the
    // write was attempted. Storing catches its own exceptions, so a failed write does not keep the
    // message from the callback.
    connect(push, &PushMessagingPlugin::messageReceived, this, [this](const PushMessage& message) {
        Console::writeLine(QStringLiteral("[FCM:foreground] ") + message.messageId);
        persistIncomingNotification(message);
        if (onForeground_) onForeground_(message);
    });
    // Opening only hands the message on; no notification record is written here.
    connect(push, &PushMessagingPlugin::messageOpened, this, [this](const PushMessage& message) {
        Console::writeLine(QStringLiteral("[FCM:opened] ") + message.messageId);
        if (onOpen_) onOpen_(message);
    });
}

// Needs a push client, which `runInitialization` has checked before calling. Failure is logged and
// returned as nullopt, not thrown, since the start-up can go on without a token.
std::optional<QString> PushService::safeGetToken() {
    const auto token = clients_.push->getToken();
    if (!token) {
        Console::writeLine(QStringLiteral("[FCM] getToken failed: ") + token.error().message());
        return std::nullopt;
    }
    return *token;
}

// No authentication client and no signed-in user give the same nullopt, which both callers take as
// nothing to store.
std::optional<QString> PushService::signedInUid() const {
    Authentication* auth = clients_.authentication ? clients_.authentication() : nullptr;
    if (!auth || !auth->currentUser()) return std::nullopt;
    return auth->currentUser()->uid;
}

void PushService::saveTokenToDatabase(const QString& token, const std::optional<QString>& role,
                                      const std::optional<QString>& schoolId) {
    try {
        const auto uid = signedInUid();
        // Nobody being signed in is an ordinary state, so this leaves without a log line, while a
        // missing database is reported.
        if (!uid) return;
        const auto database = clients_.database ? clients_.database() : nullptr;
        if (!database) throw std::runtime_error("the document database is not available");
        const DocumentReference user = database->collection(collections::users).doc(*uid);
        // The token is also the document's id, so saving it again updates one document, and a
        // user's other devices keep theirs.
        valueOrThrow(user.collection(collections::tokens)
                         .doc(token)
                         .set(DocumentMap{{QStringLiteral("token"), token},
                                          {QStringLiteral("platform"), runningPlatformLabel()},
                                          {QStringLiteral("role"), optionalText(role)},
                                          {QStringLiteral("schoolId"), optionalText(schoolId)},
                                          {QStringLiteral("updatedAt"), FieldValue::serverTimestamp()},
                                          {QStringLiteral("createdAt"), FieldValue::serverTimestamp()}},
                              SetOptions::merged()));
        // The user document holds just the token saved last. The merge keeps the user's other
        // fields, and a failure of the write above skips this one.
        valueOrThrow(user.set(DocumentMap{{QStringLiteral("fcmToken"), token},
                                          {QStringLiteral("fcmTokenUpdatedAt"), FieldValue::serverTimestamp()}},
                              SetOptions::merged()));
    } catch (const std::exception& error) {
        Console::writeLine(QStringLiteral("[FCM] saveToken failed: ") + QString::fromUtf8(error.what()));
    }
}

void PushService::subscribeForUser(const QString& role, const std::optional<QString>& schoolId) {
    QString prefix = QStringLiteral("school");
    // A school's gateway settings are its staff's to read: a family's read would be refused, which
    // leaves the default prefix, so it is not made.
    const bool family = role == userRoleString(UserRole::parent) || role == userRoleString(UserRole::student);
    // The condition covers `!family && clients_.database` as a whole, so a family gets a null
    // database and skips the read.
    if (const auto database = !family && clients_.database ? clients_.database() : nullptr) {
        // A failed read leaves the prefix "school", and subscribing goes on.
        if (const auto config = CommunicationConfigRepository(*database).getConfig(schoolId))
            prefix = config->push.topicPrefix;
    }
    QStringList topics{QStringLiteral("all_users"), QStringLiteral("role_") + role};
    if (schoolId && !schoolId->isEmpty()) {
        // With the default prefix, school "s1" and role "teacher", the list is all_users,
        // role_teacher, school_s1 and school_s1_teacher. Without a school only the first two
        // remain.
        topics << prefix + u'_' + *schoolId << prefix + u'_' + *schoolId + u'_' + role;
    }
    // A configured prefix can make two names equal: prefix "role" with a school id that matches
    // the role text gives the same topic twice.
    topics.removeDuplicates();
    for (const QString& topic : topics) {
        // A missing client is turned into a failed result, so it takes the same path as a refused
        // subscription.
        const auto subscribed =
            clients_.push
                ? clients_.push->subscribeToTopic(topic)
                : PlatformResult<void>(PlatformError(QStringLiteral("unavailable"), QStringLiteral("no push client")));
        // The first failure ends the loop. Topics before it stay subscribed and those after it are
        // not tried.
        if (!subscribed) {
            Console::writeLine(QStringLiteral("[FCM] subscribe failed: ") + subscribed.error().message());
            return;
        }
        Console::writeLine(QStringLiteral("[FCM] subscribed topic=") + topic);
    }
}

// Stores a foreground message as an unread notification of whoever is signed in at that moment;
// with nobody signed in, nothing is written.
void PushService::persistIncomingNotification(const PushMessage& message) {
    try {
        const auto uid = signedInUid();
        if (!uid) return;
        const auto database = clients_.database ? clients_.database() : nullptr;
        if (!database) throw std::runtime_error("the document database is not available");
        // The message's own title wins, then "title" in its data, then a fixed word, so a
        // data-only message still gets a heading. The body has no fixed word and may stay empty.
        QString title = message.title;
        if (title.isEmpty()) title = dataValue(message, "title");
        if (title.isEmpty()) title = QStringLiteral("Notification");
        QString text = message.body;
        if (text.isEmpty()) text = dataValue(message, "body");
        if (text.isEmpty()) text = dataValue(message, "message");
        // The category may come under "category" or "type". The resolved value fills two fields
        // below: its display form and its name.
        QString categoryText = dataValue(message, "category");
        if (categoryText.isEmpty()) categoryText = dataValue(message, "type");
        if (categoryText.isEmpty()) categoryText = QStringLiteral("general");
        const CommunicationCategory category = communicationCategoryFromString(categoryText);
        DocumentMap data;
        for (const auto& [key, value] : message.data)
            data.set(key, value);
        // `add` picks a new id per call, so receiving a message twice would give two records; the
        // message's own id is kept in "fcmMessageId".
        valueOrThrow(database->collection(collections::notifications)
                         .add(DocumentMap{{QStringLiteral("userId"), *uid},
                                          {QStringLiteral("title"), title},
                                          {QStringLiteral("message"), text},
                                          {QStringLiteral("category"), communicationCategoryUiCategory(category)},
                                          {QStringLiteral("notificationType"), communicationCategoryName(category)},
                                          {QStringLiteral("timestamp"), isoDateTimeText(clients_.clock->now())},
                                          {QStringLiteral("createdAt"), FieldValue::serverTimestamp()},
                                          {QStringLiteral("isRead"), false},
                                          {QStringLiteral("isArchived"), false},
                                          {QStringLiteral("data"), data},
                                          {QStringLiteral("fcmMessageId"), message.messageId},
                                          {QStringLiteral("channel"), QStringLiteral("fcm")}}));
    } catch (const std::exception& error) {
        Console::writeLine(QStringLiteral("[FCM] persist incoming failed: ") + QString::fromUtf8(error.what()));
    }
}

// Both writes must succeed for an ok result, which carries the notification record's id. Passing
// the same keys again is what makes a repeated send recognisable; with empty keys each call is a
// new send.
SendResult PushService::sendToUser(const QString& userId, const QString& title, const QString& body,
                                   CommunicationCategory category, const std::optional<QString>& schoolId,
                                   const Json& data, const PushSendKeys& keys) {
    const QDateTime now = clients_.clock->now();
    const auto database = clients_.database ? clients_.database() : nullptr;
    if (!database) return SendResult::fail(QStringLiteral("the document database is not available"));
    const CollectionReference notifications = database->collection(collections::notifications);
    // A given key addresses the same document on each run, while `doc()` without one makes a fresh
    // id.
    const DocumentReference record =
        keys.notificationId.isEmpty() ? notifications.doc() : notifications.doc(keys.notificationId);
    if (!keys.logId.isEmpty()) {
        // The log entry is a send's last write: with it stored, a run that ended before recording its
        // outcome had sent already, and the record is now its addressee's, which the school's staff
        // may create but not rewrite.
        const auto earlier = database->collection(collections::communicationLogs).doc(keys.logId).get();
        // If the log cannot be read, it is unknown whether the push was sent, so the send fails
        // before anything is written.
        if (!earlier) return SendResult::fail(earlier.error().message());
        if (earlier->exists()) return SendResult::ok(record.id());
    }
    // Written without merge, so a repeat after a run that stopped between record and log replaces
    // the whole record under the same id and does not add a second.
    const auto written =
        record.set(DocumentMap{{QStringLiteral("userId"), userId},
                               {QStringLiteral("title"), title},
                               {QStringLiteral("message"), body},
                               {QStringLiteral("category"), communicationCategoryUiCategory(category)},
                               {QStringLiteral("notificationType"), communicationCategoryName(category)},
                               {QStringLiteral("timestamp"), isoDateTimeText(now)},
                               {QStringLiteral("createdAt"), FieldValue::serverTimestamp()},
                               {QStringLiteral("isRead"), false},
                               {QStringLiteral("isArchived"), false},
                               {QStringLiteral("schoolId"), optionalText(schoolId)},
                               {QStringLiteral("data"), documentMapFromJson(data)},
                               {QStringLiteral("channel"), QStringLiteral("fcm")}});
    if (!written) return SendResult::fail(written.error().message());

    CommunicationLog entry;
    // Must be the id looked up above; under another id, a repeated send would not find this entry.
    entry.id = keys.logId;
    entry.channel = CommunicationChannel::fcm;
    entry.category = category;
    entry.status = DeliveryStatus::sent;
    entry.title = title;
    entry.body = body;
    entry.createdAt = now;
    entry.schoolId = schoolId;
    entry.userId = userId;
    // The record's id stands in the log as the provider's message id, which links the entry to the
    // notification and equals the id in the result.
    entry.providerMessageId = record.id();
    entry.attempts = 1;
    entry.metadata = data;
    const FailureOr<QString> logged = CommunicationLogRepository(*database, *clients_.clock).writeLog(entry);
    // After this failure, a retry with the same keys finds no log entry, writes the record again
    // and tries the log once more.
    if (!logged) return SendResult::fail(logged.failure().message);
    return SendResult::ok(record.id());
}

SendResult PushService::enqueueBroadcast(CommunicationAudience audience, const QString& title, const QString& body,
                                         CommunicationCategory category, const std::optional<QString>& schoolId,
                                         const Json& data) {
    const auto database = clients_.database ? clients_.database() : nullptr;
    if (!database) return SendResult::fail(QStringLiteral("the document database is not available"));
    // The id is made before the write, so it can be stored inside the message and returned
    // afterwards.
    const DocumentReference document = database->collection(collections::communicationQueue).doc();
    QueuedMessage item;
    item.id = document.id();
    item.message.id = document.id();
    item.message.channel = CommunicationChannel::fcm;
    item.message.category = category;
    item.message.title = title;
    item.message.body = body;
    item.message.schoolId = schoolId;
    item.message.audience = audience;
    item.message.data = data;
    item.createdAt = clients_.clock->now();
    DocumentMap stored = queuedMessageToDocument(item);
    // Replaces the local clock's time that `queuedMessageToDocument` has just put there, so it
    // must come after that call.
    stored.set(QStringLiteral("createdAt"), FieldValue::serverTimestamp());
    // Marks the item as a broadcast, for a sender outside the program.
    stored.set(QStringLiteral("audience"), communicationAudienceName(audience));
    const auto written = document.set(stored);
    if (!written) return SendResult::fail(written.error().message());
    return SendResult::ok(document.id());
}

} // namespace morvik
