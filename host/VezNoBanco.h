// A run's turn on the demo database: an advisory lock on a file beside it, held for one group of
// steps, so that two runs on one database take turns group by group and neither sees the demo rows
// another borrows (changes for its group and puts back afterwards).
#pragma once

#include <filesystem>

namespace host {

class VezNoBanco {
public:
    // Waits until no other run holds its turn on `banco`; the lock file is `banco` + ".lock".
    explicit VezNoBanco(const std::filesystem::path& banco);
    ~VezNoBanco();
    VezNoBanco(const VezNoBanco&) = delete;
    VezNoBanco& operator=(const VezNoBanco&) = delete;

    static std::filesystem::path ArquivoDaTrava(const std::filesystem::path& banco);

private:
    int fd_ = -1;
};

} // namespace host
