/*
 * Finds the routes that serve a path by a depth-first search that compares whole segments.
 * matchAny tries sibling routes in order and matchFrom consumes one route's pattern, each calling
 * the other until all segments are used up.
 */
#include "app/core/router/route_tree.h"

#include <QtCore/QUrlQuery>

namespace morvik {

QString RouteState::queryParameter(const QString& name) const {
    // A missing parameter gives an empty string, and percent codes are decoded, so "%20" arrives
    // as a space.
    return QUrlQuery(uri).queryItemValue(name, QUrl::FullyDecoded);
}

namespace {

QStringList segmentsOf(const QString& path) {
    // Empty parts are dropped, so "/a//b/" matches like "/a/b".
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// Matches `route` against `segments` from `from` on; on success fills `match` and returns true.
bool matchFrom(const Route& route, const QStringList& segments, qsizetype from, RouteMatch& match);

bool matchAny(const std::vector<Route>& routes, const QStringList& segments, qsizetype from, RouteMatch& match) {
    for (const Route& route : routes) {
        // Each attempt works on a copy, so a failed branch leaves no routes or parameters behind.
        RouteMatch attempt = match;
        if (matchFrom(route, segments, from, attempt)) {
            match = std::move(attempt);
            return true;
        }
    }
    return false;
}

bool matchFrom(const Route& route, const QStringList& segments, qsizetype from, RouteMatch& match) {
    match.chain.push_back(&route);
    // A frame joins the chain but consumes no segment, and it matches only through a child.
    if (route.pattern.isEmpty()) return matchAny(route.children, segments, from, match);

    // Absolute patterns restart at the root: a frame's area routes and top-level routes carry full paths.
    qsizetype at = route.pattern.startsWith(QLatin1Char('/')) ? 0 : from;
    for (const QString& wanted : segmentsOf(route.pattern)) {
        if (at >= segments.size()) return false;
        const QString& actual = segments[at];
        if (wanted.startsWith(QLatin1Char(':'))) {
            // A parameter takes whatever stands there, so a sibling "new" must come before ":id"
            // to be reached.
            match.pathParameters.insert(wanted.mid(1), actual);
        } else if (wanted != actual) {
            return false;
        }
        ++at;
    }
    if (at == segments.size()) return true;
    // Segments are left over, so this route matches only if a child covers the rest.
    return matchAny(route.children, segments, at, match);
}

} // namespace

std::optional<RouteMatch> matchRoute(const std::vector<Route>& routes, const QString& path) {
    RouteMatch match;
    if (matchAny(routes, segmentsOf(path), 0, match)) return match;
    return std::nullopt;
}

} // namespace morvik
