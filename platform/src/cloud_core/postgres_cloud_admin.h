#pragma once

#include "cloud_core/cloud_admin_tool.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTextStream>

namespace morvik {

// morvik-cloud's commands on a shared cloud other than init, connected as the database's owner
// (`ownerInfo`, a libpq connection string) to a database init has prepared: create-account makes the
// account and its profile through the server's account function after the checks the program's calls
// have, and get-doc and set-doc read and write one document as the embedded cloud's tool does. Gives
// the exit code as CloudAdminTool::run does; `checks` are the program's checks of what is written.
int runCloudAdminAsOwner(const QString& ownerInfo, const QStringList& arguments, CloudAdminInput input,
                         CloudAdminChecks checks, QTextStream& out, QTextStream& err);

} // namespace morvik
