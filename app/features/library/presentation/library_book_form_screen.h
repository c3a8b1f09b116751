#pragma once

#include <QtWidgets/QWidget>

class QPushButton;

namespace morvik {

class MorvikTextField;
class ProviderContainer;

// The form that adds one title with its copies to the working school's catalogue. A blank title or
// accession number, a quantity that is no whole number of 0 or more and a price that is no number of 0
// or more are refused under their fields, with nothing stored; a save that passes leaves at once.
class LibraryBookFormScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int textFieldWidth = 300;
    static constexpr int numberFieldWidth = 140;
    static inline const QString quantityMessage = QStringLiteral("Quantity must be a whole number of 0 or more");
    static inline const QString priceMessage = QStringLiteral("Price must be a number of 0 or more");

    explicit LibraryBookFormScreen(ProviderContainer& container, QWidget* parent = nullptr);

    MorvikTextField* titleField() const { return title_; }
    MorvikTextField* accessionField() const { return accession_; }
    MorvikTextField* isbnField() const { return isbn_; }
    MorvikTextField* authorField() const { return author_; }
    MorvikTextField* publisherField() const { return publisher_; }
    MorvikTextField* categoryField() const { return category_; }
    MorvikTextField* quantityField() const { return quantity_; }
    MorvikTextField* priceField() const { return price_; }
    QPushButton* saveButton() const { return save_; }

private:
    void saveBook();

    ProviderContainer& container_;
    MorvikTextField* title_;
    MorvikTextField* accession_;
    MorvikTextField* isbn_;
    MorvikTextField* author_;
    MorvikTextField* publisher_;
    MorvikTextField* category_;
    MorvikTextField* quantity_;
    MorvikTextField* price_;
    QPushButton* save_;
};

} // namespace morvik
