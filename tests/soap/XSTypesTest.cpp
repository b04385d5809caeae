// dateTime and decimal keep their texts; anything not of their lexical form is refused.
#include "platform/soap/XSBuiltIns.h"
#include "tests/soap/TestContract.h"

#include <gtest/gtest.h>

namespace {

using rtl::TXSDateTime;
using rtl::TXSDecimal;

// Checks that dateTime and decimal values return the text they were parsed from, that malformed
// text raises EConvertError, and that a parsed XML document is shared by reference count. The
// fields decoded here are packed into one number, 10:20:30 becoming 102030, which shows the local
// time is kept and not shifted to 13:20:30 UTC. Text without a zone has no offset, while Z gives
// 0.
TEST(XSDateTime, KeepsItsTextAndOffset) {
    const auto d = TXSDateTime::FromXS("2024-05-01T10:20:30-03:00");
    EXPECT_EQ(d->NativeToXS(), "2024-05-01T10:20:30-03:00");
    EXPECT_EQ(d->UTCOffsetMinutes(), -180);
    int y, mo, da, h, mi, s, ms;
    rtl::DecodeDateTime(d->AsDateTime(), y, mo, da, h, mi, s, ms);
    EXPECT_EQ(y * 10000 + mo * 100 + da, 20240501);
    EXPECT_EQ(h * 10000 + mi * 100 + s, 102030);
    EXPECT_FALSE(TXSDateTime::FromXS("2024-05-01T10:20:30")->UTCOffsetMinutes().has_value());
    EXPECT_EQ(TXSDateTime::FromXS("2024-05-01T10:20:30.5Z")->UTCOffsetMinutes(), 0);
    EXPECT_EQ(TXSDateTime::FromDateTime(rtl::EncodeDateTime(2024, 2, 29, 8, 5, 0, 0), -180)->NativeToXS(),
              "2024-02-29T08:05:00-03:00");
}

TEST(XSDateTime, RefusesWhatIsNoDateTime) {
    // Covers days missing from the calendar, a time past 24:00:00, an offset beyond 14 hours and
    // one without minutes.
    for (const char* text :
         {"2024-02-30T00:00:00", "2023-02-29T00:00:00", "2024-13-01T00:00:00", "2024-01-01T24:00:01",
          "2024-01-01", "2024-01-01T00:00:00+15:00", "2024-01-01T00:00:00-03", "ontem", ""})
        EXPECT_THROW(TXSDateTime::FromXS(text), rtl::EConvertError) << text;
}

TEST(XSDecimal, KeepsItsExactText) {
    // The long value starts with 2^53 + 1, which a double cannot hold, so a conversion through
    // floating point would change the text.
    for (const char* text : {"0.10", "-12.500", "+3", "9007199254740993.000000000000000001", ".5", "7."})
        EXPECT_EQ(TXSDecimal::FromXS(text)->DecimalString(), text);
    for (const char* text : {"", "1.2.3", "1e5", "12a", "-", "."})
        EXPECT_THROW(TXSDecimal::FromXS(text), rtl::EConvertError) << text;
}

TEST(XMLDocument, CountedReferenceToAParsedDocument) {
    auto d = rtl::TXMLDocument::Parse("<xs:schema xmlns:xs=\"urn:x\"><xs:element name=\"a\"/></xs:schema>");
    EXPECT_EQ(d->DocumentElementName(), "xs:schema");
    EXPECT_EQ(d->XML(), "<xs:schema xmlns:xs=\"urn:x\"><xs:element name=\"a\"/></xs:schema>");
    // Copying the pointer adds an owner, not a second document.
    auto other = d;
    EXPECT_EQ(d.use_count(), 2);
    EXPECT_THROW(rtl::TXMLDocument::Parse("<a>"), rtl::EConvertError);
}

} // namespace
