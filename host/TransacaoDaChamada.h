// The transaction the host holds on its session around a library call. The host decides it: kept
// only when the call returned and what it printed came out, rolled back on every other way out, so
// a failed call leaves no write of its own behind and no lock for the steps after it.
#pragma once

#include "host/Roteiro.h"
#include "server/Session.h"

#include <string>

namespace host {

class TransacaoDaChamada {
public:
    // `oQueSeDesfaz` is what the transcript says is dropped when the call fails.
    TransacaoDaChamada(server::Session& sessao, Transcricao& t, std::string oQueSeDesfaz)
        : sessao_(sessao), t_(t), oQueSeDesfaz_(std::move(oQueSeDesfaz)),
          falhasAntes_(t.FalhasDeImpressao()) {}
    ~TransacaoDaChamada() {
        if (!decidida_) Desfaz();
    }
    TransacaoDaChamada(const TransacaoDaChamada&) = delete;
    TransacaoDaChamada& operator=(const TransacaoDaChamada&) = delete;

    // Whether a print of the call was reported as failed, whatever the call did with the error.
    bool ImpressaoFalhou() const { return t_.FalhasDeImpressao() != falhasAntes_; }
    // Commits when nothing failed; otherwise rolls back. True when committed.
    bool Conclui() {
        if (ImpressaoFalhou()) {
            Desfaz();
            return false;
        }
        sessao_.commit();
        decidida_ = true;
        return true;
    }
    // Leaves the transaction as the call left it: the library decided it.
    void Mantem() { decidida_ = true; }
    void Desfaz() noexcept {
        decidida_ = true;
        try {
            const bool aberta = sessao_.inTransaction();
            sessao_.rollback();
            if (aberta && !oQueSeDesfaz_.empty()) t_.Linha("transação desfeita: " + oQueSeDesfaz_);
        } catch (const std::exception& e) {
            t_.Falha("a transação da chamada não pôde ser desfeita: " + std::string(e.what()));
        }
    }

private:
    server::Session& sessao_;
    Transcricao& t_;
    std::string oQueSeDesfaz_;
    int falhasAntes_;
    bool decidida_ = false;
};

} // namespace host
