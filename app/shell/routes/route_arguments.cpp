/*
 * Turns a matched location into the values a screen needs. The plain functions read path and query
 * text from a RouteState; the reader factories wrap them in closures that append to a
 * RouteArguments, so the order of a row's readers becomes the order of its arguments. Extras
 * passed along with the navigation are checked or described here as well.
 */
#include "app/shell/routes/route_arguments.h"

#include <QtCore/QStringList>
#include <QtCore/QUrlQuery>
#include <QtCore/QVariantMap>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#endif

namespace morvik {
namespace {

QString typeName(const std::type_info& type) {
#if __has_include(<cxxabi.h>)
    int status = 0;
    // __cxa_demangle allocates the text with malloc, so the pointer releases it with std::free
    // rather than delete.
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                          &std::free);
    if (status == 0 && demangled) return QString::fromUtf8(demangled.get());
#endif
    return QString::fromUtf8(type.name());
}

} // namespace

// The first match wins; a later argument of the same name stays in the list but cannot be reached
// here.
QVariant RouteArguments::value(const QString& name) const {
    for (const RouteArgument& argument : values) {
        if (argument.name == name) return argument.value;
    }
    return {};
}

void throwMissingExtra(const char* what) {
    throw RouteArgumentError(std::string("This page needs ") + what + " passed along with the navigation");
}

QString pathText(const RouteState& state, const QString& name) {
    return state.pathParameters.value(name);
}

// Keeps absent and empty apart: "?tab=" gives an empty text, a location without "tab" gives
// nullopt.
std::optional<QString> queryText(const RouteState& state, const QString& name) {
    const QUrlQuery query(state.uri);
    if (!query.hasQueryItem(name)) return std::nullopt;
    return query.queryItemValue(name, QUrl::FullyDecoded);
}

QString queryTextOr(const RouteState& state, const QString& name, const QString& fallback) {
    return queryText(state, name).value_or(fallback);
}

// An absent parameter equals no text, so the result is false even when `wanted` is empty.
bool queryIs(const RouteState& state, const QString& name, const QString& wanted) {
    return queryText(state, name) == wanted;
}

// The casts match exact types only: a std::string is reported by its type name, not as text. A
// QVariantMap with keys b and a reads "a map of 2 keys: a, b", since the map keeps its keys
// sorted.
QString describeExtra(const std::any& extra) {
    if (!extra.has_value()) return QStringLiteral("nothing");
    if (const auto* text = std::any_cast<QString>(&extra)) return QStringLiteral("the text \u201C%1\u201D").arg(*text);
    if (const auto* map = std::any_cast<QVariantMap>(&extra)) {
        return QStringLiteral("a map of %1 keys: %2").arg(map->size()).arg(QStringList(map->keys()).join(u", "));
    }
    return QStringLiteral("a value of type %1").arg(typeName(extra.type()));
}

RouteArgumentReader pathArgument(const QString& name) {
    return [name](const RouteState& state, RouteArguments& arguments) {
        arguments.values.push_back({name, pathText(state, name)});
    };
}

// An absent parameter still adds an entry, with an invalid value, so the arguments after it keep
// their positions.
RouteArgumentReader queryArgument(const QString& name) {
    return [name](const RouteState& state, RouteArguments& arguments) {
        const std::optional<QString> text = queryText(state, name);
        arguments.values.push_back({name, text ? QVariant(*text) : QVariant()});
    };
}

RouteArgumentReader queryArgumentOr(const QString& name, const QString& fallback) {
    return [name, fallback](const RouteState& state, RouteArguments& arguments) {
        arguments.values.push_back({name, queryTextOr(state, name, fallback)});
    };
}

RouteArgumentReader queryFlagArgument(const QString& name, const QString& query, const QString& wanted) {
    return [name, query, wanted](const RouteState& state, RouteArguments& arguments) {
        arguments.values.push_back({name, queryIs(state, query, wanted)});
    };
}

RouteArgumentReader fixedArgument(const QString& name, const QVariant& value) {
    return [name, value](const RouteState&, RouteArguments& arguments) { arguments.values.push_back({name, value}); };
}

// Keeps the bare pointer, so `what` must outlive the reader; a string literal does. Only presence
// is checked, not the type.
RouteArgumentReader requiredExtraArgument(const char* what) {
    return [what](const RouteState& state, RouteArguments& arguments) {
        if (!state.extra.has_value()) throwMissingExtra(what);
        arguments.extraDescription = describeExtra(state.extra);
    };
}

} // namespace morvik
