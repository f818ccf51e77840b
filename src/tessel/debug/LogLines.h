#pragma once
// The console's kept lines: the newest ones only, so that a game that logs in
// every step for hours holds a few MB of log, not an ever longer one. Objects
// may log in every step, so appending must not go to the heap once the store
// is warm: line texts are copied into chunks and the line records into a ring
// of record chunks; the chunks of the oldest lines are reused for the newest.
// A line is read back as a view of its text.
//
// The bound: at most kMaxLines lines, whose text chunks take at most
// kMaxTextBytes. When a new line does not fit, the oldest lines go: one at a
// time for the line count, a whole text chunk's lines at a time for the text.
// Since the console shows a few dozen lines and its scroll bar spans the whole
// store, this keeps thousands of times what is on show. The newest line is
// always kept, even one longer than the text bound.
//
// What stays valid: the view of a line and an iterator to it stay good while
// more lines are appended, as long as that line is kept (texts and records
// never move); clear() ends them. clear() keeps the ordinary chunks for the
// next lines and returns only chunks made for single lines longer than a
// chunk.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tessel::debug {

class LogLines {
    struct Record {
        const char* text;
        size_t length;
    };

public:
    // Bytes of text per chunk; a longer line gets a chunk of its own size.
    static constexpr size_t kTextChunk = size_t{256} << 10;
    // Line records per chunk (256 KB of records).
    static constexpr size_t kRecordChunk = kTextChunk / sizeof(Record);
    // The most lines kept (a power of two, so that the ring's slot of a line
    // is a mask), and the most bytes of text chunks they may use.
    static constexpr size_t kRecordChunks = 8;
    static constexpr size_t kMaxLines = kRecordChunks * kRecordChunk;
    static constexpr size_t kMaxTextBytes = size_t{4} << 20;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        const_iterator() = default;
        std::string_view operator*() const { return lines_->line(index_); }
        std::string_view operator[](difference_type n) const { return lines_->line(advanced(n)); }
        const_iterator& operator++() { ++index_; return *this; }
        const_iterator operator++(int) { const_iterator t = *this; ++index_; return t; }
        const_iterator& operator--() { --index_; return *this; }
        const_iterator operator--(int) { const_iterator t = *this; --index_; return t; }
        const_iterator& operator+=(difference_type n) { index_ = advanced(n); return *this; }
        const_iterator& operator-=(difference_type n) { index_ = advanced(-n); return *this; }
        friend const_iterator operator+(const_iterator i, difference_type n) { return i += n; }
        friend const_iterator operator+(difference_type n, const_iterator i) { return i += n; }
        friend const_iterator operator-(const_iterator i, difference_type n) { return i -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.index_ == b.index_;
        }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) {
            return a.index_ <=> b.index_;
        }

    private:
        friend class LogLines;
        const_iterator(const LogLines* lines, uint64_t index) : lines_(lines), index_(index) {}
        uint64_t advanced(difference_type n) const {
            return static_cast<uint64_t>(static_cast<difference_type>(index_) + n);
        }
        const LogLines* lines_ = nullptr;
        // The line's number since the last clear(), so that dropping older
        // lines leaves the iterator on its own line.
        uint64_t index_ = 0;
    };
    using iterator = const_iterator;
    using value_type = std::string_view;
    using size_type = size_t;

    // Makes the first chunks at once (untouched, they cost no memory), so
    // that the first lines logged in play do not allocate either.
    LogLines();
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    size_t size() const { return static_cast<size_t>(end_ - first_); }
    bool empty() const { return end_ == first_; }
    // `i` must be below size(); 0 is the oldest kept line.
    std::string_view operator[](size_t i) const { return line(first_ + i); }
    std::string_view front() const { return line(first_); }
    std::string_view back() const { return line(end_ - 1); }
    const_iterator begin() const { return {this, first_}; }
    const_iterator end() const { return {this, end_}; }
    // Lines appended since the last clear(), the dropped ones included.
    uint64_t appended() const { return end_; }
    // Bytes of chunks held, in use or kept for reuse.
    size_t storageBytes() const;

    // Copies `line` in as the newest line.
    void push_back(std::string_view line);
    void clear();

    friend bool operator==(const LogLines& a, const std::vector<std::string>& b);

private:
    struct TextChunk {
        std::unique_ptr<char[]> data;
        size_t capacity = 0;
        size_t used = 0;
        // Past the number of the newest line whose text lies here.
        uint64_t endLine = 0;
    };
    std::string_view line(uint64_t n) const {
        const size_t slot = static_cast<size_t>(n) & (kMaxLines - 1);
        const Record& r = records_[slot / kRecordChunk][slot % kRecordChunk];
        return {r.text, r.length};
    }
    // Room for `length` bytes at the end of the newest chunk; moves on to a
    // fresh chunk when it has none, dropping the oldest chunks (and their
    // lines) when the text bound would be passed.
    char* reserveText(size_t length);
    void dropOldestText();
    void releaseLongSpares();

    // In use, oldest first; the last one is being filled.
    std::vector<TextChunk> texts_;
    size_t textBytes_ = 0;
    // Chunks given up by dropped or cleared lines; the ordinary ones are
    // reused.
    std::vector<TextChunk> spare_;
    // The ring of records, its chunks made as the ring first reaches them.
    std::vector<std::unique_ptr<Record[]>> records_;
    // Numbers of the oldest kept line and past the newest since clear().
    uint64_t first_ = 0;
    uint64_t end_ = 0;
};

}  // namespace tessel::debug
