#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/communication/domain/unified_inbox_item.h"

#include <QtWidgets/QWidget>

#include <vector>

class QLabel;
class QListView;
class QProgressBar;
class QPushButton;

namespace morvik {

class ListRefresh;
class ProviderContainer;
class UnifiedInboxModel;

// The reader's notices and notifications in one list ("Communication Inbox"), filtered by a chip; a row
// opens its item's deep link. A failed reload keeps the items shown and says why in red.
class UnifiedInboxScreen final : public QWidget {
    Q_OBJECT

public:
    // The chips' filters, in their order.
    static const QStringList filters;

    explicit UnifiedInboxScreen(ProviderContainer& container, QWidget* parent = nullptr);

    // Loads the inbox again, a bounded step per turn of the event loop from the next one on, showing the
    // progress bar meanwhile.
    void reload();
    bool isLoading() const { return loading_; }
    void choose(const QString& filter);

    const QString& filter() const { return filter_; }
    QPushButton* chip(const QString& filter) const;
    QListView* list() const { return list_; }
    UnifiedInboxModel* model() const { return model_; }
    QProgressBar* progressBar() const { return progress_; }
    QLabel* errorLine() const { return error_; }
    QLabel* emptyText() const { return empty_; }

private:
    void showLoaded(FailureOr<std::vector<UnifiedInboxItem>> loaded);
    void render();
    void open(const QModelIndex& index);

    ProviderContainer& container_;
    std::vector<UnifiedInboxItem> items_;
    QString errorText_;
    bool loading_ = true;
    int generation_ = 0;
    QString filter_ = QStringLiteral("all");

    std::vector<QPushButton*> chips_;
    QProgressBar* progress_;
    QLabel* error_;
    QLabel* empty_;
    QListView* list_;
    UnifiedInboxModel* model_;
    ListRefresh* refresh_;
};

} // namespace morvik
