// MORVA.PKG_ERRO.MENSAGEM_ERRO: the text the error window shows for a technical message. An
// application error shows its own text; anything else is shown without the server's call stack.
#include "server/packages/Packages.h"

namespace server::internal {
namespace {

// Finds the first Oracle error code in a message and lets its number decide what the user reads. A
// code from 20000 to 20999 yields only that error's own text, another code keeps the message minus
// its ORA-06512 lines, and a message with no code comes back unchanged. The check here demands
// five digits and a colon after "ORA-", and userErrorText relies on that for its number conversion
// and its fixed offset of 10.
bool isOraAt(const std::string& s, std::size_t p) {
    if (s.compare(p, 4, "ORA-") != 0 || p + 10 > s.size()) return false;
    for (std::size_t i = p + 4; i < p + 9; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return s[p + 9] == ':';
}

std::size_t findOra(const std::string& s, std::size_t from = 0) {
    // The search resumes one character on, so an "ORA-" without five digits and a colon is passed
    // over.
    for (std::size_t p = s.find("ORA-", from); p != std::string::npos; p = s.find("ORA-", p + 1))
        if (isOraAt(s, p)) return p;
    return std::string::npos;
}

std::string trimRight(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\r' || s.back() == '\t'))
        s.pop_back();
    return s;
}

// Lines "ORA-06512: at ..." removed.
std::string withoutCallStack(const std::string& s) {
    std::string out;
    std::size_t p = 0;
    // Equality lets the empty piece after a final newline through; the break below ends the loop.
    while (p <= s.size()) {
        std::size_t nl = s.find('\n', p);
        std::string line = s.substr(p, nl == std::string::npos ? std::string::npos : nl - p);
        if (line.rfind("ORA-06512:", 0) != 0) {
            if (!out.empty()) out += '\n';
            out += line;
        }
        if (nl == std::string::npos) break;
        p = nl + 1;
    }
    return trimRight(out);
}

} // namespace

std::string userErrorText(const std::string& message) {
    std::size_t p = findOra(message);
    if (p == std::string::npos) return message;
    int code = std::stoi(message.substr(p + 4, 5));
    if (code < 20000 || code > 20999) return withoutCallStack(message);
    std::size_t start = p + 10;
    if (start < message.size() && message[start] == ' ') ++start;
    // The text may span several lines; it ends where a new line starts with "ORA-". "ORA-20001:
    // Sem saldo\nORA-06512: at ..." has start 11 and gives "Sem saldo".
    std::size_t stop = message.find("\nORA-", start);
    return trimRight(message.substr(start, stop == std::string::npos ? std::string::npos : stop - start));
}

void registerPkgErro() {
    RoutineInfo info;
    info.isFunction = true;
    info.minArgs = info.maxArgs = 1;
    info.body = [](RoutineCall& call) -> Value {
        const Value& arg = call.args.at(0);
        if (arg.isNull()) return {};
        if (arg.kind() != Value::Kind::Text) return arg;
        return Value(userErrorText(arg.asText()));
    };
    registerRoutine("MORVA.PKG_ERRO.MENSAGEM_ERRO", std::move(info));
}

} // namespace server::internal
