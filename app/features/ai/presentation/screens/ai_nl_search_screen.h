#pragma once

#include "app/features/ai/domain/nl_search_service.h"

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <optional>

namespace morvik {

class ContentSlot;
class MorvikTextField;
class ProviderContainer;

// The natural-language search: a question, the nine example chips, and the ERP view it maps to with its
// filters, sample rows and a button that opens the module.
class AiNlSearchScreen final : public QWidget {
    Q_OBJECT

public:
    static const QString previewHeading;

    explicit AiNlSearchScreen(ProviderContainer& container, QWidget* parent = nullptr);

    // The labels of the example chips, in their order.
    static const QStringList& exampleQueries();

    // Searches `query` (put into the field first) or, without one, the field's text.
    void search(const std::optional<QString>& query = std::nullopt);
    const std::optional<NlSearchResult>& lastResult() const { return lastResult_; }

private:
    QWidget* buildResult(const NlSearchResult& result);

    ProviderContainer& container_;
    MorvikTextField* queryField_;
    ContentSlot* resultSlot_;
    std::optional<NlSearchResult> lastResult_;
};

} // namespace morvik
