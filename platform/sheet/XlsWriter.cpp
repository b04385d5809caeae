// The legacy XLS format: a BIFF8 workbook stream (globals, shared strings, one substream a sheet)
// stored as the "Workbook" stream of an OLE compound file.
#include "platform/sheet/Workbook.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>

namespace rtl {

namespace {

// Largest payload SharedStrings puts into one record before it opens a CONTINUE record; BIFF8 sets
// this limit, well below what the 16-bit length field could express.
constexpr std::size_t kMaxRecordData = 8224;
// BuildBiff8Stream refuses larger sheets because SheetStream casts row and column to 16 bits: row
// index 65536 would silently become row 0.
constexpr int kBiff8Rows = 65536;
constexpr int kBiff8Columns = 256;

// Cell formats written after the 15 style formats Excel expects first.
constexpr std::uint16_t kXfGeneral = 15;
// An XF is addressed by its position in the stream, so these values follow from the order of the
// Xf calls in BuildBiff8Stream: 15 styles take 0 to 14, then general, date, and date with time.
constexpr std::uint16_t kXfDate = 16;
constexpr std::uint16_t kXfDateTime = 17;
// Custom number formats start at 164 in Excel; lower indexes belong to built-in formats.
constexpr std::uint16_t kFmtDate = 164;
constexpr std::uint16_t kFmtDateTime = 165;

// Byte buffer that writes integers low byte first whatever the host's byte order, as both BIFF and
// the compound file need.
class Bytes {
public:
    void U8(std::uint8_t v) { s_ += static_cast<char>(v); }
    void U16(std::uint16_t v) {
        U8(static_cast<std::uint8_t>(v & 0xFF));
        U8(static_cast<std::uint8_t>(v >> 8));
    }
    void U32(std::uint32_t v) {
        U16(static_cast<std::uint16_t>(v & 0xFFFF));
        U16(static_cast<std::uint16_t>(v >> 16));
    }
    // Copies the bit pattern through memcpy, which avoids illegal pointer aliasing, and writes the
    // low half first: 1.0 ends in the bytes F0 3F.
    void F64(double v) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        U32(static_cast<std::uint32_t>(bits & 0xFFFFFFFFu));
        U32(static_cast<std::uint32_t>(bits >> 32));
    }
    void Raw(std::string_view b) { s_.append(b); }
    void Zeros(std::size_t n) { s_.append(n, '\0'); }
    std::size_t Size() const { return s_.size(); }
    const std::string& Str() const { return s_; }
    std::string& Mutable() { return s_; }

private:
    std::string s_;
};

// Decodes by lead byte. A byte that fits no branch, including a lead byte whose sequence would run
// past the end, yields U+FFFD and advances by one, so the loop always ends.
std::u16string Utf16(std::string_view utf8) {
    std::u16string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        char32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            cp = ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
            len = 2;
        } else if ((b & 0xF0) == 0xE0 && i + 2 < utf8.size()) {
            cp = ((b & 0x0Fu) << 12) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
            len = 3;
        } else if ((b & 0xF8) == 0xF0 && i + 3 < utf8.size()) {
            cp = ((b & 0x07u) << 18) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 12) |
                 ((static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(utf8[i + 3]) & 0x3Fu);
            len = 4;
        }
        if (cp >= 0x10000) {
            // Characters above U+FFFF become a surrogate pair: U+1F600 leaves 0xF600, giving D83D
            // and DE00. Such a character counts as two units in the lengths written later.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += len;
    }
    return out;
}

// Writes a 4-byte header, type and length, then the data. Other code relies on that header size,
// and callers must keep the data within the record limit themselves.
void Record(Bytes& out, std::uint16_t type, const Bytes& data) {
    out.U16(type);
    out.U16(static_cast<std::uint16_t>(data.Size()));
    out.Raw(data.Str());
}

void Bof(Bytes& out, std::uint16_t kind) {
    Bytes d;
    d.U16(0x0600); // BIFF8
    d.U16(kind);
    d.U16(0x0DBB);
    d.U16(0x07CC);
    d.U32(0x00000041);
    d.U32(0x00000006);
    Record(out, 0x0809, d);
}

void Eof(Bytes& out) {
    Record(out, 0x000A, Bytes{});
}

// A text with a 16-bit length, stored as UTF-16.
void LongString(Bytes& d, const std::u16string& s) {
    d.U16(static_cast<std::uint16_t>(s.size()));
    // Option byte 1 announces two bytes per character, so even plain ASCII is stored uncompressed.
    d.U8(0x01);
    for (char16_t c : s)
        d.U16(static_cast<std::uint16_t>(c));
}

