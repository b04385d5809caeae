// The embedded database's only way in: databases, sessions (one connection each), statements with
// named binds, result sets and Oracle's errors. Everything above the server speaks Oracle SQL to this.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace server {

// Date-time as days since 1899-12-30 with the time of day as the fraction.
struct Date {
    double days = 0.0;
    friend bool operator==(Date a, Date b) { return a.days == b.days; }
};
using Blob = std::vector<std::uint8_t>;

// A column or bind value. Text is UTF-8; Oracle's empty string is Null, never an empty Text.
class Value {
public:
    enum class Kind { Null, Integer, Real, Text, Blob, Date };

    Value() = default;
    Value(std::int64_t v) : data_(v) {}
    Value(int v) : data_(std::int64_t{v}) {}
    Value(double v) : data_(v) {}
    Value(std::string v);
    Value(const char* v) : Value(std::string(v)) {}
    // built in place: a result's text cells are made this way
    explicit Value(std::string_view v)
        : data_(v.empty() ? Data() : Data(std::in_place_type<std::string>, v)) {}
    Value(Blob v) : data_(std::move(v)) {}
    Value(Date v) : data_(v) {}

    Kind kind() const { return static_cast<Kind>(data_.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    // Integer or Real (truncated); raises on other kinds
    std::int64_t asInteger() const {
        if (auto p = std::get_if<std::int64_t>(&data_)) return *p;
        return integerOfOther();
    }
    // Integer or Real
    double asReal() const {
        if (auto p = std::get_if<double>(&data_)) return *p;
        if (auto p = std::get_if<std::int64_t>(&data_)) return static_cast<double>(*p);
        return realOfOther();
    }
    const std::string& asText() const {
        if (auto p = std::get_if<std::string>(&data_)) return *p;
        notText();
    }
    const Blob& asBlob() const;
    Date asDate() const;

    friend bool operator==(const Value& a, const Value& b) { return a.data_ == b.data_; }

    // whether the value holds memory of its own (a text past the string's inline room, a blob)
    bool ownsMemory() const {
        if (const auto* text = std::get_if<std::string>(&data_)) {
            const auto at = reinterpret_cast<std::uintptr_t>(text->data());
            const auto self = reinterpret_cast<std::uintptr_t>(text);
            return at < self || at >= self + sizeof(std::string);
        }
        if (const auto* blob = std::get_if<Blob>(&data_)) return blob->capacity() != 0;
        return false;
    }

private:
    // the accessors' rarer kinds and their errors, read where a cell is read on every row
    std::int64_t integerOfOther() const;
    double realOfOther() const;
    [[noreturn]] static void notText();
    using Data = std::variant<std::monostate, std::int64_t, double, std::string, Blob, Date>;
    Data data_;
};

// Column type as declared in the DDL, so the dataset layer can apply its type rules.
enum class ColumnType { Unknown, Number, Varchar2, Char, Date, Blob, Clob, Rowid };

struct Column {
    std::string name; // unquoted aliases upper-cased, quoted ones as written
    ColumnType type = ColumnType::Unknown;
    int precision = 0; // NUMBER(p,s): p; 0 when not declared
    int scale = -1;    // NUMBER(p,s): s; -1 when not declared
    int size = 0;      // VARCHAR2(n) / CHAR(n): n
    friend bool operator==(const Column&, const Column&) = default;
};

// One row of a result, read in place: valid while the Rows it came from lives and is not changed.
class RowRef {
public:
    RowRef() = default;
    RowRef(const Value* cells, std::size_t width) : cells_(cells), width_(width) {}
    std::size_t size() const { return width_; }
    bool empty() const { return width_ == 0; }
    const Value& operator[](std::size_t column) const { return cells_[column]; }
    const Value& at(std::size_t column) const;
    const Value* data() const { return cells_; }
    const Value* begin() const { return cells_; }
    const Value* end() const { return cells_ + width_; }
    operator std::vector<Value>() const { return {begin(), end()}; }

private:
    const Value* cells_ = nullptr;
    std::size_t width_ = 0;
};

// The cells of one block of a result, built in place. A block whose cells hold no memory of their
// own (numbers, dates, short texts: nearly every result) lets them go without reading them again.
class CellBlock {
public:
    CellBlock() = default;
    CellBlock(const CellBlock& other);
    CellBlock(CellBlock&& other) noexcept
        : cells_(other.cells_), size_(other.size_), capacity_(other.capacity_), owning_(other.owning_) {
        other.cells_ = nullptr;
        other.size_ = other.capacity_ = 0;
        other.owning_ = false;
    }
    CellBlock& operator=(const CellBlock& other);
    CellBlock& operator=(CellBlock&& other) noexcept {
        CellBlock(std::move(other)).swap(*this);
        return *this;
    }
    ~CellBlock() { release(); }

    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }
    Value* data() { return cells_; }
    const Value* data() const { return cells_; }
    void reserve(std::size_t capacity) {
        if (capacity > capacity_) grow(capacity);
    }
    // Room for `count` more cells, which the caller makes in order and then adds with added(): a
    // row's cells built with one look at the room.
    Value* room(std::size_t count) {
        if (size_ + count > capacity_) grow(std::max(size_ + count, capacity_ == 0 ? 4 : capacity_ * 2));
        return cells_ + size_;
    }
    void added(std::size_t count, bool owning) {
        size_ += count;
        if (owning) owning_ = true;
    }
    void clear() {
        if (owning_)
            for (std::size_t i = 0; i < size_; ++i)
                cells_[i].~Value();
        // otherwise the cells own nothing: their storage is simply taken again
        size_ = 0;
        owning_ = false;
    }
    void swap(CellBlock& other) noexcept {
        std::swap(cells_, other.cells_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
        std::swap(owning_, other.owning_);
    }

private:
    void grow(std::size_t capacity);
    void release();
    Value* cells_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    bool owning_ = false; // some cell holds memory: each is destroyed in turn
};

// The rows of a result: cells row after row in blocks of a few thousand, so a result costs a
// handful of allocations whatever its size, none of them moved as it grows, and its readers take
// cells where they lie.
class Rows {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = RowRef;
        using difference_type = std::ptrdiff_t;
        using pointer = const RowRef*;
        using reference = const RowRef&;
        const_iterator() = default;
        const_iterator(const Rows* rows, std::size_t at) : rows_(rows), at_(at) { load(); }
        const RowRef& operator*() const { return row_; }
        const RowRef* operator->() const { return &row_; }
        const_iterator& operator++() {
            ++at_;
            load();
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.at_ == b.at_; }

    private:
        void load() {
            if (rows_ && at_ < rows_->size()) row_ = (*rows_)[at_];
        }
        const Rows* rows_ = nullptr;
        std::size_t at_ = 0;
        RowRef row_;
    };
    using iterator = const_iterator;

    Rows() = default; // its first row fixes the width
    explicit Rows(std::size_t width);
    Rows(std::initializer_list<std::vector<Value>> rows);
    Rows(const Rows&) = default;
    Rows(Rows&& other) noexcept;
    Rows& operator=(const Rows& other);
    Rows& operator=(Rows&& other) noexcept;
    ~Rows();

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    std::size_t width() const { return width_; }
    RowRef operator[](std::size_t row) const {
        const std::size_t block = row >> shift_;
        const Value* cells = block == 0 ? first_.data() : more_[block - 1].data();
        return RowRef(cells + (row & mask_) * width_, width_);
    }
    RowRef at(std::size_t row) const; // raises std::out_of_range
    RowRef front() const { return (*this)[0]; }
    RowRef back() const { return (*this)[count_ - 1]; }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, count_); }

    // The first row fixes the width of rows made by Rows(); a row of another width raises
    // std::invalid_argument.
    void push_back(std::vector<Value> row);
    // Building in place, a row at a time: room for the next row's `width()` cells, which the caller makes in
    // order and adds with rowMade (owning: some cell holds memory of its own); cells made before a
    // failure are let go with `block.added(made, true)`.
    struct RowRoom {
        CellBlock& block;
        Value* cells;
    };
    RowRoom nextRow() {
        CellBlock& block = beginRow();
        return {block, block.room(width_)};
    }
    void rowMade(const RowRoom& room, bool owning) {
        room.block.added(width_, owning);
        ++count_;
    }
    void clear();
    // no rows, and rows of `width` cells from now on
    void reset(std::size_t width) {
        if (count_ != 0 || first_.capacity() != 0 || !more_.empty()) recycle();
        if (width != width_ || shift_ == 0) setWidth(width);
    }

    operator std::vector<std::vector<Value>>() const;
    friend bool operator==(const Rows& a, const Rows& b);

