// TStringList lines, CR LF text and the name=value rules of connection parameter lists.
#include "platform/core/Classes.h"
#include "platform/core/IniFiles.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <unistd.h>
#include <vector>

namespace {

using rtl::TStringList;

// CR LF counts as one break, while LF followed by CR counts as two and leaves an empty line
// between them. A break at the end closes the last line and does not start another, so empty text
// has no lines but a lone break has one empty line.
TEST(StringList, TextSplitsAtAnyLineBreakAndJoinsWithCrLf) {
    const std::vector<std::tuple<const char*, const char*, std::vector<std::string>>> cases = {
        {"mixed breaks", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"final break ends the line", "a\r\n", {"a"}},
        {"no final break", "a\r\nb", {"a", "b"}},
        {"empty text", "", {}},
        {"one empty line", "\r\n", {""}},
        {"blank line kept", "a\r\n\r\nb", {"a", "", "b"}},
        {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}},
        {"blanks kept", " a \r\n\tb", {" a ", "\tb"}},
    };
    for (const auto& [name, text, lines] : cases) {
        TStringList list(text);
        EXPECT_EQ(list.Lines(), lines) << name;
        // Text ends each line with CR LF, the last one too, so a\r\nb comes back longer than it
        // was read. Reading that result again must still give the same lines.
        std::string joined;
        for (const std::string& l : lines)
            joined += l + "\r\n";
        EXPECT_EQ(list.Text(), joined) << name;
        EXPECT_EQ(TStringList(list.Text()), list) << name << ": Text reads back the same lines";
    }
}

class ConnectionParams : public ::testing::Test {
protected:
    TStringList params{
        "SERVER NAME=db1\r\nUSER NAME=scott\r\nPASSWORD=a=b\r\nNOEQUALS\r\n=no name\r\nLANGUAGE=\r\n"};
};

TEST_F(ConnectionParams, NameValueTable) {
    // Values gives an empty string for an absent key and for an empty value alike. Only
    // IndexOfName tells them apart: LANGUAGE is at 5 and DEFAULT COMPANY at -1.
    const std::vector<std::tuple<const char*, const char*, int, const char*>> cases = {
        // name, key asked, IndexOfName, Values
        {"exact key", "SERVER NAME", 0, "db1"},
        {"key in another case", "server name", 0, "db1"},
        {"mixed case", "User Name", 1, "scott"},
        {"first = separates", "PASSWORD", 2, "a=b"},
        {"line without = has no name", "NOEQUALS", -1, ""},
        {"empty name", "", 4, "no name"},
        {"empty value is present", "LANGUAGE", 5, ""},
        {"absent key", "DEFAULT COMPANY", -1, ""},
        {"no partial match", "SERVER", -1, ""},
    };
    for (const auto& [name, key, index, value] : cases) {
        EXPECT_EQ(params.IndexOfName(key), index) << name;
        EXPECT_EQ(params.Values(key), value) << name;
    }
    EXPECT_EQ(params.Names(2), "PASSWORD");
    EXPECT_EQ(params.ValueFromIndex(2), "a=b");
    EXPECT_EQ(params.Names(3), "");
    EXPECT_EQ(params.ValueFromIndex(3), "") << "a line without = has no value either";
}

TEST_F(ConnectionParams, SetValueReplacesAddsAndRemoves) {
    params.SetValue("user name", "tiger");
    // The line takes the spelling of the caller's key, unlike TMemIniFile, which keeps the first
    // spelling.
    EXPECT_EQ(params[1], "user name=tiger") << "replaced in place";
    params.SetValue("DEFAULT COMPANY", "3");
    EXPECT_EQ(params[params.Count() - 1], "DEFAULT COMPANY=3") << "added at the end";
    const int before = params.Count();
    params.SetValue("server name", "");
    EXPECT_EQ(params.Count(), before - 1) << "an empty value removes the line";
    EXPECT_EQ(params.IndexOfName("SERVER NAME"), -1);
    // Removing a name that is not there changes nothing and adds no empty entry.
    params.SetValue("absent", "");
    EXPECT_EQ(params.Count(), before - 1);
}

TEST(StringList, InsertDeleteAndBounds) {
    TStringList list;
    EXPECT_EQ(list.Add("b"), 0);
    list.Insert(0, "a");
    // Inserting at an index equal to the count appends. The list is a, b here and becomes a, b, d;
    // the next insert at 2 pushes d to index 3.
    list.Insert(2, "d");
    list.Insert(2, "c");
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"a", "b", "c", "d"}));
    list.Delete(1);
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"a", "c", "d"}));
    list[0] = "z";
    EXPECT_EQ(list[0], "z");
    try {
        (void)list[5];
        FAIL();
    } catch (const rtl::EStringListError& e) {
        EXPECT_EQ(e.Message(), "List index out of bounds (5)");
    }
    // With three lines Delete accepts 0 to 2, while Insert also accepts 3, the position after the
    // last line. That is why 3 fails here and only 4 fails for Insert.
    EXPECT_THROW(list.Delete(3), rtl::EStringListError);
    EXPECT_THROW(list.Insert(-1, "x"), rtl::EStringListError);
    EXPECT_THROW(list.Insert(4, "x"), rtl::EStringListError);
    EXPECT_THROW(list.Names(-1), rtl::EStringListError);
}

