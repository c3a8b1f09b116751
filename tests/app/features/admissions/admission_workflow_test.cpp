/*
 * Checks which admission steps a user is offered, given the admission's status and whether the
 * user may manage admissions. The workflow's rows are flattened to text first, so one list
 * comparison covers label, target status and order. The full list of four is pinned against the
 * workflow itself, then reused as the expected offer for enquiry and pending.
 */
#include "app/features/admissions/domain/admission_workflow.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// A row becomes one string such as "Reject Admission -> rejected", so a changed label, target or
// order fails the comparison.
QStringList admissionLabelsOf(const std::vector<AdmissionStepRow>& rows) {
    QStringList labels;
    for (const AdmissionStepRow& row : rows)
        labels << QString::fromLatin1(row.label) + QStringLiteral(" -> ") + admissionStatusName(row.to);
    return labels;
}

TEST(AdmissionWorkflow, OffersEveryStepOnAnUndecidedAdmissionToAManagerAndNoneOtherwise) {
    const QStringList every{"Verify Documents -> pending", "Confirm / Create Student -> approved",
                            "Reject Admission -> rejected", "Cancel Admission -> cancelled"};
    EXPECT_EQ(admissionLabelsOf(admissionWorkflow()), every);
    const struct {
        AdmissionStatus status;
        bool mayManage;
        QStringList offered;
    } cases[] = {
        {AdmissionStatus::enquiry, true, every}, {AdmissionStatus::pending, true, every},
        {AdmissionStatus::rejected, true, {}},   {AdmissionStatus::approved, true, {}},
        {AdmissionStatus::cancelled, true, {}},  {AdmissionStatus::enquiry, false, {}},
        {AdmissionStatus::rejected, false, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(admissionLabelsOf(admissionStepsOffered(c.status, c.mayManage)), c.offered)
            << admissionStatusName(c.status).toStdString() << (c.mayManage ? " manager" : " viewer");
}

} // namespace
} // namespace morvik
