#pragma once

#include "morvik/platform/document_database_backend.h"

#include <QtCore/QHash>

#include <vector>

namespace morvik {

// The failure of a read whose stored bytes are not a document.
PlatformError unreadableStoredDocument(const DocumentKey& key);

// The answers of a read of a collection's documents by id, filled in from the store's rows in whatever
// order they come: an id no row named is missing, an id asked for twice is answered twice.
class DocumentReadsById {
public:
    DocumentReadsById(QString collectionPath, const QStringList& ids);

    // The row of `id`: its data, or none when its stored bytes are not a document.
    void found(const QString& id, std::optional<DocumentData> data, qint64 version);
    std::vector<DocumentRead> take() { return std::move(reads_); }

private:
    QString collectionPath_;
    std::vector<DocumentRead> reads_;
    // Where each id was asked for.
    QHash<QString, std::vector<std::size_t>> positions_;
};

} // namespace morvik
