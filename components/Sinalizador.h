// A flag a window holds true while one of its routines runs: set on entry, cleared on every way
// out, a failure's included, so handlers that test it stay quiet meanwhile.
#pragma once

namespace morva {

class Sinalizador {
public:
    explicit Sinalizador(bool& flag) : flag_(flag) { flag_ = true; }
    ~Sinalizador() { flag_ = false; }
    Sinalizador(const Sinalizador&) = delete;
    Sinalizador& operator=(const Sinalizador&) = delete;

private:
    bool& flag_;
};

} // namespace morva
