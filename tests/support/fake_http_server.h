#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QUrl>
#include <QtNetwork/QTcpServer>

#include <vector>

class QTcpSocket;

namespace morvik::testing {

// A local HTTP server on 127.0.0.1 (a free port) for tests: each path answers with its scripted reply, at
// once, when released, or never; every request is recorded. One request per connection.
class FakeHttpServer final : public QObject {
    Q_OBJECT

public:
    enum class Timing { immediate, held, never };

    struct Reply {
        int status = 200;
        QByteArray contentType = "application/json";
        QByteArray body;
        Timing timing = Timing::immediate;
    };

    struct Request {
        QByteArray method;
        QByteArray target;                     // path and query as sent
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    FakeHttpServer();
    ~FakeHttpServer() override;

    // "http://127.0.0.1:<port>".
    QUrl baseUrl() const;
    // The reply of every request whose path (without the query) is `path`; 404 for a path without one.
    void script(const QString& path, Reply reply);
    // Sends the replies being held.
    void release();

    const std::vector<Request>& requests() const { return requests_; }
    // How many connections closed before their reply was sent.
    int abandonedConnections() const { return abandoned_; }

private:
    struct Connection {
        QByteArray received;
        bool answered = false;
    };

    void accept();
    void readFrom(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Reply& reply);

    QTcpServer server_;
    QHash<QString, Reply> replies_;
    QHash<QTcpSocket*, Connection> connections_;
    std::vector<std::pair<QTcpSocket*, Reply>> held_;
    std::vector<Request> requests_;
    int abandoned_ = 0;
};

} // namespace morvik::testing
