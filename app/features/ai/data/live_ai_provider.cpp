/*
 * Sends a completion request to the OpenAI or Gemini web API and turns the answer into a result,
 * or answers locally while the key is a placeholder. `complete` and `streamComplete` both go
 * through `send`, which builds the service's address and body, posts it and parks the callback in
 * `pending_`. `finish` takes the callback out again and hands it what `resultOf` reads from the
 * body. Streaming is a replay of a reply that has already arrived whole. Failures travel as
 * results with an error text.
 */
#include "app/features/ai/data/live_ai_provider.h"

#include "app/core/async/delay_scheduler.h"
#include "app/core/utils/json.h"
#include "app/features/ai/data/ai_completion_text.h"

#include <QtCore/QPointer>
#include <QtCore/QStringDecoder>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

namespace morvik {

namespace {

// A live reply is cut into slices of this length for the replay, with the pause below between
// them.
constexpr qsizetype aiReplaySliceLength = 24;
constexpr std::chrono::milliseconds aiReplayPause{8};

// Accepts the name localhost or a literal loopback IP. Other names are not looked up, so a host
// that merely resolves to this machine does not count.
bool isLoopbackHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// Reads the charset from the content type. For `application/json; charset="utf-8"; x=1` the text
// after the 8 characters of "charset=" is cut at the semicolon and stripped of quotes, leaving
// utf-8. A missing charset, or one the decoder does not know, falls back to UTF-8.
QString aiBodyText(const QByteArray& body, const QByteArray& contentType) {
    const qsizetype at = contentType.toLower().indexOf("charset=");
    if (at >= 0) {
        QByteArray charset = contentType.mid(at + 8).trimmed();
        if (const qsizetype end = charset.indexOf(';'); end >= 0) charset = charset.left(end).trimmed();
        charset.replace('"', "");
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid()) return decoder.decode(body);
    }
    return QString::fromUtf8(body);
}

// A member's text form: text as it is, nothing for none, any other value as its JSON.
QString aiMemberText(const Json& value) {
    if (value.is_string()) return QString::fromStdString(value.get<std::string>());
    if (value.is_null()) return {};
    return QString::fromStdString(value.dump());
}

// A missing member reads as null, the same as one that is null in the JSON. The reference points
// into `object` or to a static value, so it stays good as long as the parsed document does. Like
// the helpers below it throws on a wrong shape, and `resultOf` catches that.
const Json& aiMember(const Json& object, const char* key) {
    static const Json absent;
    if (!object.is_object()) throw std::runtime_error(std::string("\"") + key + "\" of a value that is no object");
    const auto found = object.find(key);
    return found == object.end() ? absent : *found;
}

// Null or missing gives an empty object, so lookups can be chained through absent levels; a value
// of another type throws.
const Json& aiObjectMember(const Json& object, const char* key) {
    static const Json empty = Json::object();
    const Json& value = aiMember(object, key);
    if (value.is_null()) return empty;
    if (!value.is_object()) throw std::runtime_error(std::string("\"") + key + "\" is not an object");
    return value;
}

const Json& aiListMember(const Json& object, const char* key) {
    static const Json empty = Json::array();
    const Json& value = aiMember(object, key);
    if (value.is_null()) return empty;
    if (!value.is_array()) throw std::runtime_error(std::string("\"") + key + "\" is not a list");
    return value;
}

// No value means the service gave no count, which lets the caller estimate; a reported 0 is kept
// as 0. A fractional number is cut towards zero, 12.9 to 12.
std::optional<qint64> aiCount(const Json& object, const char* key) {
    const Json& value = aiMember(object, key);
    if (value.is_null()) return std::nullopt;
    if (!value.is_number()) throw std::runtime_error(std::string("\"") + key + "\" is not a number");
    return value.is_number_integer() ? value.get<qint64>() : static_cast<qint64>(value.get<double>());
}

} // namespace

// Only the base: `send` appends the service's path, so a replacement endpoint must leave that path
// out.
AiLiveEndpoint defaultOpenAiEndpoint() {
    return {QUrl(QStringLiteral("https://api.openai.com"))};
}

AiLiveEndpoint defaultGeminiEndpoint() {
    return {QUrl(QStringLiteral("https://generativelanguage.googleapis.com"))};
}

LiveAiProvider::LiveAiProvider(Service service, QString key, AiLiveEndpoint endpoint, AiStreamPacing pacing)
    : service_(service), key_(std::move(key)), endpoint_(std::move(endpoint)), pacing_(std::move(pacing)),
      network_(std::make_unique<QNetworkAccessManager>()) {}

