#include "tessel/debug/LogLines.h"

#include <algorithm>
#include <cstring>

namespace tessel::debug {

LogLines::LogLines() {
    texts_.reserve(16);
    records_.reserve(16);
    reserveText(0);
    records_.emplace_back(new Record[kRecordChunk]);
}

char* LogLines::reserveText(size_t length) {
    if (textChunk_ < texts_.size() && texts_[textChunk_].capacity - textUsed_ >= length)
        return texts_[textChunk_].data.get() + textUsed_;
    // The rest of this chunk stays unused until clear(); a later chunk kept
    // from before a clear() serves if it is big enough.
    for (size_t i = textChunk_ + 1; i < texts_.size(); ++i) {
        if (texts_[i].capacity >= length) {
            textChunk_ = i;
            textUsed_ = 0;
            return texts_[i].data.get();
        }
    }
    const size_t capacity = std::max(kTextChunk, length);
    // Left uninitialised: untouched pages cost no memory.
    texts_.push_back(TextChunk{std::unique_ptr<char[]>(new char[capacity]), capacity});
    textChunk_ = texts_.size() - 1;
    textUsed_ = 0;
    return texts_.back().data.get();
}

void LogLines::push_back(std::string_view line) {
    const size_t chunk = size_ / kRecordChunk;
    if (chunk == records_.size()) records_.emplace_back(new Record[kRecordChunk]);
    char* text = nullptr;
    if (!line.empty()) {
        text = reserveText(line.size());
        std::memcpy(text, line.data(), line.size());
        textUsed_ += line.size();
    }
    records_[chunk][size_ % kRecordChunk] = Record{text, line.size()};
    ++size_;
}

void LogLines::clear() {
    size_ = 0;
    textChunk_ = 0;
    textUsed_ = 0;
    // Chunks made for one long line go back; the ordinary ones are reused.
    std::erase_if(texts_, [](const TextChunk& c) { return c.capacity > kTextChunk; });
}

bool operator==(const LogLines& a, const std::vector<std::string>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace tessel::debug
