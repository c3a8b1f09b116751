/*
 * A small HTTP server on the loopback interface that answers from scripted replies. Bytes gather
 * per connection until a request is complete; the request is then recorded and its path looked up,
 * and the reply is sent at once or kept until release is called. Everything is driven by socket
 * signals, so the event loop must run for requests to be seen.
 */
#include "support/fake_http_server.h"

#include <QtNetwork/QTcpSocket>

namespace morvik::testing {

namespace {

QByteArray reasonOf(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}

} // namespace

FakeHttpServer::FakeHttpServer() {
    // Port 0 lets the system pick a free port, which baseUrl then reads back.
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, &FakeHttpServer::accept);
}

FakeHttpServer::~FakeHttpServer() {
    // The sockets are children, deleted by the base class after this class's members are gone; a
    // disconnected signal by then would run the handler on a destroyed connections_.
    for (QTcpSocket* socket : connections_.keys())
        socket->disconnect(this);
}

QUrl FakeHttpServer::baseUrl() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()));
}

void FakeHttpServer::script(const QString& path, Reply reply) {
    replies_.insert(path, std::move(reply));
}

void FakeHttpServer::release() {
    // The client may have hung up while its reply was held. Its socket is then no longer in
    // connections_ and may be deleted, so it must not be touched.
    for (auto& [socket, reply] : std::exchange(held_, {}))
        if (connections_.contains(socket)) answer(socket, reply);
}

void FakeHttpServer::accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        socket->setParent(this);
        connections_.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // Counts connections that closed before a reply was sent, including those that never
            // sent a full request.
            if (!connections_.value(socket).answered) ++abandoned_;
            connections_.remove(socket);
            socket->deleteLater();
        });
    }
}

void FakeHttpServer::readFrom(QTcpSocket* socket) {
    Connection& connection = connections_[socket];
    connection.received += socket->readAll();
    const qsizetype headerEnd = connection.received.indexOf("\r\n\r\n");
    // A request may come in several reads; what has arrived stays in the connection until the
    // blank line ending the headers is there.
    if (headerEnd < 0) return;
    Request request;
    const QList<QByteArray> lines = connection.received.left(headerEnd).split('\n');
    const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
    request.method = start.value(0);
    request.target = start.value(1);
    for (qsizetype at = 1; at < lines.size(); ++at) {
        const qsizetype colon = lines[at].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[at].left(colon).trimmed().toLower(), lines[at].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    // The 4 is the blank-line separator: with headers ending at 100 and a content length of 20,
    // the request is complete at 124 bytes.
    if (connection.received.size() < headerEnd + 4 + length) return;
    request.body = connection.received.mid(headerEnd + 4, length);
    requests_.push_back(request);
    const QString path = QString::fromUtf8(
        request.target.left(request.target.indexOf('?') < 0 ? request.target.size() : request.target.indexOf('?')));
    // Replies are found by path alone, so "/a?b=1" gets the one scripted for "/a"; an unscripted
    // path gets a 404 at the default timing.
    const Reply reply = replies_.value(path, Reply{.status = 404, .contentType = "text/plain", .body = "no such path"});
    if (reply.timing == Timing::immediate) answer(socket, reply);
    if (reply.timing == Timing::held) held_.emplace_back(socket, reply);
}

void FakeHttpServer::answer(QTcpSocket* socket, const Reply& reply) {
    // Marked before closing, so that the disconnected handler does not count this connection as
    // abandoned.
    connections_[socket].answered = true;
    QByteArray response = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonOf(reply.status) + "\r\n";
    response += "Content-Type: " + reply.contentType + "\r\n";
    response += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
    socket->write(response + reply.body);
    // Qt closes the socket only after the pending bytes have been written, so the reply is not cut
    // short.
    socket->disconnectFromHost();
}

} // namespace morvik::testing
