#pragma once

#include "app/features/students/domain/student.h"
#include "app/features/students/domain/student_lifecycle.h"

namespace morvik {

// A transfer just recorded, handed along to the transfer certificate's preview so it can be printed: the
// student as they stood before leaving, and the stored transfer with its leaving date, reason and TC number.
struct TransferCertificateOffer {
    Student student;
    TransferRecord transfer;
};

} // namespace morvik
