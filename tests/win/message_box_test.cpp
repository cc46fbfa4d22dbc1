/*
 * Checks message boxes that are answered without a user. A call is recorded, written to stderr as
 * "caption: text", and answered from a queue, or with IDOK when the queue is empty. An installed
 * handler takes the place of stderr and the IDOK default, but a queued answer goes before it.
 * Records, queue and handler outlive a single call, so both tests clear the boxes at their start
 * and end.
 */
#include "krs_win.h"
#include "krs_win_ui.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(MessageBoxes, RecordedWrittenAndAnswered) {
    KrsWinClearMessageBoxes();
    testing::internal::CaptureStderr();
    KrsWinQueueMessageBoxAnswer(IDNO);
    EXPECT_EQ(MessageBoxW(nullptr, L"Не найден krcore.dll", L"KrsMem", MB_OK | MB_ICONERROR), IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "second", "Caption", MB_YESNO), IDOK); // nothing queued
    EXPECT_EQ(MessageBoxW(nullptr, nullptr, nullptr, MB_OK), IDOK);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("KrsMem: Не найден krcore.dll\n"), std::string::npos);
    EXPECT_NE(err.find("Caption: second\n"), std::string::npos);

    auto boxes = KrsWinMessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].caption, L"KrsMem");
    EXPECT_EQ(boxes[0].text, L"Не найден krcore.dll");
    EXPECT_EQ(boxes[0].type, MB_OK | MB_ICONERROR);
    EXPECT_EQ(boxes[1].type, MB_YESNO);
    // A null caption is recorded as "Error" and a null text as an empty string.
    EXPECT_EQ(boxes[2].caption, L"Error");
    EXPECT_EQ(boxes[2].text, L"");

    KrsWinQueueMessageBoxAnswer(IDCANCEL);
    KrsWinClearMessageBoxes(); // also drops queued answers
    testing::internal::CaptureStderr();
    // IDOK instead of IDCANCEL shows that the queued answer is gone.
    EXPECT_EQ(MessageBoxW(nullptr, L"t", L"c", MB_OKCANCEL), IDOK);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(KrsWinMessageBoxes().size(), 1u);
    KrsWinClearMessageBoxes();
}

TEST(MessageBoxes, AHandlerShowsTheBoxItself) {
    KrsWinClearMessageBoxes();
    std::vector<std::wstring> handled;
    KrsWinSetMessageBoxHandler([&](HWND, const KrsWinMessageBoxRecord& box) {
        handled.push_back(box.text);
        return IDNO;
    });
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxW(nullptr, L"Save changes?", L"cadhost", MB_YESNO), IDNO);
    KrsWinQueueMessageBoxAnswer(IDYES); // a queued answer passes the handler by: the box goes to stderr
    EXPECT_EQ(MessageBoxW(nullptr, L"queued", L"cadhost", MB_YESNO), IDYES);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "cadhost: queued\n");
    // The handler holds `handled` by reference, so it has to be removed before the test's locals
    // end.
    KrsWinSetMessageBoxHandler(nullptr);
    EXPECT_EQ(handled, std::vector<std::wstring>{L"Save changes?"});
    EXPECT_EQ(KrsWinMessageBoxes().size(), 2u);
    KrsWinClearMessageBoxes();
}

} // namespace
