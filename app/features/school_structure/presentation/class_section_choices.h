#pragma once

#include <QtCore/QString>

#include <functional>

namespace morvik {

class ClassSectionChoice;
class ConsumerScope;
class ProviderContainer;

// Offers in `choice` the active classes of the school in effect, by display order and then name (a name
// that two classes share is followed by its academic year's, in brackets), and the active sections of
// the chosen class by name, as the structure lists hold them; `choice` follows the lists while `scope`
// lives.
void bindClassSectionChoice(ConsumerScope& scope, ClassSectionChoice& choice);

// Runs `onChange` whenever a list that class names come from changes, while `scope` lives.
void watchClassNames(ConsumerScope& scope, std::function<void()> onChange);
// The name the class choice offers for `classId`; the id itself while the lists do not name it.
QString classChoiceName(ProviderContainer& container, const QString& classId);

} // namespace morvik
