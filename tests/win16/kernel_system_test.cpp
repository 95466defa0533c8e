// Global memory, atoms and system information.
#include <win16/dosrt.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "support/temp_machine.h"

namespace {

using lvtest::KernelTest;

class Memory : public KernelTest {};

TEST_F(Memory, BlocksHaveHandlesLockCountsAndSizes) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 35256);
    ASSERT_NE(h, 0);
    EXPECT_EQ(GlobalSize(h), 35256u);
    auto* p = static_cast<uint8_t*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[35255], 0);
    EXPECT_EQ(GlobalLock(h), p);
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
    EXPECT_EQ(GlobalHandle(p), h);
    EXPECT_TRUE(GlobalUnlock(h));
    EXPECT_FALSE(GlobalUnlock(h));
    // Growing an unlocked moveable block keeps its contents.
    std::memcpy(p, "abc", 3);
    EXPECT_EQ(GlobalReAlloc(h, 100000, GMEM_ZEROINIT), h);
    auto* q = static_cast<uint8_t*>(GlobalLock(h));
    EXPECT_EQ(std::memcmp(q, "abc", 3), 0);
    EXPECT_EQ(q[99999], 0);
    // A locked block cannot move.
    EXPECT_EQ(GlobalReAlloc(h, 200000, 0), 0);
    GlobalUnlock(h);
    EXPECT_EQ(GlobalFree(h), 0);
    // A stale handle is recognised, not followed.
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_EQ(GlobalFree(h), h);

    HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 16);
    EXPECT_NE(GlobalLock(fixed), nullptr);
    EXPECT_EQ(GlobalFlags(fixed) & GMEM_LOCKCOUNT, 0u);  // fixed blocks keep no count
    EXPECT_EQ(GlobalReAlloc(fixed, 1 << 20, 0), 0);       // nor move
    GlobalFree(fixed);
}

TEST_F(Memory, TheMachineHasItsMemoryAndTestsCanMakeAllocationsFail) {
    EXPECT_EQ(GlobalAlloc(GMEM_FIXED, 16u << 20), 0);  // more than the machine has
    session_->fail_allocations_after(1);
    HGLOBAL first = GlobalAlloc(GHND, 10);
    EXPECT_NE(first, 0);
    EXPECT_EQ(GlobalAlloc(GHND, 10), 0);
    EXPECT_EQ(GlobalAlloc(GHND, 10), 0);
    session_->fail_allocations_after(std::nullopt);
    EXPECT_NE(GlobalAlloc(GHND, 10), 0);
    EXPECT_GT(GlobalCompact(0), 1000000u);
}

class Atoms : public KernelTest {};

TEST_F(Atoms, AreCountedAndMatchWithoutRegardToCase) {
    ATOM a = GlobalAddAtom("PROGMAN");
    ASSERT_GE(a, 0xC000);
    EXPECT_EQ(GlobalAddAtom("progman"), a);
    EXPECT_EQ(GlobalFindAtom("Progman"), a);
    char name[32];
    EXPECT_EQ(GlobalGetAtomName(a, name, sizeof name), 7u);
    EXPECT_STREQ(name, "PROGMAN");
    EXPECT_EQ(GlobalGetAtomName(a, name, 4), 3u);
    EXPECT_STREQ(name, "PRO");
    EXPECT_EQ(GlobalDeleteAtom(a), 0);
    EXPECT_EQ(GlobalFindAtom("PROGMAN"), a);  // one reference left
    EXPECT_EQ(GlobalDeleteAtom(a), 0);
    EXPECT_EQ(GlobalFindAtom("PROGMAN"), 0);
    EXPECT_EQ(GlobalDeleteAtom(a), a);  // gone

    EXPECT_EQ(GlobalAddAtom("#123"), 123);
    EXPECT_EQ(GlobalAddAtom(MAKEINTATOM(7)), 7);
    EXPECT_EQ(GlobalGetAtomName(123, name, sizeof name), 4u);
    EXPECT_STREQ(name, "#123");
    EXPECT_EQ(GlobalAddAtom(""), 0);
    EXPECT_EQ(GlobalAddAtom(std::string(256, 'x').c_str()), 0);
}

class System : public KernelTest {
protected:
    System() : KernelTest(options()) {}
    static machine::NewMachineOptions options() {
        machine::NewMachineOptions o;
        o.cpu = win16::Cpu::i386;
        return o;
    }
};

TEST_F(System, DirectoriesProcessorAndEnvironment) {
    char dir[260];
    EXPECT_EQ(GetWindowsDirectory(dir, sizeof dir), 10u);
    EXPECT_STREQ(dir, "C:\\WINDOWS");
    EXPECT_EQ(GetSystemDirectory(dir, sizeof dir), 17u);
    EXPECT_STREQ(dir, "C:\\WINDOWS\\SYSTEM");
    EXPECT_EQ(GetWindowsDirectory(dir, 5), 11u);  // too small: the size needed
    DWORD flags = GetWinFlags();
    EXPECT_TRUE(flags & WF_CPU386);
    EXPECT_FALSE(flags & (WF_CPU086 | WF_CPU186 | WF_CPU286 | WF_CPU486));
    EXPECT_TRUE(flags & WF_ENHANCED);
    std::string env;
    for (const char* p = GetDOSEnvironment(); *p; p += std::strlen(p) + 1) env += std::string(p) + ";";
    EXPECT_NE(env.find("TEMP=C:\\TEMP;"), std::string::npos);
}

TEST_F(System, TemporaryFileNames) {
    EXPECT_EQ(GetTempDrive(0), 'C');
    char name[144];
    EXPECT_EQ(GetTempFileName(GetTempDrive(0), "VKI", 1, name), 1);
    EXPECT_STREQ(name, "C:\\TEMP\\~VKI0001.TMP");
    EXPECT_FALSE(machine_.exists("C:\\TEMP\\~VKI0001.TMP"));  // a name only
    INT16 unique = GetTempFileName(0, "ABCDEF", 0, name);
    EXPECT_NE(unique, 0);
    EXPECT_EQ(std::string(name).substr(0, 12), "C:\\TEMP\\~ABC");
    EXPECT_TRUE(machine_.exists(name));  // asked for a unique one: it is made
    EXPECT_EQ(GetTempFileName(TF_FORCEDRIVE | 'C', "X", 0x12AB, name), 0x12AB);
    EXPECT_STREQ(name, "C:\\~X12AB.TMP");
}

}  // namespace