LiveAiProvider::~LiveAiProvider() {
    // The map is emptied first, so a callback that reaches back into the provider finds no pending
    // request.
    auto pending = std::exchange(pending_, {});
    for (auto& [reply, done] : pending) {
        // `abort` emits `finished` at once. Without the disconnect that would run `finish` during
        // destruction; instead each waiting callback is told of the cancellation directly, so no
        // future or stream is left open.
        QObject::disconnect(reply, nullptr, nullptr, nullptr);
        reply->abort();
        reply->deleteLater();
        done(failed(serviceName() + QStringLiteral(" request cancelled: the provider was closed")));
    }
}

AiProviderId LiveAiProvider::id() const {
    return service_ == Service::openAi ? AiProviderId::openAi : AiProviderId::gemini;
}

QString LiveAiProvider::displayName() const {
    return service_ == Service::openAi ? QStringLiteral("OpenAI") : QStringLiteral("Google Gemini");
}

QString LiveAiProvider::defaultModel() const {
    return service_ == Service::openAi ? QStringLiteral("gpt-4o-mini") : QStringLiteral("gemini-1.5-flash");
}

// The short name that error texts begin with, as in "Gemini HTTP 503: ...", where `displayName`
// says "Google Gemini".
QString LiveAiProvider::serviceName() const {
    return service_ == Service::openAi ? QStringLiteral("OpenAI") : QStringLiteral("Gemini");
}

// Decides between the network and the local reply. `send` does not check it, so both public calls
// ask before sending.
bool LiveAiProvider::isConfigured() const {
    return !AiSettings::isPlaceholderKey(key_);
}

// Error texts that quote Qt or the service go through here, since either may repeat the request
// address, and for Gemini that address holds the key.
AiCompletionResult LiveAiProvider::failed(const QString& error) const {
    return AiCompletionResult{.error = masked(error)};
}

QString LiveAiProvider::masked(QString text) const {
    // An empty search text would match at every position and fill the message with asterisks.
    if (key_.isEmpty()) return text;
    // The key is looked for both as it is and percent-encoded, the form it has in the Gemini
    // address.
    for (const QString& form : {key_, QString::fromLatin1(QUrl::toPercentEncoding(key_))})
        text.replace(form, QStringLiteral("***"));
    return text;
}

// Posts the request and keeps `done` until the reply finishes. With a refused base address `done`
// runs before this returns and the result is null, so callers must have their state ready
// beforehand.
QNetworkReply* LiveAiProvider::send(const AiCompletionRequest& request, Done done) {
    const QUrl& base = endpoint_.baseUrl;
    // Plain HTTP is let through only to this machine, because the key and the school's texts
    // travel with the request.
    const bool secure = base.scheme() == QLatin1String("https") ||
                        (base.scheme() == QLatin1String("http") && isLoopbackHost(base.host()));
    if (!secure) {
        done(failed(serviceName() + QStringLiteral(" base address must use HTTPS")));
        return nullptr;
    }
    QUrl address = base;
    // Drops one trailing slash so the joined path has no double one: "/proxy/" and "/proxy" both
    // give "/proxy/v1/chat/completions", and an empty path gives "/v1/chat/completions".
    const QString basePath = base.path().endsWith(QLatin1Char('/')) ? base.path().chopped(1) : base.path();
    Json body;
    if (service_ == Service::openAi) {
        address.setPath(basePath + QStringLiteral("/v1/chat/completions"));
        Json messages = Json::array();
        messages.push_back({{"role", "system"}, {"content", toStd(request.systemPrompt)}});
        for (const AiChatTurn& turn : request.turns)
            messages.push_back({{"role", toStd(turn.role)}, {"content", toStd(turn.content)}});
        body = {{"model", toStd(request.model)},
                {"messages", messages},
                {"temperature", request.temperature},
                {"max_tokens", request.maxTokens}};
    } else {
        // The model is encoded so that a slash in it stays inside its path segment. Tolerant mode
        // keeps that encoding; the default mode would take the percent sign literally and turn
        // "a%2Fb" into "a%252Fb".
        address.setPath(basePath + QStringLiteral("/v1beta/models/") +
                            QString::fromLatin1(QUrl::toPercentEncoding(request.model)) +
                            QStringLiteral(":generateContent"),
                        QUrl::TolerantMode);
        QUrlQuery query;
        // Encoded first so that a reserved character stays part of the value: a key "a&b" is sent
        // as "a%26b" instead of starting a second parameter.
        query.addQueryItem(QStringLiteral("key"), QString::fromLatin1(QUrl::toPercentEncoding(key_)));
        address.setQuery(query);
        Json contents = Json::array();
        // Gemini calls the assistant's role "model"; turns with any other role are sent as the
        // user's. The system prompt has its own member in the body.
        for (const AiChatTurn& turn : request.turns)
            contents.push_back({{"role", turn.role == QLatin1String("assistant") ? "model" : "user"},
                                {"parts", Json::array({{{"text", toStd(turn.content)}}})}});
        // Keeps `contents` from being empty when the request has only a system prompt.
        if (request.turns.empty())
            contents.push_back({{"role", "user"}, {"parts", Json::array({{{"text", "Hello"}}})}});
        body = {{"systemInstruction", {{"parts", Json::array({{{"text", toStd(request.systemPrompt)}}})}}},
                {"contents", contents},
                {"generationConfig", {{"temperature", request.temperature}, {"maxOutputTokens", request.maxTokens}}}};
    }
    QNetworkRequest outgoing(address);
    outgoing.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (service_ == Service::openAi) outgoing.setRawHeader("Authorization", ("Bearer " + key_).toUtf8());
    outgoing.setTransferTimeout(static_cast<int>(endpoint_.timeout.count()));
    QNetworkReply* reply = network_->post(outgoing, QByteArray::fromStdString(body.dump()));
    // Qt reports `finished` from the event loop, so the callback is stored before `finish` looks
    // for it. The reply is also the connection's context, and the request is captured by copy
    // because token estimates need it later.
    pending_.emplace(reply, std::move(done));
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, request] { finish(reply, request); });
    return reply;
}