// The length has one byte, which is enough for the font name and for sheet names, limited to 31
// characters by CheckSheetNames.
void ShortString(Bytes& d, const std::u16string& s) {
    d.U8(static_cast<std::uint8_t>(s.size()));
    d.U8(0x01);
    for (char16_t c : s)
        d.U16(static_cast<std::uint16_t>(c));
}

void Font(Bytes& out) {
    Bytes d;
    d.U16(200); // 10 points, in twips
    d.U16(0);
    d.U16(0x7FFF);
    d.U16(400);
    d.U16(0);
    d.U8(0);
    d.U8(0);
    d.U8(0);
    d.U8(0);
    ShortString(d, u"Arial");
    Record(out, 0x0031, d);
}

void Format(Bytes& out, std::uint16_t index, const std::u16string& code) {
    Bytes d;
    d.U16(index);
    LongString(d, code);
    Record(out, 0x041E, d);
}

void Xf(Bytes& out, std::uint16_t format, bool style) {
    Bytes d;
    d.U16(0); // font
    d.U16(format);
    d.U16(style ? 0xFFF5 : 0x0001); // style XFs have no parent; cells take style 0
    d.U8(0x20);                     // bottom aligned
    d.U8(0);
    d.U8(0);
    d.U8(style ? 0x00 : (format != 0 ? 0x04 : 0x00)); // a cell's own number format
    d.U32(0);
    d.U32(0);
    d.U16(0x20C0);
    Record(out, 0x00E0, d);
}

// The shared strings, split over CONTINUE records: a string's header never splits, and its
// characters continue after a repeated option byte.
void SharedStrings(Bytes& out, const std::vector<std::u16string>& strings, std::uint32_t total) {
    std::vector<Bytes> records(1);
    records[0].U32(total);
    records[0].U32(static_cast<std::uint32_t>(strings.size()));
    // Looks up the newest record on each call, so the result stays right after emplace_back.
    auto room = [&] { return kMaxRecordData - records.back().Size(); };
    for (const std::u16string& s : strings) {
        // Five bytes are the length, the option byte and one character. With 8221 bytes used only
        // 3 remain, so the string starts in a new record.
        if (room() < 5) records.emplace_back();
        records.back().U16(static_cast<std::uint16_t>(s.size()));
        records.back().U8(0x01);
        std::size_t i = 0;
        while (i < s.size()) {
            // One spare byte cannot hold half a character and stays unused.
            if (room() < 2) {
                records.emplace_back();
                records.back().U8(0x01);
            }
            // A fresh continuation has 8223 bytes left after its option byte, room for 4111
            // characters. At least 2 bytes are free here, so each pass makes progress.
            const std::size_t n = std::min(s.size() - i, room() / 2);
            for (std::size_t k = 0; k < n; ++k)
                records.back().U16(static_cast<std::uint16_t>(s[i + k]));
            i += n;
        }
    }
    for (std::size_t r = 0; r < records.size(); ++r)
        Record(out, r == 0 ? 0x00FC : 0x003C, records[r]);
}

void Window1(Bytes& out) {
    Bytes d;
    d.U16(0);
    d.U16(0);
    d.U16(0x3A00);
    d.U16(0x2000);
    d.U16(0x0038);
    d.U16(0);
    d.U16(0);
    // One selected tab, in step with BuildBiff8Stream, which passes selected as true for the first
    // sheet alone.
    d.U16(1);
    d.U16(0x0258);
    Record(out, 0x003D, d);
}

void Window2(Bytes& out, bool selected) {
    Bytes d;
    d.U16(selected ? 0x06B6 : 0x00B6);
    d.U16(0);
    d.U16(0);
    d.U16(0x0040);
    d.U16(0);
    d.U16(0);
    d.U16(0);
    d.U32(0);
    Record(out, 0x023E, d);
}