private:
    void setWidth(std::size_t width);
    void recycle();
    // the block the next row goes in
    CellBlock& beginRow() {
        const std::size_t block = count_ >> shift_;
        if (block == 0 && first_.capacity() != 0) return first_;
        if (block != 0 && block <= more_.size()) return more_.back();
        return newBlock();
    }
    CellBlock& newBlock();
    CellBlock first_;             // grows with a small result
    std::vector<CellBlock> more_; // full blocks after the first, each reserved once
    std::size_t width_ = 0;
    std::size_t count_ = 0;
    unsigned shift_ = 0; // rows per block: 1 << shift_
    std::size_t mask_ = 0;
};

// The columns of a result, shared by the results of one prepared statement: a copy costs a count,
// and a change gives the changed result columns of its own.
class Columns {
public:
    using const_iterator = std::vector<Column>::const_iterator;
    using iterator = const_iterator;
    using value_type = Column;
    Columns() = default;
    Columns(std::vector<Column> columns)
        : columns_(std::make_shared<std::vector<Column>>(std::move(columns))) {}
    Columns(std::initializer_list<Column> columns) : Columns(std::vector<Column>(columns)) {}

    std::size_t size() const { return columns_ ? columns_->size() : 0; }
    bool empty() const { return size() == 0; }
    const Column& operator[](std::size_t i) const { return (*columns_)[i]; }
    const Column& at(std::size_t i) const { return list().at(i); }
    const Column& front() const { return list().front(); }
    const Column& back() const { return list().back(); }
    const_iterator begin() const { return list().begin(); }
    const_iterator end() const { return list().end(); }
    const std::vector<Column>& list() const;
    operator const std::vector<Column>&() const { return list(); }

