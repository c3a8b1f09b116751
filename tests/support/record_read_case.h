#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"

#include <gtest/gtest.h>

#include <QtCore/QString>

#include <functional>
#include <ostream>

// Header only: the record-form tables of the features share it.
namespace morvik::testing {

// One row of a record-form table: a well-formed form after one change, and what reading it gives: the
// server failure with `failure` as its message, or (none) a record that `check` looks at.
template <class Record, class Form = Json> struct RecordReadCase {
    const char* name;
    std::function<void(Form&)> change;
    const char* failure; // none: it reads
    std::function<void(const Record&)> check;

    friend void PrintTo(const RecordReadCase& c, std::ostream* os) { *os << c.name; }
};

// The frame of a record-form table: each case changes `wellFormed`, reads it with `read` and checks the
// outcome.
template <class Record, class Form = Json>
class RecordReading : public ::testing::TestWithParam<RecordReadCase<Record, Form>> {
protected:
    void expectRead(Form wellFormed, const std::function<FailureOr<Record>(const Form&)>& read) {
        const RecordReadCase<Record, Form>& c = this->GetParam();
        c.change(wellFormed);
        const FailureOr<Record> result = read(wellFormed);
        if (c.failure) {
            ASSERT_FALSE(result);
            EXPECT_EQ(result.failure(), ServerFailure(QString::fromUtf8(c.failure)));
            return;
        }
        ASSERT_TRUE(result) << result.failure().message.toStdString();
        c.check(*result);
    }
};

} // namespace morvik::testing
