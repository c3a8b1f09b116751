/*
 * Holds the locations of the transport pages, each built on the dashboard's.
 */
#pragma once

#include <QtCore/QString>

namespace morvik::TransportPaths {

// Must stay first: the constants below are initialised in order of definition and read this one.
inline const QString dashboard = QStringLiteral("/dashboard/facilities/transport");
inline const QString vehicles = dashboard + QStringLiteral("/vehicles");
inline const QString drivers = dashboard + QStringLiteral("/drivers");
inline const QString routes = dashboard + QStringLiteral("/routes");
inline const QString assignments = dashboard + QStringLiteral("/assignments");
inline const QString workflow = dashboard + QStringLiteral("/workflow");
inline const QString reports = dashboard + QStringLiteral("/reports");

} // namespace morvik::TransportPaths
