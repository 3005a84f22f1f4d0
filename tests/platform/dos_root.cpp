// A drive C: rooted in a directory of its own: everything the programs
// name, however it climbs, stays inside; the root looks like a root.
#include <gtest/gtest.h>

#include <set>

#include "dos_fixture.h"

namespace {

class DosRoot : public DosTest {
protected:
    void SetUp() override {
        DosTest::SetUp();
        MakeDir("SUB");
        MakeFile("A.ANI", "a");
        pc::HeadlessOptions options;
        options.dosRoot = host_ + "/";
        pc::StartHeadless(options);
    }
    void TearDown() override {
        pc::StartHeadless();  // the next test gets the host's root again
        DosTest::TearDown();
    }
    static std::set<std::string> Listing(const std::string& pattern, uint8_t mask) {
        std::set<std::string> names;
        pc::SearchRec rec;
        for (int r = pc::DosFindFirst(pattern, mask, rec); r == 0; r = pc::DosFindNext(rec)) names.insert(rec.name);
        return names;
    }
};

TEST_F(DosRoot, StartsAtItsRootAndListsItWithoutDots) {
    EXPECT_EQ(pc::DosGetCurrentDir(0), "C:\\");
    EXPECT_EQ(Listing("C:\\*.*", pc::kAttrDirectory), (std::set<std::string>{"A.ANI", "SUB"}));
    ASSERT_EQ(pc::DosChangeDir("SUB"), 0);
    EXPECT_EQ(pc::DosGetCurrentDir(0), "C:\\SUB");
    EXPECT_EQ(Listing("*.*", pc::kAttrDirectory), (std::set<std::string>{".", ".."}));
    ASSERT_EQ(pc::DosChangeDir(".."), 0);
    EXPECT_EQ(pc::DosGetCurrentDir(0), "C:\\");
}

TEST_F(DosRoot, PathsThatClimbOrNameTheHostStayInside) {
    // Above the root is the root, as on a real drive.
    EXPECT_EQ(pc::DosToHostPath("C:\\..\\..\\A.ANI"), Host("A.ANI"));
    EXPECT_EQ(pc::DosToHostPath("\\tmp\\X.ANI"), Host("tmp/X.ANI"));
    EXPECT_EQ(pc::DosChangeDir("\\tmp"), int(pc::kDosPathNotFound));
    ASSERT_EQ(pc::DosChangeDir("SUB\\..\\.."), 0);
    EXPECT_EQ(pc::DosGetCurrentDir(0), "C:\\");

    const int16_t h = pc::DosCreate("..\\..\\NEW.ANI");
    ASSERT_GE(h, 0);
    pc::DosWrite(h, "xy", 2);
    pc::DosClose(h);
    EXPECT_EQ(pc::IoResult(), 0);
    EXPECT_EQ(Content("NEW.ANI"), "xy");

    const int16_t r = pc::DosOpen("C:\\A.ANI");
    ASSERT_GE(r, 0);
    char c = 0;
    pc::DosRead(r, &c, 1);
    pc::DosClose(r);
    EXPECT_EQ(pc::IoResult(), 0);
    EXPECT_EQ(c, 'a');
}

}  // namespace
