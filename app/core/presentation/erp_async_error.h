#pragma once

#include "app/core/presentation/erp_empty_state.h"

namespace morvik {

struct Failure;

// A failed load shown as an empty state, with wording for permission and network errors and a Retry
// button (disabled without a retry action).
class ErpAsyncError final : public ErpEmptyState {
    Q_OBJECT

public:
    // The error's text: a failure's text form ("ServerFailure: ..."), or the text given.
    ErpAsyncError(const QString& error, std::function<void()> onRetry = {}, const QString& title = {},
                  QWidget* parent = nullptr);
    ErpAsyncError(const Failure& failure, std::function<void()> onRetry = {}, const QString& title = {},
                  QWidget* parent = nullptr);

    static bool isPermissionError(const QString& error);
    static bool isNetworkError(const QString& error);
};

} // namespace morvik
