#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/documents/domain/document_file.h"

#include <QtWidgets/QWidget>

#include <optional>
#include <vector>

namespace morvik {

class ContentSlot;

// The documents of the store, those of exactly the route's category when it gives one, and only the
// favourites when asked: one card each with its star and its view button.
class DocumentListScreen final : public QWidget {
    Q_OBJECT

public:
    DocumentListScreen(ProviderContainer& container, std::optional<QString> category, bool favoritesOnly,
                       QWidget* parent = nullptr);

    const std::optional<QString>& category() const { return category_; }
    bool favoritesOnly() const { return favoritesOnly_; }

private:
    void render();
    QWidget* buildList(const std::vector<DocumentFile>& documents);
    QWidget* buildCard(const DocumentFile& document);
    void toggleFavorite(const QString& id);

    ConsumerScope scope_;
    std::optional<QString> category_;
    bool favoritesOnly_;
    ContentSlot* content_;
};

// "<category> | <size in MiB, two decimals> MB".
QString documentCategoryAndSize(const DocumentFile& document);

} // namespace morvik
