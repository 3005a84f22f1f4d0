// Text lists: sorted insertion, appending, counting and the longest text.
#include <gtest/gtest.h>

#include "dialogs/list_box.h"
#include "dialog_fixture.h"

using dlgtest::Texts;

namespace {

TEST(TextList, InsertSortedKeepsByteOrder) {
    struct Case {
        std::vector<std::string> inserted;
        std::vector<std::string> expected;
    };
    const std::string dirDot = std::string("\x11") + "DIR\x10 .";
    const Case cases[] = {
        {{"B", "A", "C"}, {"A", "B", "C"}},
        // A prefix sorts before the longer text.
        {{"AB", "A", "ABC"}, {"A", "AB", "ABC"}},
        // Control characters before the space, the space before letters,
        // and bytes above 127 after everything (unsigned comparison).
        {{"      Z.ANI", "\xE9t\xE9", dirDot, "a"}, {dirDot, "      Z.ANI", "a", "\xE9t\xE9"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        TextList list = nullptr;
        for (const std::string& t : c.inserted) InsertSorted(list, t);
        EXPECT_EQ(Texts(list), c.expected);
        EXPECT_EQ(CountTexts(list), static_cast<int16_t>(c.expected.size()));
        FreeTexts(list);
        EXPECT_EQ(list, nullptr);
    }
}

TEST(TextList, EqualTextGoesBeforeExistingOne) {
    TextList list = nullptr;
    InsertSorted(list, "B");
    InsertSorted(list, "A");
    TextItem* firstA = list;
    InsertSorted(list, "A");
    ASSERT_NE(list, firstA);
    EXPECT_EQ(list->next, firstA);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"A", "A", "B"}));
    FreeTexts(list);
}

TEST(TextList, AppendCutCountLongest) {
    TextList list = nullptr;
    EXPECT_EQ(CountTexts(list), 0);
    EXPECT_EQ(LongestText(list), 0);
    const std::string long50(50, 'x');
    AppendText(list, "zz");
    AppendText(list, long50);
    AppendText(list, "a");
    InsertSorted(list, long50 + "y");
    // Appending keeps the given order; both ways of adding cut to 40.
    const std::vector<std::string> texts = Texts(list);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], std::string(40, 'x'));  // inserted before "zz"
    EXPECT_EQ(texts[1], "zz");
    EXPECT_EQ(texts[2], std::string(40, 'x'));
    EXPECT_EQ(texts[3], "a");
    EXPECT_EQ(CountTexts(list), 4);
    EXPECT_EQ(LongestText(list), 40);
    FreeTexts(list);
    EXPECT_EQ(CountTexts(list), 0);
}

}  // namespace
