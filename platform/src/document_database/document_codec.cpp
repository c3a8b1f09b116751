#include "document_database/document_codec.h"

#include <QtCore/QtEndian>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace morvik {

namespace {

constexpr char formatVersion = 1;
constexpr int maxDepth = 64;

enum Tag : quint8 { nullTag, falseTag, trueTag, integerTag, realTag, textTag, timestampTag, listTag, mapTag };

class Writer {
public:
    QByteArray bytes;

    void tag(Tag value) { bytes.append(static_cast<char>(value)); }
    void length(quint64 value) {
        do {
            quint8 byte = value & 0x7F;
            value >>= 7;
            if (value) byte |= 0x80;
            bytes.append(static_cast<char>(byte));
        } while (value);
    }
    template <class T> void fixed(T value) {
        const T little = qToLittleEndian(value);
        bytes.append(reinterpret_cast<const char*>(&little), sizeof(T));
    }
    void text(const QString& value) {
        const QByteArray utf8 = value.toUtf8();
        length(static_cast<quint64>(utf8.size()));
        bytes.append(utf8);
    }

    void value(const DocumentValue& value) {
        switch (value.type()) {
        case DocumentValue::Type::null:
        case DocumentValue::Type::fieldValue:
            tag(nullTag);
            return; // specials are resolved before storing
        case DocumentValue::Type::boolean:
            tag(value.toBool() ? trueTag : falseTag);
            return;
        case DocumentValue::Type::integer:
            tag(integerTag);
            fixed<qint64>(value.toInteger());
            return;
        case DocumentValue::Type::real: {
            tag(realTag);
            const double real = value.toNumber();
            quint64 bits;
            std::memcpy(&bits, &real, sizeof bits);
            fixed<quint64>(bits);
            return;
        }
        case DocumentValue::Type::text:
            tag(textTag);
            text(value.toText());
            return;
        case DocumentValue::Type::timestamp:
            tag(timestampTag);
            fixed<qint64>(value.toTimestamp().seconds());
            fixed<qint32>(value.toTimestamp().nanoseconds());
            return;
        case DocumentValue::Type::list:
            tag(listTag);
            length(value.toList().size());
            for (const auto& element : value.toList())
                this->value(element);
            return;
        case DocumentValue::Type::map:
            map(value.toMap());
            return;
        }
    }
    void map(const DocumentMap& data) {
        tag(mapTag);
        length(static_cast<quint64>(data.size()));
        for (const auto& entry : data) {
            text(entry.name);
            value(entry.value);
        }
    }
};

// Texts that repeat from document to document (field names above all, and values such as a school)
// are kept for the life of the process: a string over lasting characters is copied and dropped without
// counting references, which every field of every document read would otherwise do. Only texts seen
// again at the same place are kept, and only up to a fixed number and total size; past them texts are
// shared as before.
class LastingTexts {
public:
    static constexpr size_t maxTexts = 8192;
    static constexpr qsizetype maxCharacters = qsizetype{1} << 18;

    // The lasting string of the text, or none when there is no more room.
    std::optional<QString> find(const char* utf8, qsizetype size) {
        std::lock_guard lock(mutex_);
        std::string key(utf8, static_cast<size_t>(size));
        if (auto known = texts_.find(key); known != texts_.end()) return known->second;
        const QString text = QString::fromUtf8(utf8, size);
        if (texts_.size() >= maxTexts || characters_ + text.size() >= maxCharacters) return std::nullopt;
        characters_ += text.size() + 1;
        // Never freed: strings over these characters may live anywhere until the process ends.
        auto* characters = new QChar[static_cast<size_t>(text.size()) + 1];
        std::copy_n(text.constData(), text.size(), characters);
        characters[text.size()] = QChar();
        return texts_.emplace(std::move(key), QString::fromRawData(characters, text.size())).first->second;
    }

private:
    std::mutex mutex_;
    std::unordered_map<std::string, QString> texts_;
    qsizetype characters_ = 0;
};

LastingTexts& lastingTexts() {
    // Left alive at exit, like the characters, for documents read by threads still running then.
    static auto* texts = new LastingTexts;
    return *texts;
}

class Reader {
public:
    Reader(QByteArrayView bytes, std::vector<DocumentDecoder::SharedText>* places)
        : data_(bytes.data()), end_(bytes.data() + bytes.size()), places_(places) {}

