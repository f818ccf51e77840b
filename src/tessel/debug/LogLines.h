#pragma once
// The console's kept lines. Objects may log in every step, so appending must
// not go to the heap once the store is warm: line texts are copied into large
// chunks (one chunk serves tens of thousands of lines, and the kernel only
// backs the pages a chunk actually uses) and the line records are chunked the
// same way. A line is read back as a view of its text.
//
// What stays valid: the view of a line and an iterator to it stay good while
// more lines are appended (texts and records never move); clear() ends them.
// clear() keeps the ordinary chunks for the next lines and returns only
// chunks made for single lines longer than a chunk.

#include <cstddef>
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
    static constexpr size_t kTextChunk = size_t{1} << 20;
    // Line records per chunk (1 MB of records).
    static constexpr size_t kRecordChunk = kTextChunk / sizeof(Record);

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        const_iterator() = default;
        std::string_view operator*() const { return (*lines_)[index_]; }
        std::string_view operator[](difference_type n) const {
            return (*lines_)[static_cast<size_t>(static_cast<difference_type>(index_) + n)];
        }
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
        const_iterator(const LogLines* lines, size_t index) : lines_(lines), index_(index) {}
        size_t advanced(difference_type n) const {
            return static_cast<size_t>(static_cast<difference_type>(index_) + n);
        }
        const LogLines* lines_ = nullptr;
        size_t index_ = 0;
    };
    using iterator = const_iterator;
    using value_type = std::string_view;
    using size_type = size_t;

    // Makes the first chunks at once (untouched, they cost no memory), so
    // that the first lines logged in play do not allocate either.
    LogLines();
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // `i` must be below size().
    std::string_view operator[](size_t i) const {
        const Record& r = records_[i / kRecordChunk][i % kRecordChunk];
        return {r.text, r.length};
    }
    std::string_view front() const { return (*this)[0]; }
    std::string_view back() const { return (*this)[size_ - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }

    // Copies `line` in as the newest line.
    void push_back(std::string_view line);
    void clear();

    friend bool operator==(const LogLines& a, const std::vector<std::string>& b);

private:
    struct TextChunk {
        std::unique_ptr<char[]> data;
        size_t capacity;
    };
    // Room for `length` bytes; moves on to a later chunk or makes a new one.
    char* reserveText(size_t length);

    std::vector<TextChunk> texts_;
    // The chunk being filled and how much of it is used.
    size_t textChunk_ = 0;
    size_t textUsed_ = 0;
    std::vector<std::unique_ptr<Record[]>> records_;
    size_t size_ = 0;
};

}  // namespace tessel::debug
