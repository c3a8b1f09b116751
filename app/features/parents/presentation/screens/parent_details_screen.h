#pragma once

#include "app/core/presentation/registers/register_details_screen.h"

namespace morvik {

// One parent's profile: the pair with their code, the father's, the mother's and the contact's details,
// the address, the linked students (as chips with their names, with a way to the student register) and
// the documents. It reads the parent when it opens and whenever the register changes; no edit or
// archive of its own.
class ParentDetailsScreen final : public RegisterDetailsScreen {
    Q_OBJECT

public:
    ParentDetailsScreen(ProviderContainer& container, QString id, QWidget* parent = nullptr);
};

} // namespace morvik
