#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace morvik {

// Guards the remembered session's stored copies against editing: each copy carries a message
// authentication code under a key in its own file, readable and writable by its owner only. Whoever
// cannot read the key cannot make a copy that verifies, so editing the role or school in a copy grants
// nothing.
class SessionSeal {
public:
    static constexpr const char* macKey = "mac";

    explicit SessionSeal(QString keyFilePath);

    // The record's JSON text with its code under "mac"; makes the key on first use.
    FailureOr<QString> seal(const Json& record) const;
    // The record (without "mac") when the text is a JSON object whose code verifies.
    FailureOr<Json> open(const QString& text) const;

    const QString& keyFilePath() const { return keyFilePath_; }

private:
    FailureOr<QByteArray> readKey() const;
    FailureOr<QByteArray> readOrCreateKey() const;

    QString keyFilePath_;
};

} // namespace morvik