    bool atEnd() const { return data_ == end_; }
    bool byte(quint8& out) {
        if (data_ == end_) return false;
        out = static_cast<quint8>(*data_++);
        return true;
    }
    bool length(quint64& out) {
        out = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            quint8 next;
            if (!byte(next)) return false;
            out |= static_cast<quint64>(next & 0x7F) << shift;
            if (!(next & 0x80)) return true;
        }
        return false;
    }
    template <class T> bool fixed(T& out) {
        if (end_ - data_ < static_cast<std::ptrdiff_t>(sizeof(T))) return false;
        T little;
        std::memcpy(&little, data_, sizeof(T));
        data_ += sizeof(T);
        out = qFromLittleEndian(little);
        return true;
    }
    bool text(QString& out) {
        quint64 size;
        if (!length(size) || size > static_cast<quint64>(end_ - data_)) return false;
        out = shared(data_, static_cast<qsizetype>(size));
        data_ += size;
        return true;
    }

    bool value(DocumentValue& out, int depth) {
        quint8 tag;
        if (depth > maxDepth || !byte(tag)) return false;
        switch (tag) {
        case nullTag:
            out = DocumentValue();
            return true;
        case falseTag:
            out = false;
            return true;
        case trueTag:
            out = true;
            return true;
        case integerTag: {
            qint64 integer;
            if (!fixed(integer)) return false;
            out = integer;
            return true;
        }
        case realTag: {
            quint64 bits;
            if (!fixed(bits)) return false;
            double real;
            std::memcpy(&real, &bits, sizeof real);
            out = real;
            return true;
        }
        case textTag: {
            QString text;
            if (!this->text(text)) return false;
            out = std::move(text);
            return true;
        }
        case timestampTag: {
            qint64 seconds;
            qint32 nanos;
            if (!fixed(seconds) || !fixed(nanos)) return false;
            out = Timestamp(seconds, nanos);
            return true;
        }
        case listTag: {
            quint64 count;
            if (!length(count) || count > static_cast<quint64>(end_ - data_)) return false;
            DocumentList& list = out.listRef();
            list.resize(count);
            for (auto& element : list)
                if (!value(element, depth + 1)) return false;
            return true;
        }
        case mapTag:
            return map(out.mapRef(), depth);
        default:
            return false;
        }
    }
    // The fields of a stored map were distinct when it was written, so each is appended as it comes.
    bool map(DocumentMap& out, int depth) {
        quint64 count;
        if (!length(count) || count > static_cast<quint64>(end_ - data_)) return false;
        out.reserve(static_cast<qsizetype>(count));
        for (quint64 i = 0; i < count; ++i) {
            QString name;
            if (!text(name) || !value(out.appendNew(std::move(name)), depth + 1)) return false;
        }
        return true;
    }

private:
    // The text at the next place of the document, shared with the document before when it is the same.
    QString shared(const char* utf8, qsizetype size) {
        if (!places_ || size > DocumentDecoder::maxSharedTextSize) return QString::fromUtf8(utf8, size);
        const size_t place = place_++;
        if (place >= DocumentDecoder::maxSharedPlaces) return QString::fromUtf8(utf8, size);
        if (place == places_->size()) places_->emplace_back();
        DocumentDecoder::SharedText& known = (*places_)[place];
        if (known.missesInARow >= DocumentDecoder::maxMissesInARow) return QString::fromUtf8(utf8, size);
        if (known.utf8.size() == static_cast<size_t>(size) && std::memcmp(known.utf8.data(), utf8, size) == 0) {
            known.missesInARow = 0;
            if (!known.lasting && size > 0) {
                if (auto lasting = lastingTexts().find(utf8, size)) known.text = std::move(*lasting);
                known.lasting = true;
            }
            return known.text;
        }
        ++known.missesInARow;
        known.utf8.assign(utf8, static_cast<size_t>(size));
        known.text = QString::fromUtf8(utf8, size);
        known.lasting = false;
        return known.text;
    }

    const char* data_;
    const char* end_;
    std::vector<DocumentDecoder::SharedText>* places_;
    size_t place_ = 0;
};