    void push_back(Column column) { change().push_back(std::move(column)); }
    void clear() { columns_.reset(); }
    void setType(std::size_t i, ColumnType type) { change()[i].type = type; }
    friend bool operator==(const Columns& a, const Columns& b) { return a.list() == b.list(); }

private:
    std::vector<Column>& change(); // this result's own columns
    std::shared_ptr<std::vector<Column>> columns_; // never changed while shared
};

struct ResultSet {
    Columns columns;
    Rows rows;
};

// Bind by name without the colon: "EMPRESA" for :empresa (unquoted names compare without regard to
// case), "1" for :1, "Preço Liberado" for :"Preço Liberado". One value per name.
struct Bind {
    std::string name;
    Value value;
};
using Binds = std::vector<Bind>;

struct ExecResult {
    bool hasResultSet = false; // a query
    ResultSet result;
    std::int64_t rowsAffected = 0;
    Binds outBinds; // binds a block assigned, with their final values
};

// An error as Oracle reports it: what() is the whole text ("ORA-20001: text\nORA-06512: at line 1").
class OracleError : public std::runtime_error {
public:
    OracleError(int code, const std::string& text) : std::runtime_error(text), code_(code) {}
    int code() const { return code_; } // 1017, 20001, ...

private:
    int code_;
};

class DatabaseImpl;
class Session;
class SessionImpl;

