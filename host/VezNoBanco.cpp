// The run's turn on the demo database: flock on the file beside it. The kernel drops the lock with
// the descriptor, so a run that dies mid-step never leaves the other waiting.
#include "host/VezNoBanco.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace host {

std::filesystem::path VezNoBanco::ArquivoDaTrava(const std::filesystem::path& banco) {
    return banco.string() + ".lock";
}

VezNoBanco::VezNoBanco(const std::filesystem::path& banco) {
    const std::filesystem::path trava = ArquivoDaTrava(banco);
    std::error_code ec;
    if (trava.has_parent_path()) std::filesystem::create_directories(trava.parent_path(), ec);
    fd_ = ::open(trava.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0)
        throw std::runtime_error("a trava do banco " + trava.string() + " não abriu: " + std::strerror(errno));
    int r;
    while ((r = ::flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (r != 0) {
        const int erro = errno;
        ::close(fd_);
        throw std::runtime_error("a trava do banco " + trava.string() + " não foi tomada: " + std::strerror(erro));
    }
}

VezNoBanco::~VezNoBanco() {
    // Closing the descriptor releases the lock.
    ::close(fd_);
}

} // namespace host
