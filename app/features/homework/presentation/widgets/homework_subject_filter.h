#pragma once

#include <QtCore/QString>

#include <functional>

namespace morvik {

template <class T> class AppDropdownField;

// The homework lists' "Subject" filter: "All Subjects" (the empty value) and the subjects homework is set in.
AppDropdownField<QString>* homeworkSubjectFilter(std::function<void(const QString&)> onChanged);

} // namespace morvik
