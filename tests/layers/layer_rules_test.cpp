// The layers' rules, read from the source tree and the built files: nothing below the host (the
// libraries, the shared controls, the platform) includes a header of host/, and the server includes
// and links nothing of the layers above it. A file that breaks a rule is named with its line and the
// header it includes; a built file with the library it needs.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <elf.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Include {
    std::string header; // as written between the quotes or angle brackets
    bool quoted = false;
};

// The header a line includes, when it is an include directive.
std::optional<Include> IncludeOf(std::string_view line) {
    auto skipBlanks = [&line] {
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
    };
    skipBlanks();
    if (line.empty() || line.front() != '#') return std::nullopt;
    line.remove_prefix(1);
    skipBlanks();
    constexpr std::string_view kInclude = "include";
    if (line.substr(0, kInclude.size()) != kInclude) return std::nullopt;
    line.remove_prefix(kInclude.size());
    skipBlanks();
    if (line.empty() || (line.front() != '"' && line.front() != '<')) return std::nullopt;
    const char close = line.front() == '"' ? '"' : '>';
    const std::size_t end = line.find(close, 1);
    if (end == std::string_view::npos) return std::nullopt;
    return Include{std::string(line.substr(1, end - 1)), close == '"'};
}

// The included file as a path from the tree's top, found as the compiler finds it: a quoted header
// beside the including file first, then from the top folder (every target's include folder).
std::string ResolvedFromTop(const fs::path& top, const fs::path& includer, const Include& inc) {
    fs::path candidate = fs::path(inc.header).lexically_normal();
    if (inc.quoted) {
        const fs::path beside = (includer.parent_path() / inc.header).lexically_normal();
        std::error_code ec;
        if (fs::exists(beside, ec)) candidate = beside.lexically_relative(top);
    }
    return candidate.generic_string();
}

bool Under(const std::string& path, const std::vector<std::string>& folders) {
    return std::any_of(folders.begin(), folders.end(),
                       [&path](const std::string& f) { return path.rfind(f + "/", 0) == 0; });
}

bool IsSource(const fs::path& p) {
    static const std::vector<std::string> kExtensions = {".h",   ".hpp", ".hh",  ".cpp", ".cc",
                                                         ".cxx", ".inc", ".inl", ".ipp"};
    return std::find(kExtensions.begin(), kExtensions.end(), p.extension().string()) != kExtensions.end();
}

struct Reading {
    int files = 0;
    int includes = 0;
    std::vector<std::string> broken; // "file:line includes header"
};

// Every include of the sources under `folders` whose header lies under one of `forbidden`.
Reading IncludesInto(const fs::path& top, const std::vector<std::string>& folders,
                     const std::vector<std::string>& forbidden) {
    Reading r;
    for (const std::string& folder : folders) {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(top / folder, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file() || !IsSource(it->path())) continue;
            ++r.files;
            std::ifstream in(it->path(), std::ios::binary);
            int number = 0;
            for (std::string line; std::getline(in, line);) {
                ++number;
                const std::optional<Include> inc = IncludeOf(line);
                if (!inc) continue;
                ++r.includes;
                const std::string header = ResolvedFromTop(top, it->path(), *inc);
                if (Under(header, forbidden))
                    r.broken.push_back(it->path().lexically_relative(top).generic_string() + ":" +
                                       std::to_string(number) + " includes " + header);
            }
        }
        EXPECT_FALSE(ec) << folder << ": " << ec.message();
    }
    std::sort(r.broken.begin(), r.broken.end());
    return r;
}

fs::path SourceTop() {
    const char* dir = std::getenv("MORVA_SOURCE_DIR");
    return dir != nullptr ? fs::path(dir) : fs::path();
}

std::string Listed(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines)
        out += "\n  " + l;
    return out;
}

struct LineCase {
    const char* line;
    const char* header; // nullptr: not an include
    bool quoted;
};

TEST(LayerRules, TheScannerReadsIncludeLinesAsTheCompilerDoes) {
    for (const LineCase& c :
         {LineCase{"#include \"host/Demonstracao.h\"", "host/Demonstracao.h", true},
          LineCase{"  #  include <host/Demonstracao.h>", "host/Demonstracao.h", false},
          LineCase{"#\tinclude\t\"../host/x.h\" // why", "../host/x.h", true},
          LineCase{"// #include \"host/x.h\"", nullptr, false}, LineCase{"#pragma once", nullptr, false},
          LineCase{"#include MACRO", nullptr, false}, LineCase{"#include \"unterminated", nullptr, false}}) {
        const std::optional<Include> inc = IncludeOf(c.line);
        if (c.header == nullptr) {
            EXPECT_FALSE(inc.has_value()) << c.line;
            continue;
        }
        ASSERT_TRUE(inc.has_value()) << c.line;
        EXPECT_EQ(inc->header, c.header) << c.line;
        EXPECT_EQ(inc->quoted, c.quoted) << c.line;
    }
    // A relative include is judged by where it lands, not by how it is spelled.
    const fs::path top = SourceTop();
    ASSERT_FALSE(top.empty()) << "MORVA_SOURCE_DIR is not set";
    EXPECT_EQ(ResolvedFromTop(top, top / "kortavo" / "Kortavo.h", Include{"../host/Demonstracao.h", true}),
              "host/Demonstracao.h");
    EXPECT_EQ(ResolvedFromTop(top, top / "kortavo" / "Kortavo.h", Include{"host/Demonstracao.h", true}),
              "host/Demonstracao.h");
}

