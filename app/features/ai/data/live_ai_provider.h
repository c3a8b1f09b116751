#pragma once

#include "app/features/ai/data/local_ai_providers.h"

#include <QtCore/QObject>
#include <QtCore/QUrl>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace morvik {

// Where a live provider sends its requests and how long one may take.
struct AiLiveEndpoint {
    QUrl baseUrl;
    std::chrono::milliseconds timeout{90000};
};

// The public endpoints, named in README.md; the deployment may set others.
AiLiveEndpoint defaultOpenAiEndpoint();
AiLiveEndpoint defaultGeminiEndpoint();

// A provider that calls an outside service when its key is no placeholder and answers locally otherwise.
// The reply is fetched whole and replayed in 24-character slices 8 ms apart. The key never appears in an
// error text, and a remote address that is not HTTPS (loopback excepted) is never sent to.
class LiveAiProvider final : public AiLlmProvider {
public:
    enum class Service { openAi, gemini };

    LiveAiProvider(Service service, QString key, AiLiveEndpoint endpoint, AiStreamPacing pacing);
    // Ends every request still waiting with an error result.
    ~LiveAiProvider() override;

    AiProviderId id() const override;
    QString displayName() const override;
    QString defaultModel() const override;
    bool isConfigured() const override;
    QFuture<AiCompletionResult> complete(const AiCompletionRequest& request) override;
    Subscription streamComplete(const AiCompletionRequest& request, AiChunkListener listener) override;

private:
    using Done = std::function<void(const AiCompletionResult&)>;

    // Sends the request, or calls `done` at once when it may not be sent; gives the reply while it runs.
    QNetworkReply* send(const AiCompletionRequest& request, Done done);
    void finish(QNetworkReply* reply, const AiCompletionRequest& request);
    AiCompletionResult resultOf(int status, const QByteArray& body, const QByteArray& contentType,
                                const AiCompletionRequest& request) const;
    AiCompletionResult failed(const QString& error) const;
    QString masked(QString text) const;
    QString serviceName() const;

    Service service_;
    QString key_;
    AiLiveEndpoint endpoint_;
    AiStreamPacing pacing_;
    std::unique_ptr<QNetworkAccessManager> network_;
    std::map<QNetworkReply*, Done> pending_;
};

std::unique_ptr<AiLlmProvider> makeOpenAiProvider(QString key, AiLiveEndpoint endpoint, AiStreamPacing pacing);
std::unique_ptr<AiLlmProvider> makeGeminiProvider(QString key, AiLiveEndpoint endpoint, AiStreamPacing pacing);

} // namespace morvik