// The map must hold every text of the sheet, since at() throws for a missing one; BuildBiff8Stream
// fills it from the same cells beforehand.
std::string SheetStream(const Worksheet& sheet, const std::map<std::string, std::uint32_t>& sst,
                        bool selected) {
    Bytes out;
    Bof(out, 0x0010);
    Bytes dim;
    dim.U32(0);
    dim.U32(static_cast<std::uint32_t>(sheet.RowCount()));
    dim.U16(0);
    dim.U16(static_cast<std::uint16_t>(sheet.ColumnCount()));
    dim.U16(0);
    Record(out, 0x0200, dim);
    for (const auto& [key, cell] : sheet.Cells()) {
        Bytes d;
        d.U16(static_cast<std::uint16_t>(key.first));
        d.U16(static_cast<std::uint16_t>(key.second));
        if (cell.kind == SheetCellKind::Text) {
            d.U16(kXfGeneral);
            d.U32(sst.at(cell.text));
            Record(out, 0x00FD, d);
            continue;
        }
        // Dates carry the time as a fraction: 45000 gets the plain date format, 45000.25 (06:00)
        // the one with hours. Numbers stay general either way.
        const bool withTime = cell.number != std::floor(cell.number);
        d.U16(cell.kind == SheetCellKind::Number ? kXfGeneral : (withTime ? kXfDateTime : kXfDate));
        d.F64(cell.number);
        Record(out, 0x0203, d);
    }
    Window2(out, selected);
    Eof(out);
    return out.Str();
}

} // namespace

// Works in two passes, because the globals with the shared strings come before the sheets: the
// first checks limits and collects texts, the second appends each sheet's substream and fills in
// its offset. The checks throw before any record is built.
std::string BuildBiff8Stream(const Workbook& book) {
    CheckSheetNames(book);
    std::map<std::string, std::uint32_t> sstIndex;
    std::vector<std::u16string> sstStrings;
    std::uint32_t textCells = 0;
    for (const Worksheet& sheet : book.Sheets()) {
        if (sheet.RowCount() > kBiff8Rows || sheet.ColumnCount() > kBiff8Columns)
            throw ESheetError("A folha \"" + sheet.Name() +
                              "\" excede 65536 linhas ou 256 colunas do formato XLS.");
        for (const auto& [_, cell] : sheet.Cells()) {
            if (cell.kind != SheetCellKind::Text) continue;
            ++textCells;
            const std::u16string s = Utf16(cell.text);
            if (s.size() > 32767) throw ESheetError("Texto longo demais para uma célula XLS.");
            // The index is the list's size before the push, so map and list stay aligned: texts A,
            // B, A give 0, 1 and no third entry, while textCells reaches 3.
            if (sstIndex.emplace(cell.text, static_cast<std::uint32_t>(sstStrings.size())).second)
                sstStrings.push_back(s);
        }
    }

    Bytes globals;
    Bof(globals, 0x0005);
    Bytes cp;
    cp.U16(1200); // texts are UTF-16
    Record(globals, 0x0042, cp);
    Window1(globals);
    Bytes dateMode;
    // Zero selects the 1900 date system, which matches cell dates counted from 1899-12-30.
    dateMode.U16(0);
    Record(globals, 0x0022, dateMode);
    for (int i = 0; i < 5; ++i)
        Font(globals);
    Format(globals, kFmtDate, u"dd/mm/yyyy");
    Format(globals, kFmtDateTime, u"dd/mm/yyyy hh:mm:ss");
    for (int i = 0; i < 15; ++i)
        Xf(globals, 0, true);
    Xf(globals, 0, false);
    Xf(globals, kFmtDate, false);
    Xf(globals, kFmtDateTime, false);
    Bytes style;
    style.U16(0x8000); // built-in style "Normal" on XF 0
    style.U8(0);
    style.U8(0xFF);
    Record(globals, 0x0293, style);

    // Sheet records carry their substream's offset, known once the globals are complete.
    std::vector<std::size_t> offsetAt;
    for (const Worksheet& sheet : book.Sheets()) {
        Bytes d;
        d.U32(0);
        d.U16(0);
        ShortString(d, Utf16(sheet.Name()));
        // Taken before Record appends: with 700 bytes in globals, the offset field sits at 704,
        // just after the record header.
        offsetAt.push_back(globals.Size() + 4);
        Record(globals, 0x0085, d);
    }
    SharedStrings(globals, sstStrings, textCells);
    Eof(globals);

    std::string stream = globals.Str();
    for (std::size_t i = 0; i < book.Sheets().size(); ++i) {
        // The stream's size before appending is where this sheet's BOF will stand. Overwriting the
        // four placeholder bytes changes no length, so the later offsets stay valid.
        const auto offset = static_cast<std::uint32_t>(stream.size());
        for (int b = 0; b < 4; ++b)
            stream[offsetAt[i] + static_cast<std::size_t>(b)] = static_cast<char>((offset >> (8 * b)) & 0xFF);
        const std::string sheetBytes =
            SheetStream(book.Sheets()[i], sstIndex, i == 0); // the first is selected
        stream += sheetBytes;
    }
    return stream;
}

