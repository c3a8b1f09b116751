#pragma once

#include <QtCore/QException>
#include <QtCore/QString>

namespace morvik {

// The error an asynchronous platform operation (a QFuture) finishes with.
class AsyncFailure : public QException {
public:
    explicit AsyncFailure(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}

    const QString& message() const { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

    void raise() const override { throw *this; }
    AsyncFailure* clone() const override { return new AsyncFailure(*this); }

private:
    QString message_;
    QByteArray utf8_;
};

} // namespace morvik
