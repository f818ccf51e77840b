#include "tessel/debug/LogLines.h"

#include <algorithm>
#include <cstring>

namespace tessel::debug {

namespace {
// Every chunk holds at least kTextChunk bytes, so no more than this many are
// ever in use at once (one more for a line longer than the whole bound).
constexpr size_t kMostTextChunks = LogLines::kMaxTextBytes / LogLines::kTextChunk + 1;
}  // namespace

LogLines::LogLines() {
    texts_.reserve(kMostTextChunks);
    spare_.reserve(kMostTextChunks);
    records_.reserve(kRecordChunks);
    reserveText(0);
    records_.emplace_back(new Record[kRecordChunk]);
}

size_t LogLines::storageBytes() const {
    size_t bytes = records_.size() * kRecordChunk * sizeof(Record);
    for (const TextChunk& c : texts_) bytes += c.capacity;
    for (const TextChunk& c : spare_) bytes += c.capacity;
    return bytes;
}

void LogLines::dropOldestText() {
    TextChunk& oldest = texts_.front();
    first_ = std::min(end_, std::max(first_, oldest.endLine));
    textBytes_ -= oldest.capacity;
    // Kept until the line being appended is copied, which may lie here;
    // releaseLongSpares() then returns a chunk made for one long line.
    spare_.push_back(std::move(oldest));
    texts_.erase(texts_.begin());
}

void LogLines::releaseLongSpares() {
    std::erase_if(spare_, [](const TextChunk& c) { return c.capacity > kTextChunk; });
}

char* LogLines::reserveText(size_t length) {
    if (!texts_.empty()) {
        TextChunk& current = texts_.back();
        if (current.capacity - current.used >= length) return current.data.get() + current.used;
    }
    // The rest of the current chunk stays unused until its lines are dropped.
    // Chunks whose lines the line count has already dropped are free again.
    const size_t capacity = std::max(kTextChunk, length);
    while (!texts_.empty() &&
           (textBytes_ + capacity > kMaxTextBytes || texts_.front().endLine <= first_))
        dropOldestText();
    const auto reusable = std::find_if(spare_.begin(), spare_.end(),
                                       [&](const TextChunk& c) { return c.capacity == capacity; });
    if (reusable != spare_.end()) {
        texts_.push_back(std::move(*reusable));
        spare_.erase(reusable);
    } else {
        // Left uninitialised: untouched pages cost no memory.
        texts_.push_back(TextChunk{std::unique_ptr<char[]>(new char[capacity]), capacity});
    }
    TextChunk& fresh = texts_.back();
    fresh.used = 0;
    fresh.endLine = end_;
    textBytes_ += capacity;
    return fresh.data.get();
}

void LogLines::push_back(std::string_view line) {
    char* text = nullptr;
    if (!line.empty()) {
        // `line` may be a view of a kept line whose chunk reserveText has
        // just given up or even handed out again: it is still there, and the
        // copy may overlap it.
        text = reserveText(line.size());
        TextChunk& chunk = texts_.back();
        std::memmove(text, line.data(), line.size());
        chunk.used += line.size();
        chunk.endLine = end_ + 1;
        releaseLongSpares();
    }
    if (end_ - first_ == kMaxLines) ++first_;
    const size_t slot = static_cast<size_t>(end_) & (kMaxLines - 1);
    const size_t chunk = slot / kRecordChunk;
    if (chunk == records_.size()) records_.emplace_back(new Record[kRecordChunk]);
    records_[chunk][slot % kRecordChunk] = Record{text, line.size()};
    ++end_;
}

void LogLines::clear() {
    while (!texts_.empty()) dropOldestText();
    releaseLongSpares();
    first_ = end_ = 0;
    reserveText(0);
}

bool operator==(const LogLines& a, const std::vector<std::string>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace tessel::debug
