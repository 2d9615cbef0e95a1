/*
 * Checks the zem single-byte code page conversions: all 256 bytes decode to one UTF-16 unit each
 * and encode back unchanged, the UTF-8 functions agree with the UTF-16 ones, characters the page
 * lacks become '?', and utf8FitsAnsi tells which UTF-8 texts the page can hold.
 */
#include "codepage.h"

#include <gtest/gtest.h>

TEST(CodePage, EveryByteDecodesAndEncodesBackToItself)
{
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    const QString text = zem::decodeAnsi(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text.at(0x80), QChar(0x20AC));
    // 0x81 is one of the unassigned bytes, which decode to the code point of the same number.
    EXPECT_EQ(text.at(0x81), QChar(0x0081));
    EXPECT_EQ(text.at(0xE4), QChar(0x00E4));
    EXPECT_EQ(zem::encodeAnsi(text), QByteArray(all.data(), 256));
    // The UTF-8 route agrees with the UTF-16 one.
    const QByteArray utf8 = zem::ansiToUtf8(all);
    EXPECT_EQ(QString::fromUtf8(utf8), text);
    EXPECT_EQ(zem::utf8ToAnsi(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))), QByteArray(all.data(), 256));
}

TEST(CodePage, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    const QString text = QStringLiteral("a\u0142\u6771\U0001F600\u20AC");
    // The emoji is a surrogate pair yet gives one '?', like the two other missing characters, and
    // the euro sign after them still encodes to 0x80.
    EXPECT_EQ(zem::encodeAnsi(text), QByteArray("a???\x80"));
    const QByteArray utf8 = text.toUtf8();
    EXPECT_EQ(zem::utf8ToAnsi(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))), QByteArray("a???\x80"));
}

TEST(CodePage, WhatAnsiCanHold)
{
    const struct { const char *utf8; bool fits; } cases[] = {
        {"plain ASCII ?", true},
        {"Gr\xC3\xBC\xC3\x9F" "e \xC3\xA9\xC3\xBF", true},   // Latin-1
        {"\xE2\x82\xAC \xE2\x80\x9C\xE2\x80\x9D \xC5\xA0", true}, // euro, quotes, S caron: the 0x80-0x9F row
        {"\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D", true},     // the five unassigned bytes round-trip
        {"\xC2\x80", false},                                   // U+0080: the byte 0x80 is the euro sign
        {"\xC2\x9F", false},
        {"\xCE\xA9", false},                                   // Greek
        {"\xE4\xB8\xAD", false},                               // CJK
        {"\xF0\x9F\x98\x80", false},                           // emoji
        {"", true},
    };
    for (const auto &c : cases) EXPECT_EQ(zem::utf8FitsAnsi(c.utf8), c.fits) << c.utf8;
}
