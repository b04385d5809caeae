// TMemIniFile: reading with defaults, writing, section handling and the text round trip.
#include "platform/core/IniFiles.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using rtl::TMemIniFile;

// The canonical form has CR LF breaks, no blanks around the equals sign and an empty line after
// each section, the last one included. Text already in that form must come back unchanged, and
// parsing the output again must not alter it.
TEST(MemIniFile, CanonicalTextRoundTripsByteForByte) {
    const std::string text = "[TF_DigitacaoPedido]\r\nCB_Abertos=1\r\nCB_Fechados=0\r\n\r\n[Colunas]\r\nNome="
                             "Descrição=curta\r\n\r\n";
    TMemIniFile ini(text);
    EXPECT_EQ(ini.GetText(), text);
    EXPECT_EQ(TMemIniFile(ini.GetText()).GetText(), text);
}

TEST(MemIniFile, ReadsLooseTextAndWritesItCanonically) {
    // Blanks around section names, keys and values are trimmed, while those inside a value stay.
    // The comment and the line without an equals sign are not kept, so loading and saving loose
    // text loses them.
    TMemIniFile ini("; a comment\n  [ Geral ]  \n chave = valor com espaços \n\n\nsem igual\n[Outra]\nx=1");
    EXPECT_EQ(ini.ReadString("geral", "CHAVE", "-"), "valor com espaços");
    EXPECT_EQ(ini.ReadString("outra", "x", "-"), "1");
    EXPECT_EQ(ini.GetText(), "[Geral]\r\nchave=valor com espaços\r\n\r\n[Outra]\r\nx=1\r\n\r\n");
}

TEST(MemIniFile, ReadTable) {
    // The object is const, so the read methods and the two existence checks must stay const
    // members. The second [Sec] block repeats Texto to show which of two duplicates is returned.
    const TMemIniFile ini(
        "[Sec]\r\nTexto=abc\r\nNumero=12\r\nHex=0x1F\r\nRuim=abc\r\nLigado=1\r\nDesligado=0\r\nVazio=\r\n"
        "Igual=a=b\r\n[Sec]\r\nTexto=segunda\r\n");
    EXPECT_EQ(ini.ReadString("SEC", "texto", "d"), "abc") << "case-insensitive; the first value holds";
    EXPECT_EQ(ini.ReadString("Sec", "Vazio", "d"), "") << "present but empty is not the default";
    // Only the first equals sign separates, so the rest of the line belongs to the value.
    EXPECT_EQ(ini.ReadString("Sec", "Igual", "d"), "a=b");
    EXPECT_EQ(ini.ReadString("Sec", "Falta", "d"), "d");
    EXPECT_EQ(ini.ReadString("Falta", "Texto", "d"), "d");
    EXPECT_EQ(ini.ReadInteger("Sec", "Numero", -1), 12);
    // The 0x prefix is read as hexadecimal: 1F is 1 * 16 + 15 = 31.
    EXPECT_EQ(ini.ReadInteger("Sec", "Hex", -1), 31);
    EXPECT_EQ(ini.ReadInteger("Sec", "Ruim", -1), -1);
    EXPECT_EQ(ini.ReadInteger("Sec", "Falta", -1), -1);
    // Here and in the next check the default is the opposite of the stored value, so falling back
    // to it by mistake would fail the test.
    EXPECT_TRUE(ini.ReadBool("Sec", "Ligado", false));
    EXPECT_FALSE(ini.ReadBool("Sec", "Desligado", true));
    EXPECT_TRUE(ini.ReadBool("Sec", "Falta", true));
    EXPECT_TRUE(ini.ReadBool("Sec", "Ruim", true)) << "unreadable falls back to the default";
    EXPECT_TRUE(ini.ValueExists("sec", "VAZIO"));
    EXPECT_FALSE(ini.ValueExists("sec", "falta"));
    EXPECT_TRUE(ini.SectionExists("SEC"));
    EXPECT_FALSE(ini.SectionExists("Falta"));
}

TEST(MemIniFile, WritesUpdateInPlaceAndAppendNew) {
    TMemIniFile ini;
    ini.WriteBool("TF_Janela", "CB_1", true);
    ini.WriteBool("TF_Janela", "CB_2", false);
    ini.WriteInteger("Outra", "N", -5);
    // The lower-case names match the existing section and key. Only the value changes: the text
    // keeps the spelling and the position of the first write.
    ini.WriteString("tf_janela", "cb_1", "0");
    EXPECT_EQ(ini.GetText(), "[TF_Janela]\r\nCB_1=0\r\nCB_2=0\r\n\r\n[Outra]\r\nN=-5\r\n\r\n");
    EXPECT_EQ(ini.ReadInteger("OUTRA", "n", 0), -5);
}

TEST(MemIniFile, SectionsKeysAndErasing) {
    TMemIniFile ini("[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n");
    rtl::TStringList list;
    ini.ReadSections(list);
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"A", "B"}));
    // ReadSection replaces what the list held, so the section names read before are gone.
    ini.ReadSection("a", list);
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"x", "y"}));
    ini.DeleteKey("A", "X");
    ini.ReadSection("A", list);
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"y"}));
    ini.EraseSection("b");
    EXPECT_FALSE(ini.SectionExists("B"));
    // Reading an erased section is no error, but it must still empty the list, which holds y at
    // this point.
    ini.ReadSection("B", list);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(ini.GetText(), "[A]\r\ny=2\r\n\r\n");
    // SetText discards the previous content, and a file without sections writes no text at all,
    // not even a line break.
    ini.SetText("");
    EXPECT_EQ(ini.GetText(), "");
}

// Whatever is written reads back the same after a trip through text.
TEST(MemIniFile, WrittenValuesSurviveTheTextRoundTrip) {
    TMemIniFile ini;
    // The values cover what a parser could damage: an empty value, an equals sign and a semicolon
    // inside a value, and accented section, key and value text.
    const std::vector<std::tuple<std::string, std::string, std::string>> values = {
        {"Geral", "Empresa", "1"},     {"Geral", "Nome", "Frigorífico São João"},
        {"Geral", "Vazio", ""},        {"Grade", "Largura", "120"},
        {"Grade", "Formula", "a=b;c"}, {"Ação", "Chave", "Ç"},
    };
    for (const auto& [s, k, v] : values)
        ini.WriteString(s, k, v);
    const TMemIniFile back(ini.GetText());
    // The odd default tells a stored empty value apart from a key that was lost.
    for (const auto& [s, k, v] : values)
        EXPECT_EQ(back.ReadString(s, k, "<default>"), v) << s << "." << k;
    EXPECT_EQ(back.GetText(), ini.GetText());
}

} // namespace
