// Opening an existing database file: refused with its path when it is missing, a folder, empty or
// not a database of ours; read-only when it cannot be written, so that reading it still works and
// no side file is left behind by a failed open.
#include "server/sql/Engine.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace server::internal {

namespace {

[[noreturn]] void refuse(const std::string& path, const std::string& why) {
    throw OracleError(27037, "ORA-27037: unable to obtain file status: " + path + ": " + why);
}

bool writable(const std::string& path) {
    return ::access(path.c_str(), W_OK) == 0;
}

} // namespace

FileAccess existingFileAccess(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        refuse(path, errno == ENOENT ? "no such database file" : std::strerror(errno));
    if (S_ISDIR(st.st_mode)) refuse(path, "a folder, not a database file");
    if (!S_ISREG(st.st_mode)) refuse(path, "not a regular file");
    if (st.st_size == 0) refuse(path, "an empty file, not a database");
    if (::access(path.c_str(), R_OK) != 0) refuse(path, std::strerror(errno));
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) folder = ".";
    if (writable(path) && writable(folder.string())) return FileAccess::Existing;
    // With a log of changes beside it the file is read through it; with none, as immutable.
    std::error_code ec;
    return std::filesystem::exists(path + "-wal", ec) ? FileAccess::ReadOnly : FileAccess::Immutable;
}

void verifyDatabaseFile(sqlite3* db, const std::string& path) {
    const int rc = sqlite3_exec(db, "SELECT 1 FROM _MORVA_USERS LIMIT 0", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return;
    if ((rc & 0xff) == SQLITE_NOTADB)
        throw OracleError(1122, "ORA-01122: database file " + path +
                                    " failed verification check: the file is not a database");
    if ((rc & 0xff) == SQLITE_ERROR)
        throw OracleError(1122, "ORA-01122: database file " + path +
                                    " failed verification check: not a database of this server");
    throw OracleError(1157,
                      "ORA-01157: cannot identify/lock data file " + path + " (" + sqlite3_errmsg(db) + ")");
}

int openFlags(FileAccess access) {
    switch (access) {
    case FileAccess::Create:
        return SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    case FileAccess::Existing:
        return SQLITE_OPEN_READWRITE;
    case FileAccess::ReadOnly:
        return SQLITE_OPEN_READONLY;
    case FileAccess::Immutable:
        return SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
    }
    return SQLITE_OPEN_READONLY;
}

std::string immutableUri(const std::string& path) {
    std::string uri = "file:";
    static const char* hex = "0123456789ABCDEF";
    for (unsigned char c : std::filesystem::absolute(path).string()) {
        if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7F) {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + "?immutable=1";
}

} // namespace server::internal
