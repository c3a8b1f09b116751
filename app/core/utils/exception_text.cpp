/*
 * Turns a held exception into text by throwing it again and letting the catch clauses sort out its
 * type.
 */
#include "app/core/utils/exception_text.h"

#include "morvik/platform/async_failure.h"

namespace morvik {

QString exceptionText(std::exception_ptr error) {
    // Rethrowing a null pointer is undefined behaviour, so this check must stay ahead of the try.
    if (!error) return QStringLiteral("no exception");
    try {
        std::rethrow_exception(error);
    } catch (const AsyncFailure& failure) {
        return failure.message();
    } catch (const std::exception& exception) {
        return QString::fromUtf8(exception.what());
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
}

} // namespace morvik
