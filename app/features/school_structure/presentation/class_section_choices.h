#pragma once

namespace morvik {

class ClassSectionChoice;
class ConsumerScope;

// Offers in `choice` the active classes of the school in effect, by display order and then name (a name
// that two classes share is followed by its academic year's, in brackets), and the active sections of
// the chosen class by name, as the structure lists hold them; `choice` follows the lists while `scope`
// lives.
void bindClassSectionChoice(ConsumerScope& scope, ClassSectionChoice& choice);

} // namespace morvik