TEST(StringList, SearchJoinAndCopy) {
    TStringList list("Ação\r\nbeta\r\n");
    // The search ignores case for accented UTF-8 letters too, which a comparison that folds ASCII
    // only would miss.
    EXPECT_EQ(list.IndexOf("AÇÃO"), 0);
    EXPECT_EQ(list.IndexOf("BETA"), 1);
    EXPECT_EQ(list.IndexOf("gama"), -1);
    // Join puts the separator between lines only, whereas Text also ends the last line.
    EXPECT_EQ(list.Join(","), "Ação,beta");
    TStringList other;
    other.Add("gama");
    list.AddStrings(other);
    EXPECT_EQ(list.Count(), 3);
    TStringList copy;
    copy.Assign(list);
    EXPECT_EQ(copy, list);
    copy.Clear();
    EXPECT_EQ(copy.Count(), 0);
    EXPECT_EQ(copy.Text(), "");
}

} // namespace

namespace {

class TextFiles : public ::testing::Test {
protected:
    // A test that never writes leaves no file, and the failed removal is ignored.
    void TearDown() override { std::remove(path_.c_str()); }
    // The temporary stream closes at the end of the statement, so the bytes are on file before the
    // next read. Opening it truncates the file, so nothing of an earlier write remains.
    void Write(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
    // Reads the raw bytes without LoadTextFile, so the checks on saved encodings do not depend on
    // the decoding under test.
    std::string Read() const {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // ctest runs each test in its own process at the same time, so every test has its own file.
    std::string path_ = ::testing::TempDir() + "morva-core-" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                        std::to_string(::getpid()) + ".txt";
};

TEST_F(TextFiles, EncodingsReadAsUtf8) {
    // The byte-order mark is a literal of its own because a hex escape takes all the hex digits
    // that follow, and the a of ação would become part of \xBF. In the Windows-1252 row the bytes
    // E7 E3 are not valid UTF-8, which is what sets that text apart, and 80 is the euro sign.
    const std::vector<std::tuple<const char*, std::string, std::string>> cases = {
        {"plain UTF-8", "ação\r\n", "ação\r\n"},
        {"UTF-8 with a byte-order mark",
         "\xEF\xBB\xBF"
         "ação\r\n",
         "ação\r\n"},
        {"Windows-1252", "a\xE7\xE3o \x80\r\n", "ação €\r\n"},
        {"ASCII", "abc", "abc"},
        {"empty", "", ""},
    };
    for (const auto& [name, bytes, text] : cases) {
        Write(bytes);
        EXPECT_EQ(rtl::LoadTextFile(path_), text) << name;
    }
}

TEST_F(TextFiles, ListsAndIniTextSaveAndLoad) {
    TStringList list("ação\r\nb=2\r\n");
    list.SaveToFile(path_);
    // Without an encoding the list is saved as UTF-8 and no byte-order mark is added.
    EXPECT_EQ(Read(), "ação\r\nb=2\r\n");
    list.SaveToFile(path_, rtl::TTextEncoding::Win1252);
    // In Windows-1252 ç and ã take one byte each, E7 and E3, instead of two.
    EXPECT_EQ(Read(), "a\xE7\xE3o\r\nb=2\r\n");
    TStringList back;
    // The file still holds the Windows-1252 bytes here. LoadFromFile is not told so and must give
    // back the same UTF-8 lines.
    back.LoadFromFile(path_);
    EXPECT_EQ(back, list);

    rtl::TMemIniFile ini("[Traducao]\r\nCancelar=Cancelar operação\r\n");
    ini.SaveToFile(path_);
    rtl::TMemIniFile read;
    read.LoadFromFile(path_);
    EXPECT_EQ(read.ReadString("traducao", "cancelar", ""), "Cancelar operação");
}

TEST_F(TextFiles, MissingFileRaisesNamingIt) {
    try {
        TStringList list;
        list.LoadFromFile("/nonexistent/dir/file.txt");
        FAIL();
    } catch (const rtl::EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Cannot open file \"/nonexistent/dir/file.txt\"");
    }
    // Saving does not create a missing folder but raises the same exception class as loading.
    EXPECT_THROW(rtl::SaveTextFile("/nonexistent/dir/file.txt", "x"), rtl::EFOpenError);
}

} // namespace