void LiveAiProvider::finish(QNetworkReply* reply, const AiCompletionRequest& request) {
    const auto found = pending_.find(reply);
    if (found == pending_.end()) return;
    // Taken out of the map before it is called, so it runs once and a callback that starts another
    // request or closes the provider does not meet this entry. The reply is only marked for
    // deletion, as its body is still read below.
    Done done = std::move(found->second);
    pending_.erase(found);
    reply->deleteLater();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without a status no HTTP answer came, as with an unreachable host. A transfer timeout shows
    // as a cancelled operation, hence the shared wording.
    if (!status.isValid()) {
        const QString reason = reply->error() == QNetworkReply::OperationCanceledError
                                   ? QStringLiteral("the request was cancelled or timed out")
                                   : reply->errorString();
        done(failed(serviceName() + QStringLiteral(" request failed: ") + reason));
        return;
    }
    done(resultOf(status.toInt(), reply->readAll(), reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(),
                  request));
}

AiCompletionResult LiveAiProvider::resultOf(int status, const QByteArray& body, const QByteArray& contentType,
                                            const AiCompletionRequest& request) const {
    // The service's own explanation is in the body, so it is appended as text and not parsed.
    if (status < 200 || status > 299)
        return failed(serviceName() + QStringLiteral(" HTTP ") + QString::number(status) + QStringLiteral(": ") +
                      aiBodyText(body, contentType));
    // Parse errors and the throws of the member helpers both end in the catch below, so a reply of
    // unexpected shape becomes a failed result instead of an exception in the event loop.
    try {
        const Json json = Json::parse(body.constData(), body.constData() + body.size());
        if (!json.is_object()) return failed(serviceName() + QStringLiteral(" response is not a JSON object"));
        AiCompletionResult result;
        std::optional<qint64> promptTokens;
        std::optional<qint64> completionTokens;
        if (service_ == Service::openAi) {
            const Json& choices = aiListMember(json, "choices");
            // Only the first choice is read. An empty list leaves the content empty, which is
            // reported further down.
            if (!choices.empty())
                result.content = aiMemberText(aiMember(aiObjectMember(choices.at(0), "message"), "content"));
            const Json& usage = aiObjectMember(json, "usage");
            promptTokens = aiCount(usage, "prompt_tokens");
            completionTokens = aiCount(usage, "completion_tokens");
        } else {
            const Json& candidates = aiListMember(json, "candidates");
            if (!candidates.empty())
                for (const Json& segment : aiListMember(aiObjectMember(candidates.at(0), "content"), "parts"))
                    result.content += aiMemberText(aiMember(segment, "text"));
            const Json& usage = aiObjectMember(json, "usageMetadata");
            promptTokens = aiCount(usage, "promptTokenCount");
            completionTokens = aiCount(usage, "candidatesTokenCount");
        }
        // Each count is estimated on its own, only if the service left it out. The estimates use
        // the same prompt text and content as the local reply in `complete`.
        result.promptTokens = promptTokens.value_or(estimateAiTokens(aiPromptText(request)));
        result.completionTokens = completionTokens.value_or(estimateAiTokens(result.content));
        // The token counts stay in the result beside the error, so the tokens of a fruitless
        // request can still be recorded.
        if (result.content.isEmpty())
            result.error = QStringLiteral("Empty ") + serviceName() + QStringLiteral(" response");
        return result;
    } catch (const std::exception& error) {
        return failed(serviceName() + QStringLiteral(" response unreadable: ") + QString::fromUtf8(error.what()));
    }
}

