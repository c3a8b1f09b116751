#pragma once

#include "app/core/router/route_tree.h"

#include <optional>

namespace morvik {

class ProviderContainer;

// The page builders a feature's route rows use.

// A new `Screen` over the container.
template <class Screen> Route::PageBuilder screenPage(ProviderContainer& container) {
    return [&container](const RouteState&) -> QWidget* { return new Screen(container); };
}

// The `Screen` of the record the path's ":id" names.
template <class Screen> Route::PageBuilder recordPage(ProviderContainer& container) {
    return [&container](const RouteState& state) -> QWidget* {
        return new Screen(container, state.pathParameters.value(QStringLiteral("id")));
    };
}

// A `Form` for the record the path's ":id" names, or for a new record when the path has none.
template <class Form> Route::PageBuilder recordFormPage(ProviderContainer& container) {
    return [&container](const RouteState& state) -> QWidget* {
        const auto id = state.pathParameters.constFind(QStringLiteral("id"));
        return new Form(container, id == state.pathParameters.constEnd() ? std::nullopt : std::optional(*id));
    };
}

} // namespace morvik
