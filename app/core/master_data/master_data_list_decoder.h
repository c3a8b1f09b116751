#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/master_data/master_data_row.h"

#include <QtCore/QByteArray>

#include <memory>

namespace morvik {

// Reads the records of a master data file a slice at a time, so a large file can be taken in over
// several turns of the event loop. The file is a JSON array whose object elements become rows (other
// elements are dropped); any other JSON value has no records.
class MasterDataListReader {
public:
    MasterDataListReader();
    ~MasterDataListReader();
    MasterDataListReader(const MasterDataListReader&) = delete;
    MasterDataListReader& operator=(const MasterDataListReader&) = delete;

    // Parses the whole content; a failure when it is not JSON.
    FailureOr<void> open(const QByteArray& content);
    bool atEnd() const;
    // The rows of up to `count` further elements.
    MasterDataRows read(std::size_t count);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// All the rows of a master data file at once.
FailureOr<MasterDataRows> decodeMasterDataList(const QByteArray& content);

} // namespace morvik