// One database: a file, or private memory for tests. Shared by the sessions connected to it.
class Database {
public:
    static std::shared_ptr<Database> open(const std::string& path); // created when missing
    // ExistingOnly: the file must be a database of this server; it opens read-only when this
    // process cannot write it (or its folder), and a refused open leaves nothing beside it.
    enum class OpenMode { CreateWhenMissing, ExistingOnly };
    static std::shared_ptr<Database> open(const std::string& path, OpenMode mode);
    bool readOnly() const;
    static std::shared_ptr<Database> memory();                      // empty, private to this process
    // "SERVER NAME" resolution: an alias from the settings ("server.alias.<NAME>") or the path itself.
    static std::shared_ptr<Database> openByServerName(const std::string& serverName);
    ~Database();

    // Administration for the host's set-up and tests; the libraries never call these.
    // A login (with CREATE SESSION); a new password when the user exists.
    void createUser(const std::string& user, const std::string& password);
    bool hasUser(const std::string& user) const;
    void createRole(const std::string& role, const std::string& password);
    // A user who administers accounts, roles and every schema, as the database's creator does.
    void createAdministrator(const std::string& user, const std::string& password);
    // A default role of the user, enabled at each log-in.
    void grantRole(const std::string& role, const std::string& user);
    void runScript(std::string_view oracleScript); // statements separated by ';' or '/' lines, as owner
    // A session of the schemas' owner of its own, for the host's own set-up; never handed to a library.
    std::unique_ptr<Session> ownerSession();
    // Runs the schema files (server/schema/*.sql, or $MORVA_SERVER_DATA_DIR/schema) not yet run on
    // this database, in name order.
    void installSchema();
    // Fixed server clock for SYSDATE (days); std::nullopt gives the machine's clock back.
    void setClock(std::optional<double> fixedDays);
    // How long a write waits for another session's transaction before ORA-00054 (default 5 s);
    // applies to every session from its next transaction on.
    void setLockTimeout(int milliseconds);

    const std::string& path() const; // the database file

    DatabaseImpl& impl() { return *impl_; }

private:
    Database();
    std::unique_ptr<DatabaseImpl> impl_;
};

// One connection. Oracle semantics: changes stay in the session's transaction until COMMIT, unless
// auto-commit is on, when each statement outside an explicit transaction commits by itself.
// A session is used by one thread at a time (its SQLite connection runs without SQLite's mutex);
// debug builds check it.
class Session {
public:
    // Raises OracleError ORA-01017 for an unknown user or a wrong password.
    static std::unique_ptr<Session> connect(std::shared_ptr<Database> db, const std::string& user,
                                            const std::string& password);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    ExecResult execute(std::string_view sql, const Binds& binds = {});
    // The same for binds written at the call ({{"ID", id}}): they are read where they lie, never copied.
    ExecResult execute(std::string_view sql, std::initializer_list<Bind> binds);
    void commit();
    void rollback();
    bool inTransaction() const;
    // With auto-commit on, opens a transaction that lasts until commit() or rollback().
    void begin();
    void setAutoCommit(bool on);
    bool autoCommit() const;

    const std::string& user() const;
    bool connected() const;
    void close(); // later calls raise ORA-03114 "not connected to ORACLE"
    // Each later execute() that runs longer is stopped with ORA-01013; 0 (the default): no limit.
    void setCallTimeLimit(int milliseconds);
    // Per-session SYSDATE override (days); std::nullopt follows the database's clock.
    void setClock(std::optional<double> fixedDays);
    std::shared_ptr<Database> database() const;

    // The host hands a library its session as an opaque handle; this gives it back only when it
    // is a live session of this process, nullptr otherwise.
    void* handle() { return this; }
    static Session* fromHandle(void* handle);

    SessionImpl& impl() { return *impl_; }

private:
    friend class Database;
    // The schemas' owner, for Database::runScript and ownerSession: no log-in, never handed to a library.
    static std::unique_ptr<Session> connectAsOwner(Database& db);

    Session();
    std::unique_ptr<SessionImpl> impl_;
};

} // namespace server
