#include "codepage.h"

#include <gtest/gtest.h>

TEST(CodePage, EveryByteDecodesAndEncodesBackToItself)
{
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    const QString text = zem::decodeAnsi(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text.at(0x80), QChar(0x20AC));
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
    EXPECT_EQ(zem::encodeAnsi(text), QByteArray("a???\x80"));
    const QByteArray utf8 = text.toUtf8();
    EXPECT_EQ(zem::utf8ToAnsi(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))), QByteArray("a???\x80"));
}
