#pragma once

#include <QtCore/QString>

#include <optional>

namespace morvik {

// The largest file a school uploads as a document, in megabytes of 1,048,576 bytes (as the document list
// shows sizes): the school's setting "maxUploadSizeMb" of category "Documents", 25 without a positive
// number there.
struct DocumentUploadLimit {
    static constexpr double defaultMegabytes = 25;
    static inline const QString settingCategory = QStringLiteral("Documents");
    static inline const QString settingKey = QStringLiteral("maxUploadSizeMb");

    double megabytes = defaultMegabytes;

    // The limit of the setting's stored value.
    static DocumentUploadLimit ofSetting(const std::optional<QString>& value);

    qint64 bytes() const;
    // "The file is 31.2 MB; the limit is 25 MB." for a file of more bytes than the limit; none for one within it.
    std::optional<QString> refusalOf(qint64 sizeBytes) const;
};

} // namespace morvik
