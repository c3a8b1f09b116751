#pragma once

#include <QtCore/QString>

#include <exception>

namespace morvik {

// The text of a caught exception: a platform failure's message or what() of a standard exception.
QString exceptionText(std::exception_ptr error);

} // namespace morvik