QFuture<AiCompletionResult> LiveAiProvider::complete(const AiCompletionRequest& request) {
    if (!isConfigured()) {
        AiCompletionResult local{.content = aiContextReply(request)};
        local.promptTokens = estimateAiTokens(aiPromptText(request));
        local.completionTokens = estimateAiTokens(local.content);
        return QtFuture::makeReadyFuture(local);
    }
    // `QPromise` cannot be copied, so the callback shares it. It is started and its future taken
    // before `send`, which may answer at once.
    auto promise = std::make_shared<QPromise<AiCompletionResult>>();
    promise->start();
    QFuture<AiCompletionResult> future = promise->future();
    send(request, [promise](const AiCompletionResult& result) {
        promise->addResult(result);
        promise->finish();
    });
    return future;
}

Subscription LiveAiProvider::streamComplete(const AiCompletionRequest& request, AiChunkListener listener) {
    if (!isConfigured())
        return simulateAiStream(*pacing_.scheduler, pacing_.random, aiContextReply(request), std::move(listener));
    struct LiveStream {
        bool cancelled = false;
        QPointer<QNetworkReply> reply;
        Subscription replay;
    };
    // Shared by the network callback, the scheduled failure and the returned subscription, so
    // whichever runs last still finds the cancelled flag.
    auto stream = std::make_shared<LiveStream>();
    const QString fallback = serviceName() + QStringLiteral(" error");
    std::shared_ptr<DelayScheduler> scheduler = pacing_.scheduler;
    stream->reply = send(request, [stream, scheduler, fallback, listener](const AiCompletionResult& result) {
        if (stream->cancelled) return;
        const AiCompletionChunk closing{
            .done = true, .promptTokens = result.promptTokens, .completionTokens = result.completionTokens};
        if (result.error || result.content.isEmpty()) {
            // A stream has no error member to fill: the error text arrives as the text of the one
            // closing chunk, with the token counts the result carries.
            AiCompletionChunk failure = closing;
            failure.text = result.error.value_or(fallback);
            // On a later turn, as every chunk comes.
            scheduler->schedule(std::chrono::milliseconds(0), [stream, listener, failure] {
                if (!stream->cancelled) listener(failure);
            });
            return;
        }
        // Kept in the shared state so that cancelling also works once the reply has arrived and
        // only the replay is running.
        stream->replay = replayAiChunks(
            *scheduler, aiFixedSlices(result.content, aiReplaySliceLength), [] { return aiReplayPause; }, closing,
            listener);
    });
    return Subscription([stream] {
        // The flag goes first: `abort` emits `finished` at once, which runs the callback above,
        // and that must see the stream as cancelled or it would schedule a failure chunk. After
        // the reply is deleted the `QPointer` is null and nothing is aborted.
        stream->cancelled = true;
        stream->replay.cancel();
        if (stream->reply) stream->reply->abort();
    });
}

// A placeholder key is accepted here; the provider then answers locally.
std::unique_ptr<AiLlmProvider> makeOpenAiProvider(QString key, AiLiveEndpoint endpoint, AiStreamPacing pacing) {
    return std::make_unique<LiveAiProvider>(LiveAiProvider::Service::openAi, std::move(key), std::move(endpoint),
                                            std::move(pacing));
}

std::unique_ptr<AiLlmProvider> makeGeminiProvider(QString key, AiLiveEndpoint endpoint, AiStreamPacing pacing) {
    return std::make_unique<LiveAiProvider>(LiveAiProvider::Service::gemini, std::move(key), std::move(endpoint),
                                            std::move(pacing));
}

} // namespace morvik
