#pragma once

#include "app/core/presentation/form_dialog.h"
#include "app/features/tenant_console/presentation/tenant_provisioning_view_model.h"

namespace morvik {

class MorvikTextField;

// "Provision school tenant": the six inputs of a new school, starting from `typed` (the defaults, or
// what was typed before a refusal). It checks nothing itself: provisioning answers for required fields
// and a code already taken.
class ProvisionSchoolDialog final : public FormDialog {
    Q_OBJECT

public:
    static constexpr int maxWidth = 440;

    explicit ProvisionSchoolDialog(const ProvisionSchoolInputs& typed = {}, QWidget* parent = nullptr);

    ProvisionSchoolInputs inputs() const;

    MorvikTextField* schoolName() const { return schoolName_; }
    MorvikTextField* schoolCode() const { return schoolCode_; }
    MorvikTextField* board() const { return board_; }
    MorvikTextField* city() const { return city_; }
    MorvikTextField* principalName() const { return principalName_; }
    MorvikTextField* academicSession() const { return academicSession_; }

private:
    MorvikTextField* addInput(const QString& label, const QString& text, const QString& helper = {});

    MorvikTextField* schoolName_;
    MorvikTextField* schoolCode_;
    MorvikTextField* board_;
    MorvikTextField* city_;
    MorvikTextField* principalName_;
    MorvikTextField* academicSession_;
};

} // namespace morvik
