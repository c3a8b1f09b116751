#pragma once

namespace morvik {

// While TZ is unset, the C library looks at /etc/localtime again on every local-time conversion (a file
// status call each time a stored date is shown in local time). Naming that same file in TZ once, before
// any conversion, keeps the machine's zone and drops those calls. A TZ already set is left as it is.
// Call at the start of a process, before other threads run.
void pinLocalTimeZone();

} // namespace morvik
