#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/state/consumer_scope.h"
#include "app/features/documents/domain/document_file.h"

#include <QtWidgets/QWidget>

#include <optional>

namespace morvik {

class ContentSlot;

// One document: its title, chips, the image itself or a card telling how to view it, and the floating
// "Open / Download" and delete buttons. It loads once, when it opens.
class DocumentPreviewScreen final : public QWidget {
    Q_OBJECT

public:
    DocumentPreviewScreen(ProviderContainer& container, QString documentId, QWidget* parent = nullptr);

    const QString& documentId() const { return documentId_; }

private:
    void load();
    void render();
    QWidget* buildDocument(const DocumentFile& document);
    QWidget* buildImage(const QString& address);
    void open();
    void askToDelete();
    void deleteDocument();

    ConsumerScope scope_;
    QString documentId_;
    bool loading_ = true;
    std::optional<QString> error_;
    std::optional<DocumentFile> document_;
    ContentSlot* content_;
};

} // namespace morvik
