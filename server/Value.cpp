// Column and bind values, and the rows of a result.
#include "server/Session.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <mutex>
#include <type_traits>

namespace server {

Value::Value(std::string v) {
    if (!v.empty()) data_ = std::move(v);
}

std::int64_t Value::integerOfOther() const {
    if (auto p = std::get_if<double>(&data_)) {
        // a real past the integers has no integer: Oracle's overflow rather than a wild conversion
        if (!(std::fabs(*p) < 9.2e18)) throw OracleError(1426, "ORA-01426: numeric overflow");
        return static_cast<std::int64_t>(*p);
    }
    throw std::logic_error("value is not a number");
}

double Value::realOfOther() const {
    if (auto p = std::get_if<Date>(&data_)) return p->days;
    throw std::logic_error("value is not a number");
}

void Value::notText() {
    throw std::logic_error("value is not a text");
}

const Blob& Value::asBlob() const {
    if (auto p = std::get_if<Blob>(&data_)) return *p;
    throw std::logic_error("value is not a blob");
}

Date Value::asDate() const {
    if (auto p = std::get_if<Date>(&data_)) return *p;
    if (auto p = std::get_if<double>(&data_)) return Date{*p};
    if (auto p = std::get_if<std::int64_t>(&data_)) return Date{static_cast<double>(*p)};
    throw std::logic_error("value is not a date");
}

const std::vector<Column>& Columns::list() const {
    static const std::vector<Column> none;
    return columns_ ? *columns_ : none;
}

std::vector<Column>& Columns::change() {
    if (!columns_ || columns_.use_count() > 1)
        columns_ = std::make_shared<std::vector<Column>>(columns_ ? *columns_ : std::vector<Column>());
    return *columns_;
}

const Value& RowRef::at(std::size_t column) const {
    if (column >= width_) throw std::out_of_range("result column out of range");
    return cells_[column];
}

CellBlock::CellBlock(const CellBlock& other) {
    reserve(other.capacity_);
    owning_ = other.owning_; // a copy holds memory of its own where the original does
    try {
        for (; size_ < other.size_; ++size_)
            ::new (static_cast<void*>(cells_ + size_)) Value(other.cells_[size_]);
    } catch (...) { // no destructor runs for a constructor that fails
        owning_ = true;
        release();
        throw;
    }
}

CellBlock& CellBlock::operator=(const CellBlock& other) {
    if (this != &other) CellBlock(other).swap(*this);
    return *this;
}

void CellBlock::grow(std::size_t capacity) {
    std::allocator<Value> alloc;
    Value* cells = alloc.allocate(capacity);
    for (std::size_t i = 0; i < size_; ++i) {
        ::new (static_cast<void*>(cells + i)) Value(std::move(cells_[i]));
        cells_[i].~Value();
    }
    if (cells_) alloc.deallocate(cells_, capacity_);
    cells_ = cells;
    capacity_ = capacity;
}

void CellBlock::release() {
    clear();
    if (cells_) std::allocator<Value>().deallocate(cells_, capacity_);
    cells_ = nullptr;
    capacity_ = 0;
}

namespace {

// Blocks of finished results, kept for the next ones: a result read through a dataset and closed
// gives its memory straight to the next query instead of back to the system and in again page by
// page. Shared by the process, as the allocator is; at most 16 MB are kept.
class SpareBlocks {
public:
    static SpareBlocks& instance() {
        static SpareBlocks* spare = new SpareBlocks; // never destroyed: results may outlive statics
        return *spare;
    }
    bool take(CellBlock& block) {
        std::lock_guard lock(mu_);
        if (blocks_.empty()) return false;
        block = std::move(blocks_.back());
        blocks_.pop_back();
        return true;
    }
    void give(CellBlock& block) {
        block.clear();
        if (block.capacity() < 256) return;
        std::lock_guard lock(mu_);
        if (blocks_.size() < kMaxBlocks) blocks_.push_back(std::move(block));
    }

private:
    static constexpr std::size_t kMaxBlocks = 256;
    std::mutex mu_;
    std::vector<CellBlock> blocks_;
};

// The first block of the last small result this thread finished, for its next one: a one-row
// lookup then allocates nothing for its cells. Reached through one trivial thread-local, so that
// results destroyed after the thread's own objects (statics at exit) free theirs instead.
struct SpareFirst {
    CellBlock block; // always empty, only its capacity counts
    ~SpareFirst();
};
struct SpareSlot {
    SpareFirst* live = nullptr;
    bool gone = false;
};
// Initial-exec: read on every result's first row and at its end without a call into the loader;
// the library is loaded with the program (or by a dlopen that finds room for these few bytes).
[[gnu::tls_model("initial-exec")]] thread_local constinit SpareSlot spareSlot;
SpareFirst::~SpareFirst() {
    spareSlot.live = nullptr;
    spareSlot.gone = true;
}
SpareFirst* spareFirst() {
    SpareSlot& slot = spareSlot;
    if (slot.live || slot.gone) return slot.live;
    thread_local SpareFirst owner;
    slot.live = &owner;
    return slot.live;
}

} // namespace

Rows::Rows(Rows&& other) noexcept
    : first_(std::move(other.first_)), more_(std::move(other.more_)), width_(other.width_),
      count_(other.count_), shift_(other.shift_), mask_(other.mask_) {
    other.first_.clear();
    other.more_.clear();
    other.count_ = 0;
}

Rows& Rows::operator=(const Rows& other) {
    if (this != &other) {
        recycle();
        first_ = other.first_;
        more_ = other.more_;
        width_ = other.width_;
        count_ = other.count_;
        shift_ = other.shift_;
        mask_ = other.mask_;
    }
    return *this;
}

Rows& Rows::operator=(Rows&& other) noexcept {
    if (this != &other) {
        recycle();
        first_ = std::move(other.first_);
        more_ = std::move(other.more_);
        other.first_.clear();
        other.more_.clear();
        width_ = other.width_;
        count_ = other.count_;
        other.count_ = 0;
        shift_ = other.shift_;
        mask_ = other.mask_;
    }
    return *this;
}

Rows::~Rows() {
    recycle();
}

void Rows::recycle() {
    if (!more_.empty()) {
        if (first_.capacity() >= 256) SpareBlocks::instance().give(first_);
        for (auto& block : more_)
            SpareBlocks::instance().give(block);
        more_.clear();
    }
    first_.clear();
    if (first_.capacity() != 0 && first_.capacity() < 256)
        if (SpareFirst* spare = spareFirst(); spare && spare->block.capacity() < first_.capacity())
            first_.swap(spare->block);
    count_ = 0;
}

Rows::Rows(std::size_t width) {
    setWidth(width);
}

Rows::Rows(std::initializer_list<std::vector<Value>> rows) {
    for (const auto& row : rows)
        push_back(row);
}

// Blocks of about 64 KB: small enough for the allocator to reuse, large enough to be few.
namespace {
constexpr unsigned blockShift(std::size_t width) {
    const std::size_t perBlock =
        std::max<std::size_t>(1, (64 * 1024) / (sizeof(Value) * std::max<std::size_t>(width, 1)));
    return static_cast<unsigned>(std::bit_width(perBlock) - 1);
}
// most results are a few columns wide: their block sizes without a division each time
constexpr auto kNarrowShifts = [] {
    std::array<unsigned char, 33> shifts{};
    for (std::size_t w = 0; w < shifts.size(); ++w)
        shifts[w] = static_cast<unsigned char>(blockShift(w));
    return shifts;
}();
} // namespace

void Rows::setWidth(std::size_t width) {
    width_ = width;
    shift_ = width < kNarrowShifts.size() ? kNarrowShifts[width] : blockShift(width);
    mask_ = (std::size_t{1} << shift_) - 1;
}

RowRef Rows::at(std::size_t row) const {
    if (row >= count_) throw std::out_of_range("result row out of range");
    return (*this)[row];
}

CellBlock& Rows::newBlock() {
    if ((count_ >> shift_) == 0) { // a small result: the allocator's own cache serves it best
        if (SpareFirst* spare = spareFirst(); spare && spare->block.capacity() != 0)
            first_.swap(spare->block);
        first_.reserve(std::max<std::size_t>(width_, 1) * 4);
        return first_;
    }
    more_.emplace_back();
    SpareBlocks::instance().take(more_.back());
    more_.back().reserve((mask_ + 1) * width_);
    return more_.back();
}

static_assert(std::is_nothrow_move_constructible_v<Value>, "a row's cells are moved in without a rollback");

void Rows::push_back(std::vector<Value> row) {
    if (count_ == 0 && width_ != row.size()) setWidth(row.size());
    if (row.size() != width_) throw std::invalid_argument("result row of another width");
    const RowRoom room = nextRow();
    bool owning = false;
    for (std::size_t c = 0; c < width_; ++c) {
        Value* cell = ::new (static_cast<void*>(room.cells + c)) Value(std::move(row[c]));
        owning = owning || cell->ownsMemory();
    }
    rowMade(room, owning);
}

void Rows::clear() {
    recycle();
}

Rows::operator std::vector<std::vector<Value>>() const {
    std::vector<std::vector<Value>> out;
    out.reserve(count_);
    for (const RowRef& row : *this)
        out.emplace_back(row.begin(), row.end());
    return out;
}

bool operator==(const Rows& a, const Rows& b) {
    if (a.count_ != b.count_ || a.width_ != b.width_) return false;
    for (std::size_t r = 0; r < a.count_; ++r)
        if (!std::equal(a[r].begin(), a[r].end(), b[r].begin())) return false;
    return true;
}

} // namespace server
