/*
 * Builds the documents screens from the address the router matched. Each builder keeps a reference
 * to the container, which must therefore outlive it, and the three written out here return a new
 * widget without a parent, so whoever calls the builder has to take ownership.
 */
#include "app/features/documents/presentation/documents_routes.h"

#include "app/core/router/route_pages.h"
#include "app/features/documents/presentation/screens/document_list_screen.h"
#include "app/features/documents/presentation/screens/document_preview_screen.h"
#include "app/features/documents/presentation/screens/document_upload_screen.h"
#include "app/features/documents/presentation/screens/documents_dashboard_screen.h"

#include <QtCore/QUrlQuery>

namespace morvik {

namespace {

// Tells a missing query item from an empty one: "?category=" gives an empty text, which the list
// then matches exactly, while no "category" gives none and so no filter. Percent codes are
// decoded, so "Exam%20Papers" reads "Exam Papers".
std::optional<QString> documentQueryText(const RouteState& state, const QString& name) {
    const QUrlQuery query(state.uri);
    if (!query.hasQueryItem(name)) return std::nullopt;
    return query.queryItemValue(name, QUrl::FullyDecoded);
}

} // namespace

Route::PageBuilder documentsDashboardPage(ProviderContainer& container) {
    return screenPage<DocumentsDashboardScreen>(container);
}

Route::PageBuilder documentListPage(ProviderContainer& container) {
    return [&container](const RouteState& state) -> QWidget* {
        // A missing "favorites" compares unequal to "true", so the filter stays off.
        return new DocumentListScreen(container, documentQueryText(state, QStringLiteral("category")),
                                      documentQueryText(state, QStringLiteral("favorites")) == QLatin1String("true"));
    };
}

Route::PageBuilder documentUploadPage(ProviderContainer& container) {
    return [&container](const RouteState& state) -> QWidget* {
        return new DocumentUploadScreen(container, documentQueryText(state, QStringLiteral("category")),
                                        documentQueryText(state, QStringLiteral("kind")),
                                        documentQueryText(state, QStringLiteral("ownerId")));
    };
}

Route::PageBuilder documentPreviewPage(ProviderContainer& container) {
    return [&container](const RouteState& state) -> QWidget* {
        return new DocumentPreviewScreen(container, state.pathParameters.value(QStringLiteral("id")));
    };
}

} // namespace morvik
