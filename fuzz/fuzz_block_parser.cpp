// Arbitrary text into the block parser and the job-interval check: each either accepts the text
// or refuses it with an Oracle error, and never crashes.
#include "server/Session.h"
#include "server/internal/Runner.h"
#include "server/packages/JobRunner.h"
#include "server/plsql/Parser.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)server::internal::isBlock(text);
    (void)server::internal::plainExpression(text);
    try {
        server::internal::plsql::Program program = server::internal::plsql::parseProgram(text);
        (void)program;
    } catch (const server::OracleError&) {
    }
    return 0;
}
