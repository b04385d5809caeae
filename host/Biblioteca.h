// A plug-in library loaded with dlopen, its exports found by name, unloaded when this goes.
#pragma once

#include <dlfcn.h>
#include <stdexcept>
#include <string>

namespace host {

class Biblioteca {
public:
    explicit Biblioteca(const std::string& caminho) : caminho_(caminho) {
        handle_ = ::dlopen(caminho.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle_ == nullptr)
            throw std::runtime_error("Não foi possível carregar " + caminho + ": " + ::dlerror());
    }
    ~Biblioteca() { Descarrega(); }
    Biblioteca(const Biblioteca&) = delete;
    Biblioteca& operator=(const Biblioteca&) = delete;

    // The export (or other symbol) of that name; an error naming it when the library has none.
    template <class T> T* Simbolo(const std::string& nome) const {
        if (handle_ == nullptr)
            throw std::runtime_error("A biblioteca " + caminho_ + " já foi descarregada.");
        ::dlerror();
        void* s = ::dlsym(handle_, nome.c_str());
        if (s == nullptr) throw std::runtime_error("A biblioteca " + caminho_ + " não exporta " + nome + ".");
        return reinterpret_cast<T*>(s);
    }

    void Descarrega() {
        if (handle_ != nullptr) ::dlclose(handle_);
        handle_ = nullptr;
    }
    bool Carregada() const { return handle_ != nullptr; }

private:
    std::string caminho_;
    void* handle_ = nullptr;
};

// The exports of the order-entry library, as the host calls them.
using DBSyncFn = void(void*, void*, void*);
using ExDigitacaoPedidoFn = void(void*, unsigned char);
using LibExitFn = void();

} // namespace host
