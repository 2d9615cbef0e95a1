/*
 * Checks how TextPool stores texts in 64-bit cells: some are held inside the cell itself, and the
 * rest live in the pool's bytes and are referenced from the cell. heldByDefinition states, apart
 * from textcell, which texts must be held. RepeatedTexts decides when repeated texts share one
 * pooled copy. A text too long for the cell's length field keeps its length in the pool, so it
 * still reads correctly after its bytes are moved and re-pointed with movedTo.
 */
#include "textpool.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace zem;

namespace {

// A text a cell holds itself: under 8 bytes without a NUL byte, or 8 bytes not ending in NUL
// or in a byte no UTF-8 text ends in.
bool heldByDefinition(const std::string &text)
{
    // A text under 8 bytes is held unless it contains a NUL; "abc" is held, "a\0b" is pooled.
    if (text.size() < 8) return text.find('\0') == std::string::npos;
    if (text.size() > 8) return false;
    const auto last = static_cast<unsigned char>(text.back());
    // An 8-byte text is held only if its last byte is neither 0 nor 0xC0 or above: seven x's plus
    // 0xBF are held, seven x's plus 0xC3 are pooled. Anything longer is always pooled.
    return last != 0 && last < 0xC0;
}

} // namespace

TEST(TextCells, EveryTextReadsBackAsStoredWhetherHeldOrPooled)
{
    // Bytes at the edges of what tells a held text from a pool reference.
    const unsigned char edges[] = {0x00, 0x01, 'a', 0x7F, 0x80, 0xBF, 0xC0, 0xC3, 0xF4, 0xFF};
    std::mt19937 random(7);
    std::vector<std::string> texts;
    for (std::size_t length = 0; length <= 10; ++length)
        for (const unsigned char last : edges)
            for (const unsigned char inside : edges) {
                // A fill byte of 0 becomes 'x', but index 1 still gets the raw byte when the text
                // is longer than 2, so NULs appear only there or at the end.
                std::string text(length, static_cast<char>(inside == 0 ? 'x' : inside));
                if (length) text.back() = static_cast<char>(last);
                if (length > 2) text[1] = static_cast<char>(inside);
                texts.push_back(text);
            }
    for (int i = 0; i < 20000; ++i) {
        // 20,000 random texts of 0 to 11 bytes, about two thirds of whose bytes come from the edge
        // list.
        std::string text(random() % 12, '\0');
        for (char &c : text) c = static_cast<char>(random() % 3 ? edges[random() % std::size(edges)] : random());
        texts.push_back(text);
    }
    TextPool pool;
    std::vector<std::uint64_t> cells;
    // Every text is stored before any is read, so a check also shows that later stores do not
    // disturb earlier cells.
    for (const std::string &text : texts) cells.push_back(pool.store(text));
    std::size_t pooled = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pool.view(cells[i]), texts[i]);
        EXPECT_EQ(textcell::isReference(cells[i]), !heldByDefinition(texts[i]));
        if (textcell::isReference(cells[i])) pooled += texts[i].size();
    }
    // The pool size is exactly the sum of the pooled texts' lengths, so these short texts cost
    // nothing beyond their own bytes.
    EXPECT_EQ(static_cast<std::size_t>(pool.size()), pooled) << "held texts take nothing from the pool";
    EXPECT_EQ(pool.store(std::string_view()), 0u) << "the empty text is the cell 0";
    // cells[1] is an empty text (length 0 comes first), so it is held, and releasing it adds no
    // garbage.
    pool.release(cells[1]);
    EXPECT_EQ(pool.garbage(), 0u) << "a held text leaves nothing behind";
}

TEST(TextCells, RepeatedTextsShareOnlyWhatThePoolHolds)
{
    TextPool pool;
    RepeatedTexts repeats;
    std::vector<std::uint64_t> cells;
    for (int i = 0; i < 1000; ++i) {
        cells.push_back(repeats.store(pool, "Hamburg", 0));          // held
        cells.push_back(repeats.store(pool, "Frankfurt am Main", 1)); // too long to share
        cells.push_back(repeats.store(pool, "Braunschweig", 2));      // shared
    }
    // "Hamburg" (7 bytes) is held, "Frankfurt am Main" is stored 1000 times at 17 bytes each, and
    // "Braunschweig" is stored once at 12 bytes: 17,012 bytes in all.
    EXPECT_EQ(pool.size(), qsizetype{1000 * 17 + 12});
    for (std::size_t i = 0; i < cells.size(); i += 3) {
        EXPECT_EQ(pool.view(cells[i]), "Hamburg");
        EXPECT_EQ(pool.view(cells[i + 1]), "Frankfurt am Main");
        EXPECT_EQ(pool.view(cells[i + 2]), "Braunschweig");
    }
}

TEST(TextCells, ATextTooLongForItsCellsLengthFieldCarriesItsLengthInThePool)
{
    TextPool pool;
    const std::string before = "a text before the long one";
    // Five bytes past kLongLength, so the cell's own length field cannot hold this text's length.
    const std::string longText(textcell::kLongLength + 5, 'x');
    const std::uint64_t first = pool.store(before);
    const std::uint64_t cell = pool.store(longText);
    const std::uint64_t after = pool.store(std::string_view("and one after it"));
    EXPECT_TRUE(textcell::isLong(cell));
    EXPECT_EQ(pool.view(cell).size(), longText.size());
    EXPECT_EQ(pool.view(cell), longText);
    EXPECT_EQ(pool.view(first), before);
    EXPECT_EQ(pool.view(after), "and one after it");
    // Moved with its length, it reads the same from its new place.
    const std::string_view extent = textcell::extent(pool.whole().data(), cell);
    // The extent is the text plus 8 bytes, the space its pooled length takes.
    EXPECT_EQ(extent.size(), longText.size() + 8);
    QByteArray &bytes = pool.bytes();
    const auto from = static_cast<qsizetype>(extent.data() - bytes.constData());
    // Drops every byte before the extent, so the long text now starts at offset 0, and movedTo
    // points the cell there.
    bytes.remove(0, from);
    const std::uint64_t moved = textcell::movedTo(cell, 0);
    EXPECT_EQ(pool.view(moved), longText);
    pool.release(moved);
    // Releasing the moved text counts its whole extent, text and length bytes, as garbage.
    EXPECT_EQ(pool.garbage(), longText.size() + 8);
}