// Reads an unsigned LEB128 length at `at` into `out`; gives the place after it, or null when it runs
// past `end` or is too long.
const quint8* readLongLength(const quint8* at, const quint8* end, quint64& out) {
    out = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (at == end) return nullptr;
        const quint8 next = *at++;
        out |= static_cast<quint64>(next & 0x7F) << shift;
        if (!(next & 0x80)) return at;
    }
    return nullptr;
}

// As readLongLength, with the one-byte lengths of nearly every name, text and count read in place.
inline const quint8* readLength(const quint8* at, const quint8* end, quint64& out) {
    if (at != end && *at < 0x80) {
        out = *at;
        return at + 1;
    }
    return readLongLength(at, end, out);
}

// Walks the stored form as the Reader does, with the same checks, and makes nothing. It keeps the
// lists and maps it is in on a stack of its own rather than calling itself, the one it is in and its
// place in locals (passed by value, so that they stay in registers).
bool checkDocument(QByteArrayView bytes) {
    const auto* at = reinterpret_cast<const quint8*>(bytes.data());
    const quint8* const end = at + bytes.size();
    if (end - at < 2 || at[0] != formatVersion || at[1] != mapTag) return false;
    at += 2;
    const auto fits = [&](quint64 size) { return size <= static_cast<quint64>(end - at); };
    struct Level {
        quint64 left;
        bool map;
    };
    // The lists and maps around the current one, outermost first; values of the current one are at
    // depth `depth` + 1.
    Level outer[maxDepth];
    int depth = 0;
    quint64 left;
    bool inMap = true;
    if (!(at = readLength(at, end, left)) || !fits(left)) return false;
    quint64 size;
    while (true) {
        if (left == 0) {
            if (depth == 0) break;
            --depth;
            left = outer[depth].left;
            inMap = outer[depth].map;
            continue;
        }
        --left;
        if (inMap) {
            if (!(at = readLength(at, end, size)) || !fits(size)) return false;
            at += size;
        }
        if (at == end) return false;
        const quint8 tag = *at++;
        switch (tag) {
        case nullTag:
        case falseTag:
        case trueTag:
            break;
        case integerTag:
        case realTag:
            if (!fits(8)) return false;
            at += 8;
            break;
        case textTag:
            if (!(at = readLength(at, end, size)) || !fits(size)) return false;
            at += size;
            break;
        case timestampTag:
            if (!fits(12)) return false;
            at += 12;
            break;
        case listTag:
        case mapTag:
            if (!(at = readLength(at, end, size)) || !fits(size)) return false;
            if (size == 0) break;
            // Its values are one level deeper than this one's.
            if (depth + 2 > maxDepth) return false;
            outer[depth++] = Level{left, inMap};
            left = size;
            inMap = tag == mapTag;
            break;
        default:
            return false;
        }
    }
    return at == end;
}

std::optional<DocumentMap> decodeWith(QByteArrayView bytes, std::vector<DocumentDecoder::SharedText>* places) {
    Reader reader(bytes, places);
    quint8 version;
    quint8 tag;
    if (!reader.byte(version) || version != formatVersion || !reader.byte(tag) || tag != mapTag) return std::nullopt;
    DocumentMap data;
    if (!reader.map(data, 0) || !reader.atEnd()) return std::nullopt;
    return data;
}

} // namespace

QByteArray encodeDocument(const DocumentMap& data) {
    Writer writer;
    writer.bytes.append(formatVersion);
    writer.map(data);
    return writer.bytes;
}

std::optional<DocumentMap> decodeDocument(QByteArrayView bytes) {
    return decodeWith(bytes, nullptr);
}

bool isWholeDocument(QByteArrayView bytes) {
    return checkDocument(bytes);
}

DocumentMap decodeWholeDocument(QByteArrayView bytes) {
    auto data = decodeWith(bytes, nullptr);
    return data ? std::move(*data) : DocumentMap();
}

DocumentData::Decode resultDecoding() {
    return [decoder = std::make_shared<DocumentDecoder>()](QByteArrayView bytes) {
        auto data = decoder->decode(bytes);
        return data ? std::move(*data) : DocumentMap();
    };
}

QString lastingText(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return lastingTexts().find(utf8.constData(), utf8.size()).value_or(text);
}

std::optional<DocumentMap> DocumentDecoder::decode(QByteArrayView bytes) {
    return decodeWith(bytes, &places_);
}

void DocumentDecoder::startResult() {
    for (auto& place : places_)
        place.missesInARow = 0;
}

} // namespace morvik
