#pragma once

#include "app/core/state/provider_container.h"
#include "app/features/parents/domain/parent.h"

#include <QtWidgets/QWidget>

#include <optional>
#include <utility>
#include <vector>

class QVBoxLayout;

namespace morvik {

class MorvikPrimaryButton;
class MorvikTextField;

// Creates a parent (no id) or edits the parent with the id: sixteen text fields by section, the document
// buttons (which start nothing) and "Save Parent". Texts are kept as typed. In edit mode Save waits for
// the record: disabled until it has loaded, and still after a failed load, so that no save before it
// arrives makes a second parent. A save disables it until its outcome.
class ParentFormScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int maxFormWidth = 800;
    static constexpr int headingSize = 18;

    ParentFormScreen(ProviderContainer& container, std::optional<QString> id, QWidget* parent = nullptr);

    const std::optional<QString>& parentId() const { return id_; }
    // The field of a record field ("fatherOccupation"), or null.
    MorvikTextField* field(const QString& recordField) const;
    MorvikPrimaryButton* saveButton() const { return save_; }
    // The record being edited, once it has loaded.
    const std::optional<Parent>& loadedParent() const { return loaded_; }

private:
    MorvikTextField* addField(const QString& label, const QString& recordField, bool required);
    void addSection(const QString& heading, const std::vector<std::vector<MorvikTextField*>>& rows);
    void load();
    void fill(const Parent& parent);
    Parent entered() const;
    void save();
    void updateSaveButton();

    ProviderContainer& container_;
    std::optional<QString> id_;
    std::optional<Parent> loaded_;
    bool saving_ = false;
    QVBoxLayout* column_;
    std::vector<std::pair<QString, MorvikTextField*>> fields_;
    MorvikPrimaryButton* save_ = nullptr;
};

} // namespace morvik
