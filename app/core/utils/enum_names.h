#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <initializer_list>
#include <optional>
#include <vector>

namespace morvik {

// An enumeration's texts, written once as rows of {value, name}: the name of a value, and the value a
// text names. The rows are the one place each name is spelled; both directions read them.
template <class E> class EnumNames {
public:
    struct Row {
        E value;
        const char* name;
    };

    EnumNames(std::initializer_list<Row> rows) : rows_(rows) {}

    // The value's name; empty for a value no row names.
    QString name(E value) const {
        for (const Row& row : rows_)
            if (row.value == value) return QString::fromLatin1(row.name);
        return {};
    }

    // The value whose name the text is (exactly, or ignoring case when asked); none for any other text.
    std::optional<E> find(QStringView text, Qt::CaseSensitivity sensitivity = Qt::CaseSensitive) const {
        for (const Row& row : rows_)
            if (text.compare(QLatin1String(row.name), sensitivity) == 0) return row.value;
        return std::nullopt;
    }

    // As find, with the value to take for a text that names none.
    E valueOr(QStringView text, E fallback) const { return find(text).value_or(fallback); }

    const std::vector<Row>& rows() const { return rows_; }

private:
    std::vector<Row> rows_;
};

} // namespace morvik