// Lays out a 512-byte header, the stream in sectors 0 to n-1, the directory in sector n and the
// FAT from n+1 on. Sector numbers do not count the header.
std::string BuildCompoundFile(const std::string& workbookStream) {
    constexpr std::uint32_t kSector = 512;
    constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
    constexpr std::uint32_t kFree = 0xFFFFFFFF;
    constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
    constexpr std::uint32_t kNoStream = 0xFFFFFFFF;

    // Streams under 4096 bytes would go to the mini stream; padding keeps this one in sectors.
    std::string stream = workbookStream;
    if (stream.size() < 4096) stream.resize(4096, '\0');
    // Taken after the padding to 4096 but before rounding to whole sectors: a stream of 5000 bytes
    // fills 10 sectors yet is recorded as 5000.
    const std::uint32_t streamSize = static_cast<std::uint32_t>(stream.size());
    stream.resize((stream.size() + kSector - 1) / kSector * kSector, '\0');
    const auto n = static_cast<std::uint32_t>(stream.size() / kSector);
    std::uint32_t fatSectors = 1;
    // The FAT also lists its own sectors, 128 entries each, hence the loop: n = 127 needs 129
    // entries with one FAT sector, so it takes two.
    while (n + 1 + fatSectors > fatSectors * (kSector / 4))
        ++fatSectors;
    // The header has 109 slots for FAT sectors, and no further list is written.
    if (fatSectors > 109) throw ESheetError("Planilha grande demais para o formato XLS.");
    const std::uint32_t dirSector = n;

    Bytes header;
    header.Raw(std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    header.Zeros(16);
    header.U16(0x003E);
    header.U16(0x0003);
    header.U16(0xFFFE);
    header.U16(9);
    header.U16(6);
    header.Zeros(6);
    header.U32(0);
    header.U32(fatSectors);
    header.U32(dirSector);
    header.U32(0);
    header.U32(4096);
    header.U32(kEndOfChain);
    header.U32(0);
    header.U32(kEndOfChain);
    header.U32(0);
    for (std::uint32_t i = 0; i < 109; ++i)
        header.U32(i < fatSectors ? n + 1 + i : kFree);

    Bytes dir;
    // Appends one 128-byte directory entry, so exactly four fill the sector; the two empty ones
    // are needed for that. The name length counts the terminator: "Workbook" gives 18.
    auto entry = [&](const std::u16string& name, std::uint8_t type, std::uint32_t child, std::uint32_t start,
                     std::uint32_t size) {
        for (char16_t c : name)
            dir.U16(static_cast<std::uint16_t>(c));
        dir.Zeros(64 - name.size() * 2);
        dir.U16(static_cast<std::uint16_t>(name.empty() ? 0 : (name.size() + 1) * 2));
        dir.U8(type);
        dir.U8(type == 0 ? 0 : 1); // black
        dir.U32(kNoStream);
        dir.U32(kNoStream);
        dir.U32(child);
        dir.Zeros(16 + 4 + 16);
        dir.U32(start);
        dir.U32(size);
        dir.U32(0);
    };
    entry(u"Root Entry", 5, 1, kEndOfChain, 0);
    entry(u"Workbook", 2, kNoStream, 0, streamSize);
    entry(u"", 0, kNoStream, 0, 0);
    entry(u"", 0, kNoStream, 0, 0);

    Bytes fat;
    // Each entry names the next sector of the chain. The entries must follow the sector order of
    // the file: stream, directory, FAT.
    for (std::uint32_t i = 0; i + 1 < n; ++i)
        fat.U32(i + 1);
    fat.U32(kEndOfChain); // end of the workbook stream
    fat.U32(kEndOfChain); // the directory's single sector
    for (std::uint32_t i = 0; i < fatSectors; ++i)
        fat.U32(kFatSector);
    while (fat.Size() < fatSectors * kSector)
        fat.U32(kFree);

    std::string file = header.Str();
    file += stream;
    file += dir.Str();
    file += fat.Str();
    return file;
}

void SaveXls(const Workbook& book, const std::filesystem::path& file) {
    // All bytes exist before the file is opened, so a workbook that is refused leaves an existing
    // file untouched.
    const std::string bytes = BuildCompoundFile(BuildBiff8Stream(book));
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the check after it also catches a write that fails only then.
    out.close();
    if (!out) throw ESheetError("Não foi possível gravar o arquivo " + file.string());
}

} // namespace rtl
