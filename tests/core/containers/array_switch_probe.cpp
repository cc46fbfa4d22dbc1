// The array under one debug switch, read from this executable's own krcore.ini at load: the case
// name (first argument) says which. JumpArrOnAdd and JumpArrOnRemove give the array a fresh block
// (the old one released, so references into it go stale); DefecateMem fills storage that holds no
// element with 0xFC.
#include "krcore_testing.h"
#include "krstempl/KrsArray.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {
// Counts failed checks for the whole run and decides the exit code. main picks one case by name,
// and that case first checks that the matching switch is on, because the switches are read at load
// and a wrong setup would make the later checks meaningless. Each case then keeps block addresses
// or looks at raw slots between array calls to see what the switch changed.
int failures = 0;

// Reports and carries on after a failure, so one run shows each check that failed.
void check(bool ok, const char* what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    if (!ok)
        ++failures;
}

bool allBytes(const void* p, size_t n, unsigned char byte) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i)
        if (b[i] != byte)
            return false;
    return true;
}

void jumpOnAdd() {
    check(krsJumpArrOnAdd() && !krsJumpArrOnRemove() && !krsDefecateMem(), "only JumpArrOnAdd");
    KrsArray<KrsStringW, const wchar_t*> a;
    a.Add(L"first");
    // Kept for comparing addresses; it must not be read through once the array has moved.
    const KrsStringW* block = a.GetData();
    const auto before = krcore_testing::Statistics();
    a.Add(L"second"); // past the capacity of 1
    check(a.GetData() != block, "growth past the capacity moves to a new block");
    // A lower bound, so other allocations made during the same Add do not disturb it.
    check(krcore_testing::Statistics().allocations - before.allocations >= 1, "a fresh block was allocated");
    check(a.GetSize() == 2 && a[0] == L"first" && a[1] == L"second", "texts kept");
    const KrsStringW* grown = a.GetData();
    // The capacity went from 1 to 11 with the second Add, so this one finds room.
    a.Add(L"third"); // within the capacity: no move
    check(a.GetData() == grown, "growth within the capacity keeps the block");
    a.RemoveAt(0, 1);
    check(a.GetData() == grown, "removal keeps the block");
}

void jumpOnRemove() {
    check(krsJumpArrOnRemove() && !krsJumpArrOnAdd(), "only JumpArrOnRemove");
    KrsArray<KrsStringW, const wchar_t*> a;
    for (const wchar_t* t : {L"a", L"b", L"c", L"d"})
        a.Add(t);
    const KrsStringW* block = a.GetData();
    a.RemoveAt(1, 1);
    // Old and new block must exist side by side while the elements are carried over, so their
    // addresses differ.
    check(a.GetData() != block, "RemoveAt moves to a new block");
    check(a.GetSize() == 3 && a[0] == L"a" && a[1] == L"c" && a[2] == L"d", "RemoveAt keeps the rest");
    check(a.GetMaxSize() == 11, "capacity kept");
    // The last removal moved the array, so the address to compare with has to be read again.
    block = a.GetData();
    a.RemoveLast();
    check(a.GetData() != block, "RemoveLast moves to a new block");
    check(a.GetSize() == 2 && a[1] == L"c", "RemoveLast keeps the rest");
    a.RemoveLast();
    // One element is left here, in yet another block.
    block = a.GetData();
    a.RemoveLast(); // leaves nothing: nothing to move
    check(a.GetData() == block && a.GetSize() == 0, "the last RemoveLast keeps the block");
}

struct Record {
    int a;
    int b;
};

void defecate() {
    check(krsDefecateMem() && !krsJumpArrOnAdd(), "only DefecateMem");
    KrsArray<Record> a;
    a.Add(Record{1, 2});
    a.Add(Record{3, 4});
    check(a.GetMaxSize() == 11, "capacity 11");
    // Two of the eleven slots hold records, which leaves nine raw ones from index 2 on.
    check(allBytes(a.GetData() + 2, 9 * sizeof(Record), 0xFC),
          "slots beyond the size read 0xFC after growth");
    a.RemoveAt(0, 1);
    check(a.GetData()[0].a == 3, "removal shifts");
    // Starts at index 2 again, covering slots that were raw before the removal as well as after
    // it.
    check(allBytes(a.GetData() + 2, 9 * sizeof(Record), 0xFC), "raw slots stay 0xFC");
    a.SetSize(0, -1);
    // SetSize(0) keeps the block, so the slot that held {3, 4} can still be examined.
    check(allBytes(a.GetData(), sizeof(Record), 0xFC), "the destroyed element reads 0xFC");
}
} // namespace

// A missing or unknown case name ends in a failed check, so a run that tested nothing returns 1.
int main(int argc, char** argv) {
    const std::string which = argc > 1 ? argv[1] : "";
    if (which == "jump_on_add")
        jumpOnAdd();
    else if (which == "jump_on_remove")
        jumpOnRemove();
    else if (which == "defecate")
        defecate();
    else
        check(false, "known case");
    if (failures == 0)
        std::printf("array switch probe passed\n");
    return failures == 0 ? 0 : 1;
}