TEST(LayerRules, NothingBelowTheHostIncludesAHeaderOfTheHost) {
    const fs::path top = SourceTop();
    ASSERT_FALSE(top.empty()) << "MORVA_SOURCE_DIR is not set";
    const Reading r = IncludesInto(top, {"kortavo", "melvanta", "components", "platform"}, {"host"});
    ASSERT_GT(r.files, 0) << "no sources read under " << top;
    ASSERT_GT(r.includes, 0);
    EXPECT_TRUE(r.broken.empty()) << "the host's headers are for the host alone:" << Listed(r.broken);
}

TEST(LayerRules, TheServerIncludesNothingOfTheLayersAboveIt) {
    const fs::path top = SourceTop();
    ASSERT_FALSE(top.empty()) << "MORVA_SOURCE_DIR is not set";
    const Reading r =
        IncludesInto(top, {"server"}, {"platform", "components", "kortavo", "melvanta", "host"});
    ASSERT_GT(r.files, 0) << "no sources read under " << top;
    ASSERT_GT(r.includes, 0);
    EXPECT_TRUE(r.broken.empty()) << "the server stands on nothing above it:" << Listed(r.broken);
}

// The shared libraries a built file names as needed (its DT_NEEDED entries); a 64-bit ELF file.
// Only the headers, the dynamic section and its strings are read.
std::vector<std::string> NeededLibraries(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    auto read = [&in](std::uint64_t at, void* into, std::size_t size) {
        in.clear();
        in.seekg(static_cast<std::streamoff>(at));
        return static_cast<bool>(in.read(static_cast<char*>(into), static_cast<std::streamsize>(size)));
    };
    Elf64_Ehdr header{};
    if (!read(0, &header, sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64) {
        ADD_FAILURE() << file << " is not a 64-bit ELF file";
        return {};
    }
    auto section = [&](std::size_t index) {
        Elf64_Shdr s{};
        read(header.e_shoff + index * header.e_shentsize, &s, sizeof s);
        return s;
    };
    std::vector<std::string> needed;
    for (std::size_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr dynamic = section(i);
        if (dynamic.sh_type != SHT_DYNAMIC) continue;
        const Elf64_Shdr strings = section(dynamic.sh_link);
        std::string names(strings.sh_size, '\0');
        if (!read(strings.sh_offset, names.data(), names.size())) continue;
        std::vector<Elf64_Dyn> entries(dynamic.sh_size / sizeof(Elf64_Dyn));
        if (!read(dynamic.sh_offset, entries.data(), entries.size() * sizeof(Elf64_Dyn))) continue;
        for (const Elf64_Dyn& entry : entries) {
            if (entry.d_tag == DT_NULL) break;
            if (entry.d_tag == DT_NEEDED && entry.d_un.d_val < names.size())
                needed.emplace_back(names.c_str() + entry.d_un.d_val);
        }
    }
    return needed;
}

std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        if (end > start) out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// The project's libraries a built file needs, directly or through another of them: those found in
// the build's library folder, named "needer needs library".
std::vector<std::string> ProjectLibrariesNeeded(const fs::path& file, const fs::path& libraries) {
    std::vector<std::string> found;
    std::vector<fs::path> pending{file};
    std::vector<std::string> seen;
    while (!pending.empty()) {
        const fs::path current = pending.back();
        pending.pop_back();
        for (const std::string& name : NeededLibraries(current)) {
            std::error_code ec;
            if (!fs::exists(libraries / name, ec)) continue; // the system's
            found.push_back(current.filename().string() + " needs " + name);
            if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
            seen.push_back(name);
            pending.push_back(libraries / name);
        }
    }
    return found;
}

TEST(LayerRules, TheServerLinksNothingOfTheLayersAboveIt) {
    const std::vector<std::string> own = SplitList(MORVA_SERVER_OWN_LIBRARIES);
    ASSERT_FALSE(own.empty());
    for (const fs::path& built : {fs::path(MORVA_SERVER_LIBRARY), fs::path(MORVA_SQL_PROGRAM)}) {
        const std::vector<std::string> needed =
            ProjectLibrariesNeeded(built, fs::path(MORVA_SERVER_LIBRARY).parent_path());
        std::vector<std::string> foreign;
        for (const std::string& n : needed) {
            const std::string library = n.substr(n.rfind(' ') + 1);
            if (std::find(own.begin(), own.end(), library) == own.end()) foreign.push_back(n);
        }
        EXPECT_TRUE(foreign.empty()) << built.filename()
                                     << " needs libraries of the layers above the server:" << Listed(foreign);
        if (built == fs::path(MORVA_SQL_PROGRAM)) {
            EXPECT_FALSE(needed.empty()) << "the console needs the server library: the scan read nothing";
        }
    }
}

} // namespace
